// The mailing run against a window that records what it is told and an SMTP
// client that plays a script.

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/compose/Wiadomosc.h"
#include "core/run/Wysylka.h"
#include "core/files/ZapisPliku.h"
#include "message/IdMessage.h"
#include "smtp/IdTCPConnection.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;

namespace {

// A mail client double that logs every call it receives, in order, as a short string. Its failures
// and server replies are chosen through the public fields before a run. None of its counters or
// logs reset between runs, so a test that runs twice sees both runs' calls unless it clears them
// itself.
class TKlientSkryptowy : public TKlientPoczty {
public:
    std::vector<std::string> wywolania;
    bool otwarcieZawodzi = false;
    bool logowanieZawodzi = false;
    bool zamkniecieZawodzi = false;
    // Compared with wyslano after the increment, so with 2 the second delivery is logged and
    // counted, and only then throws a plain EIdException rather than a reply error.
    int wysylkaZawodziNr = 0;            // 1-based; 0: never
    // Keyed by the running delivery count, not by the list line. After a retry, the same line
    // therefore meets a different key, and the count goes on across runs unless a test sets
    // wyslano back to 0.
    std::map<int, std::pair<int, std::string>> odpowiedzi;   // delivery number: the server's refusal
    // Keyed by the first recipient, so the same line is refused on every try. Tests use this to
    // use up all the retries of one line.
    std::map<std::string, std::pair<int, std::string>> odpowiedziDla;   // the first address: its every refusal
    // Only the code-0 reply sets this. Nothing clears it, so LastWait keeps reporting Final for
    // the rest of the test.
    TSmtpWait oczekiwanie = TSmtpWait::None;
    TSmtpWait LastWait() const override { return oczekiwanie; }
    // Called before the failure check, so the hook can change otherwise or the list file for this
    // very open.
    std::function<void()> przyOtwarciu;
    // Called with the updated delivery count, after the delivery is logged and before any scripted
    // failure. A hook that stops the run or changes settings does so while that message is still
    // in flight.
    std::function<void(int)> przyWysylce;
    int wyslano = 0;

    void SetHost(const std::string& v) override { wywolania.push_back("host " + v); }
    void SetUsername(const std::string& v) override { wywolania.push_back("user " + v); }
    void SetPassword(const std::string& v) override { wywolania.push_back("pass " + v); }
    // Any value other than atLogin is recorded as "atNone".
    void SetAuthenticationType(TAuthenticationType t) override
    {
        wywolania.push_back(t == atLogin ? "atLogin" : "atNone");
    }
    // The timeout is written into the record; tests count "open -1" entries to see reconnections.
    // sprawny is set only when the open does not throw.
    void OpenLink(int timeout) override
    {
        wywolania.push_back("open " + std::to_string(timeout));
        if (przyOtwarciu)
            przyOtwarciu();
        if (otwarcieZawodzi)
            throw EIdException("Connection refused");
        sprawny = true;
    }
    void SignIn() override
    {
        wywolania.push_back("signin");
        if (logowanieZawodzi)
            throw EIdException("535 no");
    }
    void DeliverMessage(TIdMessage& m) override
    {
        ++wyslano;
        std::string adresy;
        for (int i = 0; i < m.Recipients.Count(); ++i)
            adresy += (i ? "," : "") + m.Recipients[i].Address;
        wywolania.push_back("deliver [" + adresy + "]");
        if (przyWysylce)
            przyWysylce(wyslano);
        if (wyslano == wysylkaZawodziNr)
            throw EIdException("554 refused");
        // A message with no recipients is looked up under the empty key.
        if (auto o = odpowiedziDla.find(m.Recipients.Count() ? m.Recipients[0].Address : "");
            o != odpowiedziDla.end())
            throw EIdProtocolReplyError(o->second.first, o->second.second);
        if (auto o = odpowiedzi.find(wyslano); o != odpowiedzi.end()) {
            // Code 0: no answer to the final dot in time.
            if (o->second.first == 0) {
                oczekiwanie = TSmtpWait::Final;
                throw EIdReadTimeout();
            }
            throw EIdProtocolReplyError(o->second.first, o->second.second);
        }
    }
    // "close" is recorded before the scripted failure, so it appears even when the disconnect
    // throws.
    void CloseLink() override
    {
        wywolania.push_back("close");
        if (zamkniecieZawodzi)
            throw EIdException("Connection reset");
    }
};

// Each test gets its own temporary directory holding a two-line recipients file and a sound file.
// TWysylka is built from references to the members above it, so the declaration order of the
// members is what makes its arguments ready.
class WysylkaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        konfig.Serwer = "127.0.0.1";
        konfig.OdAdres = "nadawca@example.com";
        konfig.Uzytkownik = "jan";
        konfig.Haslo = "tajne";
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        konfig.Dzwiek = true;
        konfig.Archiwum = true;
        // Tests that expect a sound check for a "dzwiek" event naming this path. Removing the file
        // makes the run silent.
        std::ofstream(katalog / "Koniec.wav") << "RIFF";
        // The two lines use CR LF endings, and the second has a display name, which the status
        // shows whole and the delivery strips to the bare address.
        Lista("a@example.com\r\nJan <b@example.com>\r\n");
    }
    void Lista(const std::string& bajty)
    {
        // Written in binary so the line endings reach the file exactly as given, which the
        // line-splitting tests depend on.
        std::ofstream(katalog / "lista.txt", std::ios::binary) << bajty;
    }
    // "<brak>" marks an archive file that was never written.
    std::string Archiwum() const { return WczytajPlik(katalog / "Archiwum.txt").value_or("<brak>"); }
    void Uruchom()
    {
        // The test clock is set before each run, so every timestamp, pause and pace measurement
        // comes from zegar.
        wysylka.UstawZegar(zegar);
        wysylka.Wyslij();
    }
    // The deliveries of the last runs, in order.
    std::vector<std::string> Dostawy() const
    {
        std::vector<std::string> d;
        for (const std::string& w : klient.wywolania)
            if (w.rfind("deliver", 0) == 0 || w.rfind("open", 0) == 0)
                d.push_back(w);
        return d;
    }

    TKatalogTymczasowy tymczasowy{"lw-wysylka"};
    fs::path katalog = tymczasowy.Sciezka();   // before wysylka, which keeps a copy
    TStalyAdresLokalny adresLokalny;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TWidokRejestrujacy widok;
    TZegarTestowy zegar;
    TKlientSkryptowy klient;
    TIdMessage list;
    // Declared last because its constructor takes every member above. The temporary directory is
    // passed twice.
    TWysylka wysylka{widok, klient, list, konfig, glowna, dolacz, katalog, katalog};
};

