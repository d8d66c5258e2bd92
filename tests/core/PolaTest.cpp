// Fields in texts: where they are, what a value becomes in plain text, in
// markup and in a header, and what the check before a run reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TekstTestowy.h"
#include "core/recipients/Pola.h"

namespace {

const std::string Plik = "imie;nazwisko;email;uwagi\n"
                         "Anna;\"<b>&\"\" Co\"\"\";anna@example.com;\"x\r\nBcc: y@example.com\"\n"
                         "Jan;;jan@example.com;\n"
                         ";Nowak;;\n";

TEST(PolaTest, FillingTexts)
{
    const TOdbiorcy o = TOdbiorcy::ZPliku(Plik);
    struct Przypadek { const char* szablon; TWstawianie sposob; std::string wynik; };
    const Przypadek przypadki[] = {
        {"Dzień dobry {{imie}}!", TWstawianie::Tekst, "Dzień dobry Anna!"},
        {"{{ IMIE }}{{imie}}", TWstawianie::Tekst, "AnnaAnna"},
        {"{{nazwisko}}", TWstawianie::Tekst, "<b>&\" Co\""},
        {"<p>{{nazwisko}}</p>", TWstawianie::Znaczniki, "<p>&lt;b&gt;&amp;&quot; Co&quot;</p>"},
        {"{{uwagi}}", TWstawianie::Znaczniki, "x<br>\r\nBcc: y@example.com"},
        // XML and SGML know no "<br>": the break stays a line break.
        {"<p>{{nazwisko}}</p>", TWstawianie::Xml, "<p>&lt;b&gt;&amp;&quot; Co&quot;</p>"},
        {"<a t='{{uwagi}}'/>", TWstawianie::Xml, "<a t='x\r\nBcc: y@example.com'/>"},
        {"Temat {{uwagi}}", TWstawianie::Naglowek, "Temat x Bcc: y@example.com"},
        {"{{uwagi}}", TWstawianie::Tekst, "x\r\nBcc: y@example.com"},
        // Not fields: left as typed.
        {"{{}} {{ }} {{a\nb}} {{x", TWstawianie::Tekst, "{{}} {{ }} {{a\nb}} {{x"},
        {"{{{imie}}}", TWstawianie::Tekst, "{Anna}"},
        {"{{brak}}!", TWstawianie::Tekst, "!"},
    };
    for (const auto& p : przypadki) {
        TSzablon s(p.szablon);
        s.Powiaz(o);
        EXPECT_EQ(s.Wypelnij(o, 0, p.sposob), p.wynik) << p.szablon;
    }
    EXPECT_FALSE(TSzablon("bez pól { } }} {{").MaPola());
}

TEST(PolaTest, HeaderValueGetsOneLine)
{
    for (const char* wartosc : {"a\r\nb", "a\nb", "a\rb", "a\r\n\r\nb", "a\n\rb"})
        EXPECT_EQ(WartoscPola(wartosc, TWstawianie::Naglowek), "a b") << wartosc;
    EXPECT_EQ(WartoscPola(std::string("a\0b", 3), TWstawianie::Tekst), "ab");
}

TEST(PolaTest, CheckFindsUnknownFieldsAndEmptyValuesWithTheirLines)
{
    const TOdbiorcy o = TOdbiorcy::ZPliku(Plik);
    TSzablon temat("{{Imię}} {{telefon}}");
    TSzablon tresc("{{nazwisko}} {{telefon}} {{imie}}");
    EXPECT_EQ(temat.Powiaz(o), std::vector<std::string>{"telefon"});
    tresc.Powiaz(o);
    const std::vector<TBladPola> bledy = SprawdzPola({&temat, &tresc}, o);
    const std::vector<std::string> opis = OpiszBledyPol(bledy);
    // Line 5 has no address: every run passes it over, so its empty
    // fields stop nothing.
    EXPECT_EQ(opis, (std::vector<std::string>{
                        "Nieznane pole {{telefon}}: plik odbiorców nie ma takiej kolumny",
                        "Linia 4: puste pole „nazwisko”"}));
    EXPECT_EQ(OpiszBledyPol(bledy, 1).back(), "... i jeszcze 1");

    TSzablon dobry("{{imie}}");
    dobry.Powiaz(o);
    const TOdbiorcy dwa = TOdbiorcy::ZPliku("imie,email\nA,a@example.com\nB,b@example.com\n,nie adres\n, \n");
    dobry.Powiaz(dwa);
    EXPECT_TRUE(SprawdzPola({&dobry}, dwa).empty());
}

} // namespace
