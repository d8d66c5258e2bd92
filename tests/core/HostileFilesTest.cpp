// Files the program is handed but does not control: recipients lists, the
// settings file and the attachment. Whatever they hold, or however they
// change under the program, a run ends with its status lines and the window
// enabled again, a load gives values, and a save either works or raises its
// error and leaves the file alone; nothing crashes, hangs or loses settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/settings/PlikIni.h"
#include "core/settings/Ustawienia.h"
#include "core/compose/Wiadomosc.h"
#include "core/run/Wysylka.h"
#include "core/files/ZapisPliku.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/AiosmtpdServer.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// The recorder's last word on the progress bar's maximum and the editors.
int Maksimum(const TWidokRejestrujacy& widok)
{
    const auto zdarzenia = widok.Tylko({"maksimum "});
    return zdarzenia.empty() ? -1 : std::stoi(zdarzenia.back().substr(9));
}

bool EdytoryWlaczone(const TWidokRejestrujacy& widok)
{
    const auto zdarzenia = widok.Tylko({"edytory"});
    return zdarzenia.empty() || zdarzenia.back() == "edytory+";
}

// Counts the messages and keeps the recipients of the first few.
class TKlientLiczacy : public TKlientPoczty {
public:
    int wyslano = 0;
    std::vector<std::vector<std::string>> adresy;

    void SetHost(const std::string&) override {}
    void SetUsername(const std::string&) override {}
    void SetPassword(const std::string&) override {}
    void SetAuthenticationType(TAuthenticationType) override {}
    void OpenLink(int) override {}
    void SignIn() override {}
    void DeliverMessage(TIdMessage& m) override
    {
        if (++wyslano > 10)
            return;
        std::vector<std::string> a;
        for (int i = 0; i < m.Recipients.Count(); ++i)
            a.push_back(m.Recipients[i].Address);
        adresy.push_back(a);
    }
    void CloseLink() override {}
};

// The real client, with something done to the world before a given message.
class TKlientZPrzeszkoda : public TKlientPoczty {
public:
    TKlientZPrzeszkoda(TKlientPoczty& wlasciwy, int przed, std::function<void()> przeszkoda)
        : wlasciwy(wlasciwy), przed(przed), przeszkoda(std::move(przeszkoda)) {}

    void SetHost(const std::string& v) override { wlasciwy.SetHost(v); }
    void SetUsername(const std::string& v) override { wlasciwy.SetUsername(v); }
    void SetPassword(const std::string& v) override { wlasciwy.SetPassword(v); }
    void SetAuthenticationType(TAuthenticationType t) override { wlasciwy.SetAuthenticationType(t); }
    void OpenLink(int t) override
    {
        wlasciwy.OpenLink(t);
        sprawny = true;
    }
    void SignIn() override { wlasciwy.SignIn(); }
    void DeliverMessage(TIdMessage& m) override
    {
        if (++numer == przed)
            przeszkoda();
        wlasciwy.DeliverMessage(m);
    }
    void CloseLink() override { wlasciwy.CloseLink(); }

private:
    TKlientPoczty& wlasciwy;
    int przed;
    std::function<void()> przeszkoda;
    int numer = 0;
};

std::string Losowe(std::size_t ile, unsigned ziarno)
{
    std::mt19937 los(ziarno);
    std::string b(ile, '\0');
    for (char& c : b)
        c = static_cast<char>(1 + los() % 255);  // no zero byte: it would refuse the list
    return b;
}

class HostileFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        konfig.OdAdres = "nadawca@example.com";
        konfig.Serwer = "127.0.0.1";
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        konfig.Dzwiek = false;
        konfig.Archiwum = false;
    }
    static TWidokRejestrujacy NowyWidok()
    {
        TWidokRejestrujacy w;
        w.tresc = "Tre\x9C\xE6\r\n";
        // The cases share one mailing: none takes up where another stopped.
        w.wznowienie = TWidokWysylki::TWznowienie::Wszyscy;
        return w;
    }
    void Zapisz(const fs::path& plik, const std::string& bajty)
    {
        std::ofstream(plik, std::ios::binary) << bajty;
    }
    void Uruchom(TKlientPoczty& klient)
    {
        TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
        wysylka.Wyslij();
        EXPECT_FALSE(wysylka.Trwa());
    }
    // A run that ended in order: disconnected, editors enabled again.
    void SprawdzKoniec()
    {
        ASSERT_FALSE(widok.status.empty());
        EXPECT_EQ(widok.status.back(), "Rozłączono poprawnie");
        EXPECT_TRUE(EdytoryWlaczone(widok));
    }

    TKatalogTymczasowy tymczasowy{"lw-hostile"};
    const fs::path katalog = tymczasowy.Sciezka();
    TStalyAdresLokalny adresLokalny;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TWidokRejestrujacy widok = NowyWidok();
    TIdMessage list;
};