TEST_F(WysylkaTest, SuccessfulRunWithLoginTwoRecipientsAndArchive)
{
    konfig.Logowanie = true;
    Uruchom();

    EXPECT_EQ(widok.status,
              (std::vector<std::string>{
                  "Trwa łączenie...", "Połączenie nawiązane poprawnie",
                  "Trwa autoryzacja...", "Autoryzacja przebiegła pomyślnie",
                  Odbiorca(1, "a@example.com"), "Wiadomość została wysłana poprawnie",
                  Odbiorca(2, "Jan <b@example.com>"), "Wiadomość została wysłana poprawnie",
                  "Trwa dokonywanie wpisu do archiwum...", "Wpis wykonano poprawnie",
                  "Trwa rozłączanie...", "Rozłączono poprawnie"}));
    EXPECT_EQ(klient.wywolania,
              (std::vector<std::string>{"host 127.0.0.1", "user jan", "pass tajne", "open -1",
                                        "atLogin", "signin", "deliver [a@example.com]",
                                        "deliver [b@example.com]", "close"}));
    // The progress maximum equals the number of list lines (2), the position steps once per line,
    // and the sound plays before the editors are enabled again.
    EXPECT_EQ(widok.zdarzenia,
              (std::vector<std::string>{"pozycja 0", "wyczysc", "edytory-", "fokus", "maksimum 2",
                                        "pozycja 1", "pozycja 2",
                                        "dzwiek " + (katalog / "Koniec.wav").string(), "edytory+"}));
    // An archive entry starts with two CR LF pairs, and its date comes from the test clock.
    EXPECT_EQ(Archiwum(), "\r\n\r\nTemat: Temat\r\nData: 13 grudnia 2026  12:34:56\r\n" + W1250("Treść: ") + "\r\nx\r\n\r\n");
    EXPECT_FALSE(wysylka.Trwa());
}

// Each case breaks the recipients-file setting in one way and expects exactly one error event,
// with no network call and no status line. The third case names the directory itself and gets the
// same message as a missing file.
TEST_F(WysylkaTest, FailedChecksShowOnlyTheirMessage)
{
    struct Przypadek {
        std::function<void(TKonfigData&, TDolaczData&, const fs::path&)> ustaw;
        const char* tekst;
    };
    const char* brakPliku = "Plik zawierający listę adresatów podany w dialogu Konfiguracja nie "
                            "istnieje !\n\rSprawdź czy podałeś poprawną ścieżkę dotępu.";
    const Przypadek przypadki[] = {
        {[](TKonfigData& k, TDolaczData&, const fs::path&) { k.NazwaPliku.clear(); },
         "Nie podałeś ścieżki dostępu do pliku zawierającego listę adresatów !\n\rMożesz to "
         "zmienić korzystając z dialogu Konfiguracja."},
        {[](TKonfigData& k, TDolaczData&, const fs::path& d) { k.NazwaPliku = (d / "brak.txt").string(); },
         brakPliku},
        {[](TKonfigData& k, TDolaczData&, const fs::path& d) { k.NazwaPliku = d.string(); }, brakPliku},
    };
    for (const auto& p : przypadki) {
        // Settings and attachment data are restored after each case, so one case's path cannot
        // leak into the next.
        TKonfigData zapas = konfig;
        p.ustaw(konfig, dolacz, katalog);
        widok.zdarzenia.clear();
        Uruchom();
        EXPECT_EQ(widok.zdarzenia, std::vector<std::string>{"blad Błąd|" + std::string(p.tekst)});
        konfig = zapas;
        dolacz = TDolaczData{};
    }
    // Checked after all three cases: none of them reached the client or the status list.
    EXPECT_TRUE(klient.wywolania.empty());
    EXPECT_TRUE(widok.status.empty());
}

TEST_F(WysylkaTest, AttachmentGoesWithAnyCharsetAndContentType)
{
    // The body part carries its real type and charset, so nothing is refused.
    konfig.TypZawartosci = 3;
    konfig.Kodowanie = 1;
    dolacz.DolaczajZalacznik = true;
    dolacz.Sciezka = (katalog / "zalacznik.bin").string();
    // The attachment is written before the run; both recipients must still get the message and the
    // run must end with a normal disconnect.
    std::ofstream(dolacz.Sciezka, std::ios::binary) << "zalacznik";
    Uruchom();
    EXPECT_EQ(klient.wyslano, 2);
    EXPECT_EQ(widok.status.back(), "Rozłączono poprawnie");
}

TEST_F(WysylkaTest, SignatureWithoutAPlaceInTheDocumentIsLeftOutWithALine)
{
    konfig.TypZawartosci = 5;   // XML; the body "x" has no root element
    konfig.DolaczajSygnature = true;
    konfig.Sygnatura = "Jan";
    // The warning comes before connecting, and the body is left as typed, so both deliveries still
    // go out.
    Uruchom();
    ASSERT_GE(widok.status.size(), 2u);
    EXPECT_EQ(widok.status[0],
              "Nie dodano sygnaturki: treść XML lub SGML nie kończy się znacznikiem zamykającym element główny");
    EXPECT_EQ(widok.status[1], "Trwa łączenie...");
    EXPECT_EQ(list.Body, std::vector<std::string>{"x"});
    EXPECT_EQ(klient.wyslano, 2);
}

