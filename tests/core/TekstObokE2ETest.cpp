// An HTML mailing beside its plain text through the whole run against a real
// SMTP server (aiosmtpd on loopback): each recipient's values in both parts,
// escaped only in the page; and a settings file without the new key sends
// the very bytes it always did.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/compose/ListyBezWysylki.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/run/Wysylka.h"
#include "core/settings/Ustawienia.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/AiosmtpdServer.h"
#include "support/KatalogTymczasowy.h"
#include "support/MimeCheck.h"

namespace fs = std::filesystem;

namespace {

class TekstObokE2ETest : public ::testing::Test {
protected:
    // Truncates, so writing the same name again replaces the earlier bytes.
    void Zapisz(const std::string& nazwa, const std::string& bajty)
    {
        std::ofstream(katalog / nazwa, std::ios::binary | std::ios::trunc) << bajty;
    }

    TKatalogTymczasowy tymczasowy{"lw-obok"};
    // Initialized from tymczasowy, which must stay declared above it, because members are
    // constructed in declaration order.
    fs::path katalog = tymczasowy.Sciezka();
    TStalyAdresLokalny adresLokalny;
};

TEST_F(TekstObokE2ETest, EachRecipientsValuesInBothParts)
{
    // A header row, then two recipients. The quoted field carries an ampersand and angle brackets,
    // which must stay literal in the plain part and be escaped in the page.
    Zapisz("lista.csv", "imię,email,uwagi\r\nŁucja,lucja@example.com,\"A & B <c>\"\r\nJan,jan@example.com,zwykła\r\n");
    TKonfigData konfig;
    konfig.OdAdres = "nadawca@example.com";
    konfig.Serwer = "127.0.0.1";
    konfig.NazwaPliku = (katalog / "lista.csv").string();
    konfig.Dzwiek = false;
    konfig.Archiwum = false;
    konfig.Kodowanie = KodowanieUtf8;
    konfig.TypZawartosci = 3;
    konfig.TekstObokHtml = true;
    TDolaczData dolacz;
    TWidokRejestrujacy widok;
    // The page refers to CSV columns by their header names, one of them with a Polish letter.
    widok.tresc = "<p>Dzień dobry {{imię}},</p>\r\n<p>uwagi: <b>{{uwagi}}</b></p>\r\n";

    // The text read from the page, then a text written beside it.
    struct Przypadek {
        std::string wersja;
        std::vector<std::string> teksty;
    };
    // An empty TekstObok makes the plain part from the page, with paragraphs split by a blank
    // line. A filled one is its own template, filled with the same values.
    const Przypadek przypadki[] = {
        {"", {"Dzień dobry Łucja,\r\n\r\nuwagi: A & B <c>\r\n", "Dzień dobry Jan,\r\n\r\nuwagi: zwykła\r\n"}},
        {"Cześć {{imię}}: {{uwagi}}\r\n", {"Cześć Łucja: A & B <c>\r\n", "Cześć Jan: zwykła\r\n"}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.wersja);
        // A new server per case, so the two messages it stores belong to this case only.
        AiosmtpdServer serwer;
        // A fatal failure here ends the whole test and skips the later cases.
        ASSERT_TRUE(serwer.Start()) << serwer.Error();
        TGlownaData glowna;
        glowna.Temat = "Dla {{imię}}";
        glowna.TekstObok = p.wersja;
        TIdSMTP smtp;
        UstawPoczteProgramu(smtp);
        smtp.Port = serwer.Port();
        TKlientIdSMTP klient(smtp);
        TIdMessage list;
        TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
        // The run's result is not checked; what counts is what the server stored.
        wysylka.Wyslij();

        const std::vector<StoredMessage> zapisane = serwer.Messages(2);
        ASSERT_EQ(zapisane.size(), 2u);
        const char* strony[] = {"uwagi: <b>A &amp; B &lt;c&gt;</b>", "uwagi: <b>zwykła</b>"};
        for (std::size_t i = 0; i < 2; ++i) {
            // Message i is taken to belong to recipient i, in list order.
            const MimeView v = ParseMime(zapisane[i].data);
            EXPECT_EQ(v.Defects, std::vector<std::string>{});
            // Exactly two leaves are expected, the plain text first and the page second, which
            // makes the page the preferred part of a multipart/alternative.
            ASSERT_EQ(v.Leaves.size(), 2u);
            EXPECT_EQ(v.Leaves[0].Type, "text/plain");
            EXPECT_EQ(v.Leaves[0].TextUtf8, p.teksty[i]);
            EXPECT_EQ(v.Leaves[1].Type, "text/html");
            EXPECT_NE(v.Leaves[1].TextUtf8.find(strony[i]), std::string::npos) << v.Leaves[1].TextUtf8;
            // The parts must sit in a multipart/alternative whose Content-Type header starts a
            // header line.
            EXPECT_NE(zapisane[i].data.find("\r\nContent-Type: multipart/alternative;"), std::string::npos);
        }
    }
}

TEST_F(TekstObokE2ETest, WithoutTheKeyThePageGoesAloneAsBefore)
{
    // Settings written before the plain-text part existed: an HTML page with
    // a signature and an attachment.
    Zapisz("lista.txt", "ola@example.com\r\n");
    Zapisz("cennik.txt", "Cennik\r\n");
    // No TekstObokHtml key appears anywhere, so the loaded settings must give the HTML-only shape.
    // The \ln in the signature separates its lines.
    Zapisz("Listowiec.ini", "[Pola]\r\nOdNazwa=Dział Handlowy\r\nOdAdres=biuro@example.com\r\nSerwer=127.0.0.1\r\n"
                            "NazwaPliku=" + (katalog / "lista.txt").string() + "\r\nKodowanie=0\r\nTypZawartosci=3\r\n"
                            "[Ustawienia]\r\nNaglowkiAntySpam=0\r\n[Sygnatura]\r\nDolaczajSygnature=1\r\n"
                            "Tresc=Łucja\\lnDział\r\n[Zalacznik]\r\nSciezka=" + (katalog / "cennik.txt").string() +
                            "\r\nDolaczaj=1\r\n[Glowna]\r\nTemat=Zebranie\r\n");
    const TKonfigData konfig = WczytajKonfiguracje(katalog);
    // Builds the messages without a server, from the settings in katalog, the page and the list's
    // bytes.
    TListyBezWysylki listy(konfig, WczytajGlowna(katalog), WczytajZalacznik(katalog),
                           "<html><body>\r\n<p>Dzień dobry,</p>\r\n<p>zapraszamy.</p>\r\n</body></html>\r\n",
                           "ola@example.com\r\n");
    const std::string b = "=_NextPart_" + std::string(23, 'x');
    // Bajty(0) is the first and only recipient's message. Date and Message-ID are dropped and the
    // boundary is fixed before comparing, so every other byte is checked. The message must have a
    // single text/html part with the signature added before </body></html>, then the attachment in
    // base64, and no multipart/alternative.
    EXPECT_EQ(WithBoundaryStandIn(WithoutDateAndMessageId(listy.Bajty(0))),
              "From: =?windows-1250?Q?Dzia=B3?= Handlowy <biuro@example.com>\r\n"
              "Subject: Zebranie\r\n"
              "To: ola@example.com\r\n"
              "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Transfer-Encoding: 8bit\r\n"
              "Reply-To: biuro@example.com\r\n"
              "X-Mailer: Listowiec\r\n"
              "\r\n"
              "This is a multi-part message in MIME format\r\n"
              "\r\n"
              "--" + b + "\r\n"
              "Content-Type: text/html; charset=ISO-8859-2\r\n"
              "Content-Transfer-Encoding: 8bit\r\n"
              "\r\n"
              "<html><body>\r\n"
              "<p>Dzie\xF1 dobry,</p>\r\n"
              "<p>zapraszamy.</p>\r\n"
              "<br>\r\n"
              "\xA3ucja<br>\r\n"
              "Dzia\xB3\r\n"
              "</body></html>\r\n"
              "\r\n"
              "--" + b + "\r\n"
              "Content-Type: application/octet-stream;\r\n"
              "        name=\"cennik.txt\"\r\n"
              "Content-Transfer-Encoding: base64\r\n"
              "Content-Disposition: attachment;\r\n"
              "        filename=\"cennik.txt\"\r\n"
              "\r\n"
              "Q2VubmlrDQo=\r\n"
              "\r\n"
              "--" + b + "--\r\n");
}

} // namespace
