// Reading a results file back, as a resumed run does: the last fate of
// each line, whatever a kill, a crash or a hand left in the file.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/results/CzytnikWynikow.h"
#include "core/results/PlikWynikow.h"
#include "core/results/StanWznowienia.h"
#include "support/KatalogTymczasowy.h"

namespace {

const std::string Naglowek = "nr,wiersz,wynik,kod,odpowiedz,czas\r\n";

TEST(PlikWynikow, TheLastFateOfEachLineWhateverAKillLeftAtTheEnd)
{
    struct Przypadek {
        const char* nazwa;
        std::string wiersze;                  // after the header
        std::map<std::size_t, TLos> losy;
    };
    const std::string wyslano = "wys\xC5\x82" "ano";
    for (const Przypadek& p : std::vector<Przypadek>{
             {"whole rows", "1,a@x.pl," + wyslano + ",,,t\r\n2,b@x.pl,odrzucono,550,\"no, such\",t\r\n",
              {{1, TLos::Wyslano}, {2, TLos::Odrzucono}}},
             {"in doubt, then its verdict", "1,a@x.pl,w toku,,,t\r\n1,a@x.pl," + wyslano + ",,,t\r\n2,b@x.pl,w toku,,,t\r\n",
              {{1, TLos::Wyslano}, {2, TLos::WWatpliwosci}}},
             {"a row cut short", "1,a@x.pl," + wyslano + ",,,t\r\n2,b@x.pl,w toku,,,t\r\n2,b@x.pl,odrzucono",
              {{1, TLos::Wyslano}, {2, TLos::WWatpliwosci}}},
             {"cut inside a quoted reply", "1,a@x.pl,w toku,,,t\r\n1,a@x.pl,odroczono,451,\"line one\r\nline",
              {{1, TLos::WWatpliwosci}}},
             {"a quoted line break kept whole", "1,\"Jan\r\nKowalski\",odrzucono,550,\"a\r\nb\",t\r\n",
              {{1, TLos::Odrzucono}}},
             {"not a row of ours", "x,a@x.pl,odrzucono,,,t\r\n,,,\r\n", {}},
         }) {
        SCOPED_TRACE(p.nazwa);
        TKatalogTymczasowy katalog("lw-wyniki");
        const std::filesystem::path plik = katalog.Sciezka() / "Wyniki.csv";
        std::ofstream(plik, std::ios::binary) << Naglowek + p.wiersze;
        const auto losy = TPlikWynikow::Wczytaj(plik);
        ASSERT_TRUE(losy);
        EXPECT_EQ(*losy, p.losy);
    }
}

// A broken row costs its own line only: that line is in doubt when the row's
// number can be read, the row is named by the file line it starts on, and
// every row as the program writes them counts, before it, after it, and
// appended by a later run once the file is taken up again.
TEST(PlikWynikow, ABrokenRowCostsOnlyItsOwnLine)
{
    const std::string wyslano = "wys\xC5\x82" "ano";
    const auto Wiersz = [&](int nr, const std::string& los) {
        return std::to_string(nr) + ",a" + std::to_string(nr) + "@x.pl," + los + ",250,ok,2026-12-13T14:35:07\r\n";
    };
    constexpr TLos W = TLos::Wyslano;
    constexpr TLos N = TLos::WWatpliwosci;
    struct Przypadek {
        const char* nazwa;
        std::string wiersze;                  // after the header (file line 1)
        std::map<std::size_t, TLos> losy;     // line 9 is the row appended afterwards
        std::vector<std::size_t> zepsute;     // file lines
        std::size_t liczba = 0;               // all broken rows, when more than are listed
    };
    std::string smieci;
    std::vector<std::size_t> smieciWiersze;
    for (std::size_t i = 0; i < 150; ++i)
        smieci += "###\r\n";
    for (std::size_t i = 2; i < 2 + TStanWznowienia::NajwiecejZepsutych; ++i)
        smieciWiersze.push_back(i);
    for (const Przypadek& p : std::vector<Przypadek>{
             {"a stray quote opening a value", "1,\"a@x.pl," + wyslano + ",250,ok,t\r\n" + Wiersz(2, wyslano),
              {{1, N}, {2, W}, {9, W}}, {2}},
             {"a stray quote inside a plain value", "1,a\"@x.pl," + wyslano + ",250,ok,t\r\n" + Wiersz(2, wyslano),
              {{1, N}, {2, W}, {9, W}}, {2}},
             {"a stray quote closed by chance lines later", "1,\"a\r\n" + Wiersz(2, wyslano) + "\",odrzucono,550,x,t\r\n",
              {{1, N}, {2, W}, {9, W}}, {2, 4}},
             {"a torn last row", Wiersz(1, wyslano) + "2,a2@x.pl,wys\xC5", {{1, W}, {2, N}, {9, W}}, {3}},
             {"torn inside a quoted reply", Wiersz(1, "w toku") + "1,a1@x.pl,odroczono,451,\"line one\r\nline",
              {{1, N}, {9, W}}, {3, 4}},
             {"NUL bytes inside a row", "1,a1@x.pl,wys" + std::string(3, '\0') + "ano,250,ok,t\r\n" + Wiersz(2, wyslano),
              {{1, N}, {2, W}, {9, W}}, {2}},
             {"NUL bytes where a crash lost the end", Wiersz(1, wyslano) + std::string(200, '\0'),
              {{1, W}, {9, W}}, {3}},
             {"a garbage line", Wiersz(1, wyslano) + "\x01\xFF garbage, \"\r\n" + Wiersz(2, "odrzucono"),
              {{1, W}, {2, TLos::Odrzucono}, {9, W}}, {3}},
             {"not as the program writes them",
              Wiersz(1, "zrobione") + "2,a2@x.pl," + wyslano + "\r\n" + "3,a3@x.pl," + wyslano + ",250,ok,t,x\r\n"
                  + "4,a4@x.pl,odrzucono,5x0,no,t\r\n",
              {{1, N}, {2, N}, {3, N}, {4, N}, {9, W}}, {2, 3, 4, 5}},
             {"a row longer than any the program writes",
              "1," + std::string(TCzytnikWynikow::NajdluzszyWiersz, 'a') + "," + wyslano + ",250,ok,t\r\n" + Wiersz(2, wyslano),
              {{1, N}, {2, W}, {9, W}}, {2}},
             {"a line the recipients file does not have", Wiersz(12, wyslano) + Wiersz(2, wyslano),
              {{2, W}, {9, W}}, {2}},
             {"after a row with quoted line breaks", "1,\"Jan\r\nKowalski\",odrzucono,550,\"a\r\nb\",t\r\n###\r\n",
              {{1, TLos::Odrzucono}, {9, W}}, {5}},
             {"more broken rows than are listed", smieci + Wiersz(2, wyslano), {{2, W}, {9, W}}, smieciWiersze, 150},
         }) {
        SCOPED_TRACE(p.nazwa);
        TKatalogTymczasowy katalog("lw-wyniki");
        const std::string odcisk = "0123456789abcdef";
        const std::filesystem::path plik = katalog.Sciezka() / ("Wyniki 2026-12-13 14-35-07 [" + odcisk + "].csv");
        std::ofstream(plik, std::ios::binary) << Naglowek + p.wiersze;
        {
            TPlikWynikow wyniki(ZegarSystemowy());
            ASSERT_TRUE(wyniki.Otworz(plik));
            wyniki.Dopisz(9, "a9@x.pl", {TLos::Wyslano, 250, "ok", false});
        }
        const auto stan = ZnajdzNiedokonczona(katalog.Sciezka(), odcisk, {1, 2, 3, 4, 5, 6, 7, 8, 9});
        ASSERT_TRUE(stan);
        EXPECT_EQ((std::map<std::size_t, TLos>(stan->Losy.begin(), stan->Losy.end())), p.losy);
        EXPECT_EQ(stan->ZepsuteWiersze, p.zepsute);
        EXPECT_EQ(stan->LiczbaZepsutych, p.liczba ? p.liczba : p.zepsute.size());
        std::vector<std::size_t> niepewne;
        for (const auto& [nr, los] : p.losy)
            if (los == N)
                niepewne.push_back(nr);
        EXPECT_EQ(stan->Niepewne, niepewne);
    }
}

// What the next start of the same mailing makes of its newest file: nothing
// owed, a finished mailing (asked before it is sent again), or a stopped run
// whose rest it offers to send.
TEST(PlikWynikow, AFinishedRunIsToldFromAStoppedOne)
{
    enum class Stan { Nic, Ukonczona, Przerwana };
    const std::string wyslano = "wys\xC5\x82" "ano";
    const auto Wiersz = [](int nr, const std::string& los) {
        return std::to_string(nr) + ",o" + std::to_string(nr) + "@x.pl," + los + ",,,2026-12-13T14:35:07\r\n";
    };
    const std::string start = ",,start,,,2026-12-13T14:35:00\r\n";
    const std::string koniec = ",,koniec,,,2026-12-13T14:45:00\r\n";
    struct Przypadek {
        const char* nazwa;
        std::string wiersze;   // after the header
        Stan stan;
        std::size_t pozostalo = 0;
    };
    for (const Przypadek& p : std::vector<Przypadek>{
             {"everyone got it, end row", start + Wiersz(1, wyslano) + Wiersz(2, wyslano) + Wiersz(3, wyslano) + koniec,
              Stan::Nic},
             {"deferred, then sent when tried later", start + Wiersz(1, wyslano) + Wiersz(2, "odroczono")
                  + Wiersz(3, wyslano) + Wiersz(2, wyslano) + koniec, Stan::Nic},
             {"still deferred when its run reached the end row", start + Wiersz(1, wyslano) + Wiersz(2, "odroczono")
                  + Wiersz(3, "pomini\xC4\x99to") + koniec, Stan::Ukonczona},
             {"killed during the goodbye", start + Wiersz(1, wyslano) + Wiersz(2, "odrzucono") + Wiersz(3, wyslano),
              Stan::Ukonczona},
             {"stopped while a line waited for its next try", start + Wiersz(1, wyslano) + Wiersz(2, "odroczono")
                  + Wiersz(3, wyslano), Stan::Przerwana, 1},
             {"stopped before the last line", start + Wiersz(1, wyslano) + Wiersz(2, "odroczono"), Stan::Przerwana, 2},
             {"in doubt at the end row: asked about", start + Wiersz(1, wyslano) + Wiersz(2, "odroczono")
                  + Wiersz(3, "w toku") + koniec, Stan::Przerwana, 2},
         }) {
        SCOPED_TRACE(p.nazwa);
        TKatalogTymczasowy katalog("lw-stan");
        std::ofstream(katalog.Sciezka() / "Wyniki 2026-12-13 14-35-00 T [0123456789abcdef].csv", std::ios::binary)
            << Naglowek + p.wiersze;
        const std::optional<TStanWznowienia> stan = ZnajdzNiedokonczona(katalog.Sciezka(), "0123456789abcdef", {1, 2, 3});
        ASSERT_EQ(stan.has_value(), p.stan != Stan::Nic);
        if (!stan)
            continue;
        EXPECT_EQ(stan->Ukonczona, p.stan == Stan::Ukonczona);
        if (p.stan == Stan::Przerwana) {
            EXPECT_EQ(stan->Pozostalo, p.pozostalo);
        }
    }
}

TEST(PlikWynikow, AMailingKeepsTheFingerprintItHadWhenTheProgramHeldWindows1250)
{
    // The digits the program gave this mailing before its text was UTF-8
    // (the subject's "✓" was "?" then and is "?" to the fingerprint now):
    // a resume still finds the results files named by them.
    TDolaczData dolacz;
    dolacz.DolaczajZalacznik = true;
    dolacz.Sciezka = "/nonexistent/załącznik.txt";
    EXPECT_EQ(OdciskWysylki("biuro@example.com", "Zebranie w środę – „pilne” ✓", "Dzień dobry,\r\nŁucja Żak\r\n",
                            dolacz, "/tmp/adresaci-łódź.txt", "a@example.com\r\n"),
              "cb885ecdc1e3fd20");
}

} // namespace