TEST_F(WysylkaTest, EachAddressOnceWhenChosen)
{
    // The third line differs from the first only in letter case. With RazNaAdres it is passed
    // over, so the address comparison the test expects ignores case.
    Lista("a@example.com\r\nJan <b@example.com>\r\nA@Example.com\r\n");
    wysylka.RazNaAdres = true;
    Uruchom();
    EXPECT_EQ(klient.wyslano, 2);
    EXPECT_EQ(widok.status[6], Odbiorca(3, "A@Example.com"));
    EXPECT_EQ(widok.status[7], "Pominięto: ten adres już otrzymał wiadomość");
    EXPECT_NE(std::find(widok.zdarzenia.begin(), widok.zdarzenia.end(), "pozycja 3"), widok.zdarzenia.end());
    // Everyone got it: no tally, no results to look at.
    EXPECT_TRUE(widok.Tylko({"wyniki"}).empty());

    // With a refusal the tally counts the repeat among those passed over.
    Lista("a@example.com\r\nJan <b@example.com>\r\nA@Example.com\r\nc@example.com\r\n");
    // b is refused permanently, and PomijajOdrzucone lets the run go on. The four lines tally as a
    // sent, b refused, A skipped and c sent, giving 2, 1, 0, 0, 1.
    klient.odpowiedziDla["b@example.com"] = {550, "5.1.1 unknown\r\n"};
    konfig.PomijajOdrzucone = true;
    Uruchom();
    EXPECT_NE(std::find(widok.status.begin(), widok.status.end(),
                        "Wysłano: 2, odrzucono: 1, odroczono: 0, niepewne: 0, pominięto: 1"),
              widok.status.end())
        << ::testing::PrintToString(widok.status);
}

TEST_F(WysylkaTest, ConnectionFailure)
{
    // Even after a failed open the client is told to close, the editors come back, and nothing is
    // archived.
    klient.otwarcieZawodzi = true;
    Uruchom();
    // The failure line is followed by what went wrong.
    EXPECT_EQ(widok.status,
              Status({"Trwa łączenie...", "Nie udało się nawiązać połączenia", "Błąd: Connection refused"}));
    EXPECT_EQ(klient.wywolania.back(), "close");
    EXPECT_EQ(widok.zdarzenia.back(), "edytory+");
    EXPECT_FALSE(fs::exists(katalog / "Archiwum.txt"));
}

TEST_F(WysylkaTest, LoginFailure)
{
    // A failed sign-in sends nothing, yet the run still disconnects and reports success at that
    // step.
    konfig.Logowanie = true;
    klient.logowanieZawodzi = true;
    Uruchom();
    EXPECT_EQ(widok.status, Status({"Trwa łączenie...", "Połączenie nawiązane poprawnie",
                                    "Trwa autoryzacja...", "Autoryzacja nie powiodła się", "Błąd: 535 no",
                                    "Trwa rozłączanie...", "Rozłączono poprawnie"}));
    EXPECT_EQ(klient.wyslano, 0);
    EXPECT_EQ(klient.wywolania.back(), "close");
    EXPECT_EQ(widok.zdarzenia.back(), "edytory+");
}

TEST_F(WysylkaTest, SendFailureStopsAndKeepsProgress)
{
    Lista("a@x.pl\r\nb@x.pl\r\nc@x.pl\r\n");
    klient.wysylkaZawodziNr = 2;
    Uruchom();
    std::vector<std::string> oczekiwane = Status({"Trwa łączenie...", "Połączenie nawiązane poprawnie"});
    oczekiwane.push_back(Odbiorca(1, "a@x.pl"));
    oczekiwane.push_back("Wiadomość została wysłana poprawnie");
    oczekiwane.push_back(Odbiorca(2, "b@x.pl"));
    for (auto t : Status({"Nie udało się wysłać wiadomości poprawnie", "Błąd: 554 refused",
                          "Wysłano: 1, odrzucono: 0, odroczono: 1, niepewne: 0, pominięto: 0"}))
        oczekiwane.push_back(t);
    // The results file is announced because not every line got through.
    oczekiwane.push_back("Wyniki zapisano w pliku: " + wysylka.PlikWynikow().string());
    for (auto t : Status({"Trwa rozłączanie...", "Rozłączono poprawnie"}))
        oczekiwane.push_back(t);
    EXPECT_EQ(widok.status, oczekiwane);
    EXPECT_EQ(klient.wyslano, 2);
    // The failed line has its fate too.
    EXPECT_EQ(widok.zdarzenia,
              (std::vector<std::string>{"pozycja 0", "wyczysc", "edytory-", "fokus", "maksimum 3",
                                        "pozycja 1", "pozycja 2", "edytory+", "wyniki " + wysylka.PlikWynikow().string()}));
    EXPECT_FALSE(fs::exists(katalog / "Archiwum.txt"));
}

TEST_F(WysylkaTest, EmptyRecipientsFileStillArchivesAndPlays)
{
    // An empty list still connects, archives and plays the sound. The progress maximum is 0.
    Lista("");
    Uruchom();
    EXPECT_EQ(widok.status, Status({"Trwa łączenie...", "Połączenie nawiązane poprawnie",
                                    "Trwa dokonywanie wpisu do archiwum...", "Wpis wykonano poprawnie",
                                    "Trwa rozłączanie...", "Rozłączono poprawnie"}));
    EXPECT_EQ(klient.wyslano, 0);
    EXPECT_NE(std::find(widok.zdarzenia.begin(), widok.zdarzenia.end(), "maksimum 0"), widok.zdarzenia.end());
    // The last event is "edytory+", so the sound must be the one just before it.
    EXPECT_EQ(widok.zdarzenia[widok.zdarzenia.size() - 2].rfind("dzwiek ", 0), 0u);
}

