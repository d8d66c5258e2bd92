// Personal mailings through the whole run against a real SMTP server
// (aiosmtpd on loopback): each recipient's own values in the subject and
// body as an independent MIME parser reads them, the dry run's files equal
// to what the server received, the check that stops a mailing before
// anything is sent, and a mailing without fields as it always went out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/compose/ListyBezWysylki.h"
#include "core/compose/Wiadomosc.h"
#include "core/run/Wysylka.h"
#include "core/compose/ZapisListu.h"
#include "core/files/ZapisPliku.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/AiosmtpdServer.h"
#include "support/KatalogTymczasowy.h"
#include "support/MimeCheck.h"

namespace fs = std::filesystem;

namespace {

// Two writings of one message differ by nothing but the clock in the Date
// line and the Message-ID every message gets anew.
std::string BezDaty(std::string tekst)
{
    // Each header is cut from its CRLF up to the next CRLF, which is kept; searching from p + 2
    // skips the header's own leading CRLF. "\r\nDate: X\r\nTo" becomes "\r\nTo". Only the first
    // match is cut, and a missing header leaves the text as it is.
    for (const char* naglowek : {"\r\nDate: ", "\r\nMessage-ID: "}) {
        std::size_t p = tekst.find(naglowek);
        if (p != std::string::npos)
            tekst.erase(p, tekst.find("\r\n", p + 2) - p);
    }
    return tekst;
}

// One table, three ways a spreadsheet saves it.
const std::string TabelaUtf8 =
    "Imię,Nazwisko,E-mail,Adres pocztowy,Uwagi\r\n"
    "Łucja,\"Żak, z d. Wiśniewska\",lucja@example.com,\"ul. Polna 1\r\n00-950 Łódź\",\"x\r\nBcc: szpieg@example.com\"\r\n"
    "Jan,\".Kowalski \"\"Junior\"\"\",jan@example.com,Kraków,zwykła\r\n"
    ",,,,\r\n"
    "Ewa,Nowak,ewa@example.com,\"Gdańsk, Oliwa\",-\r\n";

std::string NaSredniki(std::string tekst)
{
    // Outside quotes only: the values with commas keep them.
    bool wCudzyslowie = false;
    // The flag flips at every quote, so a doubled quote "" inside a value flips it twice and
    // leaves it unchanged; ".Kowalski ""Junior""" and "Gdańsk, Oliwa" keep their commas.
    for (char& c : tekst) {
        if (c == '"')
            wCudzyslowie = !wCudzyslowie;
        else if (c == ',' && !wCudzyslowie)
            c = ';';
    }
    return tekst;
}

class OsobisteE2ETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        konfig.OdNazwa = "Nadawca";
        konfig.OdAdres = "nadawca@example.com";
        konfig.Serwer = "127.0.0.1";
        konfig.NazwaPliku = (katalog / "lista.csv").string();
        konfig.Dzwiek = false;
        konfig.Archiwum = false;
        konfig.Kodowanie = 1;
        konfig.DolaczajSygnature = true;
        // The signature holds a field too, so it is filled for each recipient like the subject and
        // the body.
        konfig.Sygnatura = "-- \r\nDo {{imię}}";
        // Field names differ from the header in case and marks, such as {{imie}} against "Imię",
        // and "adres pocztowy" has a space; the loose name key still matches them.
        widok.temat = "Dla {{Imię}} {{nazwisko}}: {{uwagi}}";
        widok.tresc = "Szanowna Pani {{imie}},\r\n{{adres pocztowy}}\r\n{{Nazwisko}}\r\n";
        UstawPoczteProgramu(smtp);
    }
    // Binary mode with trunc writes the bytes untouched and replaces the previous pass's table.
    void Lista(const std::string& bajty) { std::ofstream(katalog / "lista.csv", std::ios::binary | std::ios::trunc) << bajty; }
    void Uruchom(int port)
    {
        // The port of the server started in each test is set on smtp, from which klient was built,
        // before a fresh TWysylka runs over the fixture's shared objects.
        smtp.Port = port;
        TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
        wysylka.Wyslij();
    }

    // tymczasowy must come before katalog, which is initialized from it; members are initialized
    // in declaration order.
    TKatalogTymczasowy tymczasowy{"lw-osobiste"};
    fs::path katalog = tymczasowy.Sciezka();
    TStalyAdresLokalny adresLokalny;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TWidokRejestrujacy widok;
    TIdSMTP smtp;
    // smtp is declared before klient, which is built from it.
    TKlientIdSMTP klient{smtp};
    TIdMessage list;
};

