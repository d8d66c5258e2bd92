#include "core/Wysylka.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <utility>

#include "core/Komunikaty.h"
#include "core/Linie.h"
#include "core/SprawdzenieOdbiorcow.h"
#include "core/ListyOsobiste.h"
#include "core/Odbiorcy.h"
#include "core/PlikTekstowy.h"
#include "core/Wiadomosc.h"
#include "core/WysylkaNaraz.h"
#include "core/ZapisPliku.h"

namespace {

// Clears the in-progress flag however the run ends, an exception included.
class TBlokada {
public:
    explicit TBlokada(bool& flaga) : flaga(flaga) { flaga = true; }
    ~TBlokada() { flaga = false; }
    TBlokada(const TBlokada&) = delete;
    TBlokada& operator=(const TBlokada&) = delete;

private:
    bool& flaga;
};

bool IstniejacyPlik(const std::filesystem::path& sciezka)
{
    std::error_code blad;
    return std::filesystem::is_regular_file(sciezka, blad);
}

// The check message for a recipients file that cannot be a list, or
// nothing. A file that is there but cannot be read is reported as it always
// was, by the status line after connecting.
const char* BladListy(const std::filesystem::path& sciezka)
{
    if (auto powod = SprawdzZwyklyPlik(sciezka, NajwiekszaListaAdresatow))
        return *powod == TPowodOdmowy::ZaDuzy ? Komunikat::ListaZaDuza : Komunikat::BrakPliku;
    TBajtyPliku plik = CzytajZwyklyPlik(sciezka, NajwiekszaListaAdresatow);
    if (!plik.Powod)
        return plik.Bajty.find('\0') == std::string::npos ? nullptr : Komunikat::ListaZBajtemZerowym;
    switch (*plik.Powod) {
    case TPowodOdmowy::NieIstnieje:
    case TPowodOdmowy::NieZwyklyPlik:
        return Komunikat::BrakPliku;
    case TPowodOdmowy::ZaDuzy:
        return Komunikat::ListaZaDuza;
    default:
        return nullptr;
    }
}

// The attachment dialog's own check, made again at send time: the INI may
// have been edited by hand, or the file changed, since the dialog saw it.
const char* BladZalacznika(const TDolaczData& dolacz)
{
    auto powod = SprawdzZwyklyPlik(SciezkaPliku(dolacz.Sciezka), NajwiekszyZalacznik);
    if (!powod)
        return nullptr;
    return *powod == TPowodOdmowy::ZaDuzy ? Komunikat::ZalacznikZaDuzy : Komunikat::ZalacznikNieIstnieje;
}

// The archive entry: two empty lines, subject, date and time, the body as
// typed (one more empty line when it ends with a line break, one empty line
// for an empty body).
std::string WpisArchiwum(const std::string& temat, const std::string& data,
                         const std::string& czas, const std::string& tresc)
{
    std::string wpis = "\r\n\r\n";
    wpis += std::string(Komunikat::ArchiwumTemat) + temat + "\r\n";
    wpis += std::string(Komunikat::ArchiwumData) + data + "  " + czas + "\r\n";
    wpis += std::string(Komunikat::ArchiwumTresc) + "\r\n";
    for (const std::string& linia : PodzielNaLinie(tresc, false))
        wpis += linia + "\r\n";
    if (tresc.empty() || tresc.back() == '\r' || tresc.back() == '\n')
        wpis += "\r\n";
    return wpis;
}

} // namespace

TWysylka::TWysylka(TWidokWysylki& widok, TKlientPoczty& poczta, TIdMessage& list,
                   const TKonfigData& konfig, const TGlownaData& glowna,
                   const TDolaczData& dolacz, std::filesystem::path katalogProgramu,
                   std::filesystem::path katalogArchiwum)
    : widok(widok), poczta(poczta), list(list), konfig(konfig), glowna(glowna), dolacz(dolacz),
      katalogProgramu(std::move(katalogProgramu)), katalogArchiwum(std::move(katalogArchiwum))
{
}