TEST_F(WysylkaTest, RecipientLinesFollowTheLineRules)
{
    // Mixed line ends, a blank line in the middle (passed over) and a final
    // break without an extra line. (A zero byte refuses the file:
    // HostileFilesTest.)
    Lista("a@x.pl, b@x.pl\r\n\nc@x.pl\rd@x.pl\n");
    konfig.PomijajOdrzucone = true;
    Uruchom();
    EXPECT_EQ(klient.wyslano, 3);
    // The last four calls are three deliveries and "close", and the range ends before "close".
    std::vector<std::string> dostawy(klient.wywolania.end() - 4, klient.wywolania.end() - 1);
    EXPECT_EQ(dostawy, (std::vector<std::string>{"deliver [a@x.pl,b@x.pl]", "deliver [c@x.pl]", "deliver [d@x.pl]"}));
    EXPECT_EQ(widok.status[2], Odbiorca(1, "a@x.pl, b@x.pl"));
    // The blank second line gets its own recipient status line and a skip line before the third
    // line's status.
    EXPECT_EQ(widok.status[4], Odbiorca(2, ""));
    EXPECT_EQ(widok.status[5], "Pominięto: wiersz nie zawiera adresu");
    EXPECT_EQ(widok.status[6], Odbiorca(3, "c@x.pl"));
}

TEST_F(WysylkaTest, TimeStampsFollowTheFlagTakenAtTheStart)
{
    konfig.Czas = true;
    // The flag is cleared during the first delivery, yet all 10 status lines carry the stamp, so
    // the run reads the flag once at its start.
    klient.przyWysylce = [this](int) { konfig.Czas = false; };
    Uruchom();
    // Ten lines: two for connecting, two per recipient, two for the archive and two for
    // disconnecting.
    ASSERT_EQ(widok.status.size(), 10u);
    for (const std::string& linia : widok.status)
        EXPECT_EQ(linia.rfind("[12:34:56] ", 0), 0u) << linia;
    EXPECT_EQ(widok.status[0], "[12:34:56] " "Trwa łączenie...");
}

TEST_F(WysylkaTest, HandlersDuringANetworkWait)
{
    // The send button pressed again inside a wait does nothing; settings
    // saved meanwhile count for the steps that read them later.
    klient.przyWysylce = [this](int n) {
        if (n == 1) {
            wysylka.Wyslij();
            EXPECT_TRUE(wysylka.Trwa());
            konfig.Archiwum = false;
            konfig.Dzwiek = false;
        }
    };
    Uruchom();
    EXPECT_EQ(klient.wyslano, 2);
    EXPECT_EQ(std::count(klient.wywolania.begin(), klient.wywolania.end(), "open -1"), 1);
    EXPECT_FALSE(fs::exists(katalog / "Archiwum.txt"));
    // Eight lines: the ten of a normal run minus the two archive lines.
    EXPECT_EQ(widok.status.size(), 8u);
    EXPECT_EQ(widok.zdarzenia.back(), "edytory+");
    EXPECT_EQ(std::count_if(widok.zdarzenia.begin(), widok.zdarzenia.end(),
                            [](const std::string& z) { return z.rfind("dzwiek", 0) == 0; }),
              0);

    // The run is over, so the next press runs again.
    klient.przyWysylce = nullptr;
    Uruchom();
    // wyslano is cumulative across runs, so 4 means this second run sent two.
    EXPECT_EQ(klient.wyslano, 4);
}

TEST_F(WysylkaTest, FailuresOutsideTheNetworkSteps)
{
    // The recipients file vanishes while the connection opens.
    klient.przyOtwarciu = [this] { fs::remove(katalog / "lista.txt"); };
    Uruchom();
    EXPECT_EQ(widok.status, Status({"Trwa łączenie...", "Połączenie nawiązane poprawnie",
                                    "Nie udało się odczytać pliku z listą adresatów",
                                    "Trwa rozłączanie...", "Rozłączono poprawnie"}));
    EXPECT_EQ(klient.wywolania.back(), "close");
    EXPECT_EQ(widok.zdarzenia.back(), "edytory+");

    // An archive that cannot be written, then a disconnect that fails: the
    // mailing itself is complete, so the run goes on to its end.
    klient.przyOtwarciu = nullptr;
    Lista("a@x.pl\r\n");
    // A directory in place of the archive file makes the archive write fail.
    fs::create_directory(katalog / "Archiwum.txt");
    klient.zamkniecieZawodzi = true;
    Uruchom();
    // Trace: connecting, connected, recipient, sent, archiving, archive failure at 5,
    // disconnecting, and disconnect failure at 7.
    EXPECT_EQ(widok.status.size(), 8u);
    EXPECT_EQ(widok.status[5], "Nie udało się dokonać wpisu do archiwum");
    EXPECT_EQ(widok.status[7], "Nie udało się poprawnie rozłączyć");
    EXPECT_EQ(widok.zdarzenia.back(), "edytory+");
    EXPECT_FALSE(wysylka.Trwa());
}

