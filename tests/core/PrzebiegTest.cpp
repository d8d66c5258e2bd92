// The scenarios of a mailing run under each way of delivering: command by
// command on one connection, pipelined, and over two connections. Whatever
// the mode, no recipient gets the message twice, and every message the
// server took is recorded as sent; each row states only what differs by mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "KlientUdawany.h"
#include "WysylkaTestowa.h"
#include "core/Komunikaty.h"
#include "core/files/ZapisPliku.h"
#include "core/results/PlikWynikow.h"
#include "core/results/StanWznowienia.h"
#include "core/run/PolitykaPonowien.h"
#include "core/run/Wysylka.h"
#include "message/IdMessage.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;

namespace {

struct TTryb {
    const char* nazwa;
    bool potokowo;
    int polaczen;
    std::size_t wToku;   // messages that may be under way behind the one whose reply comes
};

class PrzebiegTest : public ::testing::TestWithParam<TTryb> {
protected:
    void SetUp() override
    {
        konfig.Serwer = "127.0.0.1";
        konfig.OdAdres = "nadawca@example.com";
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        konfig.Polaczenia = GetParam().polaczen;
        std::ofstream plik(katalog / "lista.txt", std::ios::binary);
        for (int i = 1; i <= 6; ++i)
            plik << "o" << i << "@x.pl\r\n";
    }
    // One run of the mailing; wtedy is called as each text leaves.
    TWynikWysylki Uruchom(std::function<void(TWysylka&, const std::string&)> wtedy = {})
    {
        TKlientPotokowy klient(serwer, GetParam().potokowo);
        TIdMessage list;
        TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
        wysylka.UstawZegar(zegar);
        serwer.tekstWyszedl = [&](const std::string& adres) {
            if (wtedy)
                wtedy(wysylka, adres);
        };
        const TWynikWysylki wynik = wysylka.Wyslij();
        serwer.tekstWyszedl = nullptr;
        plik = wysylka.PlikWynikow();
        return wynik;
    }
    std::map<std::string, int> Razy() const { return serwer.Razy(); }
    // Never twice, never unrecorded: each address the server took once, and
    // recorded as sent; nothing recorded as sent that it did not take.
    void SprawdzNiezmienniki() const
    {
        const std::map<std::string, int> razy = Razy();
        const auto losy = TPlikWynikow::Wczytaj(plik).value_or(std::map<std::size_t, TLos>{});
        for (int nr = 1; nr <= 6; ++nr) {
            const std::string adres = "o" + std::to_string(nr) + "@x.pl";
            const int ile = razy.count(adres) ? razy.at(adres) : 0;
            EXPECT_LE(ile, 1) << adres;
            const bool wyslany = losy.count(nr) && losy.at(nr) == TLos::Wyslano;
            EXPECT_EQ(wyslany, ile == 1) << adres;
        }
    }