void TWysylka::WyslijClick()
{
    // The window keeps handling input while the network waits, so the send
    // button can fire again inside a run; that second run would rebuild the
    // message being sent and talk over the open connection.
    if (trwa)
        return;

    if (konfig.NazwaPliku.empty()) {
        widok.PokazBlad(KomunikatBledu, Komunikat::BrakSciezki);
        return;
    }
    const std::filesystem::path plikListy = SciezkaPliku(konfig.NazwaPliku);
    if (const char* blad = BladListy(plikListy)) {
        widok.PokazBlad(KomunikatBledu, blad);
        return;
    }
    // An attachment goes with any character set and content type (the body
    // part names its real type and charset), but only as a file the
    // attachment dialog would take.
    if (dolacz.DolaczajZalacznik) {
        if (const char* blad = BladZalacznika(dolacz)) {
            widok.PokazBlad(KomunikatBledu, blad);
            return;
        }
    }

    // The settings the messages are built with stay those of the start.
    const TKonfigData konfigListu = konfig;
    TGlownaData stan = glowna;
    stan.Temat = widok.Temat();
    const std::string tresc = widok.Tresc();

    // A personal mailing needs its recipients before anything is sent: a
    // field that names no column, or a recipient without its value, stops
    // it here. A mailing without fields reads them after signing in, as
    // the program always did.
    std::optional<TOdbiorcy> tabela;
    std::optional<TListyOsobiste> osobiste;
    if (MaPola(konfigListu, stan.Temat, tresc)) {
        TBajtyPliku plik = CzytajZwyklyPlik(plikListy, NajwiekszaListaAdresatow);
        if (plik.Powod) {
            widok.PokazBlad(KomunikatBledu, Komunikat::BrakPliku);
            return;
        }
        tabela.emplace(TOdbiorcy::ZPliku(plik.Bajty));
        osobiste.emplace(konfigListu, stan.Temat, tresc, *tabela);
        const std::vector<std::string> bledy = OpiszBledyPol(osobiste->Sprawdz());
        if (!bledy.empty()) {
            std::string tekst = Komunikat::PolaNiewypelnione;
            for (const std::string& blad : bledy)
                tekst += "\n\r" + blad;
            widok.PokazBlad(KomunikatBledu, tekst);
            return;
        }
    }

    TBlokada blokada(trwa);
    const bool czas = konfig.Czas;
    auto status = [&](const char* tekst) { widok.DodajDoStatusu(tekst, czas); };

    widok.UstawPostep(0);
    widok.WyczyscStatus();

    const TTekstyUtf8 utf8{widok.TematUtf8(), widok.TrescUtf8()};
    PrzygotujWiadomosc(list, poczta, konfigListu, stan, dolacz, tresc, &utf8);

    widok.WlaczEdytory(false);
    widok.PrzeniesFokusNaStatus();

    auto rozlacz = [&] {
        status(Komunikat::TrwaRozlaczanie);
        try {
            poczta.CloseLink();
        } catch (...) {
            status(Komunikat::RozlaczenieNieudane);
            return;
        }
        status(Komunikat::Rozlaczono);
    };
    auto przerwij = [&] {
        rozlacz();
        widok.WlaczEdytory(true);
    };

    status(Komunikat::TrwaLaczenie);
    try {
        poczta.OpenLink(-1);
    } catch (...) {
        try {
            poczta.CloseLink();   // nothing is open any more; just make sure
        } catch (...) {
        }
        status(Komunikat::NieUdaloSiePolaczyc);
        widok.WlaczEdytory(true);
        return;
    }
    status(Komunikat::PolaczenieNawiazane);

    if (konfig.Logowanie) {
        status(Komunikat::TrwaAutoryzacja);
        try {
            poczta.SetAuthenticationType(atLogin);
            poczta.SignIn();
        } catch (...) {
            status(Komunikat::AutoryzacjaNieudana);
            przerwij();
            return;
        }
        status(Komunikat::AutoryzacjaUdana);
    } else {
        poczta.SetAuthenticationType(atNone);
    }

    if (!tabela) {
        TBajtyPliku plik = CzytajZwyklyPlik(plikListy, NajwiekszaListaAdresatow);
        if (plik.Powod) {
            status(Komunikat::ListaNieodczytana);
            przerwij();
            return;
        }
        tabela.emplace(TOdbiorcy::ZPliku(plik.Bajty));
    }
    // The entries addressed: the lines of a plain list, a table's address cells.
    std::vector<std::string> odbiorcy;
    odbiorcy.reserve(tabela->Liczba());
    for (const TOdbiorca& odbiorca : tabela->Wiersze())
        odbiorcy.push_back(odbiorca.Wpis);
    widok.UstawMaksimumPostepu(static_cast<int>(std::min<std::size_t>(odbiorcy.size(), INT_MAX)));

    // Send to each address once: the entries whose addresses an earlier line
    // of this run already has are skipped.
    std::vector<bool> powtorzony(odbiorcy.size(), false);
    if (RazNaAdres) {
        std::set<std::string> wyslane;
        for (std::size_t i = 0; i < odbiorcy.size(); ++i) {
            const std::string klucz = KluczOdbiorcy(odbiorcy[i]);
            powtorzony[i] = !klucz.empty() && !wyslane.insert(klucz).second;
        }
    }

    // Several deliveries under way at once where the server pipelines or the
    // settings ask for more connections; otherwise one at a time, as always.
    const int polaczen = std::clamp(konfig.Polaczenia, 1, MaksPolaczen);
    const bool naraz = polaczen > 1 || poczta.Potokowo();
    if (naraz) {
        std::size_t gotowe = 0;
        bool wszystkie = true;
        std::vector<std::size_t> linie;
        for (std::size_t i = 0; i < odbiorcy.size(); ++i) {
            if (!powtorzony[i]) {
                linie.push_back(i);
                continue;
            }
            widok.DodajDoStatusu(std::string(Komunikat::OdbiorcaNr) + std::to_string(i + 1) + "  ("
                                     + odbiorcy[i] + ")",
                                 czas);
            status(Komunikat::PowtorzonyPominiety);
            ++gotowe;
            widok.UstawPostep(static_cast<int>(std::min<std::size_t>(gotowe, INT_MAX)));
        }
        TWysylkaNaraz(poczta, list).Wyslij(
            linie.size(), polaczen, konfig.Logowanie,
            [&](std::size_t n) {
                const std::size_t i = linie[n];
                if (osobiste)
                    osobiste->UstawTekst(list, i);
                UstawOdbiorcow(list, odbiorcy[i]);
            },
            [&](std::size_t n, const TDeliveryOutcome* wynik) {
                const std::size_t i = linie[n];
                // The line's number, address and fate together, whatever
                // order the connections report in.
                widok.DodajDoStatusu(std::string(Komunikat::OdbiorcaNr) + std::to_string(i + 1) + "  ("
                                         + odbiorcy[i] + ")",
                                     czas);
                if (!wynik || !wynik->AllSent()) {
                    status(Komunikat::WiadomoscNieWyslana);
                    wszystkie = false;
                    return false;
                }
                status(Komunikat::WiadomoscWyslana);
                ++gotowe;
                widok.UstawPostep(static_cast<int>(std::min<std::size_t>(gotowe, INT_MAX)));
                return true;
            });
        if (!wszystkie) {
            przerwij();
            return;
        }
    }
    for (std::size_t i = 0; !naraz && i < odbiorcy.size(); ++i) {
        widok.DodajDoStatusu(std::string(Komunikat::OdbiorcaNr) + std::to_string(i + 1) + "  ("
                                 + odbiorcy[i] + ")",
                             czas);
        if (powtorzony[i]) {
            status(Komunikat::PowtorzonyPominiety);
            widok.UstawPostep(static_cast<int>(std::min<std::size_t>(i + 1, INT_MAX)));
            continue;
        }
        try {
            if (osobiste)
                osobiste->UstawTekst(list, i);
            UstawOdbiorcow(list, odbiorcy[i]);
            poczta.DeliverMessage(list);
        } catch (...) {
            status(Komunikat::WiadomoscNieWyslana);
            przerwij();
            return;
        }
        status(Komunikat::WiadomoscWyslana);
        widok.UstawPostep(static_cast<int>(std::min<std::size_t>(i + 1, INT_MAX)));
    }
    odbiorcy.clear();

    if (konfig.Archiwum) {
        status(Komunikat::TrwaWpis);
        status(DopiszDoArchiwum(stan.Temat, tresc) ? Komunikat::WpisWykonany
                                                   : Komunikat::WpisNieudany);
    }

    rozlacz();

    if (konfig.Dzwiek) {
        std::filesystem::path dzwiek = katalogProgramu / "Koniec.wav";
        if (IstniejacyPlik(dzwiek))
            widok.OdtworzDzwiek(dzwiek.string());
    }
    widok.WlaczEdytory(true);
}

bool TWysylka::DopiszDoArchiwum(const std::string& temat, const std::string& tresc)
{
    std::filesystem::path sciezka = katalogArchiwum / "Archiwum.txt";
    std::string stare;
    mode_t tryb = 0600;   // it holds every message sent
    struct stat st {};
    if (::stat(sciezka.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0)
            return false;
        auto bajty = WczytajPlik(sciezka);
        if (!bajty)
            return false;
        tryb = st.st_mode & 07777;
        // Every old line goes back with CR LF after it. A zero byte does not
        // end the text here: cutting there would drop older entries for good.
        for (const std::string& linia : PodzielNaLinie(*bajty, false))
            stare += linia + "\r\n";
    } else if (errno != ENOENT) {
        return false;
    }
    return ZapiszPlikAtomowo(sciezka, stare + WpisArchiwum(temat, widok.DataDluga(), widok.CzasDlugi(), tresc),
                             tryb);
}
