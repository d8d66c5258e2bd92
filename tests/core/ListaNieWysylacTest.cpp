// The do-not-send list: its file read and written, addresses compared as
// the envelope treats them, and addresses brought in from files and pastes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/recipients/ImportNieWysylac.h"
#include "core/recipients/ListaNieWysylac.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;

namespace {

std::string Odczytaj(const fs::path& sciezka)
{
    std::ifstream plik(sciezka, std::ios::binary);
    std::stringstream s;
    s << plik.rdbuf();
    return s.str();
}

TEST(ListaNieWysylacTest, ReadsRowsAndNamesUnreadableOnesByLine)
{
    struct Przypadek {
        const char* nazwa;
        std::string bajty;
        std::vector<std::string> adresy;          // Wpisy()[i].Adres
        std::vector<std::size_t> bledneLinie;
    };
    const Przypadek przypadki[] = {
        {"header, CR LF", "adres,powod,data,zrodlo\r\na@x.pl,wypisał się,2026-12-14T06:30:00+01:00,okno\r\n",
         {"a@x.pl"}, {}},
        {"no header, LF, blank rows", "a@x.pl\n\nb@y.pl,,,\n", {"a@x.pl", "b@y.pl"}, {}},
        {"semicolons and a byte-order mark", "\xEF\xBB\xBF" "Adres;powod;data;zrodlo\r\nc@z.pl;x;;\r\n", {"c@z.pl"},
         {}},
        {"a quoted reason across lines", "adres,powod\r\n\"a@x.pl\",\"dwa\r\nwiersze\"\r\njan@@x.pl,z\r\n",
         {"a@x.pl", "jan@@x.pl"}, {4}},
        {"malformed rows kept with their lines", "adres\r\nbez małpy\r\nok@x.pl\r\n,powód bez adresu\r\n",
         {"bez małpy", "ok@x.pl", ""}, {2, 4}},
    };
    for (const Przypadek& p : przypadki) {
        const TListaNieWysylac lista = TListaNieWysylac::ZTekstu(p.bajty);
        std::vector<std::string> adresy;
        for (const TWpisNieWysylac& w : lista.Wpisy())
            adresy.push_back(w.Adres);
        EXPECT_EQ(adresy, p.adresy) << p.nazwa;
        std::vector<std::size_t> linie;
        for (const TBlednyWpis& b : lista.Bledne()) {
            linie.push_back(b.Linia);
            EXPECT_FALSE(b.Powod.empty()) << p.nazwa;
        }
        EXPECT_EQ(linie, p.bledneLinie) << p.nazwa;
    }
    const TListaNieWysylac lista = TListaNieWysylac::ZTekstu(przypadki[0].bajty);
    EXPECT_EQ(lista.Wpisy()[0].Powod, "wypisał się");
    EXPECT_EQ(lista.Wpisy()[0].Data, "2026-12-14T06:30:00+01:00");
    EXPECT_EQ(lista.Wpisy()[0].Zrodlo, "okno");
}

TEST(ListaNieWysylacTest, DomainsCompareWithoutCaseAndInEitherFormLocalPartsExactly)
{
    const TListaNieWysylac lista = TListaNieWysylac::ZTekstu(
        "adres\r\nJan@Example.COM\r\nola@łódź.pl\r\nzenon@xn--mnchen-3ya.de\r\n\"\"\"a b\"\"@x.pl\"\r\n");
    struct Przypadek {
        const char* wpis;
        bool naLiscie;
    };
    const Przypadek przypadki[] = {
        {"Jan@example.com", true},
        {"Jan Kowalski <Jan@EXAMPLE.com>", true},
        {"jan@example.com", false},   // the local part is the mailbox owner's to interpret
        {"ola@ŁÓDŹ.PL", true},
        {"ola@xn--d-uga0v4h.pl", true},
        {"ola@XN--D-UGA0V4H.PL", true},
        {"zenon@münchen.de", true},
        {"\"a b\"@X.pl", true},
        {"inny@x.pl, Ola <ola@łódź.pl>", true},   // one listed address holds the whole line back
        {"inny@x.pl", false},
        {"", false},
        {"jan@@example.com", false},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(lista.ZawieraWpis(p.wpis), p.naLiscie) << p.wpis;
}

TEST(ListaNieWysylacTest, WritesHeaderCrLfUtf8AtomicallyForItsOwnerOnly)
{
    TKatalogTymczasowy tymczasowy{"lw-nie-wysylac"};
    const fs::path sciezka = tymczasowy.Sciezka() / NazwaPlikuNieWysylac;
    std::ofstream(sciezka, std::ios::binary) << "adres\r\nstary@x.pl\r\n";
    ::chmod(sciezka.c_str(), 0644);
    // A second name of the old file: replaced by a rename, it keeps the old bytes.
    fs::create_hard_link(sciezka, tymczasowy.Sciezka() / "dawny.csv");

    TListaNieWysylac lista = *TListaNieWysylac::Wczytaj(sciezka);
    EXPECT_TRUE(lista.Dodaj({"Ola <ola@Łódź.pl>", "prosiła, \"nie\"", "2026-12-14T06:30:00+01:00", "okno"}));
    EXPECT_FALSE(lista.Dodaj({"ola@xn--d-uga0v4h.PL", "", "", ""})) << "already there";
    EXPECT_FALSE(lista.Dodaj({"nie adres", "", "", ""}));
    ASSERT_TRUE(lista.Zapisz(sciezka));

    EXPECT_EQ(Odczytaj(sciezka), "adres,powod,data,zrodlo\r\n"
                                 "stary@x.pl,,,\r\n"
                                 "ola@Łódź.pl,\"prosiła, \"\"nie\"\"\",2026-12-14T06:30:00+01:00,okno\r\n");
    EXPECT_EQ(Odczytaj(tymczasowy.Sciezka() / "dawny.csv"), "adres\r\nstary@x.pl\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(sciezka.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::size_t plikow = 0;
    for ([[maybe_unused]] const auto& p : fs::directory_iterator(tymczasowy.Sciezka()))
        ++plikow;
    EXPECT_EQ(plikow, 2u) << "no temporary file left behind";

    // What was written reads back the same; removing takes exactly the rows chosen.
    TListaNieWysylac znow = *TListaNieWysylac::Wczytaj(sciezka);
    EXPECT_EQ(znow.Tekst(), lista.Tekst());
    znow.Usun({0});
    ASSERT_EQ(znow.Wpisy().size(), 1u);
    EXPECT_EQ(znow.Wpisy()[0].Adres, "ola@Łódź.pl");
    EXPECT_FALSE(znow.ZawieraWpis("stary@x.pl"));

    // No file: an empty list; a file that is no file: refused, saying why.
    EXPECT_TRUE(TListaNieWysylac::Wczytaj(tymczasowy.Sciezka() / "brak.csv")->Pusta());
    TPowodOdmowy powod{};
    EXPECT_FALSE(TListaNieWysylac::Wczytaj(tymczasowy.Sciezka(), &powod));
    EXPECT_EQ(powod, TPowodOdmowy::NieZwyklyPlik);
    EXPECT_FALSE(lista.Zapisz(tymczasowy.Sciezka() / "brak" / "x.csv"));
}

TEST(ListaNieWysylacTest, DateIsIso8601WithTheOffset)
{
    const char* dawna = std::getenv("TZ");
    const std::string byla = dawna ? dawna : "";
    struct Przypadek {
        const char* strefa;
        const char* data;
    };
    const Przypadek przypadki[] = {
        {"Europe/Warsaw", "2026-12-14T06:30:00+01:00"},
        {"UTC", "2026-12-14T05:30:00+00:00"},
        {"America/St_Johns", "2026-12-14T02:00:00-03:30"},
    };
    for (const Przypadek& p : przypadki) {
        ::setenv("TZ", p.strefa, 1);
        ::tzset();
        EXPECT_EQ(DataNieWysylac(1797226200), p.data) << p.strefa;   // 2026-12-14 05:30 UTC
    }
    if (dawna)
        ::setenv("TZ", byla.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(ListaNieWysylacTest, ImportCountsAddedKnownAndUnreadableLines)
{
    struct Przypadek {
        const char* nazwa;
        std::string bajty;
        std::size_t dodano, juzByly;
        std::vector<std::size_t> nieczytelne;
    };
    const Przypadek przypadki[] = {
        {"text, a line an address", "nowy@x.pl\r\nznany@Y.PL\r\n\r\nJan <jan@x.pl>\r\nbez małpy\r\n", 2, 1, {5}},
        {"a form's export, address column by name", "Data;Imię;E-mail\n1.12;Jan;jan@x.pl\n2.12;Ewa;\n3.12;Ola;ola@x.pl\n",
         2, 0, {3}},
        {"no address header: the first column holding addresses", "imie,kontakt\nJan,jan@x.pl\nEwa,zle@\n", 1, 0, {3}},
        {"no header at all", "jan@x.pl,Jan\nznany@y.pl,Z\n", 1, 1, {}},
        {"several in a cell, twice in the file", "adres\n\"a@x.pl, b@x.pl\"\na@x.pl\n", 2, 1, {}},
        {"Windows-1250 text", "\xB3" "ucja@x.pl\n", 1, 0, {}},
    };
    for (const Przypadek& p : przypadki) {
        TListaNieWysylac lista = TListaNieWysylac::ZTekstu("adres\r\nznany@y.pl\r\n");
        const TWynikImportu w = ImportujNieWysylac(lista, p.bajty, {"", "", "2026-12-14T06:30:00+01:00", "f.csv"});
        EXPECT_EQ(w.Dodano, p.dodano) << p.nazwa;
        EXPECT_EQ(w.JuzByly, p.juzByly) << p.nazwa;
        EXPECT_EQ(w.Nieczytelne, p.nieczytelne) << p.nazwa;
        EXPECT_EQ(lista.Wpisy().size(), 1 + p.dodano) << p.nazwa;
        EXPECT_EQ(lista.Wpisy().back().Zrodlo, p.dodano ? "f.csv" : "") << p.nazwa;
    }

    TListaNieWysylac lista;
    const TWynikImportu w = WklejNieWysylac(lista, "a@x.pl b@x.pl\nc@x.pl; Dorota <d@x.pl>\n\nnic tu\n", {});
    EXPECT_EQ(w.Dodano, 4u);
    EXPECT_EQ(w.Nieczytelne, std::vector<std::size_t>{4});
}

} // namespace
