// The whole mailing run over the real SMTP client against a real SMTP server
// (aiosmtpd on loopback): what the window is told, what the server stores,
// and what lands in the archive.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/results/PlikWynikow.h"
#include "core/compose/Wiadomosc.h"
#include "core/run/Wysylka.h"
#include "core/files/ZapisPliku.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/AiosmtpdServer.h"
#include "support/KatalogTymczasowy.h"
#include "support/WolnyPort.h"
#include "support/MimeCheck.h"
#include "support/TestCertificates.h"

namespace fs = std::filesystem;

namespace {

// The value of the first header line with this name (unfolded lines only).
std::string LiniaNaglowka(const std::string& wiadomosc, const std::string& nazwa)
{
    // rfind is bounded by the first blank line, so a match inside the body does not count; if
    // there is no blank line, it searches the whole text.
    std::size_t p = wiadomosc.rfind("\r\n" + nazwa + ": ", wiadomosc.find("\r\n\r\n"));
    // A header at the very start of the message has no CR LF before it, so it is checked
    // separately and takes precedence.
    if (wiadomosc.compare(0, nazwa.size() + 2, nazwa + ": ") == 0)
        p = 0;
    else if (p == std::string::npos)
        return "<brak>";
    else
        p += 2;
    // This skips the name and ": ". For "To: a@x\r\n", p goes from 0 to 4 and the value is "a@x".
    p += nazwa.size() + 2;
    return wiadomosc.substr(p, wiadomosc.find("\r\n", p) - p);
}

class WysylkaE2ETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        konfig.OdNazwa = "Nadawca";
        konfig.OdAdres = "nadawca@example.com";
        konfig.Serwer = "127.0.0.1";
        konfig.Uzytkownik = "user";
        konfig.Haslo = "pass";
        // The list file lives in the temporary directory; Lista writes its bytes before each run.
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        konfig.Dzwiek = false;
        widok.temat = "Zaproszenie na zebranie";
        // The second line starts with a dot so that the client's dot-stuffing and the server's
        // undoing of it are exercised.
        widok.tresc = "Dzień dobry,\r\n.kropka na początku\r\n";
        UstawPoczteProgramu(smtp);
    }
    // Binary mode keeps CR LF exactly as given.
    void Lista(const std::string& bajty) { std::ofstream(katalog / "lista.txt", std::ios::binary) << bajty; }
    void Uruchom(int port)
    {
        smtp.Port = port;
        // A fresh TWysylka is built on each call and shares the fixture's view, client, message
        // and settings. The same directory serves both directory arguments.
        TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
        wysylka.Wyslij();
        EXPECT_EQ(widok.Tylko({"blad"}), std::vector<std::string>{}) << "no error box during a run";
    }
    // The progress bar's calls in order.
    std::vector<std::string> Postep() const { return widok.Tylko({"pozycja", "maksimum"}); }

    // Members initialise in declaration order, so tymczasowy exists before katalog reads its path.
    // Likewise, smtp exists before klient takes a reference to it.
    TKatalogTymczasowy tymczasowy{"lw-e2e"};
    fs::path katalog = tymczasowy.Sciezka();
    TStalyAdresLokalny adresLokalny;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TWidokRejestrujacy widok;
    TIdSMTP smtp;
    TKlientIdSMTP klient{smtp};
    TIdMessage list;
};

