// Reading a results file back, as a resumed run does: the last fate of
// each line, whatever a kill left at the end of the file.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "core/results/PlikWynikow.h"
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

} // namespace
