// Reading user-named files safely, and text files as UTF-8 or Windows-1250.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "TekstTestowy.h"
#include "core/files/PlikTekstowy.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Only fully valid UTF-8 counts as UTF-8; anything else is decoded as Windows-1250. Plain ASCII
// reports Utf8 false, while ASCII behind a byte-order mark reports true.
TEST(PlikTekstowyTest, TextIsUtf8OnlyWhenItIsValidUtf8)
{
    struct Przypadek {
        const char* nazwa;
        std::string bajty;
        std::string tekst;                        // the program's (UTF-8)
        bool utf8;
    };
    // Overlong, surrogate, too-high and cut sequences all fail the check and fall back to
    // Windows-1250 byte by byte; unassigned bytes become the replacement character. A mark before
    // non-UTF-8 bytes is dropped.
    const std::vector<Przypadek> przypadki = {
        {"ASCII", "a@example.com\r\n", "a@example.com\r\n", false},
        {"Windows-1250", W1250("Łucja Żak – „cytat” €\r\n"), "Łucja Żak – „cytat” €\r\n", false},
        {"UTF-8", "Łucja Żak – „cytat” €\n", "Łucja Żak – „cytat” €\n", true},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFŁucja", "Łucja", true},
        {"ASCII with a byte-order mark", "\xEF\xBB\xBF[Pola]", "[Pola]", true},
        {"byte-order mark alone", "\xEF\xBB\xBF", "", true},
        {"characters Windows-1250 lacks stay", "☺ ok ☺ 日\r\n", "☺ ok ☺ 日\r\n", true},
        {"four-byte character", "a\xF0\x9F\x98\x80z", "a\xF0\x9F\x98\x80z", true},
        {"overlong form is no UTF-8", "\xC0\xAF", "ŔŻ", false},
        {"surrogate is no UTF-8", "\xED\xA0\x80", "í\xC2\xA0€", false},
        {"above U+10FFFF is no UTF-8", "\xF4\x90\x80\x80", "ô\xEF\xBF\xBD€€", false},
        {"cut sequence is no UTF-8", "\xC5", "Ĺ", false},
        {"unassigned Windows-1250 bytes", "\x81\x98", "\xEF\xBF\xBD\xEF\xBF\xBD", false},
        {"mark before Windows-1250 is dropped", "\xEF\xBB\xBF" "\xA3" "ucja", "Łucja", false},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const TTekstPliku t = TekstZBajtow(p.bajty);
        EXPECT_FALSE(t.Powod);
        EXPECT_EQ(t.Tekst, p.tekst);
        EXPECT_EQ(t.Utf8, p.utf8);
    }
    // Any zero byte, even behind the mark or at the end, refuses the whole text with BajtZerowy
    // and an empty Tekst.
    for (const std::string& zZerem : {"a\0b"s, "\0"s, "\xEF\xBB\xBF\0"s, "Łucja\0"s}) {
        const TTekstPliku t = TekstZBajtow(zZerem);
        EXPECT_EQ(t.Powod, TPowodOdmowy::BajtZerowy);
        EXPECT_EQ(t.Tekst, "");
    }
}

// None of these may block or read without end: each answers at once.
TEST(PlikTekstowyTest, OnlyRegularFilesWithinTheLimit)
{
    TKatalogTymczasowy tymczasowy{"lw-plik"};
    const fs::path k = tymczasowy.Sciezka();
    // A reader that opened this FIFO would wait for a writer, and /dev/zero behind the next link
    // never ends; both must be refused without reading.
    ASSERT_EQ(::mkfifo((k / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", k / "zero");
    fs::create_symlink(k / "brak", k / "wiszacy");
    fs::create_directory(k / "katalog");
    std::ofstream(k / "dziesiec", std::ios::binary) << "0123456789";
    fs::create_symlink(k / "dziesiec", k / "link");

    struct Przypadek {
        fs::path sciezka;
        std::size_t limit;
        std::optional<TPowodOdmowy> powod;
    };
    // A path through a regular file as if it were a directory is NieIstnieje. With ten bytes, a
    // limit of 9 gives ZaDuzy and a limit of 10 is accepted, so a size equal to the limit passes;
    // a link to a regular file is followed.
    const std::vector<Przypadek> przypadki = {
        {k / "fifo", 100, TPowodOdmowy::NieZwyklyPlik},
        {"/dev/zero", 100, TPowodOdmowy::NieZwyklyPlik},
        {k / "zero", 100, TPowodOdmowy::NieZwyklyPlik},
        {k / "katalog", 100, TPowodOdmowy::NieZwyklyPlik},
        {k / "brak", 100, TPowodOdmowy::NieIstnieje},
        {k / "wiszacy", 100, TPowodOdmowy::NieIstnieje},
        {k / "dziesiec" / "x", 100, TPowodOdmowy::NieIstnieje},
        {k / "dziesiec", 9, TPowodOdmowy::ZaDuzy},
        {k / "dziesiec", 10, std::nullopt},
        {k / "link", 10, std::nullopt},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.sciezka.string());
        const TBajtyPliku b = CzytajZwyklyPlik(p.sciezka, p.limit);
        EXPECT_EQ(b.Powod, p.powod);
        // A refusal leaves Bajty empty.
        EXPECT_EQ(b.Bajty, p.powod ? "" : "0123456789");
        // SprawdzZwyklyPlik must give the same verdict without the bytes, and CzytajPlikTekstowy
        // passes the reason on.
        EXPECT_EQ(SprawdzZwyklyPlik(p.sciezka, p.limit), p.powod);
        if (p.powod) {
            EXPECT_EQ(CzytajPlikTekstowy(p.sciezka, p.limit).Powod, p.powod);
        }
    }
    // The whole loop must finish within five seconds, which a blocked FIFO or an endless read
    // would exceed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(PlikTekstowyTest, DescriptorIsReadUpToItsLimit)
{
    // Six bytes in the pipe: a limit of 5 gives ZaDuzy and no bytes, and a limit of 6 reads all
    // six.
    for (std::size_t limit : {5u, 6u}) {
        int rura[2];
        ASSERT_EQ(::pipe(rura), 0);
        ASSERT_EQ(::write(rura[1], "abcdef", 6), 6);
        ::close(rura[1]);
        const TBajtyPliku b = CzytajDeskryptor(rura[0], limit);
        ::close(rura[0]);
        EXPECT_EQ(b.Powod, limit < 6 ? std::optional(TPowodOdmowy::ZaDuzy) : std::nullopt);
        EXPECT_EQ(b.Bajty, limit < 6 ? "" : "abcdef");
    }
}

TEST(PlikTekstowyTest, ReasonsInPolish)
{
    EXPECT_EQ(OpisPowodu(TPowodOdmowy::NieZwyklyPlik, 0), "to nie jest zwykły plik");
    EXPECT_EQ(OpisPowodu(TPowodOdmowy::BajtZerowy, 0),
              "plik zawiera bajt zerowy, więc nie jest plikiem tekstowym");
    // The unit follows the limit: 16 << 20 is 16·1024·1024 and reads as 16 MB, 102400 is 100·1024
    // and reads as 100 KB, and 1000, not a whole number of KB, stays 1000 B.
    EXPECT_EQ(OpisPowodu(TPowodOdmowy::ZaDuzy, 16u << 20), "rozmiar przekracza 16 MB");
    EXPECT_EQ(OpisPowodu(TPowodOdmowy::ZaDuzy, 102400), "rozmiar przekracza 100 KB");
    EXPECT_EQ(OpisPowodu(TPowodOdmowy::ZaDuzy, 1000), "rozmiar przekracza 1000 B");
}

} // namespace