TEST_F(WysylkaE2ETest, RunWithLoginTwoLinesAndArchive)
{
    // The server only accepts the login "user:pass".
    AiosmtpdServer serwer({.login = "user:pass", .refuse = {}, .defer = {}});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Logowanie = true;
    Lista("a@example.com\r\nJan <b@example.com>, c@example.com\r\n");
    Uruchom(serwer.Port());

    EXPECT_EQ(widok.status,
              (std::vector<std::string>{
                  "Trwa łączenie...", "Połączenie nawiązane poprawnie",
                  "Trwa autoryzacja...", "Autoryzacja przebiegła pomyślnie",
                  Odbiorca(1, "a@example.com"), "Wiadomość została wysłana poprawnie",
                  Odbiorca(2, "Jan <b@example.com>, c@example.com"),
                  "Wiadomość została wysłana poprawnie",
                  "Trwa dokonywanie wpisu do archiwum...", "Wpis wykonano poprawnie",
                  "Trwa rozłączanie...", "Rozłączono poprawnie"}));
    // Position 0 is reported before the maximum is known, then the maximum of two lines, then one
    // position per finished line.
    EXPECT_EQ(Postep(), (std::vector<std::string>{"pozycja 0", "maksimum 2", "pozycja 1", "pozycja 2"}));

    auto wiadomosci = serwer.Messages(2);
    ASSERT_EQ(wiadomosci.size(), 2u);
    EXPECT_EQ(wiadomosci[0].rcptTos, std::vector<std::string>{"a@example.com"});
    // One list line with two addresses gives one message with two RCPT recipients.
    EXPECT_EQ(wiadomosci[1].rcptTos, (std::vector<std::string>{"b@example.com", "c@example.com"}));
    for (const StoredMessage& m : wiadomosci) {
        EXPECT_EQ(m.mailFrom, "nadawca@example.com");
        EXPECT_EQ(m.login, "user");
        EXPECT_NE(m.data.find("X-Mailer: Listowiec\r\n"), std::string::npos) << m.data;
        EXPECT_NE(m.data.find("X-Listowiec-AntySpam-Nadawca-Host: komputer\r\n"), std::string::npos);
        // ISO-8859-2 is the default: "ń" keeps its byte, "ą" gets 0xB1; the
        // server undid the dot-stuffing of the second line.
        EXPECT_NE(m.data.find("\r\n\r\nDzie\xF1 dobry,\r\n.kropka na pocz\xB1tku\r\n"), std::string::npos)
            << m.data;
    }
    // Each message names only its own line's recipients.
    EXPECT_EQ(LiniaNaglowka(wiadomosci[0].data, "To"), "a@example.com");
    // The display name is written quoted.
    EXPECT_EQ(LiniaNaglowka(wiadomosci[1].data, "To"), "\"Jan\" <b@example.com>, c@example.com");

    // The archive keeps the text in Windows-1250 rather than the message's ISO bytes, with the
    // subject, a date and the text.
    EXPECT_EQ(WczytajPlik(katalog / "Archiwum.txt").value_or("<brak>"),
              W1250("\r\n\r\nTemat: Zaproszenie na zebranie\r\nData: 13 grudnia 2026  12:34:56\r\n"
                    "Treść: \r\nDzień dobry,\r\n.kropka na początku\r\n\r\n"));
}

TEST_F(WysylkaE2ETest, FailuresEndTheRunWhereTheyHappen)
{
    const std::string polaczono = "Połączenie nawiązane poprawnie";
    const std::string wyslana = "Wiadomość została wysłana poprawnie";
    const std::string nieWyslana = "Nie udało się wysłać wiadomości poprawnie";
    const std::string rozlaczanie = "Trwa rozłączanie...";
    const std::string rozlaczono = "Rozłączono poprawnie";
    // The summary is expected only in the refused-recipient case, after the run stops at the
    // refused line.
    const std::string podsumowanie = "Wysłano: 1, odrzucono: 1, odroczono: 0, niepewne: 0, pominięto: 0";
    struct Przypadek {
        const char* nazwa;
        bool serwer;                 // false: nobody listens on the port
        std::string haslo;
        std::string lista;
        std::vector<std::string> status;   // after "Trwa łączenie..."
        std::vector<std::string> postep;
        std::vector<std::vector<std::string>> odebrane;
    };
    std::vector<Przypadek> przypadki = {
        {"refused connection", false, "pass", "a@example.com\r\n",
         Status({"Nie udało się nawiązać połączenia", "Błąd połączenia: Socket Error # 10061 Connection refused.",
                 "Serwer „127.0.0.1” nie przyjmuje połączeń na porcie {port}: sprawdź nazwę serwera i port"}),
         {"pozycja 0"}, {}},
        {"refused login", true, "zle", "a@example.com\r\n",
         Status({"Połączenie nawiązane poprawnie", "Trwa autoryzacja...", "Autoryzacja nie powiodła się",
                 "Odpowiedź serwera: 535 5.7.8 Authentication credentials invalid", "Trwa rozłączanie...",
                 "Rozłączono poprawnie"}),
         {"pozycja 0"}, {}},
        {"refused recipient", true, "pass", "a@example.com\r\nzly@example.com\r\nc@example.com\r\n",
         {polaczono, "Trwa autoryzacja...", "Autoryzacja przebiegła pomyślnie",
          Odbiorca(1, "a@example.com"), wyslana, Odbiorca(2, "zly@example.com"), nieWyslana,
          "Odpowiedź serwera: 550 5.1.1 Mailbox unavailable", podsumowanie, rozlaczanie, rozlaczono},
         {"pozycja 0", "maksimum 3", "pozycja 1", "pozycja 2"}, {{"a@example.com"}}},
    };
    for (Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Every run opens with the connecting line, so it is prepended here rather than repeated
        // in each row.
        p.status.insert(p.status.begin(), "Trwa łączenie...");

        // A server is built on every pass but started only when the row wants a listener.
        // Otherwise WolnyPort supplies a port with nobody on it.
        AiosmtpdServer serwer({.login = "user:pass", .refuse = {"zly@example.com"}, .defer = {}});
        if (p.serwer) {
            ASSERT_TRUE(serwer.Start()) << serwer.Error();
        }
        konfig.Logowanie = true;
        konfig.Haslo = p.haslo;
        Lista(p.lista);
        // The events are cleared so each row sees only its own run.
        widok.zdarzenia.clear();
        const int port = p.serwer ? serwer.Port() : WolnyPort();
        // The port is known only at run time, so "{port}" is replaced here.
        for (std::string& linia : p.status)
            if (const std::size_t miejsce = linia.find("{port}"); miejsce != std::string::npos)
                linia.replace(miejsce, 6, std::to_string(port));
        Uruchom(port);

        // The results file's line names the time; that it is there is enough.
        std::erase_if(widok.status, [](const std::string& l) { return l.rfind("Wyniki zapisano w pliku: ", 0) == 0; });
        EXPECT_EQ(widok.status, p.status);
        EXPECT_EQ(Postep(), p.postep);
        if (p.serwer) {
            std::vector<std::vector<std::string>> odebrane;
            // Messages waits for the expected count; for the refused login, this is zero.
            for (const StoredMessage& m : serwer.Messages(p.odebrane.size()))
                odebrane.push_back(m.rcptTos);
            EXPECT_EQ(odebrane, p.odebrane);
        }
        // No failure may leave an archive entry, even after a message was sent.
        EXPECT_FALSE(fs::exists(katalog / "Archiwum.txt"));
        EXPECT_FALSE(smtp.IsOpen());
    }
}

