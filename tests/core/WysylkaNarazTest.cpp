// The mailing run with deliveries under way at once, through the client
// seam: a client that pipelines (its outcomes come back one message late)
// and further connections of its kind, some of which go away.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KlientUdawany.h"
#include "WysylkaTestowa.h"
#include "core/results/PlikWynikow.h"
#include "smtp/IdTCPConnection.h"
#include "core/run/Wysylka.h"
#include "message/IdMessage.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;

namespace {

class WysylkaNarazTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        konfig.Serwer = "127.0.0.1";
        konfig.OdAdres = "nadawca@example.com";
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        konfig.Dzwiek = false;
        konfig.Archiwum = false;
    }
    void Lista(int n)
    {
        std::ofstream plik(katalog / "lista.txt", std::ios::binary);
        for (int i = 1; i <= n; ++i)
            plik << "o" << i << "@x.pl\r\n";
    }
    // The run's status lines with a client that pipelines or not.
    std::vector<std::string> Uruchom(bool potokowo)
    {
        TKlientPotokowy klient(serwer, potokowo);
        TWidokRejestrujacy widok;
        TIdMessage list;
        TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
        wysylka.UstawZegar(zegar);
        wysylka.Wyslij();
        ostatnie = widok.Tylko({"pozycja"});
        losy = TPlikWynikow::Wczytaj(wysylka.PlikWynikow()).value_or(std::map<std::size_t, TLos>{});
        podsumowanie = wysylka.Podsumowanie();
        // The results file's name holds the time of the run.
        for (std::string& linia : widok.status)
            if (linia.rfind("Wyniki zapisano w pliku: ", 0) == 0)
                linia = "Wyniki zapisano w pliku: ...";
        return widok.status;
    }

    TKatalogTymczasowy tymczasowy{"lw-naraz"};
    fs::path katalog = tymczasowy.Sciezka();
    TStalyAdresLokalny adresLokalny;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TSerwerUdawany serwer;
    std::vector<std::string> ostatnie;   // the progress of the last run
    std::map<std::size_t, TLos> losy;     // its results file
    TPodsumowanie podsumowanie;
    TZegarTestowy zegar;                  // pauses before a new try cost no time
};

TEST_F(WysylkaNarazTest, PipelinedRunShowsTheLinesOfTheRunOfOld)
{
    struct Przypadek {
        const char* nazwa;
        std::string odrzucany;
        std::vector<std::string> poNr;   // the fates, line by line, as the run shows them
    };
    const std::string ok = "Wiadomość została wysłana poprawnie";
    const std::string nie = "Nie udało się wysłać wiadomości poprawnie";
    for (const Przypadek& p : std::vector<Przypadek>{
             {"all accepted", "", {ok, ok, ok}},
             // The third message was under way when the second's refusal came
             // back: it is reported too, and the run stops after it.
             {"second refused", "o2@x.pl", {ok, nie, ok}},
             {"last refused", "o3@x.pl", {ok, ok, nie}},
         }) {
        SCOPED_TRACE(p.nazwa);
        Lista(3);
        UsunWyniki(katalog);   // each case a mailing of its own
        serwer = {};
        serwer.odrzucany = p.odrzucany;
        const std::vector<std::string> potokiem = Uruchom(true);
        std::vector<std::string> oczekiwane = Status({"Trwa łączenie...", "Połączenie nawiązane poprawnie"});
        for (int i = 0; i < 3; ++i) {
            oczekiwane.push_back(Odbiorca(i + 1, "o" + std::to_string(i + 1) + "@x.pl"));
            oczekiwane.push_back(p.poNr[static_cast<std::size_t>(i)]);
            if (oczekiwane.back() == nie)
                oczekiwane.push_back("Odpowiedź serwera: 550 no");
        }
        if (!p.odrzucany.empty()) {
            // The tally and the results file, as after any failure.
            oczekiwane.push_back("Wysłano: 2, odrzucono: 1, odroczono: 0, niepewne: 0, pominięto: 0");
            oczekiwane.push_back("Wyniki zapisano w pliku: ...");
            const std::size_t odrzucony = static_cast<std::size_t>(p.odrzucany[1] - '0');
            for (std::size_t nr = 1; nr <= 3; ++nr)
                EXPECT_EQ(losy[nr], nr == odrzucony ? TLos::Odrzucono : TLos::Wyslano) << nr;
        }
        for (const std::string& t : Status({"Trwa rozłączanie...", "Rozłączono poprawnie"}))
            oczekiwane.push_back(t);
        EXPECT_EQ(potokiem, oczekiwane);
        if (p.odrzucany.empty()) {
            // Byte for byte the lines of the run one message at a time.
            serwer = {};
            EXPECT_EQ(Uruchom(false), potokiem);
        }
    }
}

