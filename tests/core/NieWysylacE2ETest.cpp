// The do-not-send list in whole runs: the addresses on it get their row in
// the results file and never a RCPT, over one connection, several, or a
// pipelined one; a mailing with nobody else left connects nowhere; a
// settings directory without the list sends as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/recipients/ListaNieWysylac.h"
#include "core/run/Wysylka.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/AiosmtpdServer.h"
#include "support/KatalogTymczasowy.h"
#include "support/WolnyPort.h"
#include "support/ScriptedServer.h"

namespace fs = std::filesystem;

namespace {

class NieWysylacE2ETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        konfig.OdAdres = "nadawca@example.com";
        konfig.Serwer = "127.0.0.1";
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        konfig.Dzwiek = false;
        konfig.Archiwum = false;
        konfig.PomijajOdrzucone = true;
        UstawPoczteProgramu(smtp);
        widok.wznowienie = TWidokWysylki::TWznowienie::Wszyscy;
    }
    void Plik(const std::string& nazwa, const std::string& bajty)
    {
        std::ofstream(katalog / nazwa, std::ios::binary) << bajty;
    }
    TWynikWysylki Uruchom(int port)
    {
        smtp.Port = port;
        widok.status.clear();
        TIdMessage list;
        TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
        const TWynikWysylki wynik = wysylka.Wyslij();
        wyniki = wysylka.PlikWynikow();
        return wynik;
    }
    // The results file's rows of recipient lines' fates: "nr,wiersz,wynik,kod,odpowiedz".
    std::vector<std::string> Wiersze() const
    {
        std::ifstream plik(wyniki, std::ios::binary);
        std::vector<std::string> wiersze;
        std::string linia;
        std::getline(plik, linia);   // the header
        while (std::getline(plik, linia)) {
            if (linia.rfind(",,", 0) == 0 || linia.find(",w toku,") != std::string::npos)
                continue;   // the start and end rows, and those of messages on their way
            linia = linia.substr(0, linia.rfind(','));   // without the time
            wiersze.push_back(linia);
        }
        return wiersze;
    }
    bool Powiedziano(const std::string& tekst) const
    {
        return std::find(widok.status.begin(), widok.status.end(), tekst) != widok.status.end();
    }

    TKatalogTymczasowy tymczasowy{"lw-nie-wysylac"};
    fs::path katalog = tymczasowy.Sciezka();
    TStalyAdresLokalny adresLokalny;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TWidokRejestrujacy widok;
    TIdSMTP smtp;
    TKlientIdSMTP klient{smtp};
    fs::path wyniki;
};

TEST_F(NieWysylacE2ETest, ListedRecipientsGetTheirRowAndNoRcptOverOneOrSeveralConnections)
{
    std::string odbiorcy;
    for (int i = 0; i < 10; ++i)
        odbiorcy += "r" + std::to_string(i) + "@example.com\r\n";
    Plik("lista.txt", odbiorcy);
    struct Przypadek {
        const char* nazwa;
        const char* lista;   // NieWysylac.csv; nullptr: no file
        int polaczen;
        std::size_t dostarczono;
    };
    const Przypadek przypadki[] = {
        {"no list file", nullptr, 1, 10},
        {"two listed, one connection", "adres,powod,data,zrodlo\r\nr3@example.com,,,\r\nr7@EXAMPLE.Com,,,\r\n", 1, 8},
        {"two listed, three connections", "adres,powod,data,zrodlo\r\nr3@example.com,,,\r\nr7@EXAMPLE.Com,,,\r\n", 3,
         8},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        fs::remove(katalog / NazwaPlikuNieWysylac);
        // Two runs within one second share their results file's name.
        if (!wyniki.empty())
            fs::remove(wyniki);
        if (p.lista)
            Plik(NazwaPlikuNieWysylac, p.lista);
        konfig.Polaczenia = p.polaczen;
        // Were they sent to, the server would refuse them.
        AiosmtpdServer serwer({.refuse = p.lista ? std::vector<std::string>{"r3@example.com", "r7@example.com"}
                                                 : std::vector<std::string>{}});
        ASSERT_TRUE(serwer.Start()) << serwer.Error();
        const TWynikWysylki wynik = Uruchom(serwer.Port());

        EXPECT_EQ(wynik.Jak, TZakonczenie::Gotowa);
        const std::vector<StoredMessage> wiadomosci = serwer.Messages(p.dostarczono);
        EXPECT_EQ(wiadomosci.size(), p.dostarczono);
        std::set<std::string> rcpt;
        for (const StoredMessage& m : wiadomosci)
            rcpt.insert(m.rcptTos.begin(), m.rcptTos.end());
        EXPECT_EQ(rcpt.size(), p.dostarczono);
        EXPECT_EQ(wynik.Podsumowanie.Wyslano, p.dostarczono);
        EXPECT_EQ(wynik.Podsumowanie.Odrzucono, 0u);
        if (!p.lista) {
            EXPECT_EQ(wynik.Podsumowanie.Pominieto, 0u);
            EXPECT_FALSE(Powiedziano("Pominięto adresatów z listy „nie wysyłać”: 2"));
            continue;
        }
        EXPECT_EQ(rcpt.count("r3@example.com") + rcpt.count("r7@example.com"), 0u);
        EXPECT_TRUE(Powiedziano("Pominięto adresatów z listy „nie wysyłać”: 2"));
        EXPECT_EQ(wynik.Podsumowanie.Pominieto, 2u);
        const std::vector<std::string> wiersze = Wiersze();
        EXPECT_EQ(wiersze.size(), 10u);
        EXPECT_EQ(std::count(wiersze.begin(), wiersze.end(), "4,r3@example.com,pominięto,,lista nie wysyłać"), 1);
        EXPECT_EQ(std::count(wiersze.begin(), wiersze.end(), "8,r7@example.com,pominięto,,lista nie wysyłać"), 1);
    }
}

