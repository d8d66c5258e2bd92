// Signing in, against scripted loopback servers: which mechanism the
// settings lead to, the token command, and where a password may go in
// clear. Each case is the connect phase with its status lines and every
// line the server received.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/connection/LaczenieZSerwerem.h"
#include "core/connection/LogowanieDoSerwera.h"
#include "core/settings/Ustawienia.h"
#include "smtp/IdSMTP.h"
#include "smtp/IdStack.h"
#include "support/KatalogTymczasowy.h"
#include "support/ScriptedServer.h"

namespace fs = std::filesystem;

namespace {

// A name outside this machine that the resolver seam answers with
// 127.0.0.1, so the test never looks anything up.
const std::string Obcy = "poczta.example.com";

class OdpowiedzResolvera {
public:
    OdpowiedzResolvera()
    {
        SetResolver([](const std::string& nazwa, std::string& adres) {
            if (nazwa != Obcy)
                return int32_t(11001);
            adres = "127.0.0.1";
            return int32_t(0);
        });
    }
    ~OdpowiedzResolvera() { SetResolver(nullptr); }
};

// How the settings came about.
enum class Ustawienia {
    Nowe,    // saved by this version's dialog
    Stare,   // an INI file from before the connection keys
};

struct Przypadek {
    const char* nazwa;
    Ustawienia ustawienia;
    TMetodaLogowania metoda;
    std::string serwer;
    bool hasloBezSzyfrowania;
    std::string polecenie;                 // the token command
    std::vector<std::string> skrypt;       // after the greeting and EHLO
    std::vector<std::string> linie;        // status lines (UTF-8) after "Połączenie nawiązane poprawnie"
    bool zalogowano;
};

void PrintTo(const Przypadek& p, std::ostream* os)
{
    *os << p.nazwa;
}

const std::vector<std::string> AuthLogin = {"C: AUTH LOGIN", "S: 334 VXNlcm5hbWU6", "C: amFu",
                                            "S: 334 UGFzc3dvcmQ6", "C: c2VrcmV0", "S: 235 ok"};

std::vector<std::string> Razem(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class LogowanieTest : public ::testing::TestWithParam<Przypadek> {
protected:
    TKatalogTymczasowy tymczasowy{"lw-logowanie"};
    fs::path katalog = tymczasowy.Sciezka();
    OdpowiedzResolvera resolver;
    TWidokRejestrujacy widok;
    TIdSMTP smtp;
    TKlientIdSMTP klient{smtp};
};

TEST_P(LogowanieTest, SignsInAsTheSettingsSay)
{
    const Przypadek& p = GetParam();
    // The settings go through the INI file, as both front ends read them.
    if (p.ustawienia == Ustawienia::Stare) {
        std::ofstream(katalog / "Listowiec.ini", std::ios::binary)
            << "[Pola]\r\nSerwer=" << p.serwer << "\r\nUzytkownik=jan\r\nLogowanie=1\r\n";
    } else {
        TKonfigData zapis;
        zapis.Serwer = p.serwer;
        zapis.Uzytkownik = "jan";
        zapis.Logowanie = true;
        zapis.MetodaLogowania = p.metoda;
        zapis.PolecenieTokenu = p.polecenie;
        zapis.HasloBezSzyfrowania = p.hasloBezSzyfrowania;
        ZapiszKonfiguracje(katalog, zapis);
    }
    TKonfigData konfig = WczytajKonfiguracje(katalog);
    ScriptedServer serwer(Razem({"S: 220 ready", "C: EHLO *"}, p.skrypt));
    konfig.Haslo = "sekret";
    konfig.Port = serwer.Port();

    UstawPoczteProgramu(smtp);
    const TWynikLaczenia wynik =
        PolaczZSerwerem(klient, konfig, [this](const std::string& t) { widok.DodajDoStatusu(t, false); });
    klient.CloseLink();

    EXPECT_EQ(wynik, p.zalogowano ? TWynikLaczenia::Gotowe : TWynikLaczenia::Przerwane);
    std::vector<std::string> linie = Status({"Trwa łączenie...", "Połączenie nawiązane poprawnie"});
    for (const std::string& l : p.linie)
        linie.push_back(l);
    EXPECT_EQ(widok.status, linie);
    EXPECT_TRUE(serwer.WaitFinished());
    EXPECT_EQ(serwer.Mismatches(), std::vector<std::string>{});
}

const std::vector<std::string> Udane = {"Trwa autoryzacja...", "Autoryzacja przebiegła pomyślnie"};

INSTANTIATE_TEST_SUITE_P(
    Przypadki, LogowanieTest,
    ::testing::Values(
        Przypadek{"AutoTakesPlainOverLogin", Ustawienia::Nowe, TMetodaLogowania::Automatyczna, "127.0.0.1", false,
                  "",
                  {"S: 250-ok", "S: 250 AUTH LOGIN PLAIN", "C: AUTH PLAIN AGphbgBzZWtyZXQ=", "S: 235 ok",
                   "C: QUIT"},
                  {"Trwa autoryzacja...", "Metoda logowania: PLAIN", "Autoryzacja przebiegła pomyślnie"},
                  true},
        Przypadek{"AutoFallsBackToLogin", Ustawienia::Nowe, TMetodaLogowania::Automatyczna, "127.0.0.1", false, "",
                  Razem(Razem({"S: 250-ok", "S: 250 AUTH LOGIN"}, AuthLogin), {"C: QUIT"}), Udane, true},
        Przypadek{"OldSettingsKeepLogin", Ustawienia::Stare, TMetodaLogowania::Login, "127.0.0.1", false, "",
                  Razem(Razem({"S: 250-ok", "S: 250 AUTH PLAIN LOGIN"}, AuthLogin), {"C: QUIT"}), Udane, true},
        Przypadek{"XOAuth2WithTheCommandsToken", Ustawienia::Nowe, TMetodaLogowania::XOAuth2, "localhost", false,
                  "/bin/echo ' tok-123 '",
                  {"S: 250-ok", "S: 250 AUTH XOAUTH2 PLAIN",
                   "C: AUTH XOAUTH2 dXNlcj1qYW4BYXV0aD1CZWFyZXIgdG9rLTEyMwEB", "S: 235 ok", "C: QUIT"},
                  {"Trwa autoryzacja...", "Metoda logowania: XOAUTH2", "Trwa pobieranie tokenu dostępu...",
                   "Autoryzacja przebiegła pomyślnie"},
                  true},
        Przypadek{"OAuthBearerRefusedAnswersTheErrorDocument", Ustawienia::Nowe, TMetodaLogowania::OAuthBearer,
                  "localhost", false, "/bin/echo tok",
                  {"S: 250-ok", "S: 250 AUTH OAUTHBEARER", "C: AUTH OAUTHBEARER bixhPWphbiwBYXV0aD1CZWFyZXIgdG9rAQE=",
                   "S: 334 eyJzdGF0dXMiOiJpbnZhbGlkX3Rva2VuIn0=", "C: AQ==", "S: 535 5.7.8 token expired",
                   "C: QUIT"},
                  {"Trwa autoryzacja...", "Metoda logowania: OAUTHBEARER", "Trwa pobieranie tokenu dostępu...",
                   "Autoryzacja nie powiodła się", "Odpowiedź serwera: 535 5.7.8 token expired"},
                  false},
        Przypadek{"FailingTokenCommandSendsNothing", Ustawienia::Nowe, TMetodaLogowania::XOAuth2, "localhost",
                  false, "/bin/sh -c 'echo \"refresh token revoked\" >&2; exit 3'",
                  {"S: 250-ok", "S: 250 AUTH XOAUTH2", "C: QUIT"},
                  {"Trwa autoryzacja...", "Metoda logowania: XOAUTH2", "Trwa pobieranie tokenu dostępu...",
                   "Nie udało się pobrać tokenu dostępu: polecenie zakończyło się kodem 3: refresh token revoked",
                   "Autoryzacja nie powiodła się"},
                  false},
        Przypadek{"NoPasswordInClearToAnotherMachine", Ustawienia::Nowe, TMetodaLogowania::Automatyczna, Obcy,
                  false, "", {"S: 250-ok", "S: 250 AUTH PLAIN LOGIN", "C: QUIT"},
                  {"Hasło nie zostanie wysłane bez szyfrowania do serwera spoza tego komputera; wybierz w "
                   "ustawieniach STARTTLS lub SSL/TLS albo zezwól na to"},
                  false},
        Przypadek{"PasswordInClearWhenTheUserAllowedIt", Ustawienia::Nowe, TMetodaLogowania::Login, Obcy, true, "",
                  Razem(Razem({"S: 250-ok", "S: 250 AUTH LOGIN"}, AuthLogin), {"C: QUIT"}), Udane, true},
        Przypadek{"OldSettingsWarnOnceAndSignIn", Ustawienia::Stare, TMetodaLogowania::Login, Obcy, false, "",
                  Razem(Razem({"S: 250-ok", "S: 250 AUTH LOGIN"}, AuthLogin), {"C: QUIT"}),
                  {"Uwaga: hasło zostanie wysłane bez szyfrowania do serwera spoza tego komputera; wybierz w "
                   "ustawieniach STARTTLS lub SSL/TLS",
                   "Trwa autoryzacja...", "Autoryzacja przebiegła pomyślnie"},
                  true}),
    [](const ::testing::TestParamInfo<Przypadek>& info) { return std::string(info.param.nazwa); });

// A server silent after AUTH: the time-out line names the sign-in as what
// was awaited, for the mechanisms this program speaks itself as for LOGIN.
TEST(LogowanieCzas, SilenceAfterAuthIsNamedAsSuch)
{
    for (TMetodaLogowania metoda : {TMetodaLogowania::Plain, TMetodaLogowania::Login}) {
        SCOPED_TRACE(static_cast<int>(metoda));
        // The last step only keeps the server listening past the client's limit.
        ScriptedServer serwer({"S: 220 ready", "C: EHLO *", "S: 250-ok", "S: 250 AUTH PLAIN LOGIN", "C: AUTH *",
                               "C: never"});
        TWidokRejestrujacy widok;
        TIdSMTP smtp;
        TKlientIdSMTP klient{smtp};
        TKonfigData konfig;
        konfig.Serwer = "127.0.0.1";
        konfig.Port = serwer.Port();
        konfig.Logowanie = true;
        konfig.MetodaLogowania = metoda;
        konfig.Uzytkownik = "jan";
        konfig.Haslo = "sekret";
        konfig.LimitCzasu = 1;
        UstawPoczteProgramu(smtp);
        EXPECT_EQ(PolaczZSerwerem(klient, konfig, [&](const std::string& t) { widok.DodajDoStatusu(t, false); }),
                  TWynikLaczenia::Przerwane);
        klient.CloseLink();
        ASSERT_GE(widok.status.size(), 2u);
        EXPECT_EQ(widok.status[widok.status.size() - 2],
                  "Przekroczono limit czasu (1 s): brak odpowiedzi podczas logowania (AUTH)");
        EXPECT_EQ(widok.status.back(), "Serwer nie odpowiedział w ciągu 1 s");
    }
}

TEST(AdresPetli, OnlyNamesOfThisMachine)
{
    for (const char* nazwa : {"localhost", "LocalHost.", "127.0.0.1", "127.1.2.3", "::1", "[::1]"})
        EXPECT_TRUE(AdresPetli(nazwa)) << nazwa;
    for (const char* nazwa : {"", "localhost.example.com", "mylocalhost", "128.0.0.1", "10.0.0.1", "::2",
                              "127.0.0.1.example.com", "0x7f000001",
                              "smtp.localhost"})
        EXPECT_FALSE(AdresPetli(nazwa)) << nazwa;
}

TEST(UstawieniaLogowania, NewSettingsAreAutomaticOldOnesKeepLogin)
{
    TKatalogTymczasowy tymczasowy{"lw-logowanie-ini"};
    const fs::path katalog = tymczasowy.Sciezka();
    // Never configured: automatic, and no password in clear.
    TKonfigData k = WczytajKonfiguracje(katalog);
    EXPECT_EQ(k.MetodaLogowania, TMetodaLogowania::Automatyczna);
    EXPECT_FALSE(k.HasloBezSzyfrowania);
    std::ofstream(katalog / "Listowiec.ini", std::ios::binary) << "[Pola]\r\nSerwer=poczta.example.com\r\n";
    k = WczytajKonfiguracje(katalog);
    EXPECT_EQ(k.MetodaLogowania, TMetodaLogowania::Login);
    EXPECT_TRUE(k.HasloBezSzyfrowania);
    k.MetodaLogowania = TMetodaLogowania::OAuthBearer;
    k.PolecenieTokenu = "oauth2-helper --account \"Jan K\"";
    k.HasloBezSzyfrowania = false;
    ZapiszKonfiguracje(katalog, k);
    const TKonfigData r = WczytajKonfiguracje(katalog);
    EXPECT_EQ(r.MetodaLogowania, TMetodaLogowania::OAuthBearer);
    EXPECT_EQ(r.PolecenieTokenu, k.PolecenieTokenu);
    EXPECT_FALSE(r.HasloBezSzyfrowania);
}

} // namespace
