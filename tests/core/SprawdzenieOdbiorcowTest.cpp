// The look at a recipients list before a run: blank lines, lines without a
// valid address, addresses that come more than once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/recipients/Odbiorcy.h"
#include "core/recipients/SprawdzenieOdbiorcow.h"

namespace {

using Linie = std::vector<std::size_t>;

// Ten lines with CRLF endings. The valid lines are 1, 3, 6, 8, 9 and 10, so six entries count,
// even though they name only three distinct recipients.
TEST(SprawdzenieOdbiorcowTest, BlanksBadLinesAndRepeatsOfAPlainList)
{
    const std::string plik = "a@example.com\r\n"                 // 1
                             "\r\n"                               // 2 blank
                             "Jan Kowalski <jan@example.com>\r\n" // 3
                             "   \r\n"                            // 4 blank
                             "nie adres\r\n"                      // 5 bad
                             "A@Example.COM\r\n"                  // 6 repeats 1
                             "jan@\r\n"                           // 7 bad
                             "x@example.com, a@example.com\r\n"   // 8 two addresses: its own recipient
                             "\"Jan\" <JAN@example.com>\r\n"      // 9 repeats 3
                             "a@example.com\r\n";                 // 10 repeats 1
    const TSprawdzenieOdbiorcow w = SprawdzOdbiorcow(TOdbiorcy::ZPliku(plik));
    EXPECT_EQ(w.Odbiorcow, 6u);
    EXPECT_EQ(w.PusteLinie, (Linie{2, 4}));
    EXPECT_EQ(w.BledneLinie, (Linie{5, 7}));
    ASSERT_EQ(w.Powtorzenia.size(), 2u);
    EXPECT_EQ(w.Powtorzenia[0].Adres, "a@example.com");
    // Repeats compare by key, so the case of the address and any display name around it do not
    // matter. Each group lists every line, its first one included.
    EXPECT_EQ(w.Powtorzenia[0].Linie, (Linie{1, 6, 10}));
    EXPECT_EQ(w.Powtorzenia[1].Linie, (Linie{3, 9}));
    // Nadmiarowych counts the lines beyond each group's first: (3 - 1) + (2 - 1) = 3.
    EXPECT_EQ(w.Nadmiarowych(), 3u);
    EXPECT_FALSE(w.BezUwag());
    // The recipients the preview steps through and the check counts: each
    // address on its first line; the lines every run passes over.
    EXPECT_EQ(w.Adresaci, (Linie{0, 2, 7}));
    // Blank and bad lines together give 2 + 2 = 4. Repeated lines are not counted here.
    EXPECT_EQ(w.Pominietych(), 4u);
    EXPECT_EQ(OpisLiczbyOdbiorcow(w), "Odbiorców w pliku: 3, pominięte wiersze: 4");
}

TEST(SprawdzenieOdbiorcowTest, WhatCountsAsAValidAddress)
{
    using R = TOcenaWpisu::TRodzaj;
    const struct {
        const char* wpis;
        const char* klucz;
        R rodzaj;
    } przypadki[] = {
        {"a@example.com", "a@example.com", R::Dobry},
        {"Łucja Żak <Lucja@Example.com>", "lucja@example.com", R::Dobry},
        {"a@example.com; B@example.com", "a@example.com,b@example.com", R::Dobry},
        {"", "", R::Pusty},
        {" \t ", "", R::Pusty},
        {"postmaster", "", R::Bledny},
        {"@example.com", "", R::Bledny},
        {"a@example..com", "", R::Bledny},
        {"a@.example.com", "", R::Bledny},
        {"jan kowalski@@example", "", R::Bledny},
    };
    for (const auto& p : przypadki) {
        // The key lowercases the address, drops the display name and joins several addresses with
        // commas. Blank and invalid entries both get an empty key.
        EXPECT_EQ(KluczOdbiorcy(p.wpis), p.klucz) << p.wpis;
        const TOcenaWpisu ocena = OcenWpis(p.wpis);
        EXPECT_EQ(ocena.Rodzaj, p.rodzaj) << p.wpis;
        // Only an invalid entry carries a reason; good and blank ones have none.
        EXPECT_EQ(ocena.Powod.empty(), p.rodzaj != R::Bledny) << p.wpis;
    }
}

TEST(SprawdzenieOdbiorcowTest, CleanListAndShortLineLists)
{
    // Line feeds alone also end lines.
    const TSprawdzenieOdbiorcow w = SprawdzOdbiorcow(TOdbiorcy::ZPliku("a@example.com\nb@example.com\n"));
    EXPECT_EQ(w.Odbiorcow, 2u);
    EXPECT_TRUE(w.BezUwag());
    EXPECT_EQ(OpisLiczbyOdbiorcow(w), "Odbiorców w pliku: 2");
    EXPECT_EQ(ListaLinii({3, 7, 12}), "3, 7, 12");
    // With a limit of three, the fourth number is replaced by "...".
    EXPECT_EQ(ListaLinii({1, 2, 3, 4}, 3), "1, 2, 3, ...");
    EXPECT_EQ(ListaLinii({}), "");
}

} // namespace
