// The mailing run against a window that records what it is told and an SMTP
// client that plays a script.

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/Wiadomosc.h"
#include "core/Wysylka.h"
#include "core/ZapisPliku.h"
#include "message/IdMessage.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;

namespace {

class TKlientSkryptowy : public TKlientPoczty {
public:
    std::vector<std::string> wywolania;
    bool otwarcieZawodzi = false;
    bool logowanieZawodzi = false;
    bool zamkniecieZawodzi = false;
    int wysylkaZawodziNr = 0;            // 1-based; 0: never
    std::function<void()> przyOtwarciu;
    std::function<void(int)> przyWysylce;
    int wyslano = 0;

    void SetHost(const std::string& v) override { wywolania.push_back("host " + v); }
    void SetUsername(const std::string& v) override { wywolania.push_back("user " + v); }
    void SetPassword(const std::string& v) override { wywolania.push_back("pass " + v); }
    void SetAuthenticationType(TAuthenticationType t) override
    {
        wywolania.push_back(t == atLogin ? "atLogin" : "atNone");
    }
    void OpenLink(int timeout) override
    {
        wywolania.push_back("open " + std::to_string(timeout));
        if (przyOtwarciu)
            przyOtwarciu();
        if (otwarcieZawodzi)
            throw EIdException("Connection refused");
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
    }
    void CloseLink() override
    {
        wywolania.push_back("close");
        if (zamkniecieZawodzi)
            throw EIdException("Connection reset");
    }
};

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
        std::ofstream(katalog / "Koniec.wav") << "RIFF";
        Lista("a@example.com\r\nJan <b@example.com>\r\n");
    }
    void Lista(const std::string& bajty)
    {
        std::ofstream(katalog / "lista.txt", std::ios::binary) << bajty;
    }
    std::string Archiwum() const { return WczytajPlik(katalog / "Archiwum.txt").value_or("<brak>"); }
    void Uruchom() { wysylka.WyslijClick(); }

    TKatalogTymczasowy tymczasowy{"lw-wysylka"};
    fs::path katalog = tymczasowy.Sciezka();   // before wysylka, which keeps a copy
    TStalyAdresLokalny adresLokalny;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TWidokRejestrujacy widok;
    TKlientSkryptowy klient;
    TIdMessage list;
    TWysylka wysylka{widok, klient, list, konfig, glowna, dolacz, katalog, katalog};
};

TEST_F(WysylkaTest, SuccessfulRunWithLoginTwoRecipientsAndArchive)
{
    konfig.Logowanie = true;
    Uruchom();

    EXPECT_EQ(widok.status,
              (std::vector<std::string>{
                  W1250("Trwa łączenie..."), W1250("Połączenie nawiązane poprawnie"),
                  W1250("Trwa autoryzacja..."), W1250("Autoryzacja przebiegła pomyślnie"),
                  Odbiorca(1, "a@example.com"), W1250("Wiadomość została wysłana poprawnie"),
                  Odbiorca(2, "Jan <b@example.com>"), W1250("Wiadomość została wysłana poprawnie"),
                  W1250("Trwa dokonywanie wpisu do archiwum..."), W1250("Wpis wykonano poprawnie"),
                  W1250("Trwa rozłączanie..."), W1250("Rozłączono poprawnie")}));
    EXPECT_EQ(klient.wywolania,
              (std::vector<std::string>{"host 127.0.0.1", "user jan", "pass tajne", "open -1",
                                        "atLogin", "signin", "deliver [a@example.com]",
                                        "deliver [b@example.com]", "close"}));
    EXPECT_EQ(widok.zdarzenia,
              (std::vector<std::string>{"pozycja 0", "wyczysc", "edytory-", "fokus", "maksimum 2",
                                        "pozycja 1", "pozycja 2",
                                        "dzwiek " + (katalog / "Koniec.wav").string(), "edytory+"}));
    EXPECT_EQ(Archiwum(), "\r\n\r\nTemat: Temat\r\nData: 13 grudnia 2026  12:34:56\r\n" + W1250("Treść: ")
                              + "\r\nx\r\n\r\n");
    EXPECT_FALSE(wysylka.Trwa());
}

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
        TKonfigData zapas = konfig;
        p.ustaw(konfig, dolacz, katalog);
        widok.zdarzenia.clear();
        Uruchom();
        EXPECT_EQ(widok.zdarzenia, std::vector<std::string>{"blad " + W1250("Błąd") + "|" + W1250(p.tekst)});
        konfig = zapas;
        dolacz = TDolaczData{};
    }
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
    std::ofstream(dolacz.Sciezka, std::ios::binary) << "zalacznik";
    Uruchom();
    EXPECT_EQ(klient.wyslano, 2);
    EXPECT_EQ(widok.status.back(), W1250("Rozłączono poprawnie"));
}

