// The mailing run over the real SMTP client against scripted loopback
// servers that misbehave: silence at every step, a greeting without a line
// end, an endless reply, refusals and "try later" replies. Every wait is
// shortened to half a second through the client's time-outs, so each case
// shows its exact status lines and how long it took.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/run/Wysylka.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/KatalogTymczasowy.h"
#include "support/ScriptedServer.h"

namespace fs = std::filesystem;

namespace {

// Half a second, which is the "0,5 s" the expected status lines quote.
constexpr int32_t Limit = 500;   // ms, every wait

// Greeting, EHLO and the RSET the client sends before a message. "S:" lines come from the server,
// and "C:" lines are what the client must send, with "*" matching the rest.
const std::vector<std::string> Powitanie = {"S: 220 ready", "C: EHLO *", "S: 250 ok", "C: RSET", "S: 250 ok"};
const std::vector<std::string> Koperta = {"C: MAIL FROM:<nadawca@example.com>", "S: 250 ok",
                                          "C: RCPT TO:<a@x.pl>", "S: 250 ok"};
// After the 354 reply, the server takes the message text up to the lone dot.
const std::vector<std::string> Tekst = {"C: DATA", "S: 354 go on", "UNTIL: ."};

class WysylkaSkryptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        konfig.OdAdres = "nadawca@example.com";
        konfig.Serwer = "127.0.0.1";
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        konfig.Dzwiek = false;
        konfig.Archiwum = false;
        std::ofstream(katalog / "lista.txt", std::ios::binary) << "a@x.pl\r\nb@x.pl\r\n";
        UstawPoczteProgramu(smtp);
        // Shortens the waits so that each silent step fails after Limit instead of minutes.
        smtp.Timeouts = {Limit, Limit, Limit, Limit, Limit, Limit, 0};
        // Every case is the same mailing: never take one up where another stopped.
        widok.wznowienie = TWidokWysylki::TWznowienie::Wszyscy;
    }
    // The run against port; returns how long it took.
    std::chrono::milliseconds Uruchom(int port)
    {
        // Measures the whole run, from connect to disconnect. A new TWysylka is built each time,
        // but the view, client and message are shared by all calls.
        smtp.Port = port;
        const auto start = std::chrono::steady_clock::now();
        TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
        wysylka.Wyslij();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }

    TKatalogTymczasowy tymczasowy{"lw-skrypt"};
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

// The lines (UTF-8) after the first recipient's line when its delivery fails:
// the reason, and the Polish line after it when there is one.
std::vector<std::string> PoPorazce(const std::string& powod, const std::string& poPolsku = {})
{
    // Expected tail after the first recipient's line: the failure, the reason, an optional Polish
    // line, and then the disconnect lines.
    std::vector<std::string> linie = {"Nie udało się wysłać wiadomości poprawnie", powod};
    if (!poPolsku.empty())
        linie.push_back(poPolsku);
    linie.insert(linie.end(), {"Trwa rozłączanie...", "Rozłączono poprawnie"});
    return linie;
}

