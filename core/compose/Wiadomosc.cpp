#include "core/compose/Wiadomosc.h"

#include <netdb.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/compose/IdentyfikatorWiadomosci.h"
#include "core/files/Linie.h"
#include "core/compose/Sygnatura.h"
#include "core/compose/TekstZHtml.h"
#include "core/compose/TypZalacznika.h"
#include "core/files/ZapisPliku.h"
#include "message/IdMessage.h"

namespace {

TZrodloAdresuLokalnego& ZrodloAdresu()
{
    static TZrodloAdresuLokalnego zrodlo;
    return zrodlo;
}

// Addresses read by the one address reader; the names are held in the set
// of the message's header words, as its other texts are.
void CzytajAdresy(TIdEMailAddressList& lista, const std::string& tekst, int kodowanie)
{
    lista.SetAddressesText(tekst);
    for (int i = 0; i < lista.Count(); ++i)
        lista[i].Name = NaglowekWKodowaniu(lista[i].Name, kodowanie);
}

} // namespace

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

void UstawOdbiorcow(TIdMessage& list, const std::string& linia, int kodowanie)
{
    CzytajAdresy(list.Recipients, linia, IndeksLubPierwszy(kodowanie, LiczbaKodowan));
    // Every recipient line gets a message of its own, so an id of its own.
    list.MsgId = NowyIdentyfikatorWiadomosci(list.From.Address);
}

std::string TrescZSygnatura(const TKonfigData& konfig, const std::string& tresc, const std::string& sygnatura)
{
    if (!konfig.DolaczajSygnature)
        return tresc;
    // A hand-edited index outside its list means the list's first entry.
    return DolaczSygnature(tresc, sygnatura, TypMime(IndeksLubPierwszy(konfig.TypZawartosci, LiczbaTypowZawartosci)));
}

bool ZTekstemObok(const TKonfigData& konfig)
{
    return konfig.TekstObokHtml && TypMime(IndeksLubPierwszy(konfig.TypZawartosci, LiczbaTypowZawartosci)) == "text/html";
}

std::string TekstObokHtml(const TKonfigData& konfig, const std::string& tresc, const std::string& tekstObok,
                          const std::string& sygnatura)
{
    if (tekstObok.empty())
        return TekstZHtml(TrescZSygnatura(konfig, tresc, sygnatura));
    if (!konfig.DolaczajSygnature)
        return tekstObok;
    return DolaczSygnature(tekstObok, sygnatura, "text/plain");
}

namespace {

// The n-th text part of the message, made when it has none yet; the parts
// stay in the order made, so the plain text comes before the page.
TIdText& CzescTekstowa(TIdMessage& list, int n)
{
    for (int i = 0; i < list.Parts.Count(); ++i)
        if (auto* tekst = dynamic_cast<TIdText*>(&list.Parts[i]); tekst && n-- == 0)
            return *tekst;
    return list.Parts.Add<TIdText>();
}

void UstawCzesc(TIdText& czesc, const std::string& typ, const std::string& tekst, int kodowanie)
{
    czesc.TextLines = PodzielNaLinie(TekstWKodowaniu(tekst, kodowanie), false);
    czesc.SetContentType(typ + "; charset=" + NazwaKodowania(kodowanie));
    czesc.SetContentTransfer(TIdMessage::HasOverlongLine(czesc.TextLines) ? "quoted-printable" : "8bit");
}

} // namespace

void UstawTekstListu(TIdMessage& list, const TKonfigData& konfig, const std::string& temat,
                     const std::string& tresc, const std::string& sygnatura, const std::string& tekstObok)
{
    // A hand-edited index outside its list means the list's first entry,
    // never an empty label.
    const int kodowanie = IndeksLubPierwszy(konfig.Kodowanie, LiczbaKodowan);
    // Here, and only here, the text meets the character set: the label must
    // tell the truth, so what the set lacks becomes a plain look-alike.
    list.Subject = NaglowekWKodowaniu(temat, kodowanie);
    if (ZTekstemObok(konfig)) {
        UstawCzesc(CzescTekstowa(list, 0), "text/plain", TekstObokHtml(konfig, tresc, tekstObok, sygnatura),
                   kodowanie);
        UstawCzesc(CzescTekstowa(list, 1), "text/html", TrescZSygnatura(konfig, tresc, sygnatura), kodowanie);
        list.Body.clear();
        // RFC 2045 6.4: the multipart itself says what its parts hold at
        // most.
        const bool osmiobitowe = CzescTekstowa(list, 0).ContentTransfer() == "8bit"
                                 || CzescTekstowa(list, 1).ContentTransfer() == "8bit";
        list.ContentTransferEncoding = osmiobitowe ? "8bit" : "7bit";
        return;
    }
    const std::string tekst = TrescZSygnatura(konfig, tresc, sygnatura);
    list.Body = PodzielNaLinie(TekstWKodowaniu(tekst, kodowanie), false);
    // A paragraph typed without Enter can pass the line limit of SMTP; the
    // body then goes out quoted-printable, which breaks it softly. Shorter
    // bodies go out as they always did.
    list.ContentTransferEncoding = "8bit";
    if (list.HasOverlongBodyLine())
        list.ContentTransferEncoding = "quoted-printable";
}

