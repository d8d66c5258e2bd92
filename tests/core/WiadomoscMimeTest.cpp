// The messages a run sends, checked by independent readers: every character
// set x content type x {no attachment, attachment} x {signature, none} x
// {short lines, a paragraph typed without Enter}, and HTML beside its text
// (read from the page or written), assembled as the run does and written by
// the real writer, then read back by Python's email package; and typical
// messages judged by SpamAssassin's rules where it is installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TekstTestowy.h"
#include "core/compose/TekstZHtml.h"
#include "core/compose/Wiadomosc.h"
#include "message/IdMessage.h"
#include "message/IdMessageClient.h"
#include "support/KatalogTymczasowy.h"
#include "support/MimeCheck.h"
#include "support/RecordingIOHandler.h"

namespace fs = std::filesystem;

namespace {

// What the user typed, in UTF-8; "✓" and "🙂" are outside Windows-1250, so
// only a UTF-8 message can carry them. The paragraph is 2,000 characters on
// one line.
const std::string Temat = "Spotkanie w środę – „pilne” ✓ 🙂";
const std::string Tresc = "Dzień dobry,\r\n.kropka na początku\r\nCena: 5 € ✓ 🙂\r\n";
const std::string Akapit = [] {
    std::string a;
    while (a.size() < 2000) a += "Zażółć gęślą jaźń. ";
    return a.substr(0, 2000);
}();
const std::string Nazwa = "Łucja Śmigła 🙂";
const std::string Sygnatura = "Łucja\r\nDział Handlowy";
const std::string Odbiorca = "Łucja Żak";
const std::string NazwaZalacznika = "cennik.txt";
// The text version a user wrote beside the page.
const std::string Wersja = "Dzień dobry – wersja tekstowa ✓\r\n.kropka\r\n";

// The typed text as each character set carries it, in UTF-8.
std::string Niesione(const std::string& utf8, int kodowanie)
{
    struct Zamiana { const char* z; const char* iso; const char* ascii; };
    static const Zamiana zamiany[] = {
        {"✓", "?", "?"}, {"🙂", "?", "?"}, {"–", "-", "-"}, {"„", ",,", ",,"}, {"”", "\"", "\""}, {"€", "EUR", "EUR"},
        {"ą", "ą", "a"}, {"ć", "ć", "c"}, {"ę", "ę", "e"}, {"ł", "ł", "l"}, {"ń", "ń", "n"},
        {"ó", "ó", "o"}, {"ś", "ś", "s"}, {"ź", "ź", "z"}, {"ż", "ż", "z"}, {"Ł", "Ł", "L"},
        {"Ś", "Ś", "S"}, {"Ż", "Ż", "Z"},
    };
    if (kodowanie == KodowanieUtf8) return utf8;
    std::string wynik = utf8;
    for (const Zamiana& z : zamiany) {
        const std::string na = kodowanie == KodowanieAscii ? z.ascii
                               : kodowanie == KodowanieIso ? z.iso
                               : std::string(z.z) == "✓" || std::string(z.z) == "🙂" ? "?" : z.z;
        for (std::size_t p = 0; (p = wynik.find(z.z, p)) != std::string::npos; p += na.size())
            wynik.replace(p, std::string(z.z).size(), na);
    }
    return wynik;
}

bool Html(int typ) { return typ == 3; }

// The body with the signature as the reader should see it: in the HTML
// page, on lines of their own in enriched text, nowhere in XML and SGML
// (the body has no root element to put it in).
std::string ZSygnatura(const std::string& tresc, int typ)
{
    switch (typ) {
    case 1: return tresc + "\r\n\r\nŁucja\r\n\r\nDział Handlowy";
    case 3: return tresc + "\r\n<br>\r\nŁucja<br>\r\nDział Handlowy\r\n";
    case 4:
    case 5: return tresc;
    default: return tresc + "\r\n" + Sygnatura;
    }
}

class WiadomoscMimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UstawZrodloAdresuLokalnego([](std::string& h, std::string& a) {
            h = "komputer";
            a = "192.0.2.7";
            return true;
        });
        std::ofstream(zalacznik, std::ios::binary) << "Cennik\r\nKsiazka 25,00\r\n";
        klient.SetIOHandler(&przewod);
        przewod.Activate();
    }
    void TearDown() override { UstawZrodloAdresuLokalnego({}); }

    // The message as a run would send it to "ola@example.com".
    std::string Zbuduj(const TKonfigData& konfig, bool zZalacznikiem, const std::string& tresc,
                       const std::string& wersja = {})
    {
        TGlownaData glowna;
        glowna.Temat = Temat;
        glowna.TekstObok = wersja;
        TDolaczData dolacz;
        dolacz.DolaczajZalacznik = zZalacznikiem;
        dolacz.Sciezka = zalacznik.string();
        PrzygotujWiadomosc(list, konfig, glowna, dolacz, tresc);
        UstawOdbiorcow(list, Odbiorca + " <ola@example.com>", konfig.Kodowanie);
        list.ExtraHeaders.StoreValue("X-Mailer", "Listowiec");
        przewod.Sent.clear();
        klient.TransmitMessage(list);
        klient.FlushOutput();
        return UndoDotStuffing(przewod.Sent);
    }

    TKonfigData Konfiguracja(int kodowanie, int typ, bool zSygnatura, bool obok = false)
    {
        TKonfigData konfig;
        konfig.TekstObokHtml = obok;
        konfig.OdNazwa = Nazwa;
        konfig.OdAdres = "biuro@example.com";
        konfig.Serwer = "smtp.example.com";
        konfig.Uzytkownik = "biuro";
        konfig.Kodowanie = kodowanie;
        konfig.TypZawartosci = typ;
        konfig.DolaczajSygnature = zSygnatura;
        konfig.Sygnatura = Sygnatura;
        return konfig;
    }

    TKatalogTymczasowy tymczasowy{"lw-mime"};
    fs::path zalacznik = tymczasowy.Sciezka() / NazwaZalacznika;
    RecordingIOHandler przewod;
    TIdMessageClient klient;
    TIdMessage list;
};