TEST_F(OsobisteE2ETest, EachRecipientGetsTheirOwnValues)
{
    // An expected message: its only RCPT TO address, its decoded subject, and fragments its body
    // must contain once CRs are removed.
    struct TOczekiwany { const char* adres; const char* temat; std::vector<const char*> wTresci; };
    // Łucja's Uwagi hold a line break and a Bcc line, which must end up as plain subject text;
    // Jan's surname begins with a dot. The row with every cell empty yields no message, so three
    // are expected.
    const TOczekiwany oczekiwane[] = {
        {"lucja@example.com", "Dla Łucja Żak, z d. Wiśniewska: x Bcc: szpieg@example.com",
         {"Szanowna Pani Łucja,\nul. Polna 1\n00-950 Łódź\nŻak, z d. Wiśniewska\n\n-- \nDo Łucja"}},
        {"jan@example.com", "Dla Jan .Kowalski \"Junior\": zwykła",
         {"Szanowna Pani Jan,\nKraków\n.Kowalski \"Junior\"\n\n-- \nDo Jan"}},
        {"ewa@example.com", "Dla Ewa Nowak: -", {"Gdańsk, Oliwa\nNowak\n"}},
    };
    const std::string pliki[] = {"\xEF\xBB\xBF" + TabelaUtf8, NaSredniki(TabelaUtf8), W1250(NaSredniki(TabelaUtf8))};
    for (const std::string& plik : pliki) {
        SCOPED_TRACE(plik.substr(0, 24));
        // A new server for each pass, so Messages(3) returns only this pass's mail.
        AiosmtpdServer serwer;
        ASSERT_TRUE(serwer.Start()) << serwer.Error();
        Lista(plik);
        // The logs are cleared so that status indices count from this run's start.
        widok.status.clear();
        widok.zdarzenia.clear();
        Uruchom(serwer.Port());
        EXPECT_EQ(widok.Tylko({"blad"}), std::vector<std::string>{});
        EXPECT_EQ(widok.status.back(), "Rozłączono poprawnie");
        EXPECT_EQ(widok.status[2], Odbiorca(1, "lucja@example.com"));

        const std::vector<StoredMessage> odebrane = serwer.Messages(3);
        ASSERT_EQ(odebrane.size(), 3u);
        for (std::size_t n = 0; n < 3; ++n) {
            const TOczekiwany& o = oczekiwane[n];
            // Only the row's own address may be a recipient, whatever a value contains.
            EXPECT_EQ(odebrane[n].rcptTos, std::vector<std::string>{o.adres}) << "a value never adds a recipient";
            const MimeView m = ParseMime(odebrane[n].data);
            EXPECT_EQ(m.Error, "");
            EXPECT_EQ(m.Defects, std::vector<std::string>{});
            // The parser's decoded subject is compared with the Windows-1250 bytes of the expected
            // text.
            EXPECT_EQ(m.Subject, W1250(o.temat));
            for (const std::string& naglowek : m.HeaderNames)
                EXPECT_NE(naglowek, "Bcc");
            ASSERT_EQ(m.Leaves.size(), 1u);
            std::string tekst = m.Leaves[0].Text;
            // Removing every CR lets the fragments use \n alone.
            for (std::size_t p; (p = tekst.find('\r')) != std::string::npos;)
                tekst.erase(p, 1);
            for (const char* fragment : o.wTresci)
                EXPECT_NE(tekst.find(W1250(fragment)), std::string::npos) << tekst;
        }

        // The dry run of the same mailing wrote what the server got.
        glowna.Temat = widok.temat;
        // The dry run gets the same file bytes and the same body. An empty result from
        // ZapiszWszystkie means it wrote without error.
        TListyBezWysylki proba(konfig, glowna, dolacz, widok.tresc, plik);
        TKatalogTymczasowy katalogProby("lw-proba");
        ASSERT_TRUE(proba.ZapiszWszystkie(katalogProby.Sciezka()).empty());
        // The files are named 0001.eml to 0003.eml. value_or("") makes a missing file fail the
        // comparison instead of stopping the test.
        for (std::size_t n = 0; n < 3; ++n)
            EXPECT_EQ(BezDaty(WczytajPlik(katalogProby.Sciezka() / ("000" + std::to_string(n + 1) + ".eml")).value_or("")),
                      BezDaty(odebrane[n].data));
    }
}

