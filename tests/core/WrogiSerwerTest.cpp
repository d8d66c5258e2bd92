// Servers that would hold a run up or lead it astray, under the user's limit
// of 3 s (what --timeout 3 and the window's limit set): reply lines longer
// than the line limit, a greeting that comes a byte a second, a server that
// stops taking the text. Each case ends within the limit and a margin, says
// why in the line the run shows, leaves the connection closed, and never
// credits a reply to a command it does not answer. Every case runs over a
// clear connection and over TLS, and, where it gets past the greeting, one
// command at a time and pipelined.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "TekstTestowy.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/connection/WynikDostawy.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificates.h"

namespace {

constexpr int Limit = 3;                 // seconds, as the user sets it
constexpr long long Zapas = 6000;        // ms: the limit and a margin for a loaded machine

enum class TTryb { PoKolei, Potokowo };
enum class TPolaczenie { Jawne, Tls };

const std::string Wiersz20KB(20 * 1024, 'x');
const std::string Wiersz10MB(10 * 1024 * 1024, 'y');

// The conversation of one message as the client writes it in each mode: the
// server's reply to MAIL given, then what it does after its 354.
std::vector<std::string> Rozmowa(TTryb tryb, const std::string& naMail, const std::vector<std::string>& po354)
{
    std::vector<std::string> s = {"S: 220 ready", "C: EHLO *"};
    if (tryb == TTryb::Potokowo)
        s.insert(s.end(), {"S: 250-ready", "S: 250 PIPELINING", "C: RSET", "C: MAIL FROM:*", "C: RCPT TO:*",
                           "C: DATA", "S: 250 ok", naMail, "S: 250 ok", "S: 354 go on"});
    else
        s.insert(s.end(), {"S: 250 ready", "C: RSET", "S: 250 ok", "C: MAIL FROM:*", naMail, "C: RCPT TO:*",
                           "S: 250 ok", "C: DATA", "S: 354 go on"});
    s.insert(s.end(), po354.begin(), po354.end());
    return s;
}

const std::string ZaDlugi = "Błąd protokołu: wiersz odpowiedzi serwera dłuższy niż 16 KB";

struct TPrzypadek {
    const char* nazwa;
    std::function<std::vector<std::string>(TTryb)> skrypt;
    bool przedEhlo;        // ends before EHLO: the same in both modes
    std::string powod;     // the line that says why (UTF-8)
    TLos los;              // the recipient line's fate, once connected
    bool doLimitu;         // ends by running into the limit
    // What the client wrote last (one at a time, pipelined): nothing after
    // the command the offending reply answered, not even QUIT. Unchecked
    // where nullptr.
    const char* ostatnie[2];
    bool duzaTresc = false;   // a text the socket buffers cannot take whole
};

const std::vector<TPrzypadek> Przypadki = {
    {"Greeting20KB", [](TTryb) { return std::vector<std::string>{"S: 220 " + Wiersz20KB}; }, true, ZaDlugi,
     TLos::Odroczono, false, {"", ""}},
    {"ReplyToMail20KB",
     [](TTryb t) { return Rozmowa(t, "S: 250 " + Wiersz20KB, {"UNTIL: .", "S: 250 queued"}); }, false, ZaDlugi,
     TLos::Odroczono, false, {"MAIL FROM:<nadawca@example.com>\r\n", "DATA\r\n"}},
    {"ReplyToTheEnd10MB", [](TTryb t) { return Rozmowa(t, "S: 250 ok", {"UNTIL: .", "S: 250 " + Wiersz10MB}); },
     false, ZaDlugi, TLos::WWatpliwosci, false, {".\r\n", ".\r\n"}},
    {"GreetingAByteASecond",
     [](TTryb) { return std::vector<std::string>{"TRICKLE 1000: 220 slowly, but never silent for long"}; }, true,
     "Przekroczono limit czasu (3 s): serwer nie przysłał powitania", TLos::Odroczono, true, {nullptr, nullptr}},
    {"StopsReadingTheText", [](TTryb t) { return Rozmowa(t, "S: 250 ok", {"SLEEP: 30000"}); }, false,
     "Przekroczono limit czasu (3 s): serwer nie przyjmował treści wiadomości", TLos::WWatpliwosci, true,
     {nullptr, nullptr}, true},
};

struct TParametry {
    std::size_t przypadek;
    TPolaczenie polaczenie;
    TTryb tryb;
};

std::vector<TParametry> Wszystkie()
{
    std::vector<TParametry> p;
    for (std::size_t i = 0; i < Przypadki.size(); ++i)
        for (TPolaczenie polaczenie : {TPolaczenie::Jawne, TPolaczenie::Tls})
            for (TTryb tryb : {TTryb::PoKolei, TTryb::Potokowo})
                if (tryb == TTryb::PoKolei || !Przypadki[i].przedEhlo)
                    p.push_back({i, polaczenie, tryb});
    return p;
}

class WrogiSerwer : public ::testing::TestWithParam<TParametry> {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(certs.Directory().empty()) << certs.Error();
        certs.TrustTestAuthority();
        UstawPoczteProgramu(smtp);
        smtp.Host = "127.0.0.1";
        smtp.HeloName = "klient";
        list.From.Address = "nadawca@example.com";
        list.Recipients.Add().Address = "a@x.pl";
        list.Subject = "Zebranie";
        list.Body = {"Dzien dobry"};
    }