TEST_F(WiadomoscMimeTest, EveryCombinationReadsBackWhole)
{
    // obok: 0 the page alone, 1 beside the text read from it, 2 beside
    // the text written.
    struct Przypadek {
        int kodowanie, typ;
        bool zalacznik, sygnatura, akapit;
        int obok;
        std::string wiadomosc;
    };
    std::vector<Przypadek> przypadki;
    for (int kodowanie = 0; kodowanie < LiczbaKodowan; ++kodowanie)
        for (int typ = 0; typ < LiczbaTypowZawartosci; ++typ)
            for (int obok = 0; obok < (Html(typ) ? 3 : 1); ++obok)
                for (bool zalacznik : {false, true})
                    for (bool sygnatura : {false, true})
                        for (bool akapit : {false, true})
                            przypadki.push_back(
                                {kodowanie, typ, zalacznik, sygnatura, akapit, obok,
                                 Zbuduj(Konfiguracja(kodowanie, typ, sygnatura, obok > 0), zalacznik,
                                        akapit ? Tresc + Akapit + "\r\n" : Tresc, obok == 2 ? Wersja : "")});
    std::vector<std::string> wiadomosci;
    for (const Przypadek& p : przypadki) wiadomosci.push_back(p.wiadomosc);
    const std::vector<MimeView> widoki = ParseMimeAll(wiadomosci);

    for (std::size_t i = 0; i < przypadki.size(); ++i) {
        const Przypadek& p = przypadki[i];
        const MimeView& v = widoki[i];
        SCOPED_TRACE(NazwaKodowania(p.kodowanie) + " " + NazwaTypuZawartosci(p.typ) +
                     (p.zalacznik ? " +attachment" : "") + (p.sygnatura ? " +signature" : "") +
                     (p.akapit ? " +paragraph" : "") + (p.obok ? " beside text " + std::to_string(p.obok) : ""));
        ASSERT_EQ(v.Error, "");
        EXPECT_EQ(v.Defects, std::vector<std::string>{});
        for (const char* naglowek : {"Date", "Message-ID", "MIME-Version", "Content-Type"})
            EXPECT_NE(std::find(v.HeaderNames.begin(), v.HeaderNames.end(), naglowek), v.HeaderNames.end())
                << naglowek;
        std::istringstream linie(p.wiadomosc);
        for (std::string linia; std::getline(linie, linia);)
            ASSERT_LE(linia.size(), 999u) << "998 characters and the CR";

        // Header words: windows-1250 for the 8-bit sets (exact but for "✓"),
        // UTF-8 for UTF-8.
        const int naglowki = p.kodowanie == KodowanieUtf8 ? KodowanieUtf8 : KodowanieWindows1250;
        EXPECT_EQ(v.SubjectUtf8, Niesione(Temat, naglowki));
        EXPECT_EQ(v.FromNamesUtf8, std::vector<std::string>{Niesione(Nazwa, naglowki)});
        EXPECT_EQ(v.ToNamesUtf8, std::vector<std::string>{Odbiorca});

        const std::size_t obok = p.obok ? 1 : 0;
        ASSERT_EQ(v.Leaves.size(), obok + (p.zalacznik ? 2u : 1u));
        const MimeLeaf& tekst = v.Leaves[obok];
        EXPECT_EQ(tekst.Type, TypMime(p.typ));
        EXPECT_EQ(tekst.Charset, NazwaKodowania(p.kodowanie));
        std::string wpisane = p.akapit ? Tresc + Akapit + "\r\n" : Tresc;
        if (p.sygnatura) wpisane = ZSygnatura(wpisane, p.typ);
        if (!wpisane.ends_with("\r\n")) wpisane += "\r\n";
        EXPECT_EQ(tekst.TextUtf8, Niesione(wpisane, p.kodowanie));
        if (obok) {
            // The plain text first: read from the page as sent, or the
            // version written, the signature after it as in a plain message.
            const std::string oczekiwany =
                p.obok == 1 ? TekstZHtml(wpisane) : p.sygnatura ? Wersja + "\r\n" + Sygnatura + "\r\n" : Wersja;
            EXPECT_EQ(v.Leaves[0].Type, "text/plain");
            EXPECT_EQ(v.Leaves[0].Charset, NazwaKodowania(p.kodowanie));
            EXPECT_EQ(v.Leaves[0].TextUtf8, Niesione(oczekiwany, p.kodowanie));
            EXPECT_NE(p.wiadomosc.find(p.zalacznik ? "Content-Type: multipart/mixed;" : "Content-Type: multipart/alternative;"),
                      std::string::npos);
        }
        if (p.zalacznik) {
            EXPECT_EQ(v.Leaves[obok + 1].FileNameUtf8, Niesione(NazwaZalacznika, naglowki));
            EXPECT_EQ(v.Leaves[obok + 1].Payload, "Cennik\r\nKsiazka 25,00\r\n");
        }
    }
}

