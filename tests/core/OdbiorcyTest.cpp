// The recipients table: a CSV with a header row or the plain list, its
// text decoded, and the names fields are looked up by.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TekstTestowy.h"
#include "core/files/Linie.h"
#include "core/recipients/Odbiorcy.h"

namespace {

// The same table must give the same columns, rows and values in all three encodings, so any
// difference in removing the byte-order mark, finding the separator or decoding Windows-1250 fails
// one pass of the loop.
TEST(OdbiorcyTest, TableInEveryFormSpreadsheetsWrite)
{
    // One table, written as UTF-8 with a BOM and commas, as UTF-8 with
    // semicolons, and as Windows-1250 with semicolons.
    const std::string utf8 = "Imię,Nazwisko,E-Mail\r\n"
                             "Łucja,\"Żak, z d. Nowak\",lucja@example.com\r\n"
                             ",,\r\n"
                             "Jan,\"Kowal\r\nski\",jan@example.com\r\n";
    // The semicolon form starts as the comma form with every comma replaced, including the one
    // inside the quoted surname.
    std::string sredniki = utf8;
    for (char& c : sredniki)
        if (c == ',')
            c = ';';
    // Puts back the comma inside the quoted surname, so the semicolon file still holds a value
    // with a comma in it that only its quotes keep whole.
    sredniki.replace(sredniki.find("Żak; z d."), std::string("Żak; z d.").size(), "Żak, z d.");
    // Only the comma form gets the UTF-8 byte-order mark; W1250 re-encodes the semicolon form.
    for (const std::string& plik : {"\xEF\xBB\xBF" + utf8, sredniki, W1250(sredniki)}) {
        TOdbiorcy o = TOdbiorcy::ZPliku(plik);
        ASSERT_TRUE(o.Tabela());
        EXPECT_EQ(o.Kolumny(), (std::vector<std::string>{"Imię", "Nazwisko", "E-Mail"}));
        ASSERT_EQ(o.Liczba(), 2u) << "the row with every cell empty is no recipient";
        EXPECT_EQ(o.Wiersze()[0].Linia, 2u);
        // Wpis holds the address cell, not the whole row.
        EXPECT_EQ(o.Wiersze()[0].Wpis, "lucja@example.com");
        // Kolumna matches names loosely: "imie" without its mark and " NAZWISKO " in another case
        // and with spaces find the header's columns.
        EXPECT_EQ(o.Wartosc(0, o.Kolumna("imie")), "Łucja");
        EXPECT_EQ(o.Wartosc(0, o.Kolumna(" NAZWISKO ")), "Żak, z d. Nowak");
        EXPECT_EQ(o.Wiersze()[1].Linia, 4u);
        // A quoted line break stays inside the value as CRLF and does not split the row.
        EXPECT_EQ(o.Wartosc(1, o.Kolumna("Nazwisko")), "Kowal\r\nski");
        // "adres" finds index 2, the E-Mail column; -1 means no column matches.
        EXPECT_EQ(o.Kolumna("adres"), 2) << "adres names the address column too";
        EXPECT_EQ(o.Kolumna("telefon"), -1);
    }
}

TEST(OdbiorcyTest, AddressColumnNames)
{
    // Each of these headers, in any case and with spaces around it, marks the address column, so
    // the file is read as a table.
    for (const char* naglowek : {"email", "E-mail", "ADRES", "Adres e-mail", " adres "})
        EXPECT_TRUE(TOdbiorcy::ZPliku(std::string("imie;") + naglowek + "\nA;a@example.com\n").Tabela())
            << naglowek;
    // A first line that is an address, an address with a name, or a near miss such as "mail" or
    // "emails" makes the file the plain list.
    for (const char* naglowek : {"a@example.com", "Jan <email>", "mail", "emails"})
        EXPECT_FALSE(TOdbiorcy::ZPliku(std::string(naglowek) + "\nb@example.com\n").Tabela()) << naglowek;
}

TEST(OdbiorcyTest, PlainListStaysAsEverySendSawIt)
{
    // Windows-1250 read as such, blank lines kept, a zero byte ends it.
    using namespace std::string_literals;
    // The ""s literal keeps the zero byte and what follows it, so the test can check that the list
    // ends at "x". The blank line is kept as an empty entry.
    const std::string plik = "\"Jan K\" <jan@example.com>\r\n\r\n\xA3ucja <l@example.com>\nx\0y"s;
    const std::vector<std::string> linie = {"\"Jan K\" <jan@example.com>", "", "Łucja <l@example.com>", "x"};
    TOdbiorcy o = TOdbiorcy::ZPliku(plik);
    EXPECT_FALSE(o.Tabela());
    ASSERT_EQ(o.Liczba(), linie.size());
    for (std::size_t i = 0; i < o.Liczba(); ++i) {
        EXPECT_EQ(o.Wiersze()[i].Wpis, linie[i]);
        // In the plain list each entry's Linia is its 1-based file line, blank lines included.
        EXPECT_EQ(o.Wiersze()[i].Linia, i + 1);
    }
    // For a list entry, "nazwa" gives the display name without its quotes and "Adres" gives the
    // address inside the angle brackets; the blank entry gives an empty address.
    EXPECT_EQ(o.Wartosc(0, o.Kolumna("nazwa")), "Jan K");
    EXPECT_EQ(o.Wartosc(0, o.Kolumna("Adres")), "jan@example.com");
    EXPECT_EQ(o.Wartosc(1, o.Kolumna("adres")), "");
    EXPECT_EQ(o.Wartosc(2, o.Kolumna("nazwa")), "Łucja");
}

TEST(OdbiorcyTest, NamesMatchWhateverTheCaseAndMarks)
{
    // KluczNazwy folds case, trims spaces and tabs, and drops Polish marks, also from Windows-1250
    // input, so every spelling here gives the same key.
    const std::string oczekiwany = "zazolc gesla jazn";
    for (const std::string& nazwa : {std::string("Zażółć gęślą jaźń"), std::string(" ZAŻÓŁĆ GĘŚLĄ JAŹŃ\t"),
                                     std::string("ZaŻółć GĘślą jaźń"), W1250("ZaŻółć GĘślą jaźń"), std::string("zazolc gesla jazn")})
        EXPECT_EQ(KluczNazwy(nazwa), oczekiwany) << nazwa;
}

TEST(OdbiorcyTest, TextOfTheProgram)
{
    // TekstProgramu drops a UTF-8 byte-order mark, keeps valid UTF-8 as it is (even characters
    // Windows-1250 lacks), and decodes anything else as Windows-1250.
    EXPECT_EQ(TekstProgramu("\xEF\xBB\xBF" "abc"), "abc");
    EXPECT_EQ(TekstProgramu("Łódź"), "Łódź");
    EXPECT_EQ(TekstProgramu(W1250("Łódź")), "Łódź") << "not UTF-8: Windows-1250, converted";
    EXPECT_EQ(TekstProgramu("a☺b"), "a☺b");
    // An overlong form fails the UTF-8 check, so each of its two bytes is decoded as its own
    // Windows-1250 character.
    EXPECT_EQ(TekstProgramu("\xC0\x80"), "Ŕ€") << "an overlong form is not UTF-8";
}

} // namespace