    TKatalogTymczasowy tymczasowy{"lw-przebieg"};
    fs::path katalog = tymczasowy.Sciezka();
    TStalyAdresLokalny adresLokalny;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TSerwerUdawany serwer;
    TWidokRejestrujacy widok;
    TZegarTestowy zegar;
    fs::path plik;
};

TEST_P(PrzebiegTest, KeepGoingPastARefusal)
{
    serwer.odrzucany = "o2@x.pl";
    konfig.PomijajOdrzucone = true;
    const TWynikWysylki wynik = Uruchom();
    EXPECT_EQ(wynik.Jak, TZakonczenie::Gotowa);
    EXPECT_EQ(wynik.Podsumowanie.Wyslano, 5u);
    EXPECT_EQ(wynik.Podsumowanie.Odrzucono, 1u);
    EXPECT_EQ(Razy().count("o2@x.pl"), 0u);
    SprawdzNiezmienniki();
}

TEST_P(PrzebiegTest, ARefusalEndsTheRunOnceWhatIsUnderWayIsIn)
{
    serwer.odrzucany = "o2@x.pl";
    const TWynikWysylki wynik = Uruchom();
    EXPECT_EQ(wynik.Jak, TZakonczenie::Porazka);
    EXPECT_EQ(wynik.Podsumowanie.Odrzucono, 1u);
    // Command by command nothing follows the refused line; with messages
    // under way, those already handed over finish and are recorded.
    EXPECT_EQ(wynik.Podsumowanie.Wyslano, 1u + GetParam().wToku);
    SprawdzNiezmienniki();
}

TEST_P(PrzebiegTest, A421MidRunReconnectsAndEveryoneGetsItOnce)
{
    serwer.zrywaneNr = 0;   // the run's own connection says 421 at its second message
    konfig.PomijajOdrzucone = true;
    const TWynikWysylki wynik = Uruchom();
    EXPECT_EQ(wynik.Jak, TZakonczenie::Gotowa);
    EXPECT_EQ(wynik.Podsumowanie.Wyslano, 6u);
    EXPECT_EQ(wynik.Podsumowanie.Niedostarczone(), 0u);
    EXPECT_EQ(Razy().size(), 6u);
    // A new connection for the run's own; a second one was there from the start.
    EXPECT_EQ(serwer.polaczen, GetParam().polaczen + 1);
    SprawdzNiezmienniki();
}

TEST_P(PrzebiegTest, ARefusedSenderEndsTheRunEvenWhenRefusalsArePassedOver)
{
    serwer.bezLogowania = true;
    konfig.PomijajOdrzucone = true;
    const TWynikWysylki wynik = Uruchom();
    EXPECT_EQ(wynik.Jak, TZakonczenie::Porazka);
    EXPECT_TRUE(serwer.dostarczone.empty());
    // What was under way when the first refusal came back; no line after.
    EXPECT_GE(wynik.Podsumowanie.Odrzucono, 1u);
    EXPECT_LE(wynik.Podsumowanie.Odrzucono, 1u + GetParam().wToku);
    EXPECT_NE(std::find_if(widok.status.begin(), widok.status.end(),
                           [](const std::string& l) { return l.find(Komunikat::OdmowaNadawcy) != std::string::npos; }),
              widok.status.end());
    SprawdzNiezmienniki();
}

TEST_P(PrzebiegTest, TryLaterWaitsWhileTheOtherLinesGoOn)
{
    serwer.odkladany = "o2@x.pl";
    konfig.PomijajOdrzucone = true;
    const TWynikWysylki wynik = Uruchom();
    EXPECT_EQ(wynik.Jak, TZakonczenie::Gotowa);
    EXPECT_EQ(wynik.Podsumowanie.Wyslano, 6u);
    // One pause of 30 s, after every other line had gone.
    EXPECT_EQ(zegar.przespano, std::chrono::seconds(30));
    ASSERT_FALSE(serwer.dostarczone.empty());
    const std::string& ostatni = serwer.dostarczone.back();
    EXPECT_EQ(ostatni.substr(ostatni.find(':') + 1), "o2@x.pl");
    SprawdzNiezmienniki();
}

TEST_P(PrzebiegTest, InDoubtIsNotSentAgainUnasked)
{
    serwer.niepewny = "o3@x.pl";
    konfig.PomijajOdrzucone = true;
    const TWynikWysylki pierwszy = Uruchom();
    EXPECT_EQ(pierwszy.Jak, TZakonczenie::Gotowa);
    EXPECT_EQ(pierwszy.Podsumowanie.Niepewne, 1u);
    EXPECT_EQ(pierwszy.Podsumowanie.Wyslano, 5u);
    const auto losy = TPlikWynikow::Wczytaj(plik).value_or(std::map<std::size_t, TLos>{});
    EXPECT_EQ(losy.at(3), TLos::WWatpliwosci);

    // The next start asks about it, and the answer "no" leaves it be.
    serwer.niepewny.clear();
    const TWynikWysylki drugi = Uruchom();
    EXPECT_EQ(widok.Tylko({"niepewni"}), std::vector<std::string>{"niepewni [3  (o3@x.pl)]"});
    EXPECT_EQ(drugi.Podsumowanie.Wyslano, 0u);
    EXPECT_EQ(Razy().count("o3@x.pl"), 0u);
}

TEST_P(PrzebiegTest, StoppedThenResumedEachRecipientOnce)
{
    const TWynikWysylki pierwszy = Uruchom([](TWysylka& wysylka, const std::string& adres) {
        if (adres == "o2@x.pl")
            wysylka.Zatrzymaj();
    });
    EXPECT_EQ(pierwszy.Jak, TZakonczenie::Przerwana);
    EXPECT_TRUE(pierwszy.Podsumowanie.Przerwano);
    EXPECT_LT(serwer.dostarczone.size(), 6u);
    SprawdzNiezmienniki();

    const TWynikWysylki drugi = Uruchom();
    EXPECT_EQ(drugi.Jak, TZakonczenie::Gotowa);
    EXPECT_EQ(Razy().size(), 6u);
    for (const auto& [adres, ile] : Razy())
        EXPECT_EQ(ile, 1) << adres;
}

TEST_P(PrzebiegTest, LinesWithoutAnAddressArePassedOverWithTheirRows)
{
    std::ofstream(katalog / "lista.txt", std::ios::binary)
        << "o1@x.pl\r\n\r\no3@x.pl\r\nnie adres\r\no5@x.pl\r\no6@x.pl\r\n";
    // Whether refusals end the run or not: these lines are no refusals.
    for (const bool pomijaj : {false, true}) {
        konfig.PomijajOdrzucone = pomijaj;
        serwer = {};
        UsunWyniki(katalog);
        const TWynikWysylki wynik = Uruchom();
        EXPECT_EQ(wynik.Jak, TZakonczenie::Gotowa);
        EXPECT_EQ(wynik.Podsumowanie.Wyslano, 4u);
        EXPECT_EQ(wynik.Podsumowanie.Pominieto, 2u);
        EXPECT_EQ(wynik.Podsumowanie.Niedostarczone(), 0u);
        EXPECT_EQ(Razy(), (std::map<std::string, int>{{"o1@x.pl", 1}, {"o3@x.pl", 1}, {"o5@x.pl", 1}, {"o6@x.pl", 1}}));
        const std::string wiersze = WczytajPlik(plik).value_or("");
        EXPECT_NE(wiersze.find("\r\n2,,pominięto,,Pominięto: wiersz nie zawiera adresu,"), std::string::npos) << wiersze;
        EXPECT_NE(wiersze.find("\r\n4,nie adres,pominięto,,"), std::string::npos) << wiersze;
        SprawdzNiezmienniki();
    }
}

TEST_P(PrzebiegTest, AResumeTakesPassedOverLinesAsSettled)
{
    std::ofstream(katalog / "lista.txt", std::ios::binary)
        << "o1@x.pl\r\n\r\no3@x.pl\r\nnie adres\r\no5@x.pl\r\no6@x.pl\r\n";
    const TWynikWysylki pierwszy = Uruchom([](TWysylka& wysylka, const std::string& adres) {
        if (adres == "o3@x.pl")
            wysylka.Zatrzymaj();
    });
    EXPECT_EQ(pierwszy.Jak, TZakonczenie::Przerwana);
    EXPECT_EQ(pierwszy.Podsumowanie.Pominieto, 1u);

    // Line 2 has its fate; line 4, never reached, is passed over now.
    const TWynikWysylki drugi = Uruchom();
    EXPECT_EQ(widok.Tylko({"wznowic"}), std::vector<std::string>{"wznowic 2/3"});
    EXPECT_EQ(drugi.Jak, TZakonczenie::Gotowa);
    EXPECT_EQ(drugi.Podsumowanie.Wyslano, 2u);
    EXPECT_EQ(drugi.Podsumowanie.Pominieto, 1u);
    const std::string wiersze = WczytajPlik(plik).value_or("");
    EXPECT_EQ(wiersze.find("\r\n2,"), wiersze.rfind("\r\n2,")) << wiersze;
    EXPECT_EQ(Razy(), (std::map<std::string, int>{{"o1@x.pl", 1}, {"o3@x.pl", 1}, {"o5@x.pl", 1}, {"o6@x.pl", 1}}));
}

TEST_P(PrzebiegTest, ARunThatEndedWithDeferredLinesIsFinishedNotInterrupted)
{
    konfig.PomijajOdrzucone = true;
    serwer.odkladany = "o2@x.pl";
    serwer.odkladanyRazy = 100;   // at every try
    for (const bool wznowiona : {false, true}) {
        SCOPED_TRACE(wznowiona ? "left deferred by the resume that finished the run" : "left deferred by its run");
        UsunWyniki(katalog);
        serwer.proby.clear();
        widok.zdarzenia.clear();
        if (wznowiona) {
            // Stopped while o2 waits for its next try.
            EXPECT_EQ(Uruchom([](TWysylka& wysylka, const std::string& adres) {
                          if (adres == "o4@x.pl")
                              wysylka.Zatrzymaj();
                      }).Jak,
                      TZakonczenie::Przerwana);
        }
        const TWynikWysylki wynik = Uruchom();
        EXPECT_EQ(wynik.Jak, TZakonczenie::Gotowa);
        EXPECT_EQ(wynik.Podsumowanie.Odroczono, 1u);
        EXPECT_GE(serwer.proby["o2@x.pl"], TPolitykaPonowien::MaksProb);
        EXPECT_EQ(widok.Tylko({"wznowic"}).size(), wznowiona ? 1u : 0u);

        // The next start finds it finished: it asks so, and nothing goes
        // without the answer.
        serwer.dostarczone.clear();
        EXPECT_EQ(Uruchom().Jak, TZakonczenie::Anulowana);
        EXPECT_TRUE(serwer.dostarczone.empty());
        EXPECT_EQ(widok.Tylko({"ukonczona"}).size(), 1u);
        EXPECT_EQ(widok.Tylko({"wznowic"}).size(), wznowiona ? 1u : 0u);
    }
}

// Where a stopped run and its resume say their rows are: the same file, by
// its whole path, in the program's text whatever the directory is called.
TEST_P(PrzebiegTest, TheResultsFileIsNamedAlikeBeforeAndAfterAResume)
{
    widok.temat = "Zażółć gęślą jaźń";
    serwer.odrzucany = "o5@x.pl";
    konfig.PomijajOdrzucone = true;
    const fs::path glowny = katalog;
    const struct {
        const char* katalog;   // as the system holds it
        const char* pokazany;
    } przypadki[] = {
        {"Wyniki – łódź z odstępem", "Wyniki – łódź z odstępem"},
        {"W\xB3\xF3" "d\x9F z odst\xEApem", "Włódź z odstępem"},   // named in Windows-1250
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.pokazany);
        katalog = glowny / p.katalog;
        fs::create_directory(katalog);
        serwer = {};
        serwer.odrzucany = "o5@x.pl";
        const auto Linia = [this] {
            for (const std::string& l : widok.status)
                if (l.rfind(Komunikat::PlikWynikow, 0) == 0)
                    return l;
            return std::string("(none)");
        };
        EXPECT_EQ(Uruchom([](TWysylka& wysylka, const std::string& adres) {
                      if (adres == "o2@x.pl")
                          wysylka.Zatrzymaj();
                  }).Jak,
                  TZakonczenie::Przerwana);
        const std::string pierwsza = Linia();
        EXPECT_EQ(pierwsza, Komunikat::PlikWynikow + (glowny / p.pokazany / plik.filename()).string());
        EXPECT_NE(pierwsza.find("Zażółć gęślą jaźń"), std::string::npos);

        EXPECT_EQ(Uruchom().Jak, TZakonczenie::Gotowa);
        EXPECT_EQ(widok.Tylko({"wznowic"}).size(), 1u);
        EXPECT_EQ(Linia(), pierwsza);
        widok.zdarzenia.clear();
    }
}