TEST_F(WysylkaTest, ArchiveEntries)
{
    // Old lines come back with CR LF; the body is kept as typed, without the
    // signature and without the conversion for ISO-8859-2.
    std::ofstream(katalog / "Archiwum.txt", std::ios::binary) << "stary\nwpis";
    konfig.DolaczajSygnature = true;
    konfig.Sygnatura = "--";
    konfig.Dzwiek = false;
    widok.tresc = "ąś\r\nb";
    Uruchom();
    std::string wpis = "\r\n\r\nTemat: Temat\r\nData: 13 grudnia 2026  12:34:56\r\n" + W1250("Treść: ") + "\r\n";
    EXPECT_EQ(Archiwum(), "stary\r\nwpis\r\n" + wpis + W1250("ąś") + "\r\nb\r\n");

    widok.tresc = "";
    fs::remove(katalog / "Archiwum.txt");
    Uruchom();
    // With an empty body, the entry ends with one lone CR LF after the "Treść: " line.
    EXPECT_EQ(Archiwum(), wpis + "\r\n") << "an empty body leaves one empty line";
}

TEST_F(WysylkaTest, MissingSoundIsSilent)
{
    fs::remove(katalog / "Koniec.wav");
    Uruchom();
    for (const std::string& z : widok.zdarzenia)
        EXPECT_EQ(z.rfind("dzwiek", 0), std::string::npos);
    // Still ten status lines: the missing sound adds no error line.
    EXPECT_EQ(widok.status.size(), 10u);
}

// The results file's rows after its header, the time column cut off.
std::vector<std::string> Wiersze(const fs::path& plik)
{
    std::vector<std::string> wynik;
    const std::string tekst = WczytajPlik(plik).value_or("");
    // The first CR LF ends the header, which must match the expected column list.
    std::size_t p = tekst.find("\r\n");
    EXPECT_EQ(tekst.substr(0, p), "nr,wiersz,wynik,kod,odpowiedz,czas");
    // When no further CR LF is found, k is npos and substr takes the rest, so a final row without
    // a break is still read. The loop ends once p+2 reaches the end of the text.
    while (p != std::string::npos && p + 2 < tekst.size()) {
        const std::size_t k = tekst.find("\r\n", p + 2);
        std::string w = tekst.substr(p + 2, k - p - 2);
        // The start and end rows of a run have a test of their own.
        if (w.rfind(",,", 0) != 0)
            wynik.push_back(w.substr(0, w.rfind(',')));
        p = k;
    }
    return wynik;
}

TEST_F(WysylkaTest, PassingOverRefusalsRecordsEveryLine)
{
    konfig.PomijajOdrzucone = true;
    Lista("a@x.pl\r\n\r\nzly@x.pl\r\nc@x.pl\r\n");
    // Delivery 2 is the third list line, because the blank second line never reaches the client
    // and so does not advance the delivery count.
    klient.odpowiedzi[2] = {550, "5.1.1 unknown, \"zly\"\r\n"};
    Uruchom();

    std::vector<std::string> oczekiwane = Status({"Trwa łączenie...", "Połączenie nawiązane poprawnie"});
    for (const std::string& t :
         std::initializer_list<std::string>{Odbiorca(1, "a@x.pl"), "Wiadomość została wysłana poprawnie", Odbiorca(2, ""),
          "Pominięto: wiersz nie zawiera adresu", Odbiorca(3, "zly@x.pl"),
          "Nie udało się wysłać wiadomości poprawnie", "Odpowiedź serwera: 550 5.1.1 unknown, \"zly\"",
          Odbiorca(4, "c@x.pl"), "Wiadomość została wysłana poprawnie",
          "Trwa dokonywanie wpisu do archiwum...", "Wpis wykonano poprawnie",
          "Wysłano: 2, odrzucono: 1, odroczono: 0, niepewne: 0, pominięto: 1",
          "Wyniki zapisano w pliku: " + wysylka.PlikWynikow().string(), "Trwa rozłączanie...",
          "Rozłączono poprawnie"})
        oczekiwane.push_back(t);
    EXPECT_EQ(widok.status, oczekiwane);
    EXPECT_EQ(wysylka.PlikWynikow().parent_path(), katalog);
    EXPECT_EQ(klient.wyslano, 3) << "the blank line never reaches the server";
    // The reply's comma and quotes force quoting, with inner quotes doubled. The trailing CR LF of
    // the server reply does not appear in the row.
    EXPECT_EQ(Wiersze(wysylka.PlikWynikow()),
              (std::vector<std::string>{"1,a@x.pl,wysłano,250,", "2,,pominięto,,Pominięto: wiersz nie zawiera adresu",
                                        "3,zly@x.pl,odrzucono,550,\"5.1.1 unknown, \"\"zly\"\"\"",
                                        "4,c@x.pl,wysłano,250,"}));
    EXPECT_EQ(widok.Tylko({"wyniki"}), std::vector<std::string>{"wyniki " + wysylka.PlikWynikow().string()});
    // Only the refused line counts as undelivered; the blank line passed over does not.
    EXPECT_EQ(wysylka.Podsumowanie().Niedostarczone(), 1u);
}

TEST_F(WysylkaTest, StopFinishesTheMessageInFlight)
{
    Lista("a@x.pl\r\nb@x.pl\r\nc@x.pl\r\n");
    // Stopping during the second delivery lets that message finish; the third is never tried.
    klient.przyWysylce = [this](int n) {
        if (n == 2)
            wysylka.Zatrzymaj();
    };
    Uruchom();
    EXPECT_EQ(klient.wyslano, 2);
    ASSERT_GE(widok.status.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(widok.status.begin() + 5, widok.status.begin() + 9),
              Status({"Wiadomość została wysłana poprawnie", "Wysyłkę przerwano na życzenie użytkownika",
                      "Ponowne uruchomienie tej wysyłki wyśle wiadomość tylko do pozostałych adresatów",
                      "Wysłano: 2, odrzucono: 0, odroczono: 0, niepewne: 0, pominięto: 0"}));
    EXPECT_EQ(widok.status.back(), "Rozłączono poprawnie");
    EXPECT_TRUE(wysylka.Podsumowanie().Przerwano);
    // Both rows are written, and the results file is the last event shown, since the run did not
    // reach every line.
    EXPECT_FALSE(fs::exists(katalog / "Archiwum.txt")) << "a stopped run is not archived";
    EXPECT_EQ(Wiersze(wysylka.PlikWynikow()), (std::vector<std::string>{"1,a@x.pl,wysłano,250,", "2,b@x.pl,wysłano,250,"}));
    EXPECT_EQ(widok.zdarzenia.back(), "wyniki " + wysylka.PlikWynikow().string());
}