TEST_F(NieWysylacE2ETest, NoRcptForAListedAddressOneCommandAtATimeOrPipelined)
{
    Plik("lista.txt", "a@x.pl\r\nB@x.pl\r\nc@x.pl\r\n");
    Plik(NazwaPlikuNieWysylac, "adres,powod,data,zrodlo\r\nB@X.PL,wypisał się,2026-12-14T06:30:00+01:00,okno\r\n");
    const std::vector<std::string> wiadomosc = {"UNTIL: .", "S: 250 queued"};
    const std::vector<std::string> poKolei = JoinScript(
        {{"S: 220 ready", "C: EHLO *", "S: 250 ok", "C: RSET", "S: 250 ok", "C: MAIL FROM:*", "S: 250 ok",
          "C: RCPT TO:<a@x.pl>", "S: 250 ok", "C: DATA", "S: 354 go on"},
         wiadomosc,
         {"C: RSET", "S: 250 ok", "C: MAIL FROM:*", "S: 250 ok", "C: RCPT TO:<c@x.pl>", "S: 250 ok", "C: DATA",
          "S: 354 go on"},
         wiadomosc, {"C: QUIT", "S: 221 bye", "CLOSE"}});
    const std::vector<std::string> potokowo = JoinScript(
        {{"S: 220 ready", "C: EHLO *", "S: 250-ready", "S: 250 PIPELINING", "C: RSET", "C: MAIL FROM:*",
          "C: RCPT TO:<a@x.pl>", "C: DATA", "S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 354 go on"},
         wiadomosc,
         {"C: RSET", "C: MAIL FROM:*", "C: RCPT TO:<c@x.pl>", "C: DATA", "S: 250 ok", "S: 250 ok", "S: 250 ok",
          "S: 354 go on"},
         wiadomosc, {"C: QUIT", "S: 221 bye", "CLOSE"}});
    for (const auto& skrypt : {poKolei, potokowo}) {
        ScriptedServer serwer(skrypt);
        const TWynikWysylki wynik = Uruchom(serwer.Port());
        EXPECT_TRUE(serwer.WaitFinished());
        EXPECT_EQ(serwer.Mismatches(), std::vector<std::string>{});
        EXPECT_EQ(serwer.Received().find("B@x.pl"), std::string::npos);
        EXPECT_EQ(wynik.Podsumowanie.Wyslano, 2u);
        EXPECT_TRUE(Powiedziano(Odbiorca(2, "B@x.pl")));
        EXPECT_TRUE(Powiedziano("Pominięto: adres jest na liście „nie wysyłać”"));
    }
}

TEST_F(NieWysylacE2ETest, EveryoneListedSendsNothingAndConnectsNowhere)
{
    Plik("lista.txt", "a@x.pl\r\nJan <b@x.pl>\r\n");
    Plik(NazwaPlikuNieWysylac, "adres\r\nb@x.pl\r\na@X.pl\r\n");
    const TWynikWysylki wynik = Uruchom(WolnyPort());

    EXPECT_EQ(wynik.Jak, TZakonczenie::Gotowa);
    EXPECT_EQ(wynik.Podsumowanie.Pominieto, 2u);
    EXPECT_EQ(widok.status,
              (std::vector<std::string>{"Pominięto adresatów z listy „nie wysyłać”: 2",
                                        "Wszyscy adresaci są na liście „nie wysyłać”: nic nie wysłano",
                                        "Wysłano: 0, odrzucono: 0, odroczono: 0, niepewne: 0, pominięto: 2",
                                        "Wyniki zapisano w pliku: " + wyniki.string()}));
    EXPECT_EQ(Wiersze(), (std::vector<std::string>{"1,a@x.pl,pominięto,,lista nie wysyłać",
                                                   "2,Jan <b@x.pl>,pominięto,,lista nie wysyłać"}));

    // The rows settle those lines: the same mailing is not taken up again.
    widok.wznowienie = TWidokWysylki::TWznowienie::Reszta;
    Uruchom(WolnyPort());
    EXPECT_EQ(widok.Tylko({"wznowic"}), std::vector<std::string>{});
}

TEST_F(NieWysylacE2ETest, AListThatCannotBeReadStopsTheRun)
{
    Plik("lista.txt", "a@x.pl\r\n");
    fs::create_directory(katalog / NazwaPlikuNieWysylac);
    EXPECT_EQ(Uruchom(WolnyPort()).Jak, TZakonczenie::Sprawdzenie);
    EXPECT_EQ(widok.Tylko({"blad"}).size(), 1u);
    EXPECT_EQ(widok.status, std::vector<std::string>{});
}

} // namespace