TEST_F(HostileFilesTest, RecipientsFilesOfAnyShapeEndTheRunInOrder)
{
    std::string stoTysiecy;
    for (int i = 0; i < 100000; ++i)
        stoTysiecy += "o" + std::to_string(i) + "@example.com\r\n";
    const std::string megaJednego = std::string(1u << 20, 'a') + "@example.com";

    struct Przypadek {
        const char* nazwa;
        std::string bajty;
        int linii;                      // -1: not checked
        int wiadomosci;                 // -1: as many as the lines parse
        std::vector<std::string> pierwsza;  // recipients of the first message, if checked
    };
    const std::vector<Przypadek> przypadki = {
        {"100,000 lines", stoTysiecy, 100000, 100000, {"o0@example.com"}},
        {"binary garbage", Losowe(64 * 1024, 7), -1, -1, {}},
        // Far past RFC 5321's 64 octets of local part: refused, never sent.
        {"one 1 MB address", megaJednego, 1, 0, {}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Zapisz(katalog / "lista.txt", p.bajty);
        widok = NowyWidok();
        TKlientLiczacy klient;
        Uruchom(klient);
        SprawdzKoniec();
        if (p.wiadomosci >= 0) {
            EXPECT_EQ(klient.wyslano, p.wiadomosci);
        }
        if (p.linii >= 0) {
            EXPECT_EQ(Maksimum(widok), p.linii);
        }
        if (!p.pierwsza.empty()) {
            ASSERT_FALSE(klient.adresy.empty());
            EXPECT_EQ(klient.adresy[0], p.pierwsza);
        }
    }
}

// A zero byte would cut the list short without a word: the run refuses
// the file before it connects, as it refuses a missing one.
TEST_F(HostileFilesTest, ZeroByteInTheListIsReportedNotCut)
{
    Zapisz(katalog / "lista.txt", "a@example.com\r\nb@example.com\0c@example.com\r\n"s);
    TKlientLiczacy klient;
    Uruchom(klient);
    EXPECT_EQ(klient.wyslano, 0);
    EXPECT_TRUE(widok.status.empty());
    EXPECT_EQ(widok.zdarzenia,
              std::vector<std::string>{"blad " "Błąd" "|"
                                       "Plik zawierający listę adresatów podany w dialogu Konfiguracja "
                                       "zawiera bajt zerowy, więc nie jest plikiem tekstowym !\n\r"
                                       "Sprawdź czy podałeś poprawną ścieżkę dostępu."});
}

TEST_F(HostileFilesTest, OneMegabyteLineOfAddressesGivesEveryAddress)
{
    std::string linia;
    int ile = 0;
    for (; linia.size() < (1u << 20); ++ile)
        linia += "x" + std::to_string(ile) + "@example.com; ";
    Zapisz(katalog / "lista.txt", linia);
    TKlientLiczacy klient;
    Uruchom(klient);
    SprawdzKoniec();
    ASSERT_EQ(klient.adresy.size(), 1u);
    ASSERT_EQ(klient.adresy[0].size(), static_cast<std::size_t>(ile));
    EXPECT_EQ(klient.adresy[0].back(), "x" + std::to_string(ile - 1) + "@example.com");
}

TEST_F(HostileFilesTest, GarbageSettingsFileLoadsAndSavesOver)
{
    const fs::path ini = katalog / NazwaPlikuIni;
    Zapisz(ini, Losowe(20000, 11) + "\0\r\n[Pola]\r\nSerwer=smtp.example.com\r\n"s);

    TKonfigData k = WczytajKonfiguracje(katalog);
    WczytajGlowna(katalog);
    WczytajZalacznik(katalog);
    EXPECT_EQ(k.Serwer, "smtp.example.com");

    k.OdAdres = "nowy@example.com";
    ZapiszKonfiguracje(katalog, k);
    const TKonfigData znowu = WczytajKonfiguracje(katalog);
    EXPECT_EQ(znowu.OdAdres, "nowy@example.com");
    EXPECT_EQ(znowu.Serwer, "smtp.example.com");
}

TEST_F(HostileFilesTest, HugeValueIsCutOnReadAndKeptByOtherSaves)
{
    const fs::path ini = katalog / NazwaPlikuIni;
    const std::string dluga(100 * 1024, 'x');
    Zapisz(ini, "[Pola]\r\nOdNazwa=" + dluga + "\r\n[Glowna]\r\nTemat=stary\r\n");

    EXPECT_EQ(WczytajKonfiguracje(katalog).OdNazwa, std::string(2047, 'x'));
    TGlownaData g = WczytajGlowna(katalog);
    EXPECT_EQ(g.Temat, "stary");
    g.Temat = "nowy";
    ZapiszGlowna(katalog, g);

    EXPECT_EQ(WczytajGlowna(katalog).Temat, "nowy");
    const std::string plik = WczytajPlik(ini).value_or("");
    EXPECT_NE(plik.find("OdNazwa=" + dluga + "\r\n"), std::string::npos);
}

// Some editors start a UTF-8 file with a byte-order mark; a zero byte in a
// value must never reach a message.
TEST_F(HostileFilesTest, SettingsFileWithByteOrderMarkAndZeroBytes)
{
    const fs::path ini = katalog / NazwaPlikuIni;
    Zapisz(ini, "\xEF\xBB\xBF[Pola]\r\nOdNazwa=Jan\0 Nowak\r\nSerwer=smtp\0.example.com\r\n"
                "[Sygnatura]\r\nTresc=Pozdrawiam\0\\lnJan\r\n"s);
    TKonfigData k = WczytajKonfiguracje(katalog);
    EXPECT_EQ(k.OdNazwa, "Jan Nowak");
    EXPECT_EQ(k.Serwer, "smtp.example.com");
    EXPECT_EQ(k.Sygnatura, "Pozdrawiam\r\nJan");

    // A save keeps the first section and leaves neither mark nor zero byte.
    k.OdAdres = "jan@example.com";
    ZapiszKonfiguracje(katalog, k);
    const std::string plik = WczytajPlik(ini).value_or("");
    EXPECT_EQ(plik.rfind("[Pola]\r\n", 0), 0u) << plik;
    EXPECT_EQ(plik.find('\0'), std::string::npos);
    EXPECT_EQ(WczytajKonfiguracje(katalog).OdNazwa, "Jan Nowak");
}

// A FIFO or a device in the settings file's place reads as no file at once
// and is never replaced by a save; one too big to read is kept as it is.
TEST_F(HostileFilesTest, SettingsFileThatIsNoRegularFileOrTooBig)
{
    const fs::path ini = katalog / NazwaPlikuIni;
    const std::string wielki = "[Pola]\r\nSerwer=smtp.example.com\r\n;" + std::string(1u << 20, 'x') + "\r\n";
    for (int rodzaj = 0; rodzaj < 3; ++rodzaj) {
        SCOPED_TRACE(rodzaj);
        fs::remove(ini);
        if (rodzaj == 0)
            ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
        else if (rodzaj == 1)
            fs::create_symlink("/dev/zero", ini);
        else
            Zapisz(ini, wielki);
        EXPECT_EQ(WczytajKonfiguracje(katalog).Serwer, "");
        EXPECT_THROW(ZapiszGlowna(katalog, TGlownaData{}), EIniFileException);
    }
    EXPECT_EQ(fs::file_size(ini), wielki.size());
}

TEST_F(HostileFilesTest, SettingsFileThatIsADirectoryGivesDefaultsAndAnError)
{
    const fs::path ini = katalog / NazwaPlikuIni;
    fs::create_directory(ini);
    Zapisz(ini / "w-srodku", "zostaje");

    const TKonfigData k = WczytajKonfiguracje(katalog);
    EXPECT_EQ(k.Serwer, "");
    EXPECT_TRUE(k.Dzwiek);
    EXPECT_EQ(WczytajGlowna(katalog).Temat, "");

    try {
        ZapiszKonfiguracje(katalog, k);
        ADD_FAILURE() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + ini.string());
    }
    EXPECT_THROW(ZapiszGlowna(katalog, TGlownaData{}), EIniFileException);
    EXPECT_TRUE(fs::is_directory(ini));
    EXPECT_EQ(WczytajPlik(ini / "w-srodku").value_or(""), "zostaje");
}