TEST_F(WysylkaTest, AFullySuccessfulRunKeepsItsLinesAndStillRecords)
{
    Uruchom();
    // A full success keeps the usual ten status lines: the results file is written but not
    // announced.
    EXPECT_EQ(widok.status.size(), 10u);
    EXPECT_EQ(widok.status.back(), "Rozłączono poprawnie");
    EXPECT_EQ(Wiersze(wysylka.PlikWynikow()),
              (std::vector<std::string>{"1,a@example.com,wysłano,250,", "2,Jan <b@example.com>,wysłano,250,"}));
    EXPECT_TRUE(widok.Tylko({"wyniki"}).empty());
}

TEST(PlikWynikow, ReadsBackTheLastFateOfEachLineACutRowInDoubt)
{
    TKatalogTymczasowy tymczasowy{"lw-wyniki"};
    const fs::path plik = tymczasowy.Sciezka() / "w.csv";
    std::ofstream(plik, std::ios::binary) << "nr,wiersz,wynik,kod,odpowiedz,czas\r\n"
                                             "1,\"a,\r\nb\",odroczono,451,x,t\r\n"
                                             "2,b,wysłano,,,t\r\n"
                                             "1,a,wysłano,,,t\r\n"
                                             "3,c,niepewne,,,t\r\n"
                                             "4,d,wysł";
    const auto losy = TPlikWynikow::Wczytaj(plik);
    ASSERT_TRUE(losy);
    EXPECT_EQ(*losy, (std::map<std::size_t, TLos>{
                         {1, TLos::Wyslano}, {2, TLos::Wyslano}, {3, TLos::WWatpliwosci}, {4, TLos::WWatpliwosci}}));
    EXPECT_EQ(PoleCsv("zwykłe"), "zwykłe");
    EXPECT_EQ(PoleCsv("a\"b"), "\"a\"\"b\"");
    // ':', '/' and '*' become '_' while spaces, dots and Polish letters stay. The name starts with
    // "Wyniki " and, from offset 27, ends with the cleaned subject and the bracketed string.
    const std::string nazwa = NazwaPlikuWynikow("Zebranie: ąę/../x*", 0, "0123456789abcdef");
    EXPECT_EQ(nazwa.substr(0, 7), "Wyniki ");
    EXPECT_EQ(nazwa.substr(27), "Zebranie_ ąę_.._x_ [0123456789abcdef].csv");
}

TEST_F(WysylkaTest, TryLaterIsTriedAgainAfterGrowingPausesAndReconnects)
{
    konfig.PomijajOdrzucone = true;
    Lista("a@x.pl\r\nb@x.pl\r\n");
    // a gets 451 and is deferred while b goes on. b's 421 defers it and drops the connection.
    // After the pause both go out over a new connection.
    klient.odpowiedzi[1] = {451, "4.7.1 greylisted\r\n"};
    klient.odpowiedzi[2] = {421, "4.3.2 closing\r\n"};
    Uruchom();

    // The deferred line waits for its pause while the next one goes; the
    // 421 closes the connection, and the tries after the pause open a new one.
    EXPECT_EQ(Dostawy(), (std::vector<std::string>{"open -1", "deliver [a@x.pl]", "deliver [b@x.pl]", "open -1",
                                                   "deliver [a@x.pl]", "deliver [b@x.pl]"}));
    // The test clock recorded a single 30-second pause before the retries.
    EXPECT_EQ(zegar.przespano, std::chrono::seconds(30));
    // 1800000000 is 2027-01-15 08:00:00 UTC; the test's zone decides the hour.
    const auto ponowna = std::count_if(widok.status.begin(), widok.status.end(), [](const std::string& l) {
        return l.rfind("Ponowna próba za ", 0) == 0;
    });
    EXPECT_EQ(ponowna, 2);
    EXPECT_NE(std::find(widok.status.begin(), widok.status.end(), "Odpowiedź serwera: 421 4.3.2 closing"),
              widok.status.end());
    // Every try gets a row, so each line appears once per attempt, in order, and the 421 row
    // carries the added explanation after the reply.
    EXPECT_EQ(Wiersze(wysylka.PlikWynikow()),
              (std::vector<std::string>{"1,a@x.pl,odroczono,451,4.7.1 greylisted",
                                        "2,b@x.pl,odroczono,421,4.3.2 closing – Serwer zamknął połączenie: 421 "
                                        "4.3.2 closing; spróbuj ponownie później",
                                        "1,a@x.pl,wysłano,250,",
                                        "2,b@x.pl,wysłano,250,"}));
    EXPECT_EQ(wysylka.Podsumowanie().Wyslano, 2u);
    EXPECT_EQ(widok.status.back(), "Rozłączono poprawnie");
}

TEST_F(WysylkaTest, DeferredAfterTheLastTryIsRecordedAndTheRunGoesOn)
{
    konfig.PomijajOdrzucone = true;
    Lista("a@x.pl\r\nb@x.pl\r\n");
    // a is refused on every try: one first try and three retries, plus b once, make 5 deliveries,
    // with pauses of 30, 60 and 120 seconds that double each time.
    klient.odpowiedziDla["a@x.pl"] = {452, "4.5.3 too many\r\n"};
    Uruchom();
    EXPECT_EQ(klient.wyslano, 5);
    EXPECT_EQ(zegar.przespano, std::chrono::seconds(30 + 60 + 120));
    EXPECT_EQ(wysylka.Podsumowanie().Odroczono, 1u);
    EXPECT_EQ(wysylka.Podsumowanie().Wyslano, 1u);
}