// A line whose connection went away under it waits for another one; when
// the run ends first (here at a message that cannot be written), the line
// keeps what its own connection's end said of it.
TEST_F(WysylkaNarazTest, ALineLeftWhenTheRunEndsSaysWhatItsConnectionSaid)
{
    Lista(6);
    serwer.zrywaneNr = 0;   // the run's own connection says 421 at its second message
    serwer.niepisany = "o5@x.pl";
    konfig.Polaczenia = 2;
    const std::vector<std::string> status = Uruchom(true);
    const auto linia = std::find(status.begin(), status.end(), Odbiorca(4, "o4@x.pl"));
    ASSERT_LE(linia + 3, status.end()) << ::testing::PrintToString(status);
    EXPECT_EQ(std::vector<std::string>(linia + 1, linia + 3),
              Status({"Nie udało się wysłać wiadomości poprawnie", "Odpowiedź serwera: 421 closing"}));
    EXPECT_EQ(losy[4], TLos::Odroczono);
}

// A message that cannot be written at all (its attachment became unreadable,
// say) says why, in the words a message sent alone gets.
TEST_F(WysylkaNarazTest, AMessageThatCannotBeWrittenSaysWhy)
{
    Lista(2);
    auto PoPorazce = [](const std::vector<std::string>& status) {
        const auto porazka = std::find(status.begin(), status.end(), "Nie udało się wysłać wiadomości poprawnie");
        return porazka != status.end() && porazka + 1 != status.end() ? *(porazka + 1) : std::string("(none)");
    };
    serwer = {};
    serwer.niepisany = "o1@x.pl";
    const std::string samotnie = PoPorazce(Uruchom(false));
    EXPECT_NE(samotnie.find(NiePisze), std::string::npos) << samotnie;
    UsunWyniki(katalog);   // a new mailing, not the resume of the first
    serwer = {};
    serwer.niepisany = "o1@x.pl";
    EXPECT_EQ(PoPorazce(Uruchom(true)), samotnie);
    EXPECT_EQ(losy[1], TLos::Odrzucono);
}