TEST_F(WysylkaSkryptTest, EveryWaitEndsAndSaysWhatItWaitedFor)
{
    std::vector<std::string> bezKonca = {"S: 220 ready", "C: EHLO *"};
    // 1001 continuation lines, one more than the reply limit the client reports.
    for (int i = 0; i < 1001; ++i)
        bezKonca.push_back("S: 250-line " + std::to_string(i));
    const std::string nieWyslana = "Nie udało się nawiązać połączenia";
    const std::string poLimicie = "Serwer nie odpowiedział w ciągu 0,5 s";
    struct Przypadek {
        const char* nazwa;
        std::vector<std::string> skrypt;
        std::vector<std::string> status;   // after "Trwa łączenie..." (and the first recipient's line)
        bool polaczono;
    };
    const Przypadek przypadki[] = {
        {"silent greeting", {"SLEEP: 800"},
         {nieWyslana, "Przekroczono limit czasu (0,5 s): serwer nie przysłał powitania", poLimicie}, false},
        {"greeting without a line end", {"RAW: 220 ready", "SLEEP: 800"},
         {nieWyslana, "Przekroczono limit czasu (0,5 s): serwer nie przysłał powitania", poLimicie}, false},
        {"endless reply", bezKonca, {nieWyslana, "Odpowiedź serwera dłuższa niż 1000 wierszy lub 64 KB"}, false},
        {"silent after MAIL", JoinScript({Powitanie, {"C: MAIL FROM:*", "SLEEP: 800"}}),
         PoPorazce("Przekroczono limit czasu (0,5 s): brak odpowiedzi na MAIL FROM", poLimicie), true},
        {"silent after DATA", JoinScript({Powitanie, Koperta, {"C: DATA", "SLEEP: 800"}}),
         PoPorazce("Przekroczono limit czasu (0,5 s): brak odpowiedzi na DATA", poLimicie), true},
        {"silent after the final dot", JoinScript({Powitanie, Koperta, Tekst, {"SLEEP: 800"}}),
         PoPorazce("Przekroczono limit czasu (0,5 s): brak potwierdzenia przyjęcia wiadomości (odpowiedzi "
                   "na „.”)",
                   poLimicie),
         true},
        {"421 at MAIL", JoinScript({Powitanie, {"C: MAIL FROM:*", "S: 421 4.3.2 shutting down", "C: QUIT"}}),
         PoPorazce("Odpowiedź serwera: 421 4.3.2 shutting down",
                   "Serwer zamknął połączenie: 421 4.3.2 shutting down; spróbuj ponownie później"),
         true},
        {"451 at RCPT",
         JoinScript({Powitanie, {"C: MAIL FROM:*", "S: 250 ok", "C: RCPT TO:*", "S: 451 4.7.1 greylisted",
                                 "C: QUIT"}}),
         PoPorazce("Odpowiedź serwera: 451 4.7.1 greylisted"), true},
        {"452 at RCPT",
         JoinScript({Powitanie, {"C: MAIL FROM:*", "S: 250 ok", "C: RCPT TO:*",
                                 "S: 452 4.5.3 too many recipients", "C: QUIT"}}),
         PoPorazce("Odpowiedź serwera: 452 4.5.3 too many recipients"), true},
        {"550 at RCPT, two lines",
         JoinScript({Powitanie, {"C: MAIL FROM:*", "S: 250 ok", "C: RCPT TO:*", "S: 550-5.1.1 no such user",
                                 "S: 550 5.1.1 see the manual", "C: QUIT"}}),
         PoPorazce("Odpowiedź serwera: 550 5.1.1 no such user 5.1.1 see the manual"), true},
        {"552 after the final dot",
         JoinScript({Powitanie, Koperta, Tekst, {"S: 552 5.3.4 message too big", "C: QUIT"}}),
         PoPorazce("Odpowiedź serwera: 552 5.3.4 message too big"), true},
        {"a closed connection", JoinScript({Powitanie, {"C: MAIL FROM:*", "CLOSE"}}),
         PoPorazce("Serwer zamknął połączenie"), true},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        ScriptedServer serwer(p.skrypt);
        // The view is shared across cases, so earlier lines are dropped first.
        widok.status.clear();
        const auto czas = Uruchom(serwer.Port());

        std::vector<std::string> oczekiwane = {"Trwa łączenie..."};
        if (p.polaczono) {
            oczekiwane.push_back("Połączenie nawiązane poprawnie");
            oczekiwane.push_back(Odbiorca(1, "a@x.pl"));
        }
        for (const std::string& t : p.status)
            oczekiwane.push_back(t);
        // A recipient that was tried leaves the tally and the results file.
        if (p.polaczono) {
            std::string wszystkie;
            for (const std::string& l : widok.status)
                wszystkie += l + "\n";
            ASSERT_EQ(widok.status.size(), oczekiwane.size() + 2) << wszystkie;
            EXPECT_EQ(widok.status[oczekiwane.size() - 1].rfind("Wyniki zapisano w pliku: ", 0), 0u);
            widok.status.erase(widok.status.end() - 4, widok.status.end() - 2);
        }
        EXPECT_EQ(widok.status, oczekiwane);
        // The server sleeps 800 ms, so ending well before 1400 ms shows that the client's own 500
        // ms limit ended the wait.
        EXPECT_LT(czas.count(), 1400) << "each case waits one shortened limit at most";
        // The server must reach the end of its script, and the client must have closed its side.
        EXPECT_TRUE(serwer.WaitFinished(3000));
        EXPECT_FALSE(smtp.IsOpen());
    }
}