TEST_F(WysylkaTest, PaceLimitSpacesTheMessages)
{
    // 61 messages at 60 a minute: the last starts a minute after the first.
    std::string lista;
    // Sixty-one lines at 60 a minute give 60 intervals of about 1000 ms.
    for (int i = 0; i < 61; ++i)
        lista += "o" + std::to_string(i) + "@x.pl\r\n";
    Lista(lista);
    konfig.Tempo = 60;
    std::vector<std::chrono::milliseconds> starty;
    klient.przyWysylce = [&](int) {
        // Measured on the test clock, so the pauses cost no real time.
        starty.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(zegar.teraz - zegar.start));
    };
    Uruchom();
    ASSERT_EQ(starty.size(), 61u);
    EXPECT_EQ(starty.front(), std::chrono::milliseconds(0));
    // Within 5 % of the minute, and never two closer than the pace allows.
    EXPECT_NEAR(static_cast<double>(starty.back().count()), 60000.0, 3000.0);
    for (std::size_t i = 1; i < starty.size(); ++i)
        EXPECT_GE((starty[i] - starty[i - 1]).count(), 999) << i;
    // The pace line comes right after the two connecting lines.
    EXPECT_EQ(widok.status[2].rfind("Tempo: 60 wiad./min, przewidywany koniec o ", 0), 0u) << widok.status[2];
}

TEST_F(WysylkaTest, AStoppedMailingResumesWithoutDuplicates)
{
    Lista("a@x.pl\r\nb@x.pl\r\nc@x.pl\r\nd@x.pl\r\n");
    klient.przyWysylce = [this](int n) {
        if (n == 2)
            wysylka.Zatrzymaj();
    };
    Uruchom();
    ASSERT_EQ(klient.wyslano, 2);
    const fs::path plik = wysylka.PlikWynikow();
    EXPECT_NE(std::find(widok.status.begin(), widok.status.end(),
                        "Ponowne uruchomienie tej wysyłki wyśle wiadomość tylko do pozostałych adresatów"),
              widok.status.end());

    // The same mailing again: only the rest, in the same results file.
    klient.przyWysylce = nullptr;
    klient.wywolania.clear();
    Uruchom();
    // The second run asks about resuming and sends only c and d, writing to the same results file,
    // which then holds four rows.
    EXPECT_EQ(widok.Tylko({"wznowic"}), std::vector<std::string>{"wznowic 2/2"});
    EXPECT_EQ(Dostawy(), (std::vector<std::string>{"open -1", "deliver [c@x.pl]", "deliver [d@x.pl]"}));
    EXPECT_NE(std::find(widok.status.begin(), widok.status.end(),
                        "Wznowienie przerwanej wysyłki: pominięto wiersze już obsłużone: 2"),
              widok.status.end());
    EXPECT_EQ(wysylka.PlikWynikow(), plik);
    EXPECT_EQ(Wiersze(plik).size(), 4u);

    // Finished: the next run sends to everyone and asks nothing.
    klient.wywolania.clear();
    widok.zdarzenia.clear();
    Uruchom();
    EXPECT_TRUE(widok.Tylko({"wznowic"}).empty());
    // That mailing is finished, so the next run is a fresh one: one open and four deliveries.
    EXPECT_EQ(Dostawy().size(), 5u);

    // A changed message is another mailing: stopped after its first line,
    // it leaves the first one alone.
    klient.przyWysylce = [this, poczatek = klient.wyslano](int n) {
        if (n == poczatek + 1)
            wysylka.Zatrzymaj();
    };
    widok.tresc = "inna";
    Uruchom();
    widok.zdarzenia.clear();
    // Going back to the first body, which already finished, must offer no resume.
    widok.tresc = "x\r\n";
    klient.przyWysylce = nullptr;
    Uruchom();
    EXPECT_TRUE(widok.Tylko({"wznowic"}).empty());

    // "Wszystkim od nowa" and "Anuluj".
    widok.tresc = "inna";
    klient.wywolania.clear();
    // On the stopped "inna" mailing, Anuluj opens nothing, while Wszyscy sends to all four again.
    widok.wznowienie = TWidokWysylki::TWznowienie::Anuluj;
    Uruchom();
    EXPECT_TRUE(Dostawy().empty());
    widok.wznowienie = TWidokWysylki::TWznowienie::Wszyscy;
    Uruchom();
    EXPECT_EQ(Dostawy().size(), 5u);
}

TEST_F(WysylkaTest, APersonalMailingFromATableIsRecordedAndResumedByFileLine)
{
    // Header on line 1; Bolek's quoted name spans lines 3 and 4.
    Lista("imie,email\r\nAnna,a@x.pl\r\n\"Bo\r\nlek\",b@x.pl\r\nCela,c@x.pl\r\nDarek,d@x.pl\r\n");
    widok.temat = "Dla {{imie}}";
    std::vector<std::string> tematy;
    klient.przyWysylce = [this, &tematy](int n) {
        tematy.push_back(list.Subject);
        if (n == 2)
            wysylka.Zatrzymaj();
    };
    Uruchom();
    EXPECT_EQ(Wiersze(wysylka.PlikWynikow()),
              (std::vector<std::string>{"2,a@x.pl,wysłano,250,", "3,b@x.pl,wysłano,250,"}));

    // The rest get their own texts, and the file goes on with their lines.
    klient.przyWysylce = [this, &tematy](int) { tematy.push_back(list.Subject); };
    Uruchom();
    // (A line break in a value never reaches a header.)
    EXPECT_EQ(tematy, (std::vector<std::string>{"Dla Anna", "Dla Bo lek", "Dla Cela", "Dla Darek"}));
    EXPECT_EQ(Wiersze(wysylka.PlikWynikow()),
              (std::vector<std::string>{"2,a@x.pl,wysłano,250,", "3,b@x.pl,wysłano,250,", "5,c@x.pl,wysłano,250,",
                                        "6,d@x.pl,wysłano,250,"}));
}