TEST_F(WysylkaTest, EachAddressOnceWhenChosen)
{
    Lista("a@example.com\r\nJan <b@example.com>\r\nA@Example.com\r\n");
    wysylka.RazNaAdres = true;
    Uruchom();
    EXPECT_EQ(klient.wyslano, 2);
    EXPECT_EQ(widok.status[6], Odbiorca(3, "A@Example.com"));
    EXPECT_EQ(widok.status[7], W1250("Pominięto: ten adres już otrzymał wiadomość"));
    EXPECT_NE(std::find(widok.zdarzenia.begin(), widok.zdarzenia.end(), "pozycja 3"), widok.zdarzenia.end());
}

TEST_F(WysylkaTest, ConnectionFailure)
{
    klient.otwarcieZawodzi = true;
    Uruchom();
    EXPECT_EQ(widok.status, Status({"Trwa łączenie...", "Nie udało się nawiązać połączenia"}));
    EXPECT_EQ(klient.wywolania.back(), "close");
    EXPECT_EQ(widok.zdarzenia.back(), "edytory+");
    EXPECT_FALSE(fs::exists(katalog / "Archiwum.txt"));
}

TEST_F(WysylkaTest, LoginFailure)
{
    konfig.Logowanie = true;
    klient.logowanieZawodzi = true;
    Uruchom();
    EXPECT_EQ(widok.status, Status({"Trwa łączenie...", "Połączenie nawiązane poprawnie",
                                    "Trwa autoryzacja...", "Autoryzacja nie powiodła się",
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
    oczekiwane.push_back(W1250("Wiadomość została wysłana poprawnie"));
    oczekiwane.push_back(Odbiorca(2, "b@x.pl"));
    for (auto t : Status({"Nie udało się wysłać wiadomości poprawnie", "Trwa rozłączanie...",
                          "Rozłączono poprawnie"}))
        oczekiwane.push_back(t);
    EXPECT_EQ(widok.status, oczekiwane);
    EXPECT_EQ(klient.wyslano, 2);
    EXPECT_EQ(widok.zdarzenia,
              (std::vector<std::string>{"pozycja 0", "wyczysc", "edytory-", "fokus", "maksimum 3",
                                        "pozycja 1", "edytory+"}));
    EXPECT_FALSE(fs::exists(katalog / "Archiwum.txt"));
}

TEST_F(WysylkaTest, EmptyRecipientsFileStillArchivesAndPlays)
{
    Lista("");
    Uruchom();
    EXPECT_EQ(widok.status, Status({"Trwa łączenie...", "Połączenie nawiązane poprawnie",
                                    "Trwa dokonywanie wpisu do archiwum...", "Wpis wykonano poprawnie",
                                    "Trwa rozłączanie...", "Rozłączono poprawnie"}));
    EXPECT_EQ(klient.wyslano, 0);
    EXPECT_NE(std::find(widok.zdarzenia.begin(), widok.zdarzenia.end(), "maksimum 0"), widok.zdarzenia.end());
    EXPECT_EQ(widok.zdarzenia[widok.zdarzenia.size() - 2].rfind("dzwiek ", 0), 0u);
}

TEST_F(WysylkaTest, RecipientLinesFollowTheLineRules)
{
    // Mixed line ends, a blank line in the middle (a message without
    // recipients) and a final break without an extra line. (A zero byte
    // refuses the file: HostileFilesTest.)
    Lista("a@x.pl, b@x.pl\r\n\nc@x.pl\rd@x.pl\n");
    Uruchom();
    EXPECT_EQ(klient.wyslano, 4);
    std::vector<std::string> dostawy(klient.wywolania.end() - 5, klient.wywolania.end() - 1);
    EXPECT_EQ(dostawy, (std::vector<std::string>{"deliver [a@x.pl,b@x.pl]", "deliver []",
                                                 "deliver [c@x.pl]", "deliver [d@x.pl]"}));
    EXPECT_EQ(widok.status[2], Odbiorca(1, "a@x.pl, b@x.pl"));
    EXPECT_EQ(widok.status[4], Odbiorca(2, ""));
}

TEST_F(WysylkaTest, TimeStampsFollowTheFlagTakenAtTheStart)
{
    konfig.Czas = true;
    klient.przyWysylce = [this](int) { konfig.Czas = false; };
    Uruchom();
    ASSERT_EQ(widok.status.size(), 10u);
    for (const std::string& linia : widok.status)
        EXPECT_EQ(linia.rfind("[12:34:56] ", 0), 0u) << linia;
    EXPECT_EQ(widok.status[0], "[12:34:56] " + W1250("Trwa łączenie..."));
}

TEST_F(WysylkaTest, HandlersDuringANetworkWait)
{
    // The send button pressed again inside a wait does nothing; settings
    // saved meanwhile count for the steps that read them later.
    klient.przyWysylce = [this](int n) {
        if (n == 1) {
            wysylka.WyslijClick();
            EXPECT_TRUE(wysylka.Trwa());
            konfig.Archiwum = false;
            konfig.Dzwiek = false;
        }
    };
    Uruchom();
    EXPECT_EQ(klient.wyslano, 2);
    EXPECT_EQ(std::count(klient.wywolania.begin(), klient.wywolania.end(), "open -1"), 1);
    EXPECT_FALSE(fs::exists(katalog / "Archiwum.txt"));
    EXPECT_EQ(widok.status.size(), 8u);
    EXPECT_EQ(widok.zdarzenia.back(), "edytory+");
    EXPECT_EQ(std::count_if(widok.zdarzenia.begin(), widok.zdarzenia.end(),
                            [](const std::string& z) { return z.rfind("dzwiek", 0) == 0; }),
              0);

    // The run is over, so the next press runs again.
    klient.przyWysylce = nullptr;
    Uruchom();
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
    fs::create_directory(katalog / "Archiwum.txt");
    klient.zamkniecieZawodzi = true;
    Uruchom();
    EXPECT_EQ(widok.status.size(), 8u);
    EXPECT_EQ(widok.status[5], W1250("Nie udało się dokonać wpisu do archiwum"));
    EXPECT_EQ(widok.status[7], W1250("Nie udało się poprawnie rozłączyć"));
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
    widok.tresc = W1250("ąś\r\nb");
    Uruchom();
    std::string wpis = "\r\n\r\nTemat: Temat\r\nData: 13 grudnia 2026  12:34:56\r\n" + W1250("Treść: ") + "\r\n";
    EXPECT_EQ(Archiwum(), "stary\r\nwpis\r\n" + wpis + W1250("ąś") + "\r\nb\r\n");

    widok.tresc = "";
    fs::remove(katalog / "Archiwum.txt");
    Uruchom();
    EXPECT_EQ(Archiwum(), wpis + "\r\n") << "an empty body leaves one empty line";
}

TEST_F(WysylkaTest, MissingSoundIsSilent)
{
    fs::remove(katalog / "Koniec.wav");
    Uruchom();
    for (const std::string& z : widok.zdarzenia)
        EXPECT_EQ(z.rfind("dzwiek", 0), std::string::npos);
    EXPECT_EQ(widok.status.size(), 10u);
}

} // namespace
