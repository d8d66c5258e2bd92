// Reading RFC 4180 records: quoting, separators, line breaks and the line
// each record starts on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/Csv.h"

namespace {

using Pola = std::vector<std::string>;

TEST(CsvTest, Records)
{
    struct Przypadek { std::string tekst; char sep; std::vector<Pola> rekordy; std::vector<std::size_t> linie; };
    const Przypadek przypadki[] = {
        {"a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"a;b\nc;d", ';', {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"a,b\rc,d\r", ',', {{"a", "b"}, {"c", "d"}}, {1, 2}},
        // Quotes: the separator, a doubled quote, line breaks kept as written.
        {"\"Kowalski, Jan\",\"He said \"\"hi\"\"\"\r\nx,y", ',',
         {{"Kowalski, Jan", "He said \"hi\""}, {"x", "y"}}, {1, 2}},
        {"\"ul. Polna 1\r\n00-001 Warszawa\",b\n\"l1\nl2\rl3\",c\nz,z", ',',
         {{"ul. Polna 1\r\n00-001 Warszawa", "b"}, {"l1\nl2\rl3", "c"}, {"z", "z"}}, {1, 3, 6}},
        // The other separator is plain text; empty fields at either end.
        {"a,b;c\n;x;\n", ';', {{"a,b", "c"}, {"", "x", ""}}, {1, 2}},
        // Text after a closing quote stays; an empty line is one empty field.
        {"\"a\"b,c\n\n\"\"", ',', {{"ab", "c"}, {""}, {""}}, {1, 2, 3}},
        {"", ',', {}, {}},
    };
    for (const auto& p : przypadki) {
        TTabelaCsv t = CzytajCsv(p.tekst, p.sep);
        ASSERT_EQ(t.Rekordy.size(), p.rekordy.size()) << p.tekst;
        for (std::size_t i = 0; i < p.rekordy.size(); ++i) {
            EXPECT_EQ(t.Rekordy[i].Pola, p.rekordy[i]) << p.tekst;
            EXPECT_EQ(t.Rekordy[i].Linia, p.linie[i]) << p.tekst;
        }
        EXPECT_EQ(t.OtwartyCudzyslow, 0u) << p.tekst;
    }
}

TEST(CsvTest, QuoteLeftOpenRunsToTheEnd)
{
    TTabelaCsv t = CzytajCsv("a,b\nc,\"d\ne,f\n", ',');
    ASSERT_EQ(t.Rekordy.size(), 2u);
    EXPECT_EQ(t.Rekordy[1].Pola, (Pola{"c", "d\ne,f\n"}));
    EXPECT_EQ(t.OtwartyCudzyslow, 2u);
}

TEST(CsvTest, SeparatorOfTheHeaderRow)
{
    EXPECT_EQ(WykryjSeparator("imie;email\na,b,c,d"), ';');
    EXPECT_EQ(WykryjSeparator("imie,email\n;;;"), ',');
    EXPECT_EQ(WykryjSeparator("\"a;b;c\",email"), ',');
    EXPECT_EQ(WykryjSeparator("email"), ',');
}

} // namespace
