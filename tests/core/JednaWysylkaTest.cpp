// A mailing runs once at a time, a finished one is not started again
// silently, and nothing is sent without its row in the results file.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "KlientUdawany.h"
#include "WysylkaTestowa.h"
#include "core/files/ZapisPliku.h"
#include "core/results/BlokadaWysylki.h"
#include "core/results/PlikWynikow.h"
#include "core/results/StanWznowienia.h"
#include "core/run/Wysylka.h"
#include "message/IdMessage.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;

namespace {

// A recording view that also answers the question about a finished mailing. It logs "ukonczona ?"
// when no date comes with the question and "ukonczona data" when one does, and returns whatever
// the test put in ukonczona.
class TWidokOdpowiadajacy : public TWidokRejestrujacy {
public:
    // Defaults to Anuluj, so a test that never sets it declines to send a finished mailing again.
    TWznowienie ukonczona = TWznowienie::Anuluj;
    TWznowienie ZapytajOUkonczonej(const std::string& kiedy) override
    {
        zdarzenia.push_back("ukonczona " + std::string(kiedy.empty() ? "?" : "data"));
        return ukonczona;
    }
};

class JednaWysylkaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        konfig.Serwer = "127.0.0.1";
        konfig.OdAdres = "nadawca@example.com";
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        // The list is written in binary so its CRLF endings stay. Odcisk passes these same bytes,
        // so changing one without the other makes the fingerprint describe a different mailing.
        std::ofstream(katalog / "lista.txt", std::ios::binary) << "o1@x.pl\r\no2@x.pl\r\no3@x.pl\r\n";
    }
    // Each call builds a fresh command-by-command client and run. Anything carried from one run to
    // the next lives only in the directory, the server, the view and the clock. The hook is set
    // for this run only, and the results file path is kept for the test to read.
    TWynikWysylki Uruchom(std::function<void(const std::string&)> wtedy = {})
    {
        TKlientPotokowy klient(serwer, false);
        TIdMessage list;
        TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
        wysylka.UstawZegar(zegar);
        serwer.tekstWyszedl = wtedy;
        const TWynikWysylki wynik = wysylka.Wyslij();
        serwer.tekstWyszedl = nullptr;
        plik = wysylka.PlikWynikow();
        return wynik;
    }
    std::string Odcisk() const
    {
        return OdciskWysylki(konfig.OdAdres, widok.temat, widok.tresc, dolacz, konfig.NazwaPliku,
                             "o1@x.pl\r\no2@x.pl\r\no3@x.pl\r\n");
    }

    TKatalogTymczasowy tymczasowy{"lw-jedna"};
    fs::path katalog = tymczasowy.Sciezka();
    TStalyAdresLokalny adresLokalny;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TSerwerUdawany serwer;
    TWidokOdpowiadajacy widok;
    TZegarTestowy zegar;
    fs::path plik;
};

TEST_F(JednaWysylkaTest, AnotherRunOfTheSameMailingIsRefused)
{
    // What another process holding the mailing's lock looks like from here.
    TBlokadaWysylki inna;
    // Taking the lock with the same directory and fingerprint makes the run find its mailing
    // already in progress.
    ASSERT_EQ(inna.Wez(katalog, Odcisk()), TBlokadaWysylki::TStan::Wzieta);
    const TWynikWysylki wynik = Uruchom();
    EXPECT_EQ(wynik.Jak, TZakonczenie::Sprawdzenie);
    EXPECT_TRUE(serwer.dostarczone.empty());
    EXPECT_EQ(serwer.polaczen, 0);
    EXPECT_EQ(widok.Tylko({"blad"}).size(), 1u);
    EXPECT_NE(widok.Tylko({"blad"})[0].find("trwa ju"), std::string::npos);

    // Once it is let go, the mailing runs; a different mailing never waited.
    inna.Zwolnij();
    // After release the same mailing goes through, delivering all three addresses.
    EXPECT_EQ(Uruchom().Jak, TZakonczenie::Gotowa);
    EXPECT_EQ(serwer.dostarczone.size(), 3u);
}