// Runs a command and returns what it printed on standard output.
std::string Wyjscie(const std::string& polecenie)
{
    std::string wynik;
    if (FILE* potok = ::popen(polecenie.c_str(), "r")) {
        char bufor[4096];
        std::size_t n;
        while ((n = std::fread(bufor, 1, sizeof bufor, potok)) > 0) wynik.append(bufor, n);
        ::pclose(potok);
    }
    return wynik;
}

// The rule names of every "Content analysis details" table in a report, one
// list a message.
std::vector<std::vector<std::string>> Reguly(const std::string& raport)
{
    std::vector<std::vector<std::string>> wynik;
    std::istringstream linie(raport);
    bool tabela = false;
    for (std::string linia; std::getline(linie, linia);) {
        if (linia.find("pts rule name") != std::string::npos) {
            tabela = true;
            wynik.emplace_back();
            continue;
        }
        if (!tabela) continue;
        std::istringstream slowa(linia);
        std::string punkty, regula;
        slowa >> punkty >> regula;
        if (linia.empty()) tabela = false;
        else if (!punkty.empty() && (std::isdigit(static_cast<unsigned char>(punkty.back())) != 0))
            wynik.back().push_back(regula);
    }
    return wynik;
}

TEST_F(WiadomoscMimeTest, SpamAssassinFindsNoStructuralFault)
{
    if (!fs::exists("/usr/bin/spamassassin")) GTEST_SKIP() << "spamassassin is not installed";
    // A typical message: Polish subject and sender, signature, attachment;
    // in ISO-8859-2 as the run sends one with an attachment, in UTF-8, in
    // US-ASCII, and a page in HTML with its signature: alone, beside the
    // text read from it (with and without an attachment) and beside a text
    // written. One mailbox file, one start of SpamAssassin.
    std::string mbox;
    struct Przypadek { int kodowanie, typ, obok; };
    const Przypadek przypadki[] = {{KodowanieIso, 0, 0}, {KodowanieUtf8, 0, 0}, {KodowanieAscii, 0, 0},
                                   {KodowanieUtf8, 3, 0}, {KodowanieUtf8, 3, 1}, {KodowanieAscii, 3, 1},
                                   {KodowanieIso, 3, 2}};
    for (const auto& [kodowanie, typ, obok] : przypadki) {
        const std::string tresc = Html(typ) ? "<html><head><title>Zebranie</title></head><body>\r\n<p>Dzień dobry,"
                                              "</p>\r\n<p>zapraszamy na <a href=\"https://example.com/zebranie\">"
                                              "zebranie</a>:</p>\r\n<ul><li>o 10:00,</li><li>w sali 5.</li></ul>"
                                              "\r\n</body></html>\r\n"
                                            : Tresc;
        const std::string wersja = obok == 2 ? "Dzień dobry,\r\n\r\nzapraszamy na zebranie:\r\n- o 10:00,\r\n- w sali 5.\r\n" : "";
        std::string wiadomosc = Zbuduj(Konfiguracja(kodowanie, typ, true, obok > 0), kodowanie != KodowanieAscii,
                                       tresc, wersja);
        // A server puts a Received line on top; without one SpamAssassin
        // scores the missing trace, which is no fault of the program.
        const std::size_t data = wiadomosc.find("\r\nDate: ") + 8;
        wiadomosc = "Received: from komputer (komputer [192.0.2.7]) by smtp.example.com with ESMTPA; " +
                    wiadomosc.substr(data, wiadomosc.find("\r\n", data) - data) + "\r\n" + wiadomosc;
        mbox += "From biuro@example.com Sun Dec 13 12:00:00 2026\n";
        for (std::size_t p = 0; p < wiadomosc.size(); ++p)
            if (!(wiadomosc[p] == '\r' && p + 1 < wiadomosc.size() && wiadomosc[p + 1] == '\n')) mbox += wiadomosc[p];
        mbox += "\n";
    }
    const fs::path plik = tymczasowy.Sciezka() / "wiadomosci.mbox";
    std::ofstream(plik, std::ios::binary) << mbox;
    // -L: no network tests; a HOME of its own, as it writes there.
    const fs::path dom = tymczasowy.Sciezka() / "dom";
    fs::create_directories(dom);
    const std::string raport = Wyjscie("HOME=" + dom.string() + " /usr/bin/spamassassin -L -t --mbox < " +
                                       plik.string() + " 2>/dev/null");
    const auto reguly = Reguly(raport);
    ASSERT_EQ(reguly.size(), std::size(przypadki)) << raport;
    // A page without a plain-text alternative is what the user chose to
    // send, not a fault of its structure; beside its text it is not alone.
    // (The reports need not come in the mailbox's order.)
    std::size_t samHtml = 0;
    for (const auto& lista : reguly)
        for (const std::string& regula : lista) {
            if (regula == "MIME_HTML_ONLY") {
                ++samHtml;
                continue;
            }
            for (const char* zla : {"MISSING_MID", "MIME_", "CTE_", "PP_MIME_FAKE_ASCII_TEXT", "CONTENT_AFTER_HTML",
                                    "MISSING_MIME", "MISSING_DATE", "INVALID_MSGID", "MPART_", "MULTIPART_"})
                EXPECT_EQ(regula.find(zla), std::string::npos) << regula << "\n" << raport;
        }
    EXPECT_EQ(samHtml, static_cast<std::size_t>(std::count_if(std::begin(przypadki), std::end(przypadki), [](const Przypadek& p) {
                  return Html(p.typ) && !p.obok;
              }))) << raport;
}

} // namespace
