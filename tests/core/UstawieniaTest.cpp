// Settings store: INI reading rules, defaults, password scrambling, signature
// escaping and the safety of every write.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "core/settings/PlikIni.h"
#include "core/settings/Ustawienia.h"
#include "core/files/ZapisPliku.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;

namespace {

// Fixture for the settings tests: each test gets its own temporary directory, and the settings
// file sits inside it, so no test sees another's file.
class UstawieniaTest : public ::testing::Test {
protected:
    fs::path Ini() const { return katalog / "Listowiec.ini"; }
    void Zapisz(const std::string& bajty)
    {
        // Binary mode lets the tests put exact bytes in the file, such as CR LF or LF line ends
        // and Windows-1250 characters; the temporary stream closes at the end of the statement, so
        // the file is complete before the next call reads it.
        std::ofstream(Ini(), std::ios::binary) << bajty;
    }
    // When WczytajPlik gives no value this returns the marker "<brak>", so a missing file never
    // compares equal to the content a test expects.
    std::string Odczytaj() const { return WczytajPlik(Ini()).value_or("<brak>"); }

    // Declared before katalog on purpose: members are initialised in declaration order, so
    // Sciezka() is called on a directory object that already exists.
    TKatalogTymczasowy tymczasowy{"lw-ustawienia"};
    fs::path katalog = tymczasowy.Sciezka();
};

TEST_F(UstawieniaTest, DefaultsWithoutAFile)
{
    TKonfigData k = WczytajKonfiguracje(katalog);
    // Concatenating every text field gives one check: the sum is empty only if each field is
    // empty.
    EXPECT_EQ(k.OdNazwa + k.OdAdres + k.Serwer + k.Uzytkownik + k.Haslo + k.NazwaPliku + k.Sygnatura, "");
    EXPECT_FALSE(k.Logowanie);
    EXPECT_EQ(k.Kodowanie, 0);
    EXPECT_EQ(k.TypZawartosci, 0);
    EXPECT_TRUE(k.Dzwiek);
    EXPECT_TRUE(k.Archiwum);
    EXPECT_FALSE(k.Czas);
    EXPECT_FALSE(k.DolaczajSygnature);
    EXPECT_FALSE(k.TypZNazwy);
    EXPECT_FALSE(k.TekstObokHtml);
    TGlownaData g = WczytajGlowna(katalog);
    EXPECT_FALSE(g.Wysoki || g.Niski);
    EXPECT_EQ(g.Temat, "");
    TDolaczData d = WczytajZalacznik(katalog);
    EXPECT_FALSE(d.DolaczajZalacznik);
    EXPECT_EQ(d.Sciezka, "");
    // Loading only reads; the defaults come from code, so a missing file stays missing.
    EXPECT_FALSE(fs::exists(Ini())) << "loading never creates the file";
}

// TekstNaLiczbe(text, default) accepts a sign, 0x or 0X hex and $ hex, and returns the default for
// anything else. "$FFFFFFFF" fits in 32 bits and reads as -1, while "2147483648" overflows int and
// "$123456789" has nine hex digits, so both give 99.
TEST_F(UstawieniaTest, IntegerForms)
{
    struct Przypadek { const char* tekst; int wynik; };
    const Przypadek przypadki[] = {
        {"12", 12}, {"-7", -7}, {"+3", 3}, {"0x10", 16}, {"0X1f", 31}, {"$ff", 255},
        {"$FFFFFFFF", -1}, {"0x", 99}, {"", 99}, {"x", 99}, {"12a", 99}, {"1 2", 99},
        {"2147483647", 2147483647}, {"2147483648", 99}, {"-2147483648", -2147483647 - 1},
        {"$", 99}, {"$123456789", 99}, {"0", 0},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(TekstNaLiczbe(p.tekst, 99), p.wynik) << '"' << p.tekst << '"';
}

TEST_F(UstawieniaTest, OddValuesReadAsTheRulesSay)
{
    // Pairs: "zz" is not hexadecimal, the last odd character is ignored.
    const std::string fraza = FrazaKlucza();
    // The scrambled "ab" is four hex digits; then comes the non-hex pair "zz" and a lone "7". The
    // decoder yields three bytes: the odd last digit is dropped.
    std::string haslo = ZakodujHaslo(fraza, "ab") + "zz" + "7";
    Zapisz("[pola]\r\nHASLO=" + haslo + "\r\nKodowanie=7\r\nTypZawartosci=-1\r\n"
           "[Ustawienia]\r\nCzas=x\r\nDzwiek=nie\r\nArchiwum=0x10\r\n");
    TKonfigData k = WczytajKonfiguracje(katalog);
    ASSERT_EQ(k.Haslo.size(), 3u);
    EXPECT_EQ(k.Haslo.substr(0, 2), "ab");
    // The third byte uses the phrase's third character. The expected value shows that a non-hex
    // pair stands for 32 before descrambling, as "41zz" gives "A " below.
    EXPECT_EQ(static_cast<unsigned char>(k.Haslo[2]), 32u ^ static_cast<unsigned char>(fraza[2]));
    // Outside their lists: the first entry, as the settings dialog shows it.
    EXPECT_EQ(k.Kodowanie, 0);
    EXPECT_EQ(k.TypZawartosci, 0);
    EXPECT_FALSE(k.Czas) << "not a number: its default";
    EXPECT_TRUE(k.Dzwiek) << "not a number: its default";
    // Archiwum=0x10 reads as 16 by the integer rules, and any non-zero value counts as true.
    EXPECT_TRUE(k.Archiwum);

    // Saving writes the value that was read, so the out-of-range 7 becomes 0 in the file.
    ZapiszKonfiguracje(katalog, k);
    EXPECT_NE(Odczytaj().find("Kodowanie=0\r\n"), std::string::npos);

    Zapisz("[Ustawienia]\r\nCzas=2\r\n");
    EXPECT_TRUE(WczytajKonfiguracje(katalog).Czas);
    EXPECT_EQ(WczytajKonfiguracje(katalog).Polaczenia, 1) << "no key: one connection, as always";

    // Connections at once: from 1 to the cap, whatever the file says.
    for (const auto& [tekst, wynik] : {std::pair{"4", 4}, {"0", 1}, {"-3", 1}, {"99", MaksPolaczen}, {"x", 1}}) {
        Zapisz(std::string("[Ustawienia]\r\nPolaczenia=") + tekst + "\r\n");
        EXPECT_EQ(WczytajKonfiguracje(katalog).Polaczenia, wynik) << tekst;
    }
}

// Each byte is XORed with the phrase byte at the same index, wrapping around the phrase, and
// written as two lowercase hex digits. For example 'a' (0x61) ^ 'Q' (0x51) gives 0x30, which is
// written "30".
TEST_F(UstawieniaTest, PasswordScrambling)
{
    const std::string fraza = "QwErTyUiOpAsDfGhJkLzXcVbN";
    EXPECT_EQ(ZakodujHaslo(fraza, ""), "");
    std::string trzy = "a\xB9\x01";
    std::string zakodowane = ZakodujHaslo(fraza, trzy);
    EXPECT_EQ(zakodowane, "30ce44");   // 'a'^'Q', 0xB9^'w', 0x01^'E'
    EXPECT_EQ(OdkodujHaslo(fraza, zakodowane), trzy);
    EXPECT_EQ(OdkodujHaslo(fraza, "30CE44"), trzy) << "digits in either case";
    // With an empty phrase the bytes pass through unchanged: 'A' is written as "41".
    EXPECT_EQ(ZakodujHaslo("", "A"), "41");
    EXPECT_EQ(OdkodujHaslo("", "41zz"), "A ");
    // 60 bytes against a 25-character phrase: the phrase is used from its start again at index 25
    // and at index 50.
    std::string dlugie(60, 'x');   // longer than the phrase: it wraps around
    EXPECT_EQ(OdkodujHaslo(fraza, ZakodujHaslo(fraza, dlugie)), dlugie);
    EXPECT_EQ(FrazaKlucza().size(), 25u);
}

// CR LF, a lone LF and a lone CR all become the two characters "\ln", so the signature stays on
// one line of the file.
TEST_F(UstawieniaTest, SignatureIsOneEscapedLine)
{
    TKonfigData k;
    k.Sygnatura = "a\r\nb";
    ZapiszKonfiguracje(katalog, k);
    EXPECT_NE(Odczytaj().find("\r\nTresc=a\\lnb\r\n"), std::string::npos);
    EXPECT_EQ(WczytajKonfiguracje(katalog).Sygnatura, "a\r\nb");
    // Lone breaks must not split the value across lines of the file.
    EXPECT_EQ(ZakodujSygnature("a\nb\rc\r\n"), "a\\lnb\\lnc\\ln");
    // Decoding is case-sensitive: "\LN" is not a break, and a trailing "\l" without "n" is left as
    // it is.
    EXPECT_EQ(OdkodujSygnature("x\\LNy\\l"), "x\\LNy\\l");
}

TEST_F(UstawieniaTest, WrittenFileReadsBackExactly)
{
    TKonfigData k;
    k.OdNazwa = " Jan \"Kowalski\" ";
    k.OdAdres = "jan@example.com";
    k.Serwer = "\"quoted\"";
    k.Uzytkownik = "Łukasz ✓";
    k.Haslo = "p@ss = word;";
    k.Logowanie = true;
    k.NazwaPliku = "/tmp/lista.txt";
    k.Kodowanie = 2;
    k.TypZawartosci = 5;
    k.Dzwiek = false;
    k.Archiwum = false;
    k.Czas = true;
    k.DolaczajSygnature = true;
    k.Sygnatura = "--\r\nJan";
    k.TypZNazwy = true;
    k.TekstObokHtml = true;
    ZapiszKonfiguracje(katalog, k);
    TGlownaData g{true, false, "Temat = święta 🎄", {}};
    ZapiszGlowna(katalog, g);
    TDolaczData d{"/tmp/a b.txt", true};
    ZapiszZalacznik(katalog, d);

    TKonfigData r = WczytajKonfiguracje(katalog);
    EXPECT_EQ(r.OdNazwa, k.OdNazwa);
    EXPECT_EQ(r.OdAdres, k.OdAdres);
    EXPECT_EQ(r.Serwer, k.Serwer);
    EXPECT_EQ(r.Uzytkownik, k.Uzytkownik);
    EXPECT_EQ(r.Haslo, k.Haslo);
    EXPECT_EQ(r.NazwaPliku, k.NazwaPliku);
    EXPECT_EQ(r.Sygnatura, k.Sygnatura);
    EXPECT_EQ(std::tie(r.Logowanie, r.Kodowanie, r.TypZawartosci, r.Dzwiek, r.Archiwum, r.Czas,
                       r.DolaczajSygnature, r.TypZNazwy, r.TekstObokHtml),
              std::tie(k.Logowanie, k.Kodowanie, k.TypZawartosci, k.Dzwiek, k.Archiwum, k.Czas,
                       k.DolaczajSygnature, k.TypZNazwy, k.TekstObokHtml));
    TGlownaData rg = WczytajGlowna(katalog);
    EXPECT_EQ(std::tie(rg.Wysoki, rg.Niski, rg.Temat), std::tie(g.Wysoki, g.Niski, g.Temat));
    TDolaczData rd = WczytajZalacznik(katalog);
    EXPECT_EQ(std::tie(rd.Sciezka, rd.DolaczajZalacznik), std::tie(d.Sciezka, d.DolaczajZalacznik));

    // Sections in the order first written, keys in the save order, CR LF.
    std::string plik = Odczytaj();
    // rfind with position 0 tests whether the file starts with this text.
    EXPECT_EQ(plik.rfind("[Pola]\r\nOdNazwa=", 0), 0u) << plik;
    // p moves to each match, so each fragment must come at or after the one before it. This checks
    // the order without fixing the exact bytes in between.
    std::size_t p = 0;
    for (const char* kawalek : {"OdAdres=", "Serwer=", "Uzytkownik=", "Haslo=", "Logowanie=1",
                                "NazwaPliku=", "Kodowanie=2", "TypZawartosci=5", "TekstObokHtml=1", "[Ustawienia]",
                                "Dzwiek=0", "Archiwum=0", "Czas=1", "[Sygnatura]",
                                "DolaczajSygnature=1", "Tresc=", "[Zalacznik]", "TypZNazwy=1",
                                "Sciezka=", "Dolaczaj=1", "[Glowna]", "Wysoki=1", "Niski=0", "Temat="}) {
        std::size_t q = plik.find(kawalek, p);
        ASSERT_NE(q, std::string::npos) << kawalek;
        p = q;
    }
    // The first LF must come right after a CR; this checks only the first line break.
    EXPECT_EQ(plik.find('\n'), plik.find("\r\n") + 1);
}

// Section and key names match without regard to case. A save rewrites the keys it owns in their
// own spelling and adds the missing Temat at the end of its section, before the blank line. It
// keeps the comment, the section header as typed and other sections, and turns every line end into
// CR LF.
TEST_F(UstawieniaTest, HandEditedFileMatchesWithoutCaseAndKeepsOtherLines)
{
    Zapisz("; komentarz\n[GLOWNA]\nwysoki = 1\nNISKI=1\n\n[Inna]\nKlucz=v\n");
    TGlownaData g = WczytajGlowna(katalog);
    EXPECT_TRUE(g.Wysoki);
    EXPECT_TRUE(g.Niski) << "both flags are read; the window settles which wins";

    ZapiszGlowna(katalog, g);
    EXPECT_EQ(Odczytaj(), "; komentarz\r\n[GLOWNA]\r\nWysoki=1\r\nNiski=1\r\nTemat=\r\n\r\n"
                          "[Inna]\r\nKlucz=v\r\n");
}

// The cut counts characters, not bytes: 2047 "ż" are 4094 UTF-8 bytes and 2047 "🙂" are 8188, so no
// character is split.
TEST_F(UstawieniaTest, LongValueIsCut)
{
    // 2047 characters, as the Windows-1250 file held them; never half of one.
    for (const std::string& znak : {"x", "ż", "🙂"}) {
        TGlownaData g;
        for (int i = 0; i < 3000; ++i)
            g.Temat += znak;
        ZapiszGlowna(katalog, g);
        EXPECT_EQ(WczytajGlowna(katalog).Temat, g.Temat.substr(0, 2047 * std::string(znak).size())) << znak;
    }
}

TEST_F(UstawieniaTest, FileIsReadInItsOwnEncodingAndWrittenInUtf8)
{
    // An older file is Windows-1250; one written by hand (or by this
    // program) is UTF-8. Either reads as the same text.
    struct Przypadek { const char* nazwa; std::string plik; };
    const std::string ini = "[Pola]\r\nOdNazwa=Łucja Żak\r\nUzytkownik=łukasz\r\n[Glowna]\r\nTemat=Zażółć „gęślą”\r\n";
    const Przypadek przypadki[] = {
        {"Windows-1250", "[Pola]\r\nOdNazwa=\xA3ucja \xAF" "ak\r\nUzytkownik=\xB3ukasz\r\n"
                         "[Glowna]\r\nTemat=Za\xBF\xF3\xB3\xE6 \x84g\xEA\x9Cl\xB9\x94\r\n"},
        {"UTF-8", ini},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + ini},
    };
    for (const Przypadek& p : przypadki) {
        // Names the encoding in any failure inside this iteration.
        SCOPED_TRACE(p.nazwa);
        Zapisz(p.plik);
        TKonfigData k = WczytajKonfiguracje(katalog);
        EXPECT_EQ(k.OdNazwa, "Łucja Żak");
        EXPECT_EQ(k.Uzytkownik, "łukasz");
        TGlownaData g = WczytajGlowna(katalog);
        EXPECT_EQ(g.Temat, "Zażółć „gęślą”");

        // A save writes the whole file in UTF-8: the older values come along
        // and a character Windows-1250 lacks survives.
        g.Temat += " ✓ 🙂";
        ZapiszGlowna(katalog, g);
        EXPECT_NE(Odczytaj().find("OdNazwa=Łucja Żak\r\n"), std::string::npos) << Odczytaj();
        EXPECT_NE(Odczytaj().find("Temat=Zażółć „gęślą” ✓ 🙂\r\n"), std::string::npos) << Odczytaj();
        EXPECT_EQ(WczytajKonfiguracje(katalog).OdNazwa, "Łucja Żak");
        EXPECT_EQ(WczytajGlowna(katalog).Temat, g.Temat);
    }
}

// The password is turned into bytes before scrambling. "zażółć" fits Windows-1250 and is stored in
// it, while "klucz✓" has "✓", which it lacks, so its UTF-8 bytes are scrambled.
TEST_F(UstawieniaTest, PasswordKeepsItsBytesInTheFile)
{
    // Windows-1250 as always when it has every character, so that older
    // files and programs agree; UTF-8 only beyond it.
    struct Przypadek { std::string haslo, bajty; };
    const Przypadek przypadki[] = {
        {"zażółć", "za\xBF\xF3\xB3\xE6"},
        {"klucz✓", "klucz✓"},
        {"ascii", "ascii"},
    };
    for (const Przypadek& p : przypadki) {
        TKonfigData k;
        k.Haslo = p.haslo;
        ZapiszKonfiguracje(katalog, k);
        EXPECT_NE(Odczytaj().find("Haslo=" + ZakodujHaslo(FrazaKlucza(), p.bajty) + "\r\n"), std::string::npos)
            << p.haslo;
        EXPECT_EQ(WczytajKonfiguracje(katalog).Haslo, p.haslo);
    }
}

// A write through TPlikIni adds the new section after the existing ones and leaves other sections
// untouched. It replaces the file with one of mode 0600, even though the old file was 0644, and
// leaves no temporary file behind.
TEST_F(UstawieniaTest, WritesAreAtomicAndPrivate)
{
    Zapisz("[Zalacznik]\r\nSciezka=/x\r\n[Obce]\r\nK=1\r\n");
    ::chmod(Ini().c_str(), 0644);
    TPlikIni ini(Ini());
    ini.WriteString("Glowna", "Temat", "t");
    EXPECT_EQ(Odczytaj(), "[Zalacznik]\r\nSciezka=/x\r\n[Obce]\r\nK=1\r\n[Glowna]\r\nTemat=t\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(Ini().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(katalog), fs::directory_iterator()), 1);
}

TEST_F(UstawieniaTest, FailedReplaceLeavesNoTrace)
{
    // The rename cannot replace a non-empty directory: the write fails and
    // takes its temporary file with it.
    fs::create_directories(katalog / "cel" / "x");
    // ZapiszPlikAtomowo reports the failed rename as false; the directory count of 1 shows that
    // only "cel" remains.
    EXPECT_FALSE(ZapiszPlikAtomowo(katalog / "cel", "dane", 0600));
    EXPECT_EQ(std::distance(fs::directory_iterator(katalog), fs::directory_iterator()), 1);
}

// On a read-only file the save throws EIniFileException naming the full path, and the old content
// stays as it was.
TEST_F(UstawieniaTest, UnwritableFileRaisesWithFullPath)
{
    Zapisz("[Glowna]\r\nTemat=stary\r\n");
    ::chmod(Ini().c_str(), 0444);
    TGlownaData g;
    g.Temat = "nowy";
    try {
        ZapiszGlowna(katalog, g);
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + Ini().string());
    }
    EXPECT_EQ(Odczytaj(), "[Glowna]\r\nTemat=stary\r\n");

    // A directory that does not exist cannot take the file either.
    fs::path brak = katalog / "brak";
    // A missing directory makes the save throw rather than create it.
    EXPECT_THROW(ZapiszZalacznik(brak, TDolaczData{}), EIniFileException);
}

// KatalogUstawien returns the program directory when it can be written to. Otherwise it uses
// Listowiec under $XDG_CONFIG_HOME and creates it with mode 0700.
TEST_F(UstawieniaTest, SettingsDirectory)
{
    EXPECT_EQ(KatalogUstawien(katalog), katalog);

    // A program directory the user cannot write to (here: one that does not
    // exist, which holds for root too) sends the settings to the user's own.
    fs::path program = katalog / "program";
    ::setenv("XDG_CONFIG_HOME", (katalog / "cfg").c_str(), 1);
    // The environment variable is set only around this call and removed right after it, so later
    // tests see the environment as before.
    fs::path wybrany = KatalogUstawien(program);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(wybrany, katalog / "cfg" / "Listowiec");
    struct stat st {};
    ASSERT_EQ(::stat(wybrany.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

} // namespace