TEST_F(WysylkaSkryptTest, SignInRefusalShowsTheServerWords)
{
    // A 530 asking for STARTTLS is not a wrong password; its text says so.
    ScriptedServer serwer({"S: 220 ready", "C: EHLO *", "S: 250-ok", "S: 250 AUTH LOGIN", "C: AUTH LOGIN",
                           "S: 530 5.7.0 Must issue a STARTTLS command first", "C: QUIT"});
    // Turns on sign-in, so the client sends AUTH LOGIN after EHLO.
    konfig.Logowanie = true;
    Uruchom(serwer.Port());
    EXPECT_EQ(widok.status,
              Status({"Trwa łączenie...", "Połączenie nawiązane poprawnie", "Trwa autoryzacja...",
                      "Autoryzacja nie powiodła się",
                      "Odpowiedź serwera: 530 5.7.0 Must issue a STARTTLS command first", "Trwa rozłączanie...",
                      "Rozłączono poprawnie"}));
    EXPECT_TRUE(serwer.WaitFinished());
    // The client sent exactly the lines the script expected and stopped with QUIT.
    EXPECT_EQ(serwer.Mismatches(), std::vector<std::string>{});
}

TEST_F(WysylkaSkryptTest, ConnectTimeOutAndTheCapSetting)
{
    // With the accept queue full, a connect attempt hangs; if the queue cannot be filled, the case
    // is skipped.
    FullListener pelny;
    if (!pelny.Full())
        GTEST_SKIP() << "the accept queue could not be filled";
    // The cap in whole seconds bounds even the connect's 30 s.
    smtp.Timeouts = TSmtpTimeouts{};
    konfig.LimitCzasu = 1;
    const auto czas = Uruchom(pelny.Port());
    EXPECT_EQ(widok.status, Status({"Trwa łączenie...", "Nie udało się nawiązać połączenia",
                                    "Przekroczono limit czasu (1 s): serwer nie przyjął połączenia",
                                    "Serwer nie odpowiedział w ciągu 1 s"}));
    EXPECT_GE(czas.count(), 900);
    EXPECT_LT(czas.count(), 2500);
}

TEST(LimityCzasu, DefaultsAndCap)
{
    TSmtpTimeouts t;
    // Default waits in milliseconds, one for each step of the conversation.
    EXPECT_EQ(t.For(TSmtpWait::Connect), 30000);
    EXPECT_EQ(t.For(TSmtpWait::Greeting), 300000);
    EXPECT_EQ(t.For(TSmtpWait::Mail), 300000);
    EXPECT_EQ(t.For(TSmtpWait::Rcpt), 300000);
    EXPECT_EQ(t.For(TSmtpWait::Data), 120000);
    EXPECT_EQ(t.For(TSmtpWait::Block), 180000);
    EXPECT_EQ(t.For(TSmtpWait::Final), 600000);
    // Cap lowers only the waits above it: Connect stays at 30000, while Final drops from 600000 to
    // 60000.
    t.Cap = 60000;
    EXPECT_EQ(t.For(TSmtpWait::Connect), 30000);
    EXPECT_EQ(t.For(TSmtpWait::Final), 60000);
}

} // namespace