TEST_F(WysylkaTest, LinesInDoubtAreResentOnlyWhenTheUserSaysSo)
{
    konfig.PomijajOdrzucone = true;
    Lista("a@x.pl\r\nb@x.pl\r\nc@x.pl\r\n");
    // Delivery 2 times out after the final dot, so b is left uncertain. The next line gets a new
    // connection.
    klient.odpowiedzi[2] = {0, ""};   // no answer to the final dot
    Uruchom();
    EXPECT_EQ(wysylka.Podsumowanie().Niepewne, 1u);
    EXPECT_EQ(wysylka.Podsumowanie().Wyslano, 2u);
    EXPECT_EQ(Dostawy(), (std::vector<std::string>{"open -1", "deliver [a@x.pl]", "deliver [b@x.pl]", "open -1",
                                                   "deliver [c@x.pl]"}))
        << "a connection left in an unknown state is replaced";

    // Not sent again: that is the line's fate from then on, and the next
    // start is a new mailing, not the same resume offered once more.
    klient.odpowiedzi.clear();
    klient.wywolania.clear();
    Uruchom();
    // Without consent the resume sends nothing; only the open is logged, and b's row records that
    // it was not sent again.
    EXPECT_EQ(widok.Tylko({"wznowic", "niepewni"}),
              (std::vector<std::string>{"wznowic 2/1", "niepewni [2  (b@x.pl)]"}));
    EXPECT_EQ(Dostawy(), std::vector<std::string>{"open -1"});
    EXPECT_EQ(Wiersze(wysylka.PlikWynikow()).back(), "2,b@x.pl,pominięto,,\"niepewne, nie wysłano ponownie\"");
    widok.zdarzenia.clear();
    Uruchom();
    EXPECT_TRUE(widok.Tylko({"wznowic"}).empty());

    // Sent again when the user says so.
    widok.tresc = "inna";
    // The delivery count is reset so that key 2 lands on b again in this new "inna" mailing.
    klient.wyslano = 0;
    klient.odpowiedzi[2] = {0, ""};
    Uruchom();
    klient.odpowiedzi.clear();
    klient.wywolania.clear();
    widok.niepewnymPonownie = true;
    Uruchom();
    // With consent, only the uncertain b is sent again.
    EXPECT_EQ(Dostawy(), (std::vector<std::string>{"open -1", "deliver [b@x.pl]"}));
}

TEST_F(WysylkaTest, WhatAResumeTakesUpAfterStopsTornRowsAndFailedReconnects)
{
    // A line passed over as an address already sent to is done.
    Lista("a@x.pl\r\nb@x.pl\r\nA@x.pl\r\n");
    // A line passed over as a repeat counts as handled, so the next run offers no resume.
    wysylka.RazNaAdres = true;
    Uruchom();
    EXPECT_EQ(Wiersze(wysylka.PlikWynikow()).back(), "3,A@x.pl,pominięto,,ten adres już otrzymał wiadomość");
    widok.zdarzenia.clear();
    Uruchom();
    EXPECT_TRUE(widok.Tylko({"wznowic"}).empty());
    wysylka.RazNaAdres = false;

    // Try later, then the new connection fails: the line stays deferred in
    // the tally as in the file, and the run ends at the next line.
    widok.tresc = "inna";
    konfig.PomijajOdrzucone = true;
    klient.wyslano = 0;
    klient.odpowiedzi[1] = {421, "closing"};
    int otwarcia = 0;
    // The first open succeeds and every later one fails. After the 421 on a, the reconnect fails
    // and the run stops with a deferred.
    klient.przyOtwarciu = [&] { klient.otwarcieZawodzi = ++otwarcia > 1; };
    Uruchom();
    EXPECT_EQ(wysylka.Podsumowanie().Odroczono, 1u);
    EXPECT_EQ(wysylka.Podsumowanie().Wyslano, 0u);
    klient.przyOtwarciu = nullptr;
    klient.otwarcieZawodzi = false;
    klient.odpowiedzi.clear();

    // A crash cut the file's last row inside a quoted reply: its line is in
    // doubt (sent again as the user says), and the resumed run's rows start
    // on a line of their own and are read back whole.
    const fs::path plik = wysylka.PlikWynikow();
    // Appends a row for b with an unclosed quote and no line break, as a cut write would leave it.
    std::ofstream(plik, std::ios::binary | std::ios::app) << "2,b@x.pl,odroczono,451,\"try";
    klient.wywolania.clear();
    widok.zdarzenia.clear();
    widok.niepewnymPonownie = true;
    Uruchom();
    EXPECT_EQ(widok.Tylko({"niepewni"}), std::vector<std::string>{"niepewni [2  (b@x.pl)]"});
    EXPECT_EQ(Dostawy(), (std::vector<std::string>{"open -1", "deliver [a@x.pl]", "deliver [b@x.pl]",
                                                   "deliver [A@x.pl]"}));
    const auto losy = TPlikWynikow::Wczytaj(plik);
    ASSERT_TRUE(losy);
    // All three read back as sent, so the resumed rows began on a line of their own after the cut
    // one.
    EXPECT_EQ(*losy, (std::map<std::size_t, TLos>{{1, TLos::Wyslano}, {2, TLos::Wyslano}, {3, TLos::Wyslano}}));
    widok.zdarzenia.clear();
    Uruchom();
    EXPECT_TRUE(widok.Tylko({"wznowic"}).empty());
}

} // namespace