TEST_F(JednaWysylkaTest, AFinishedMailingWithoutItsEndRowIsNotSentAgainUnasked)
{
    struct Przypadek {
        const char* nazwa;
        bool bezKonca;       // killed after the last message: no end row
        TWidokWysylki::TWznowienie odpowiedz;
        std::size_t wyslanoPotem;
        TZakonczenie jak;
    };
    // Traced: with its end row the second run is a new mailing and sends 3 without asking. Without
    // it the view is asked once: Anuluj sends 0 and ends Anulowana, while Wszyscy sends all 3.
    for (const Przypadek& p : std::vector<Przypadek>{
             {"ended normally: a new mailing", false, TWidokWysylki::TWznowienie::Anuluj, 3, TZakonczenie::Gotowa},
             {"killed during QUIT: nothing", true, TWidokWysylki::TWznowienie::Anuluj, 0, TZakonczenie::Anulowana},
             {"killed during QUIT, sent again on request", true, TWidokWysylki::TWznowienie::Wszyscy, 3,
              TZakonczenie::Gotowa},
         }) {
        SCOPED_TRACE(p.nazwa);
        // Results, server and events are reset so each case counts from zero.
        UsunWyniki(katalog);
        serwer = {};
        widok.zdarzenia.clear();
        ASSERT_EQ(Uruchom().Jak, TZakonczenie::Gotowa);
        std::string bajty = WczytajPlik(plik).value();
        ASSERT_NE(bajty.find("\r\n,,start,"), std::string::npos);
        const std::size_t koniec = bajty.rfind(",,koniec,");
        ASSERT_NE(koniec, std::string::npos);
        if (p.bezKonca) {
            // Cutting at the last ",,koniec," leaves the file as a run killed after its last
            // message but before its end row.
            ASSERT_TRUE(ZapiszPlikAtomowo(plik, bajty.substr(0, koniec), 0600));
        }

        zegar.teraz += std::chrono::hours(24);   // a run of its own, in a file of its own
        serwer.dostarczone.clear();
        widok.ukonczona = p.odpowiedz;
        EXPECT_EQ(Uruchom().Jak, p.jak);
        EXPECT_EQ(serwer.dostarczone.size(), p.wyslanoPotem);
        EXPECT_EQ(widok.Tylko({"ukonczona"}).size(), p.bezKonca ? 1u : 0u);
        // No resume question comes up, because the mailing counts as finished, not interrupted.
        EXPECT_TRUE(widok.Tylko({"wznowic"}).empty());
    }
}

TEST_F(JednaWysylkaTest, NoSendWithoutARecord)
{
    // Where the results file should be made there is a directory: it
    // cannot be written, whoever runs the test.
    const std::string nazwa = NazwaPlikuWynikow(widok.temat, zegar.Kalendarz(), Odcisk());
    // A directory under the results file's name makes opening it fail, so the run stops before any
    // connection.
    fs::create_directory(katalog / nazwa);
    const TWynikWysylki wynik = Uruchom();
    EXPECT_EQ(wynik.Jak, TZakonczenie::Blad);
    EXPECT_EQ(serwer.polaczen, 0);
    EXPECT_TRUE(serwer.dostarczone.empty());
    EXPECT_EQ(widok.status, (std::vector<std::string>{"Nie udało się zapisać pliku z wynikami: " + nazwa,
                                                      "Nie można zapisać pliku wyników " + nazwa +
                                                          ": Is a directory"}));
}

TEST_F(JednaWysylkaTest, ARowThatCannotBeWrittenStopsTheRun)
{
    // The disk fills up while the second message is on its way: its row,
    // and anything after it, cannot be written.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit stary{};
    ::getrlimit(RLIMIT_FSIZE, &stary);
    // When o2's text leaves, the soft file-size limit drops to the current size of the .csv. Rows
    // already there stay, but o2's row and any later one cannot be written. The hard limit is kept
    // so the old limit can be restored afterwards.
    const TWynikWysylki wynik = Uruchom([&](const std::string& adres) {
        if (adres != "o2@x.pl")
            return;
        rlimit pelny{0, stary.rlim_max};
        for (const auto& wpis : fs::directory_iterator(katalog))
            if (wpis.path().extension() == ".csv")
                pelny.rlim_cur = static_cast<rlim_t>(fs::file_size(wpis.path()));
        ::setrlimit(RLIMIT_FSIZE, &pelny);
    });
    ::setrlimit(RLIMIT_FSIZE, &stary);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(wynik.Jak, TZakonczenie::Blad);
    // The message in flight went; nothing after it did.
    EXPECT_EQ(serwer.dostarczone.size(), 2u);
    const auto linia = std::find_if(widok.status.begin(), widok.status.end(), [](const std::string& l) {
        return l.rfind("Nie można zapisać pliku wyników ", 0) == 0;
    });
    ASSERT_NE(linia, widok.status.end());
    EXPECT_NE(linia->find("File too large"), std::string::npos) << *linia;
    // Even after the failed write the connection is closed properly.
    EXPECT_EQ(widok.status.back(), "Rozłączono poprawnie");
}

TEST_F(JednaWysylkaTest, ABrokenRowIsNamedAndItsLineIsInDoubt)
{
    // Named with an earlier time and the same fingerprint, the file is taken as an earlier run of
    // this mailing.
    const fs::path stary = katalog / NazwaPlikuWynikow(widok.temat, 1700000000, Odcisk());
    std::ofstream(stary, std::ios::binary) << "nr,wiersz,wynik,kod,odpowiedz,czas\r\n"
                                              "1,o1@x.pl,wys\xC5\x82" "ano,250,ok,2023-11-14T22:13:20\r\n"
                                              "2,o2@x.pl,wys\xC5\x82" "a\"no,250,ok,2023-11-14T22:13:21\r\n";
    Uruchom();
    EXPECT_NE(std::find(widok.status.begin(), widok.status.end(),
                        "Nie odczytano wierszy pliku wyników (numery wierszy pliku): 3; ich adresatów "
                        "uznano za niepewnych"),
              widok.status.end());
    // o2 is only reported as in doubt and o1 is not resent, so o3 alone goes out, on connection 0.
    EXPECT_EQ(widok.Tylko({"niepewni"}), std::vector<std::string>{"niepewni [2  (o2@x.pl)]"});
    // Not sent again unasked: only the line never reached.
    EXPECT_EQ(serwer.dostarczone, std::vector<std::string>{"0:o3@x.pl"});
}

} // namespace