void PrzygotujWiadomosc(TIdMessage& list, const TKonfigData& konfig, const TGlownaData& glowna,
                        const TDolaczData& dolacz, const std::string& tresc)
{
    list.ResetContent();
    list.ResetHeaderFields();

    const int kodowanie = IndeksLubPierwszy(konfig.Kodowanie, LiczbaKodowan);
    const bool wUtf8 = kodowanie == KodowanieUtf8;
    if (glowna.Wysoki)
        list.Priority = mpHigh;
    else if (glowna.Niski)
        list.Priority = mpLow;
    else
        list.Priority = mpNormal;
    // The sender is read as every address is: a bad one raises here,
    // before anything is sent.
    TIdEMailAddressItem nadawca;
    nadawca.SetText(konfig.OdAdres);
    list.From.Address = nadawca.Address;
    list.From.Name = NaglowekWKodowaniu(konfig.OdNazwa, kodowanie);
    CzytajAdresy(list.ReplyTo, konfig.OdAdres, kodowanie);
    // Header words name the set their bytes are in: windows-1250 as the
    // program always wrote them, UTF-8 for a UTF-8 message.
    if (wUtf8)
        list.OnInitializeISO = [](TTransfer&, char& litera, std::string& zestaw) {
            litera = 'Q';
            zestaw = "UTF-8";
        };
    else
        list.OnInitializeISO = nullptr;
    list.CharSet.clear();   // the charset is part of ContentType below
    UstawTekstListu(list, konfig, glowna.Temat, tresc, konfig.Sygnatura, glowna.TekstObok);
    list.ContentType = TypMime(IndeksLubPierwszy(konfig.TypZawartosci, LiczbaTypowZawartosci)) + "; charset="
                       + NazwaKodowania(kodowanie);
    list.SetEncoding(meMIME);
    list.MsgId = NowyIdentyfikatorWiadomosci(list.From.Address);

    if (dolacz.DolaczajZalacznik) {
        // The message keeps naming its body text: the header build announces
        // "multipart/mixed" with its boundary at the top, and the body part
        // then says truthfully what the body is (its type and charset).
        // The name in the part header is the path's last part in the
        // message's own set; the file is opened under the name the system
        // knows it by.
        TIdAttachment& zalacznik = list.Parts.Add<TIdAttachment>(NaglowekWKodowaniu(dolacz.Sciezka, kodowanie));
        zalacznik.SourcePath = SciezkaPliku(dolacz.Sciezka).string();
        zalacznik.SetDisposition("attachment");
        zalacznik.SetContentTransfer("base64");
        // Without a type the writer sends application/octet-stream.
        if (konfig.TypZNazwy)
            zalacznik.SetContentType(TypZalacznika(zalacznik.AttachmentName));
    }

    std::string host, adres;
    bool jest = konfig.NaglowkiAntySpam
                && (ZrodloAdresu() ? ZrodloAdresu()(host, adres) : PobierzAdresLokalny(host, adres));
    if (jest) {
        list.ExtraHeaders.Add("X-Listowiec-AntySpam-Nadawca-Adres: " + konfig.OdAdres);
        list.ExtraHeaders.Add("X-Listowiec-AntySpam-Nadawca-Host: " + host);
        list.ExtraHeaders.Add("X-Listowiec-AntySpam-Nadawca-IP: " + adres);
        list.ExtraHeaders.Add("X-Listowiec-AntySpam-SerwerPocztowy-Adres: " + konfig.Serwer);
        list.ExtraHeaders.Add("X-Listowiec-AntySpam-SerwerPocztowy-Uzytkownik: " + konfig.Uzytkownik);
    }
}