TEST_F(OsobisteE2ETest, NoBodyLineOrValueCanCutTheMessage)
{
    // The boundary the program once used for every message, as a line of
    // the body and inside a value that tries to end the part and start one.
    const std::string dawna = "--=_NextPart_2rfkindysadvnqw3nerasdf";
    // The value closes the part with the old boundary, adds a fake HTML part, and ends with the
    // closing "--" delimiter.
    const std::string wartosc = dawna + "\r\nContent-Type: text/html\r\n\r\n<b>wstawka</b>\r\n" + dawna + "--";
    Lista("E-mail,Uwagi\r\nola@example.com,\"" + wartosc + "\"\r\n");
    widok.temat = "Cennik";
    // The body's first line is the old boundary itself, followed by the value.
    widok.tresc = dawna + "\r\n{{uwagi}}\r\nkoniec\r\n";
    konfig.DolaczajSygnature = false;
    konfig.TypZNazwy = true;
    const std::string cennik = "Cennik\r\nKsiazka 25,00\r\n";
    std::ofstream(katalog / "cennik.txt", std::ios::binary) << cennik;
    dolacz.DolaczajZalacznik = true;
    dolacz.Sciezka = (katalog / "cennik.txt").string();

    AiosmtpdServer serwer;
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    Uruchom(serwer.Port());
    const std::vector<StoredMessage> odebrane = serwer.Messages(1);
    ASSERT_EQ(odebrane.size(), 1u);
    const MimeView m = ParseMime(odebrane[0].data);
    EXPECT_EQ(m.Defects, std::vector<std::string>{});
    // Exactly two leaves, the text and the attachment; a third would mean a line of the body or
    // the value broke out of its part.
    ASSERT_EQ(m.Leaves.size(), 2u);
    // The body reaches the reader whole, boundary lines included.
    EXPECT_EQ(m.Leaves[0].Payload, dawna + "\r\n" + wartosc + "\r\nkoniec\r\n");
    EXPECT_EQ(m.Leaves[1].Type, "text/plain");
    EXPECT_EQ(m.Leaves[1].FileName, "cennik.txt");
    EXPECT_EQ(m.Leaves[1].Payload, cennik);
}

TEST_F(OsobisteE2ETest, CheckStopsTheMailingBeforeAnythingIsSent)
{
    AiosmtpdServer serwer;
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    Lista(TabelaUtf8 + "Adam,,adam@example.com,,\r\n");
    // The subject from SetUp still uses {{uwagi}}, so Adam's empty Uwagi is reported along with
    // the body's unknown {{telefon}} and the empty Nazwisko.
    widok.tresc = "{{telefon}} {{nazwisko}}";
    Uruchom(serwer.Port());
    // All the problems arrive as one "blad" event, joined by "\n\r".
    EXPECT_EQ(widok.Tylko({"blad"}),
              std::vector<std::string>{"blad Błąd|Pola wiadomości nie dają się wypełnić:\n\r"
                                       "Nieznane pole {{telefon}}: plik odbiorców nie ma takiej kolumny\n\r"
                                       "Linia 8: puste pole „Nazwisko”\n\r"
                                       "Linia 8: puste pole „Uwagi”"});
    // No status lines means the check ran before any connection.
    EXPECT_TRUE(widok.status.empty()) << "no connection was even tried";
    EXPECT_TRUE(serwer.Messages().empty());
}

TEST_F(OsobisteE2ETest, WithoutFieldsTheMessageOfEveryRun)
{
    AiosmtpdServer serwer;
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    // Single braces and an empty {{ }} are not fields, so the mail sent must match one built with
    // no field handling at all.
    konfig.Sygnatura = "-- \r\nNadawca {bez pól}";
    widok.temat = "Zebranie {w środę}";
    widok.tresc = "Dzień dobry,\r\n.kropka {{ }}\r\n";
    // A .txt file holding one address per line: the plain list.
    konfig.NazwaPliku = (katalog / "lista.txt").string();
    std::ofstream(katalog / "lista.txt", std::ios::binary) << "a@example.com\r\nJan <b@example.com>\r\n";
    Uruchom(serwer.Port());
    const std::vector<StoredMessage> odebrane = serwer.Messages(2);
    ASSERT_EQ(odebrane.size(), 2u);

    // Built the way every run before fields built it.
    glowna.Temat = widok.temat;
    // The reference message is built once, and only its recipients change for the second entry.
    TIdMessage dzis;
    PrzygotujWiadomosc(dzis, konfig, glowna, dolacz, widok.tresc);
    UstawOdbiorcow(dzis, "a@example.com", konfig.Kodowanie);
    EXPECT_EQ(BezDaty(odebrane[0].data), BezDaty(TekstListu(dzis, "Listowiec")));
    UstawOdbiorcow(dzis, "Jan <b@example.com>", konfig.Kodowanie);
    EXPECT_EQ(BezDaty(odebrane[1].data), BezDaty(TekstListu(dzis, "Listowiec")));
}

} // namespace