TEST_F(WysylkaE2ETest, EmptyListWithTimeStamps)
{
    AiosmtpdServer serwer;
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Czas = true;
    Lista("");
    Uruchom(serwer.Port());

    EXPECT_EQ(widok.status, Status({"[12:34:56] Trwa łączenie...", "[12:34:56] Połączenie nawiązane poprawnie",
                                    "[12:34:56] Trwa dokonywanie wpisu do archiwum...",
                                    "[12:34:56] Wpis wykonano poprawnie", "[12:34:56] Trwa rozłączanie...",
                                    "[12:34:56] Rozłączono poprawnie"}));
    // With an empty list, the maximum is 0 and no position follows it. The archive is still
    // written.
    EXPECT_EQ(Postep(), (std::vector<std::string>{"pozycja 0", "maksimum 0"}));
    EXPECT_TRUE(serwer.Messages().empty());
    EXPECT_TRUE(fs::exists(katalog / "Archiwum.txt"));
}

TEST_F(WysylkaE2ETest, ParagraphWithoutLineBreaksInUtf8ArrivesWhole)
{
    // aiosmtpd refuses a line over the limit of SMTP ("500 Line too long").
    AiosmtpdServer serwer;
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Kodowanie = KodowanieUtf8;
    // This builds a paragraph of over 2000 bytes with no line break, longer than the SMTP line
    // limit.
    std::string akapit = "✓ ";
    while (akapit.size() < 2000)
        akapit += "Zażółć gęślą jaźń. ";
    widok.temat = "Zebranie ✓ „jutro” 🙂";
    widok.tresc = akapit + "🙂\r\n";
    Lista("a@example.com\r\n");
    Uruchom(serwer.Port());
    EXPECT_EQ(widok.status.at(3), "Wiadomość została wysłana poprawnie");

    auto wiadomosci = serwer.Messages(1);
    ASSERT_EQ(wiadomosci.size(), 1u);
    std::istringstream linie(wiadomosci[0].data);
    // getline strips only the LF, so 999 allows 998 characters plus the CR.
    for (std::string linia; std::getline(linie, linia);)
        EXPECT_LE(linia.size(), 999u);
    const MimeView v = ParseMime(wiadomosci[0].data);
    EXPECT_EQ(v.Defects, std::vector<std::string>{});
    EXPECT_EQ(v.SubjectUtf8, widok.temat);
    ASSERT_EQ(v.Leaves.size(), 1u);
    EXPECT_EQ(v.Leaves[0].Charset, "UTF-8");
    // The parsed text must decode back to exactly the paragraph sent.
    EXPECT_EQ(v.Leaves[0].TextUtf8, akapit + "🙂\r\n");
}

