// How a text file's bytes become an editor's text when a body or a signature
// is loaded.

#include <gtest/gtest.h>

#include <string>

#include "core/files/Linie.h"

namespace {

TEST(TekstZPliku, EveryLineBreakBecomesCrLfAndZeroEndsTheText)
{
    struct Przypadek {
        const char* nazwa;
        std::string wejscie;
        std::string wynik;
    };
    const Przypadek przypadki[] = {
        {"LF", "a\nb\n", "a\r\nb\r\n"},
        {"CR", "a\rb", "a\r\nb"},
        {"CR LF stays", "a\r\nb", "a\r\nb"},
        {"LF CR is one break", "a\n\rb", "a\r\nb"},
        {"CR LF CR", "a\r\n\rb", "a\r\n\r\nb"},
        {"LF LF", "a\n\nb", "a\r\n\r\nb"},
        {"zero ends the text", std::string("a\nb\0c\n", 6), "a\r\nb"},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(TekstZPliku(p.wejscie), p.wynik) << p.nazwa;
}

} // namespace
