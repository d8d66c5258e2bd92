// The messages of a mailing built without a server: the dry run's files
// hold exactly what the SMTP client sends after DATA (as the server keeps
// it), each recipient gets its own values, and a mailing without fields is
// the one message the run always built.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TekstTestowy.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/compose/ListyBezWysylki.h"
#include "core/compose/Wiadomosc.h"
#include "core/compose/ZapisListu.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/KatalogTymczasowy.h"
#include "support/MimeCheck.h"
#include "support/RecordingIOHandler.h"

namespace fs = std::filesystem;

namespace {

// The Date line says when the header was built and every message has a
// Message-ID of its own; nothing else may differ.
std::string BezDaty(std::string tekst)
{
    for (const char* naglowek : {"\r\nDate: ", "\r\nMessage-ID: "}) {
        std::size_t p = tekst.find(naglowek);
        if (p != std::string::npos)
            tekst.erase(p, tekst.find("\r\n", p + 2) - p);
    }
    return tekst;
}

// What the real client sends after DATA for this message, as the server keeps it.
std::string PrzezKlienta(TIdMessage& list)
{
    RecordingIOHandler wire({"C: RSET", "S: 250 ok", "C: MAIL *",
                             "S: 250 ok", "C: RCPT *", "S: 250 ok", "C: DATA", "S: 354 go on",
                             "UNTIL: .", "S: 250 ok"});
    TIdSMTP smtp;
    UstawPoczteProgramu(smtp);
    smtp.Extensions = {"8BITMIME"};   // as nearly every server offers; the files hold 8-bit text
    smtp.SetIOHandler(&wire);
    wire.Activate();
    smtp.DeliverMessage(list);
    smtp.FlushOutput();
    smtp.SetIOHandler(nullptr);
    EXPECT_TRUE(wire.Mismatches.empty()) << wire.Mismatches.front();
    const std::size_t od = wire.Sent.find("DATA\r\n") + 6;
    return UndoDotStuffing(wire.Sent.substr(od, wire.Sent.rfind(".\r\n") - od));
}

std::string Plik(const fs::path& sciezka)
{
    std::ifstream f(sciezka, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class ListyBezWysylkiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UstawZrodloAdresuLokalnego([](std::string& h, std::string& a) {
            h = "komputer.lan";
            a = "192.0.2.7";
            return true;
        });
        konfig.OdNazwa = "Jan";
        konfig.OdAdres = "jan@example.com";
        konfig.Kodowanie = 1;
        konfig.DolaczajSygnature = true;
        konfig.Sygnatura = "--\r\nPozdrawiam, {{imię}}";
        glowna.Temat = "Dla {{Imię}}: {{uwagi}}";
    }
    void TearDown() override { UstawZrodloAdresuLokalnego({}); }

    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
};

const std::string Tabela = "Imię;Nazwisko;email;uwagi\r\n"
                           "Łucja;\"Żak\";lucja@example.com;\"x\r\nBcc: szpieg@example.com\"\r\n"
                           "Jan;\".Kowalski, \"\"Junior\"\"\";jan.k@example.com;y\r\n"
                           "Ewa;\"Nowak\r\nz domu Wiśniewska\";ewa@example.com;-\r\n";

TEST_F(ListyBezWysylkiTest, DryRunFilesAreWhatTheClientSends)
{
    const std::string tresc = "Szanowna Pani {{imie}} {{nazwisko}},\r\n.linia z kropką\r\n{{Nazwisko}}";
    TListyBezWysylki listy(konfig, glowna, dolacz, tresc, Tabela);
    ASSERT_TRUE(listy.Listy().Osobiste());
    ASSERT_TRUE(listy.Listy().Sprawdz().empty());

    TKatalogTymczasowy katalog("lw-proba");
    EXPECT_TRUE(listy.ZapiszWszystkie(katalog.Sciezka()).empty());
    EXPECT_FALSE(fs::exists(katalog.Sciezka() / "0004.eml"));

    // The same messages through the client, assembled as a run does.
    TIdMessage list;
    TListyBezWysylki wzor(konfig, glowna, dolacz, tresc, Tabela);
    PrzygotujWiadomosc(list, konfig, glowna, dolacz, tresc);

    const char* imiona[] = {"Łucja", "Jan", "Ewa"};
    for (std::size_t n = 0; n < 3; ++n) {
        wzor.Listy().Ustaw(list, n);
        const std::string plik = Plik(katalog.Sciezka() / ("000" + std::to_string(n + 1) + ".eml"));
        EXPECT_EQ(BezDaty(plik), BezDaty(PrzezKlienta(list))) << n;

        const MimeView widok = ParseMime(plik);
        EXPECT_EQ(widok.Error, "");
        EXPECT_EQ(widok.Defects, std::vector<std::string>{});
        EXPECT_EQ(widok.Subject.rfind(W1250("Dla ") + W1250(imiona[n]) + ": ", 0), 0u) << widok.Subject;
        ASSERT_EQ(widok.Leaves.size(), 1u);
        EXPECT_NE(widok.Leaves[0].Text.find(W1250(".linia z kropką")), std::string::npos);
        EXPECT_NE(widok.Leaves[0].Text.find(W1250("Pozdrawiam, ") + W1250(imiona[n])), std::string::npos);
    }
    // The value with CR LF stays inside the subject; no Bcc line appears.
    const MimeView pierwszy = ParseMime(Plik(katalog.Sciezka() / "0001.eml"));
    EXPECT_EQ(pierwszy.Subject, W1250("Dla Łucja: x Bcc: szpieg@example.com"));
    for (const std::string& naglowek : pierwszy.HeaderNames)
        EXPECT_NE(naglowek, "Bcc");
    const MimeView drugi = ParseMime(Plik(katalog.Sciezka() / "0002.eml"));
    EXPECT_NE(drugi.Leaves[0].Text.find("\n.Kowalski, \"Junior\""), std::string::npos) << drugi.Leaves[0].Text;
    const MimeView trzeci = ParseMime(Plik(katalog.Sciezka() / "0003.eml"));
    EXPECT_NE(trzeci.Leaves[0].Text.find(W1250("Ewa Nowak\r\nz domu Wiśniewska,")), std::string::npos)
        << trzeci.Leaves[0].Text;
}

TEST_F(ListyBezWysylkiTest, HtmlValuesAreEscaped)
{
    konfig.TypZawartosci = 3;
    konfig.DolaczajSygnature = false;
    glowna.Temat = "{{nazwisko}}";
    TListyBezWysylki listy(konfig, glowna, dolacz, "<p>{{nazwisko}}</p>", Tabela);
    const MimeView widok = ParseMime(listy.Bajty(1));
    EXPECT_EQ(widok.Subject, ".Kowalski, \"Junior\"") << "a header takes the value as text";
    ASSERT_EQ(widok.Leaves.size(), 1u);
    EXPECT_EQ(widok.Leaves[0].Type, "text/html");
    EXPECT_EQ(widok.Leaves[0].Text.rfind("<p>.Kowalski, &quot;Junior&quot;</p>", 0), 0u) << widok.Leaves[0].Text;
}

TEST_F(ListyBezWysylkiTest, WithoutFieldsTheOneMessageOfEveryRun)
{
    konfig.DolaczajSygnature = false;
    glowna.Temat = "Temat";
    const std::string odbiorcy = "a@example.com\r\n\r\nBiuro <b@example.com> c@example.com\r\n\"B\" <b@example.com>\r\n";
    TListyBezWysylki listy(konfig, glowna, dolacz, "Tekst {{", odbiorcy);
    EXPECT_FALSE(listy.Listy().Osobiste());

    TKatalogTymczasowy katalog("lw-proba");
    EXPECT_EQ(listy.ZapiszWszystkie(katalog.Sciezka()), (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(listy.Powod(2), "brak adresu");
    EXPECT_EQ(listy.Powod(3), "nieoczekiwany znak „c” (znak 23)");
    EXPECT_TRUE(fs::exists(katalog.Sciezka() / "0001.eml"));
    EXPECT_TRUE(fs::exists(katalog.Sciezka() / "0004.eml"));

    TIdMessage dzis;
    PrzygotujWiadomosc(dzis, konfig, glowna, dolacz, "Tekst {{");
    UstawOdbiorcow(dzis, "\"B\" <b@example.com>", konfig.Kodowanie);
    EXPECT_EQ(BezDaty(Plik(katalog.Sciezka() / "0004.eml")), BezDaty(TekstListu(dzis, "Listowiec")));
}

} // namespace
