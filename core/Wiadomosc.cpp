#include "core/Wiadomosc.h"

#include <cerrno>
#include <iconv.h>
#include <netdb.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/Linie.h"
#include "core/ZapisPliku.h"
#include "message/IdMessage.h"

namespace {

TZrodloAdresuLokalnego& ZrodloAdresu()
{
    static TZrodloAdresuLokalnego zrodlo;
    return zrodlo;
}

// Owns one iconv descriptor.
class TKonwerter {
public:
    TKonwerter(const char* do_, const char* z) : cd(::iconv_open(do_, z)) {}
    ~TKonwerter()
    {
        if (Dziala())
            ::iconv_close(cd);
    }
    TKonwerter(const TKonwerter&) = delete;
    TKonwerter& operator=(const TKonwerter&) = delete;
    bool Dziala() const { return cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Uchwyt() const { return cd; }

private:
    iconv_t cd;
};

} // namespace

std::string ZamienNaIso(const std::string& tekst)
{
    // The body goes out labelled ISO-8859-2, so no byte may stay that means
    // something else there: the letters both code pages share get their
    // ISO-8859-2 byte, the rest (typographic quotes, dashes, the euro sign)
    // a plain look-alike, and the five bytes Windows-1250 leaves undefined
    // a question mark.
    TKonwerter konwerter("ISO-8859-2//TRANSLIT", "WINDOWS-1250");
    if (!konwerter.Dziala())
        return tekst;
    std::string wynik;
    wynik.reserve(tekst.size() + 16);
    char* wej = const_cast<char*>(tekst.data());
    std::size_t wejDl = tekst.size();
    char bufor[4096];
    while (wejDl > 0) {
        char* wyj = bufor;
        std::size_t wyjDl = sizeof bufor;
        std::size_t r = ::iconv(konwerter.Uchwyt(), &wej, &wejDl, &wyj, &wyjDl);
        int blad = errno;
        wynik.append(bufor, static_cast<std::size_t>(wyj - bufor));
        if (r != static_cast<std::size_t>(-1))
            continue;
        if (blad == E2BIG)
            continue;
        if (blad == EILSEQ || blad == EINVAL) {
            wynik += '?';
            ++wej;
            --wejDl;
            continue;
        }
        break;   // anything else: keep what was converted
    }
    return wynik;
}

bool PobierzAdresLokalny(std::string& host, std::string& adres)
{
    char nazwa[128] = {};
    if (::gethostname(nazwa, sizeof nazwa - 1) != 0 || nazwa[0] == '\0')
        return false;

    addrinfo wskazowki{};
    wskazowki.ai_family = AF_INET;
    wskazowki.ai_socktype = SOCK_STREAM;
    wskazowki.ai_flags = AI_CANONNAME;
    addrinfo* wyniki = nullptr;
    if (::getaddrinfo(nazwa, nullptr, &wskazowki, &wyniki) != 0 || wyniki == nullptr)
        return false;

    bool znaleziono = false;
    char tekst[INET_ADDRSTRLEN] = {};
    const auto* sin = reinterpret_cast<const sockaddr_in*>(wyniki->ai_addr);
    if (wyniki->ai_addr && ::inet_ntop(AF_INET, &sin->sin_addr, tekst, sizeof tekst)) {
        host = (wyniki->ai_canonname && wyniki->ai_canonname[0]) ? wyniki->ai_canonname : nazwa;
        adres = tekst;
        znaleziono = true;
    }
    ::freeaddrinfo(wyniki);
    return znaleziono;
}

void UstawZrodloAdresuLokalnego(TZrodloAdresuLokalnego zrodlo)
{
    ZrodloAdresu() = std::move(zrodlo);
}

void UstawOdbiorcow(TIdMessage& list, const std::string& linia)
{
    list.Recipients.SetAddressesText(linia);
}

void UstawTekstListu(TIdMessage& list, const TKonfigData& konfig, const std::string& temat,
                     const std::string& tresc, const std::string& sygnatura)
{
    std::string tekst = tresc;
    if (konfig.DolaczajSygnature)
        tekst += "\r\n" + sygnatura;
    if (konfig.Kodowanie == 0)
        tekst = ZamienNaIso(tekst);
    list.Subject = temat;
    list.Body = PodzielNaLinie(tekst, false);
}

void PrzygotujWiadomosc(TIdMessage& list, TKlientPoczty& poczta, const TKonfigData& konfig,
                        const TGlownaData& glowna, const TDolaczData& dolacz,
                        const std::string& tresc)
{
    list.ResetContent();
    list.ResetHeaderFields();

    list.ContentTransferEncoding = "8bit";
    if (glowna.Wysoki)
        list.Priority = mpHigh;
    else if (glowna.Niski)
        list.Priority = mpLow;
    else
        list.Priority = mpNormal;
    list.From.Address = konfig.OdAdres;
    list.From.Name = konfig.OdNazwa;
    list.ReplyTo.SetAddressesText(konfig.OdAdres);
    list.CharSet.clear();   // the charset is part of ContentType below
    UstawTekstListu(list, konfig, glowna.Temat, tresc, konfig.Sygnatura);
    list.ContentType = TypMime(konfig.TypZawartosci) + "; charset=" + NazwaKodowania(konfig.Kodowanie);
    list.SetEncoding(meMIME);

    if (dolacz.DolaczajZalacznik) {
        // The message keeps naming its body text: the header build announces
        // "multipart/mixed" with its boundary at the top, and the body part
        // then says truthfully what the body is (its type and charset).
        // The name in the part header comes from the path as the settings
        // hold it; the file is opened under the name the system knows it by.
        TIdAttachment& zalacznik = list.Parts.Add<TIdAttachment>(dolacz.Sciezka);
        zalacznik.SourcePath = SciezkaPliku(dolacz.Sciezka).string();
        zalacznik.SetDisposition("attachment");
        zalacznik.SetContentTransfer("base64");
    }

    std::string host, adres;
    bool jest = ZrodloAdresu() ? ZrodloAdresu()(host, adres) : PobierzAdresLokalny(host, adres);
    if (jest) {
        list.ExtraHeaders.Add("X-Listowiec-AntySpam-Nadawca-Adres: " + konfig.OdAdres);
        list.ExtraHeaders.Add("X-Listowiec-AntySpam-Nadawca-Host: " + host);
        list.ExtraHeaders.Add("X-Listowiec-AntySpam-Nadawca-IP: " + adres);
        list.ExtraHeaders.Add("X-Listowiec-AntySpam-SerwerPocztowy-Adres: " + konfig.Serwer);
        list.ExtraHeaders.Add("X-Listowiec-AntySpam-SerwerPocztowy-Uzytkownik: " + konfig.Uzytkownik);
    }

    poczta.SetHost(konfig.Serwer);
    poczta.SetUsername(konfig.Uzytkownik);
    poczta.SetPassword(konfig.Haslo);
}