// A results file as the program has always written it (one row a try, the
// last one a line's fate): the run takes up what it still owes.
TEST_P(PrzebiegTest, ResumesFromAnEarlierVersionsResultsFile)
{
    const std::string lista = "o1@x.pl\r\no2@x.pl\r\no3@x.pl\r\no4@x.pl\r\no5@x.pl\r\no6@x.pl\r\n";
    const std::string odcisk = OdciskWysylki(konfig.OdAdres, widok.temat, widok.tresc, dolacz, konfig.NazwaPliku, lista);
    const fs::path stary = katalog / NazwaPlikuWynikow(widok.temat, 1700000000, odcisk);
    std::ofstream(stary, std::ios::binary) << "nr,wiersz,wynik,kod,odpowiedz,czas\r\n"
                                              "1,o1@x.pl,wys\xC5\x82" "ano,,,2023-11-14T22:13:20\r\n"
                                              "2,o2@x.pl,odroczono,451,later,2023-11-14T22:13:21\r\n"
                                              "2,o2@x.pl,wys\xC5\x82" "ano,,,2023-11-14T22:13:51\r\n"
                                              "3,o3@x.pl,odrzucono,550,no,2023-11-14T22:13:52\r\n";
    const TWynikWysylki wynik = Uruchom();
    EXPECT_EQ(widok.Tylko({"wznowic"}), std::vector<std::string>{"wznowic 2/3"});
    EXPECT_EQ(wynik.Podsumowanie.Wyslano, 3u);
    EXPECT_EQ(Razy(), (std::map<std::string, int>{{"o4@x.pl", 1}, {"o5@x.pl", 1}, {"o6@x.pl", 1}}));
    EXPECT_EQ(plik, stary);
}

INSTANTIATE_TEST_SUITE_P(Tryby, PrzebiegTest,
                         ::testing::Values(TTryb{"CommandByCommand", false, 1, 0}, TTryb{"Pipelined", true, 1, 1},
                                           TTryb{"TwoConnections", true, 2, 2}),
                         [](const ::testing::TestParamInfo<TTryb>& info) { return std::string(info.param.nazwa); });

} // namespace