    const TestCertificates& certs = TestCertificates::Get();
    TIdSMTP smtp;
    TKlientIdSMTP klient{smtp};
    TIdMessage list;
};

TEST_P(WrogiSerwer, EndsWithinTheLimitAndSaysWhy)
{
    const TParametry& p = GetParam();
    const TPrzypadek& c = Przypadki[p.przypadek];
    const bool tls = p.polaczenie == TPolaczenie::Tls;
    ScriptedServerOptions opcje;
    opcje.readTimeoutMs = 8000;
    if (tls) {
        opcje.certificate = certs.Pem("good");
        opcje.key = certs.Key("good");
    }
    if (c.duzaTresc) {
        // More than the buffers between client and server hold: the
        // server's few kilobytes and the client's own, which grows to 4 MB
        // on loopback.
        opcje.receiveBuffer = 16384;
        list.Body.assign(8 * 1024 * 1024 / 78, std::string(76, 'z'));
    }
    ScriptedServer serwer(c.skrypt(p.tryb), opcje);
    klient.SetConnection(serwer.Port(), tls ? TBezpieczenstwo::Tls : TBezpieczenstwo::Brak, {});
    klient.SetTimeLimit(Limit);

    const auto start = std::chrono::steady_clock::now();
    std::string powod;
    bool polaczono = true;
    try {
        klient.OpenLink();
    } catch (...) {
        polaczono = false;
        powod = LiniaPowodu(klient.OpiszBlad(std::current_exception()));
    }
    EXPECT_EQ(polaczono, !c.przedEhlo) << powod;
    if (polaczono) {
        EXPECT_EQ(klient.Potokowo(), p.tryb == TTryb::Potokowo);
        std::vector<TDeliveryOutcome> wyniki = klient.Zlec(list, 1);
        for (TDeliveryOutcome& w : klient.Dokoncz())
            wyniki.push_back(std::move(w));
        ASSERT_EQ(wyniki.size(), 1u);
        const TWynikDostawy wynik = klient.OpiszWynik(wyniki[0]);
        powod = LiniaPowodu(wynik);
        EXPECT_EQ(wynik.Los, c.los);
        EXPECT_TRUE(wynik.Zerwane);
        EXPECT_FALSE(klient.Sprawny());
        EXPECT_FALSE(smtp.IsOpen()) << "dropped, not closed with QUIT";
        klient.CloseLink();
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(powod, c.powod);
    EXPECT_LT(ms, Zapas);
    if (c.doLimitu) {
        EXPECT_GE(ms, Limit * 1000 - 100);
    }
    EXPECT_FALSE(smtp.IsOpen());
    if (const char* ostatnie = c.ostatnie[p.tryb == TTryb::Potokowo ? 1 : 0]) {
        ASSERT_TRUE(serwer.WaitFinished(5000));
        const std::string odebrane = serwer.Received();
        EXPECT_TRUE(odebrane.ends_with(ostatnie)) << odebrane.substr(0, 300);
        if (*ostatnie == '\0') {
            EXPECT_EQ(odebrane, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Limit3s, WrogiSerwer, ::testing::ValuesIn(Wszystkie()), [](const auto& info) {
    const TParametry& p = info.param;
    return std::string(Przypadki[p.przypadek].nazwa) + (p.polaczenie == TPolaczenie::Tls ? "_Tls" : "_Clear")
           + (p.tryb == TTryb::Potokowo ? "_Pipelined" : "_OneByOne");
});

} // namespace