TEST_F(WysylkaNarazTest, PassingOverRefusalsRecordsEveryLineAndTriesLaterOnceThePassIsOver)
{
    struct Przypadek {
        const char* nazwa;
        int zrywaneNr;          // the run's own connection (0) says 421 at its second message
        int polaczen;           // connections made in all
        std::size_t odroczony;  // the line tried again
    };
    for (const Przypadek& p : std::vector<Przypadek>{
             {"451 for one", -1, 1, 2},
             {"421 on the run's own connection", 0, 2, 2},
         }) {
        SCOPED_TRACE(p.nazwa);
        Lista(5);
        serwer = {};
        serwer.odrzucany = "o4@x.pl";
        if (p.zrywaneNr < 0)
            serwer.odkladany = "o2@x.pl";
        serwer.zrywaneNr = p.zrywaneNr;
        konfig.PomijajOdrzucone = true;
        zegar.przespano = {};
        const std::vector<std::string> status = Uruchom(true);

        const std::map<std::string, int> razy = serwer.Razy();
        EXPECT_EQ(razy, (std::map<std::string, int>{{"o1@x.pl", 1}, {"o2@x.pl", 1}, {"o3@x.pl", 1}, {"o5@x.pl", 1}}));
        EXPECT_EQ(serwer.polaczen, p.polaczen);
        // One pause, however many lines went on meanwhile.
        EXPECT_EQ(zegar.przespano, std::chrono::seconds(30));
        EXPECT_EQ(losy, (std::map<std::size_t, TLos>{{1, TLos::Wyslano}, {2, TLos::Wyslano}, {3, TLos::Wyslano},
                                                      {4, TLos::Odrzucono}, {5, TLos::Wyslano}}));
        EXPECT_EQ(podsumowanie.Wyslano, 4u);
        EXPECT_EQ(podsumowanie.Odrzucono, 1u);
        EXPECT_EQ(ostatnie.back(), "pozycja 5");

        // The deferred line: its failure, the server's words, when it comes
        // again; later its number and address once more, and its fate.
        const std::string linia = Odbiorca(static_cast<int>(p.odroczony), "o2@x.pl");
        const auto pierwsza = std::find(status.begin(), status.end(), linia);
        ASSERT_LE(pierwsza + 4, status.end());
        EXPECT_EQ(pierwsza[1], "Nie udało się wysłać wiadomości poprawnie");
        EXPECT_EQ(pierwsza[2], p.zrywaneNr < 0 ? "Odpowiedź serwera: 451 later"
                                               : "Odpowiedź serwera: 421 closing");
        // A 421 is said in Polish too; a 451 is the server's own words only.
        const auto ponowna = pierwsza + (p.zrywaneNr < 0 ? 3 : 4);
        if (p.zrywaneNr >= 0) {
            EXPECT_EQ(pierwsza[3], "Serwer zamknął połączenie: 421 closing; spróbuj ponownie później");
        }
        EXPECT_EQ(ponowna->rfind("Ponowna próba za 30 s (o ", 0), 0u) << *ponowna;
        const auto druga = std::find(pierwsza + 1, status.end(), linia);
        ASSERT_NE(druga, status.end());
        EXPECT_GT(std::find(status.begin(), status.end(), Odbiorca(5, "o5@x.pl")), pierwsza);
        EXPECT_LT(std::find(status.begin(), status.end(), Odbiorca(5, "o5@x.pl")), druga);
        ASSERT_NE(druga + 1, status.end());
        EXPECT_EQ(druga[1], "Wiadomość została wysłana poprawnie");
        EXPECT_EQ(std::count(status.begin(), status.end(), "Trwa łączenie..."), p.polaczen);
    }
}

TEST_F(WysylkaNarazTest, ALineWhoseTextLeftIsInDoubtUntilItsReplyComes)
{
    // What the results file says at the moment each text leaves, on any of
    // the connections: that line in doubt, so that a kill -9 then cannot
    // lead a resumed run to send it again unasked.
    Lista(6);
    konfig.Polaczenia = 2;
    std::map<std::string, TLos> wTejChwili;
    serwer.tekstWyszedl = [&](const std::string& adres) {
        fs::path plik;
        for (const auto& wpis : fs::directory_iterator(katalog))
            if (wpis.path().extension() == ".csv")
                plik = wpis.path();
        const auto stan = TPlikWynikow::Wczytaj(plik).value_or(std::map<std::size_t, TLos>{});
        const std::size_t nr = static_cast<std::size_t>(adres[1] - '0');
        wTejChwili[adres] = stan.count(nr) ? stan.at(nr) : TLos::Pominieto;
    };
    Uruchom(true);
    EXPECT_EQ(serwer.dostarczone.size(), 6u);
    ASSERT_EQ(wTejChwili.size(), 6u);
    for (const auto& [adres, los] : wTejChwili)
        EXPECT_EQ(los, TLos::WWatpliwosci) << adres;
    EXPECT_EQ(losy.size(), 6u);
    for (const auto& [nr, los] : losy)
        EXPECT_EQ(los, TLos::Wyslano) << nr;
}