// The attachment is read when each message is written, so it may have gone
// or changed since the dialog checked it.
TEST_F(HostileFilesTest, AttachmentThatVanishesOrShrinksBeforeASend)
{
    const fs::path zalacznik = katalog / "cennik.txt";
    dolacz.DolaczajZalacznik = true;
    dolacz.Sciezka = zalacznik.string();
    Zapisz(katalog / "lista.txt", "a@example.com\r\nb@example.com\r\n");

    struct Przypadek {
        const char* nazwa;
        std::function<void()> przeszkoda;
        std::size_t zapisane;     // messages the server stored
        const char* ostatniWynik; // the status line after the second recipient
    };
    const std::vector<Przypadek> przypadki = {
        {"vanishes", [&] { fs::remove(zalacznik); }, 1, "Nie udało się wysłać wiadomości poprawnie"},
        {"shrinks", [&] { fs::resize_file(zalacznik, 10); }, 2, "Wiadomość została wysłana poprawnie"},
        {"becomes a FIFO",
         [&] {
             fs::remove(zalacznik);
             ::mkfifo(zalacznik.c_str(), 0600);
         },
         1, "Nie udało się wysłać wiadomości poprawnie"},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        fs::remove(zalacznik);
        Zapisz(zalacznik, std::string(60000, 'z'));
        AiosmtpdServer serwer;
        ASSERT_TRUE(serwer.Start()) << serwer.Error();
        TIdSMTP smtp;
        UstawPoczteProgramu(smtp, serwer.Port());
        TKlientIdSMTP prawdziwy(smtp);
        TKlientZPrzeszkoda klient(prawdziwy, 2, p.przeszkoda);
        widok = NowyWidok();
        Uruchom(klient);
        SprawdzKoniec();

        const auto odbiorca = std::find(widok.status.begin(), widok.status.end(),
                                        "Odbiorca nr 2  (b@example.com)");
        ASSERT_NE(odbiorca, widok.status.end());
        ASSERT_NE(odbiorca + 1, widok.status.end());
        EXPECT_EQ(*(odbiorca + 1), p.ostatniWynik);
        const auto wiadomosci = serwer.Messages(p.zapisane, 3000);
        ASSERT_EQ(wiadomosci.size(), p.zapisane);
        if (p.zapisane == 2) {  // the ten bytes left, "zzzzzzzzzz" in base64
            EXPECT_NE(wiadomosci[1].data.find("\r\nenp6enp6enp6eg==\r\n"), std::string::npos);
        }
    }
}

}  // namespace
