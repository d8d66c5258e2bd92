// listowiec-cli: the mailing run of the Listowiec window from a command line,
// with the same settings file, the same checks, the same status lines and the
// same archive. Only the argument parsing and the terminal view are its own.

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/Argumenty.h"
#include "cli/DodajNieWysylac.h"
#include "cli/PompaPrzerwania.h"
#include "cli/TekstCli.h"
#include "cli/Terminal.h"
#include "cli/WidokTerminala.h"
#include "core/settings/Instalacja.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/compose/ListyBezWysylki.h"
#include "core/files/KodowanieZnakow.h"
#include "core/connection/LaczenieZSerwerem.h"
#include "core/files/Linie.h"
#include "core/files/PlikTekstowy.h"
#include "core/recipients/ListaNieWysylac.h"
#include "core/recipients/SprawdzeniePrzedWysylka.h"
#include "core/settings/Ustawienia.h"
#include "keyring/PortfelHasel.h"
#include "core/run/Wysylka.h"
#include "core/files/ZapisPliku.h"
#include "message/IdEMailAddress.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"

namespace fs = std::filesystem;

namespace {

constexpr int KodKoniec = 0;
constexpr int KodAwarii = 1;
constexpr int KodBledu = 2;

// The run's stop request, for the signal handler; set while a run lasts.
std::atomic<TZatrzymanie*> gZatrzymanie{nullptr};
volatile std::sig_atomic_t gSygnal = 0;

// SIGINT, SIGTERM: the first asks the run to stop after the message in
// flight; a second one ends the program at once, as shells expect of a
// second Ctrl-C. Only async-signal-safe calls here.
extern "C" void NaSygnal(int numer)
{
    if (gSygnal != 0)
        ::_exit(128 + numer);
    gSygnal = numer;
    if (TZatrzymanie* z = gZatrzymanie.load())
        z->Popros();
}

void UstawSygnaly()
{
    struct sigaction akcja {};
    akcja.sa_handler = NaSygnal;
    sigemptyset(&akcja.sa_mask);
    for (int numer : {SIGINT, SIGTERM})
        ::sigaction(numer, &akcja, nullptr);
}

// A refused command line or setting: one line on standard error, exit 2.
int Odmowa(const char* tekst, const std::string& fragment = {})
{
    std::string linia = "listowiec-cli: " + NaTerminal(tekst) + BezSterujacych(fragment) + "\n";
    std::fputs(linia.c_str(), stderr);
    return KodBledu;
}

// --dry-run and --preview: the messages a run would send, built the same
// way, without connecting anywhere. Exit status as for a run: 0 done, 1 some
// recipient could not be addressed, 2 refused settings.
int BezWysylki(const TArgumentyCli& argumenty, const TKonfigData& konfig, const TGlownaData& glowna,
               const TDolaczData& dolacz, const std::string& tresc)
{
    // What the run would refuse is refused here too, with the first line
    // of the run's own message (the rest speaks of the window's dialog).
    const TSprawdzeniePrzedWysylka sprawdzenie = SprawdzPrzedWysylka(konfig, dolacz);
    if (sprawdzenie.Blad)
        return Odmowa(PodzielNaLinie(TekstZPliku(sprawdzenie.Blad), false).front().c_str());
    if (!sprawdzenie.Lista)
        return Odmowa(TekstCli::ListaNieodczytana);
    const std::string& plik = *sprawdzenie.Lista;

    std::optional<TListyBezWysylki> listy;
    try {
        listy.emplace(konfig, glowna, dolacz, tresc, plik);
    } catch (const std::exception& e) {
        return Odmowa(TekstCli::WiadomoscNieprzygotowana, e.what());
    }
    const std::vector<std::string> bledy = OpiszBledyPol(listy->Listy().Sprawdz());
    if (!bledy.empty()) {
        // A preview shows the message anyway: seeing it is how one finds out.
        Odmowa(TekstCli::PolaNiewypelnione);
        for (const std::string& blad : bledy)
            std::fputs(("  " + NaTerminal(blad) + "\n").c_str(), stderr);
        if (argumenty.KatalogProby)
            return KodBledu;
    }

    int kod = KodKoniec;
    if (argumenty.KatalogProby) {
        const fs::path katalog(*argumenty.KatalogProby);
        std::vector<std::size_t> pominiete;
        try {
            std::error_code blad;
            fs::create_directories(katalog, blad);
            pominiete = listy->ZapiszWszystkie(katalog);
        } catch (const std::exception&) {
            return Odmowa(TekstCli::ProbaNiezapisana, *argumenty.KatalogProby);
        }
        for (std::size_t numer : pominiete) {
            const std::size_t linia = listy->Odbiorcy().Wiersze()[numer - 1].Linia;
            Odmowa(TekstCli::OdbiorcaPominiety, std::to_string(numer) + " (linia " + std::to_string(linia) + ": "
                                                    + NaTerminal(listy->Powod(numer)) + ")");
        }
        std::string linia = NaTerminal(TekstCli::ProbaZapisana)
                            + std::to_string(listy->Odbiorcy().Liczba() - pominiete.size()) + " ("
                            + katalog.string() + ")\n";
        std::fputs(linia.c_str(), stdout);
        if (!pominiete.empty())
            kod = 1;
    }
    if (argumenty.Podglad) {
        const std::size_t n = *argumenty.Podglad;
        if (n > listy->Odbiorcy().Liczba())
            return Odmowa(TekstCli::BrakOdbiorcy, std::to_string(listy->Odbiorcy().Liczba()));
        std::string bajty;
        try {
            bajty = listy->Bajty(n - 1);
        } catch (const EIdEmailParseError& e) {
            return Odmowa(TekstCli::OdbiorcaPominiety,
                          std::to_string(n) + " (" + NaTerminal(e.what()) + ")");
        }
        // The message's own bytes, as the server would get them.
        std::fwrite(bajty.data(), 1, bajty.size(), stdout);
    }
    std::fflush(stdout);
    return kod;
}

// The exit status of a run: 2 when it was refused before anything was sent
// (its settings or input), 1 when the machine, the network or the server
// failed it or anyone did not get the message, 0 when everyone did.
int KodWyniku(const TWynikWysylki& wynik)
{
    switch (wynik.Jak) {
    case TZakonczenie::Sprawdzenie:
        return KodBledu;
    case TZakonczenie::Anulowana:
        return KodKoniec;
    case TZakonczenie::Gotowa:
        return wynik.Podsumowanie.Niedostarczone() == 0 ? KodKoniec : KodAwarii;
    default:
        return KodAwarii;
    }
}

// A refused file: the message, the path, and why (when the reason is new:
// a missing or unreadable file keeps the line it always had).
int OdmowaPliku(const char* tekst, const std::string& sciezka, TPowodOdmowy powod, std::size_t limit)
{
    std::string linia = "listowiec-cli: " + NaTerminal(tekst) + BezSterujacych(sciezka);
    if (powod != TPowodOdmowy::NieIstnieje && powod != TPowodOdmowy::BladOdczytu)
        linia += " (" + NaTerminal(OpisPowodu(powod, limit)) + ")";
    linia += "\n";
    std::fputs(linia.c_str(), stderr);
    return KodBledu;
}

// Characters a text holds that the message's set cannot: never replaced
// without a word.
void Ostrzezenie(const char* tekst, const std::vector<std::string>& znaki)
{
    if (znaki.empty())
        return;
    std::string linia = "listowiec-cli: " + NaTerminal(tekst) + ZnakiNaTerminal(znaki) + "\n";
    std::fputs(linia.c_str(), stderr);
}

// Where the settings, the archive and the sound are: the given directory,
// or where the window keeps them (and, as there, the user's own Koniec.wav
// beside the settings before the installed one).
struct TKatalogi {
    fs::path Ustawien;
    fs::path Dzwieku;
};

// The exit status when the program ends at a step; nothing when it goes on.
using TKoniec = std::optional<int>;

TKoniec UstalKatalogi(const TArgumentyCli& argumenty, TKatalogi& katalogi)
{
    if (argumenty.Katalog) {
        std::error_code blad;
        if (!fs::is_directory(*argumenty.Katalog, blad))
            return Odmowa(TekstCli::BrakKatalogu, *argumenty.Katalog);
        katalogi.Ustawien = katalogi.Dzwieku = *argumenty.Katalog;
        return std::nullopt;
    }
    std::error_code blad;
    fs::path program = fs::read_symlink("/proc/self/exe", blad);
    if (blad || program.empty())
        return Odmowa(TekstCli::BrakKataloguProgramu);
    katalogi.Ustawien = KatalogUstawien(program.parent_path());
    katalogi.Dzwieku = KatalogDzwieku(katalogi.Ustawien, KatalogDanych(program.parent_path()));
    return std::nullopt;
}

// A settings file that is there but is no regular file of sensible size
// (a FIFO, a link to a device) would read as empty settings; say so
// instead of mailing with them.
TKoniec SprawdzPlikUstawien(const fs::path& katalogUstawien)
{
    const fs::path plikIni = katalogUstawien / NazwaPlikuIni;
    if (auto powod = CzytajZwyklyPlik(plikIni, NajwiekszyPlikIni).Powod; powod && *powod != TPowodOdmowy::NieIstnieje)
        return OdmowaPliku(TekstCli::UstawieniaNieodczytane, plikIni.string(), *powod, NajwiekszyPlikIni);
    return std::nullopt;
}

// The body from --body: a file, or standard input for "-"; empty without it.
TKoniec CzytajTresc(const TArgumentyCli& argumenty, std::string& tresc)
{
    if (!argumenty.Tresc)
        return std::nullopt;
    const bool zWejscia = *argumenty.Tresc == "-";
    TBajtyPliku bajty = zWejscia ? CzytajDeskryptor(STDIN_FILENO, NajwiekszaTresc)
                                 : CzytajZwyklyPlik(fs::path(*argumenty.Tresc), NajwiekszaTresc);
    TTekstPliku tekst;
    tekst.Powod = bajty.Powod;
    if (!bajty.Powod)
        tekst = TekstZBajtow(std::move(bajty.Bajty));
    if (tekst.Powod)
        return zWejscia ? OdmowaPliku(TekstCli::TrescZWejscia, "", *tekst.Powod, NajwiekszaTresc)
                        : OdmowaPliku(TekstCli::TrescNieodczytana, *argumenty.Tresc, *tekst.Powod, NajwiekszaTresc);
    tresc = TekstZPliku(tekst.Tekst);
    return std::nullopt;
}

// The text version of an HTML body from --text-body: a file, read as the
// body is.
TKoniec CzytajTekstObok(const TArgumentyCli& argumenty, std::string& tekstObok)
{
    if (!argumenty.TekstObok)
        return std::nullopt;
    TBajtyPliku bajty = CzytajZwyklyPlik(fs::path(*argumenty.TekstObok), NajwiekszaTresc);
    TTekstPliku tekst;
    tekst.Powod = bajty.Powod;
    if (!bajty.Powod)
        tekst = TekstZBajtow(std::move(bajty.Bajty));
    if (tekst.Powod)
        return OdmowaPliku(TekstCli::TekstObokNieodczytany, *argumenty.TekstObok, *tekst.Powod, NajwiekszaTresc);
    tekstObok = TekstZPliku(tekst.Tekst);
    return std::nullopt;
}

// A text version given goes beside the page, whatever the file says; beside
// any other content type it has no place.
TKoniec UstawTekstObok(const TArgumentyCli& argumenty, const std::string& tekstObok, TKonfigData& konfig,
                       TGlownaData& glowna)
{
    if (!argumenty.TekstObok)
        return std::nullopt;
    const int typ = IndeksLubPierwszy(konfig.TypZawartosci, LiczbaTypowZawartosci);
    if (TypMime(typ) != "text/html")
        return Odmowa(TekstCli::TekstObokBezHtml, NazwaTypuZawartosci(typ));
    konfig.TekstObokHtml = true;
    glowna.TekstObok = tekstObok;
    return std::nullopt;
}

// The command line's connection options go over the file's.
void NalozOpcjePolaczenia(const TArgumentyCli& argumenty, TKonfigData& konfig)
{
    if (argumenty.Bezpieczenstwo) {
        konfig.Bezpieczenstwo = *argumenty.Bezpieczenstwo;
        if (konfig.Port == 0)
            konfig.Port = ZwyklyPort(konfig.Bezpieczenstwo);
    }
    if (argumenty.Port)
        konfig.Port = *argumenty.Port;
    if (argumenty.ZaufanyOdcisk)
        konfig.Zaufany = {konfig.Serwer, konfig.Port > 0 ? konfig.Port : 25, *argumenty.ZaufanyOdcisk};
    if (argumenty.MetodaLogowania)
        konfig.MetodaLogowania = *argumenty.MetodaLogowania;
    // Split into words and run without a shell when the token is needed,
    // exactly as the INI's command.
    if (argumenty.PolecenieTokenu)
        konfig.PolecenieTokenu = *argumenty.PolecenieTokenu;
    if (argumenty.HasloBezSzyfrowania)
        konfig.HasloBezSzyfrowania = true;
    if (argumenty.Polaczenia)
        konfig.Polaczenia = *argumenty.Polaczenia;
    if (argumenty.LimitCzasu)
        konfig.LimitCzasu = *argumenty.LimitCzasu;
    if (argumenty.Kontynuuj)
        konfig.PomijajOdrzucone = true;
    if (argumenty.Tempo)
        konfig.Tempo = *argumenty.Tempo;
}

// --subject over the file's subject.
TKoniec UstawTemat(const TArgumentyCli& argumenty, bool wUtf8, TGlownaData& glowna)
{
    if (!argumenty.Temat)
        return std::nullopt;
    // The subject editor holds one line; a line break here would end
    // the Subject header early.
    if (argumenty.Temat->find_first_of("\r\n") != std::string::npos)
        return Odmowa(TekstCli::TematWieloliniowy);
    // A message in UTF-8 carries every character of the subject as
    // typed; the other sets carry no more than Windows-1250 has.
    std::optional<std::string> temat = ZTerminalaDoUtf8(*argumenty.Temat);
    if (!temat || (!wUtf8 && !ZnakiPozaKodowaniem(*temat, KodowanieWindows1250).empty()))
        return Odmowa(TekstCli::TematNiekodowalny);
    glowna.Temat = *temat;
    return std::nullopt;
}

// What a text file holds that the message's set lacks is told before
// anything is sent: it would go out as "?".
void OstrzezOZnakach(const TKonfigData& konfig, const std::string& tresc, const std::string& tekstObok)
{
    Ostrzezenie(TekstCli::TrescNiereprezentowalna, ZnakiPozaKodowaniem(tresc, KodowanieWindows1250));
    Ostrzezenie(TekstCli::TekstObokNiereprezentowalny, ZnakiPozaKodowaniem(tekstObok, KodowanieWindows1250));
    if (!konfig.NazwaPliku.empty())
        Ostrzezenie(TekstCli::ListaNiereprezentowalna,
                    ZnakiPozaKodowaniem(CzytajPlikTekstowy(SciezkaPliku(konfig.NazwaPliku), NajwiekszaListaAdresatow).Tekst,
                                        KodowanieWindows1250));
}

// A sign-in with a password (not an access token) and no password to be
// had: a server would only refuse it, so nothing is sent and the user is
// told where the password comes from.
TKoniec SprawdzHaslo(const TKonfigData& konfig, bool zPortfela)
{
    if (!konfig.Logowanie || MetodaZTokenem(konfig.MetodaLogowania) || !konfig.Haslo.empty())
        return std::nullopt;
    return Odmowa(zPortfela ? TekstCli::BrakHaslaWPortfelu : TekstCli::BrakHasla);
}

// The run itself, stopped by SIGINT or SIGTERM after the message in flight.
int Wyslij(const TArgumentyCli& argumenty, const TKatalogi& katalogi, const TKonfigData& konfig,
           const TGlownaData& glowna, const TDolaczData& dolacz, const std::string& tresc)
{
    TWidokTerminala widok(glowna.Temat, tresc);
    widok.Wszyscy = argumenty.Wszyscy;
    widok.NiepewnymPonownie = argumenty.NiepewnymPonownie;
    TIdSMTP poczta;
    UstawPoczteProgramu(poczta);
    TKlientIdSMTP klient(poczta);
    TIdMessage list;
    TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalogi.Dzwieku, katalogi.Ustawien);
    if (argumenty.NieWysylac)
        wysylka.PlikNieWysylac = fs::path(*argumenty.NieWysylac);
    // Waits run in slices, so that a stop request left unanswered can end them.
    TPompaPrzerwania pompa(wysylka.Zatrzymanie());
    gZatrzymanie = &wysylka.Zatrzymanie();
    UstawSygnaly();
    TWynikWysylki wynik;
    try {
        wynik = wysylka.Wyslij();
    } catch (const std::exception& e) {
        // Only the assembly raises (a sender address the parser rejects),
        // before anything was sent: a setting to correct, like a failed check.
        return Odmowa(TekstCli::WiadomoscNieprzygotowana, e.what());
    }
    if (gSygnal != 0)
        return 128 + gSygnal;   // 130 after SIGINT, 143 after SIGTERM
    return KodWyniku(wynik);
}