TEST_F(WysylkaNarazTest, StoppedThenResumedOnSeveralConnectionsEachRecipientOnce)
{
    Lista(20);
    konfig.Polaczenia = 3;
    TKlientPotokowy klient(serwer, true);
    TWidokRejestrujacy widok;
    TIdMessage list;
    TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
    wysylka.UstawZegar(zegar);
    serwer.tekstWyszedl = [&](const std::string&) {
        if (serwer.dostarczone.size() == 6)
            wysylka.Zatrzymaj();
    };
    wysylka.Wyslij();
    EXPECT_TRUE(wysylka.Podsumowanie().Przerwano);
    const std::size_t pierwsze = serwer.dostarczone.size();
    EXPECT_LT(pierwsze, 20u);
    EXPECT_NE(std::find(widok.status.begin(), widok.status.end(),
                        "Ponowne uruchomienie tej wysyłki wyśle wiadomość tylko do pozostałych adresatów"),
              widok.status.end());

    serwer.tekstWyszedl = nullptr;
    wysylka.Wyslij();
    const std::map<std::string, int> razy = serwer.Razy();
    EXPECT_EQ(razy.size(), 20u);
    for (const auto& [adres, ile] : razy)
        EXPECT_EQ(ile, 1) << adres;
    EXPECT_EQ(widok.Tylko({"wznowic"}), std::vector<std::string>{"wznowic " + std::to_string(pierwsze) + "/"
                                                                  + std::to_string(20 - pierwsze)});
}

TEST_F(WysylkaNarazTest, SeveralConnectionsEachRecipientOnceWhateverDropsOut)
{
    struct Przypadek {
        const char* nazwa;
        int maksPolaczen;
        int zrywaneNr;
        int polaczen;   // used at the start
    };
    for (const Przypadek& p : std::vector<Przypadek>{
             {"four connections", 100, -1, 4},
             {"the server takes two", 2, -1, 2},
             {"one of them says 421", 100, 2, 4},
         }) {
        for (bool potokowo : {true, false}) {
            SCOPED_TRACE(std::string(p.nazwa) + (potokowo ? " pipelined" : ""));
            Lista(50);
            serwer = {};
            serwer.maksPolaczen = p.maksPolaczen;
            serwer.zrywaneNr = p.zrywaneNr;
            konfig.Polaczenia = 4;
            const std::vector<std::string> status = Uruchom(potokowo);

            EXPECT_EQ(serwer.polaczen, p.polaczen);
            std::map<std::string, int> razy;
            std::map<std::string, int> nadPolaczeniem;
            for (const std::string& d : serwer.dostarczone) {
                ++razy[d.substr(d.find(':') + 1)];
                ++nadPolaczeniem[d.substr(0, d.find(':'))];
            }
            EXPECT_EQ(razy.size(), 50u);
            for (const auto& [adres, ile] : razy)
                EXPECT_EQ(ile, 1) << adres;
            EXPECT_EQ(nadPolaczeniem.size(), static_cast<std::size_t>(p.polaczen));
            // Each recipient's number and address with its fate, once.
            for (int i = 1; i <= 50; ++i) {
                const auto linia = std::find(status.begin(), status.end(),
                                             Odbiorca(i, "o" + std::to_string(i) + "@x.pl"));
                ASSERT_NE(linia, status.end()) << i;
                ASSERT_NE(linia + 1, status.end());
                EXPECT_EQ(*(linia + 1), "Wiadomość została wysłana poprawnie");
            }
            EXPECT_EQ(status.back(), "Rozłączono poprawnie");
            EXPECT_EQ(ostatnie.back(), "pozycja 50");
        }
    }
}

} // namespace