TEST_F(WysylkaE2ETest, AThousandRecipientsSomeRefusedSomeDeferredEachGetsOneMessage)
{
    std::vector<std::string> odrzucani, odkladani;
    std::string lista;
    // i % 100 == 7 refuses 10 addresses (7, 107, … 907) and i % 100 == 42 defers 10 more. The
    // other 980 are accepted at once.
    for (int i = 1; i <= 1000; ++i) {
        const std::string adres = "o" + std::to_string(i) + "@example.com";
        if (i % 100 == 7)
            odrzucani.push_back(adres);
        else if (i % 100 == 42)
            odkladani.push_back(adres);
        lista += adres + "\r\n";
    }
    AiosmtpdServer serwer({.login = "", .refuse = odrzucani, .defer = odkladani});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.PomijajOdrzucone = true;
    konfig.Archiwum = false;
    Lista(lista);
    smtp.Port = serwer.Port();
    // Attaching the test clock makes the pause before a new try cost no real time while still
    // recording how long was slept.
    TZegarTestowy zegar;   // the pauses before a new try cost no time
    TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
    wysylka.UstawZegar(zegar);
    wysylka.Wyslij();

    std::map<std::string, int> ile;
    // This waits for up to 60 s for the 990 expected messages.
    for (const StoredMessage& m : serwer.Messages(990, 60000))
        for (const std::string& r : m.rcptTos)
            ++ile[r];
    // 990 is 1000 minus the 10 refused; the deferred ones are counted as arriving once, after
    // their retry.
    EXPECT_EQ(ile.size(), 990u);
    for (const auto& [adres, n] : ile)
        EXPECT_EQ(n, 1) << adres;
    for (const std::string& adres : odrzucani)
        EXPECT_EQ(ile.count(adres), 0u) << adres;
    // One pause for them all: each deferred line waits for its try while
    // the others go on.
    EXPECT_EQ(zegar.przespano, std::chrono::seconds(30));

    // The results file is read back. Deferred lines must end as Wyslano, and only the refused ones
    // as Odrzucono.
    const auto losy = TPlikWynikow::Wczytaj(wysylka.PlikWynikow());
    ASSERT_TRUE(losy);
    std::size_t odrzucone = 0;
    for (const auto& [nr, los] : *losy) {
        const bool odrzucany = nr % 100 == 7;
        EXPECT_EQ(los, odrzucany ? TLos::Odrzucono : TLos::Wyslano) << nr;
        odrzucone += odrzucany;
    }
    EXPECT_EQ(losy->size(), 1000u);
    EXPECT_EQ(odrzucone, odrzucani.size());
    EXPECT_EQ(wysylka.Podsumowanie().Odrzucono, 10u);
}

// The same mailing in clear, over STARTTLS and over TLS from the first byte:
// the server stores the same bytes each time (the Date and Message-ID
// lines aside).
TEST_F(WysylkaE2ETest, SameMessagesOverStartTlsAndTls)
{
    const TestCertificates& certs = TestCertificates::Get();
    ASSERT_FALSE(certs.Directory().empty()) << certs.Error();
    certs.TrustTestAuthority();
    konfig.Logowanie = true;
    konfig.Serwer = smtp.Host = "localhost";
    Lista("a@example.com\r\nJan <b@example.com>\r\n");

    std::vector<std::string> wzor;
    for (const char* tryb : {"", "starttls", "implicit"}) {
        SCOPED_TRACE(tryb);
        const std::string t = tryb;
        // An empty mode string runs the server without TLS.
        AiosmtpdServer serwer({.login = "user:pass", .refuse = {}, .defer = {}}, {t, certs.Pem("good"), certs.Key("good")});
        ASSERT_TRUE(serwer.Start()) << serwer.Error();
        konfig.Bezpieczenstwo = t.empty() ? TBezpieczenstwo::Brak
                                : t == "starttls" ? TBezpieczenstwo::StartTls
                                                  : TBezpieczenstwo::Tls;
        widok.status.clear();
        Uruchom(serwer.Port());
        EXPECT_EQ(widok.status.back(), "Rozłączono poprawnie");
        if (!t.empty()) {
            // The encrypted-connection line comes one status later under STARTTLS than under TLS
            // from the first byte.
            const std::size_t linia = t == "starttls" ? 3 : 2;
            EXPECT_EQ(widok.status.at(linia).rfind("Połączenie szyfrowane: TLSv1.3", 0), 0u);
        }

        std::vector<std::string> dane;
        for (const StoredMessage& m : serwer.Messages(2)) {
            EXPECT_EQ(m.login, "user");
            // Date and Message-ID differ on each run, so they are stripped before comparing.
            dane.push_back(WithoutDateAndMessageId(m.data));
        }
        ASSERT_EQ(dane.size(), 2u);
        // The first mode's messages become the reference that the later modes must match.
        if (wzor.empty())
            wzor = dane;
        else
            EXPECT_EQ(dane, wzor);
    }
}

} // namespace