// From the command line read to the exit status.
int Uruchom(const TArgumentyCli& argumenty)
{
    TKatalogi katalogi;
    std::string tresc;
    if (TKoniec k = UstalKatalogi(argumenty, katalogi))
        return *k;
    // The do-not-send list: beside the settings, or the file given.
    const fs::path plikNieWysylac =
        argumenty.NieWysylac ? fs::path(*argumenty.NieWysylac) : katalogi.Ustawien / NazwaPlikuNieWysylac;
    if (argumenty.DodajNieWysylac)
        return DodajNieWysylac(*argumenty.DodajNieWysylac, plikNieWysylac);
    // A list named on the command line must be there: a mistyped name
    // would mail everyone it holds.
    if (argumenty.NieWysylac) {
        if (auto powod = SprawdzZwyklyPlik(plikNieWysylac, NajwiekszaListaNieWysylac))
            return *powod == TPowodOdmowy::NieIstnieje
                       ? Odmowa(TekstCli::NieWysylacBrak, plikNieWysylac.string())
                       : OdmowaPliku(TekstCli::NieWysylacNieodczytana, plikNieWysylac.string(), *powod,
                                     NajwiekszaListaNieWysylac);
    }
    if (TKoniec k = SprawdzPlikUstawien(katalogi.Ustawien))
        return *k;
    if (TKoniec k = CzytajTresc(argumenty, tresc))
        return *k;
    std::string tekstObok;
    if (TKoniec k = CzytajTekstObok(argumenty, tekstObok))
        return *k;

    // Read once; nothing here is ever written back.
    TKonfigData konfig = WczytajKonfiguracje(katalogi.Ustawien);
    const bool wysylka = !argumenty.KatalogProby && !argumenty.Podglad;
    // While the keyring is asked and the files are read; a run that sends
    // nothing connects nowhere.
    if (wysylka)
        PrzygotujSzyfrowanie(argumenty.Bezpieczenstwo.value_or(konfig.Bezpieczenstwo));
    const bool zPortfela = konfig.HasloWPortfelu;
    UzupelnijHaslo(konfig);
    NalozOpcjePolaczenia(argumenty, konfig);
    TGlownaData glowna = WczytajGlowna(katalogi.Ustawien);
    const TDolaczData dolacz = WczytajZalacznik(katalogi.Ustawien);
    // The window's exclusive buttons leave Niski alone down when both are set.
    if (glowna.Wysoki && glowna.Niski)
        glowna.Wysoki = false;
    const bool wUtf8 = IndeksLubPierwszy(konfig.Kodowanie, LiczbaKodowan) == KodowanieUtf8;
    if (TKoniec k = UstawTemat(argumenty, wUtf8, glowna))
        return *k;
    if (TKoniec k = UstawTekstObok(argumenty, tekstObok, konfig, glowna))
        return *k;
    if (!wUtf8)
        OstrzezOZnakach(konfig, tresc, glowna.TekstObok);

    if (!wysylka)
        return BezWysylki(argumenty, konfig, glowna, dolacz, tresc);
    if (TKoniec k = SprawdzHaslo(konfig, zPortfela))
        return *k;
    return Wyslij(argumenty, katalogi, konfig, glowna, dolacz, tresc);
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // A reader of standard output that goes away must not end the run in the
    // middle of a mailing; writes then just fail.
    std::signal(SIGPIPE, SIG_IGN);

    const TWynikArgumentow odczyt = CzytajArgumenty(std::vector<std::string>(argv + 1, argv + argc));
    if (odczyt.Blad)
        return Odmowa(odczyt.Blad->Tekst.c_str(), odczyt.Blad->Fragment);
    const TArgumentyCli& argumenty = *odczyt.Argumenty;
    if (argumenty.Pomoc) {
        for (const std::string& wiersz : PodzielNaLinie(TekstCli::Uzycie, false))
            std::fputs((NaTerminal(wiersz) + "\n").c_str(), stdout);
        return KodKoniec;
    }
    if (argumenty.Wersja) {
        std::fputs("listowiec-cli " LISTOWIEC_VERSION "\n", stdout);
        return KodKoniec;
    }
    return Uruchom(argumenty);
}
