// Message assembly: the conversion for ISO-8859-2, the fields set on the
// message, the attachment part and the program's own header lines.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TekstTestowy.h"
#include "core/compose/IdentyfikatorWiadomosci.h"
#include "core/files/Linie.h"
#include "core/compose/TypZalacznika.h"
#include "core/compose/Wiadomosc.h"
#include "core/files/Utf8.h"
#include "support/KatalogTymczasowy.h"
#include "message/IdMessage.h"

namespace fs = std::filesystem;

namespace {

// Each row converts UTF-8 through TekstWKodowaniu with KodowanieIso. Letters that ISO-8859-2 holds
// become single bytes. Typographic marks it lacks get ASCII spellings of any length, so "—"
// becomes "--", "…" becomes "..." and "™" becomes "(TM)". CR, LF, tab and "~" pass through
// unchanged.
TEST(ZamienNaIsoTest, CharactersBothCodePagesShareGetTheirIsoByte)
{
    struct Przypadek { const char* utf8; std::string iso; };
    const Przypadek przypadki[] = {
        {"ĄŚŹąśź", "\xA1\xA6\xAC\xB1\xB6\xBC"},
        {"żółćęńŻÓŁĆĘŃ", W1250("żółćęńŻÓŁĆĘŃ")},   // same bytes in both
        {"ŠŤŽĽšťžľ", "\xA9\xAB\xAE\xA5\xB9\xBB\xBE\xB5"},
        {"„a” “b” ‚c‘ d’", ",,a\" \"b\" ,c' d'"},
        {"a–b—c…", "a-b--c..."},
        {"5 € • ™", "5 EUR o (TM)"},
        {"plain ASCII\r\n\t~", "plain ASCII\r\n\t~"},
    };
    // The UTF-8 source is streamed into the failure message, so a broken row names itself.
    for (const auto& p : przypadki)
        EXPECT_EQ(TekstWKodowaniu(p.utf8, KodowanieIso), p.iso) << p.utf8;
    // Bytes that Windows-1250 leaves undefined, and a zero byte.
    EXPECT_EQ(ZamienNaIso(std::string("\x81x\0\x98", 4)), std::string("?x\0?", 4));
}

// ZamienNaIso is fed all 256 byte values in order. The output's first 128 bytes must equal the
// ASCII input, so each ASCII byte maps to exactly one byte. No output byte may fall in 0x80–0x9F.
TEST(ZamienNaIsoTest, NoControlByteGoesOutLabelledIso)
{
    std::string wszystkie;
    for (int b = 0; b < 256; ++b)
        wszystkie += static_cast<char>(b);
    std::string wynik = ZamienNaIso(wszystkie);
    EXPECT_EQ(wynik.substr(0, 128), wszystkie.substr(0, 128));
    for (unsigned char c : wynik)
        EXPECT_FALSE(c >= 0x80 && c <= 0x9F) << std::hex << int(c);
}

// SetUp swaps the local-address source for a lambda with a fixed host and IP, so the trace header
// lines are predictable. TearDown hands an empty function back in its place.
class PrzygotujWiadomoscTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures this and reads lookupDziala at each call. A test that sets the flag
        // after SetUp still changes the outcome of its next Przygotuj.
        UstawZrodloAdresuLokalnego([this](std::string& h, std::string& a) {
            h = "komputer.lan";
            a = "192.0.2.7";
            return lookupDziala;
        });
        // The sender, server and user fill From, Reply-To and the server/user trace lines that
        // FillsTheMessage expects.
        konfig.OdNazwa = "Jan Kowalski";
        konfig.OdAdres = "jan@example.com";
        konfig.Serwer = "smtp.example.com";
        konfig.Uzytkownik = "jan";
        glowna.Temat = "Zażółć";
    }
    void TearDown() override { UstawZrodloAdresuLokalnego({}); }
    // Every call rebuilds the same fixture-owned list. NothingSurvivesFromTheRunBefore depends on
    // that reuse to show that nothing carries over.
    void Przygotuj(const std::string& tresc) { PrzygotujWiadomosc(list, konfig, glowna, dolacz, tresc); }

    bool lookupDziala = true;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TIdMessage list;
};

// Only the signature is switched on here; encoding, content type and priority keep their defaults.
TEST_F(PrzygotujWiadomoscTest, FillsTheMessage)
{
    konfig.DolaczajSygnature = true;
    konfig.Sygnatura = "Świat";
    // "A\r\n" ends its own line, and the signature's separating CR LF adds the empty line. Three
    // lines result: "A", "" and the converted signature.
    Przygotuj("A\r\n");

    // Signature after a CR LF, the whole text converted; the subject is not.
    EXPECT_EQ(list.Body, (std::vector<std::string>{"A", "", "\xA6wiat"}));
    EXPECT_EQ(list.Subject, W1250("Zażółć"));
    EXPECT_EQ(list.ContentTransferEncoding, "8bit");
    EXPECT_EQ(list.Priority, mpNormal);
    EXPECT_EQ(list.From.Address, "jan@example.com");
    EXPECT_EQ(list.From.Name, "Jan Kowalski");
    ASSERT_EQ(list.ReplyTo.Count(), 1);
    EXPECT_EQ(list.ReplyTo[0].Address, "jan@example.com");
    // CharSet stays empty while the charset sits inside the ContentType string, so it is named
    // only once.
    EXPECT_EQ(list.CharSet, "");
    EXPECT_EQ(list.ContentType, "text/plain; charset=ISO-8859-2");
    EXPECT_EQ(list.Encoding(), meMIME);
    EXPECT_EQ(list.Parts.Count(), 0);
    // The order is the sender address, then the host and IP from the stubbed lookup, then the
    // server and user from the settings.
    EXPECT_EQ(list.ExtraHeaders.Lines(),
              (std::vector<std::string>{
                  "X-Listowiec-AntySpam-Nadawca-Adres: jan@example.com",
                  "X-Listowiec-AntySpam-Nadawca-Host: komputer.lan",
                  "X-Listowiec-AntySpam-Nadawca-IP: 192.0.2.7",
                  "X-Listowiec-AntySpam-SerwerPocztowy-Adres: smtp.example.com",
                  "X-Listowiec-AntySpam-SerwerPocztowy-Uzytkownik: jan"}));
}

// Kodowanie indexes the charset (0 ISO-8859-2, 1 Windows-1250, 2 US-ASCII). TypZawartosci indexes
// the text subtype, and -1 and 7 fall back to the first entries. The Wysoki and Niski flags pick
// the priority.
TEST_F(PrzygotujWiadomoscTest, CharacterSetContentTypeAndPriority)
{
    struct Przypadek { int kodowanie, typ; bool wysoki, niski; const char* typTresci; TIdMessagePriority priorytet; };
    const Przypadek przypadki[] = {
        {2, 3, true, false, "text/html; charset=US-ASCII", mpHigh},
        {1, 5, false, true, "text/xml; charset=Windows-1250", mpLow},
        {0, 2, false, false, "text/tab-separated-values; charset=ISO-8859-2", mpNormal},
        {-1, 7, false, false, "text/plain; charset=ISO-8859-2", mpNormal},   // outside: the first entry
        {0, 1, false, false, "text/enriched; charset=ISO-8859-2", mpNormal},
        {0, 4, false, false, "text/sgml; charset=ISO-8859-2", mpNormal},
    };
    const std::string tresc = "żółćęśąźń";
    for (const auto& p : przypadki) {
        konfig.Kodowanie = p.kodowanie;
        konfig.TypZawartosci = p.typ;
        glowna.Wysoki = p.wysoki;
        glowna.Niski = p.niski;
        // The same list is rebuilt for each row, so each check sees only that row's result.
        Przygotuj(tresc);
        EXPECT_EQ(list.ContentType, p.typTresci);
        EXPECT_EQ(list.Priority, p.priorytet) << p.typTresci;
        // ISO-8859-2 converts only ś, ą and ź; US-ASCII every letter to its
        // plain look-alike.
        std::string oczekiwana = p.kodowanie <= 0 ? W1250("żółćę") + "\xB6\xB1\xBC" + W1250("ń")
                                 : p.kodowanie == 2 ? "zolcesazn" : W1250(tresc);
        // kodowanie <= 0 covers both ISO and the -1 fallback.
        EXPECT_EQ(list.Body, std::vector<std::string>{oczekiwana}) << p.typTresci;
    }
}

TEST_F(PrzygotujWiadomoscTest, AttachmentMakesItMultipart)
{
    dolacz.DolaczajZalacznik = true;
    dolacz.Sciezka = "/tmp/dane/cennik.txt";
    Przygotuj("tekst");
    // list.ContentType still describes the text part. The multipart/mixed type only appears when
    // BuildHeaderLines builds the headers.
    EXPECT_EQ(list.ContentType, "text/plain; charset=ISO-8859-2");
    const auto naglowki = list.BuildHeaderLines();
    // rfind(x, 0) == 0 is a starts-with test; only the prefix matters, not the boundary that
    // follows it.
    EXPECT_EQ(naglowki->ValueOf("Content-Type").rfind("multipart/mixed;", 0), 0u)
        << naglowki->ValueOf("Content-Type");
    ASSERT_EQ(list.Parts.Count(), 1);
    // dynamic_cast yields nullptr unless the single part really is a TIdAttachment.
    auto* zalacznik = dynamic_cast<TIdAttachment*>(&list.Parts[0]);
    ASSERT_NE(zalacznik, nullptr);
    EXPECT_EQ(zalacznik->SourcePath, "/tmp/dane/cennik.txt");
    // AttachmentName keeps only the last path component of Sciezka.
    EXPECT_EQ(zalacznik->AttachmentName, "cennik.txt");
    EXPECT_EQ(zalacznik->Disposition(), "attachment");
    EXPECT_EQ(zalacznik->ContentTransfer(), "base64");
    EXPECT_EQ(list.Body, std::vector<std::string>{"tekst"});
}

TEST_F(PrzygotujWiadomoscTest, AttachmentTypeFromTheFileNameWhenTheSettingsSaySo)
{
    // The types come from the system's list (/etc/mime.types).
    struct Przypadek { bool zNazwy; const char* sciezka; const char* typ; };
    // The rows show the lookup matching ".PDF" regardless of case and using only the last
    // extension (".gz"). An unknown extension, no extension, a name that is only a leading dot and
    // a trailing dot all give octet-stream.
    const Przypadek przypadki[] = {
        {true, "/tmp/cennik.txt", "text/plain"},
        {true, "/tmp/Raport.PDF", "application/pdf"},
        {true, "/tmp/logo.png", "image/png"},
        {true, "/tmp/kopia.tar.gz", "application/gzip"},
        {true, "/tmp/dane.nieznane123", "application/octet-stream"},
        {true, "/tmp/bez_rozszerzenia", "application/octet-stream"},
        {true, "/tmp/.ukryty", "application/octet-stream"},
        {true, "/tmp/kropka.", "application/octet-stream"},
        // Settings without the key: the type of any data, as always.
        {false, "/tmp/cennik.txt", "application/octet-stream"},
    };
    dolacz.DolaczajZalacznik = true;
    for (const auto& p : przypadki) {
        konfig.TypZNazwy = p.zNazwy;
        dolacz.Sciezka = p.sciezka;
        Przygotuj("tekst");
        ASSERT_EQ(list.Parts.Count(), 1);
        const std::string typ = list.Parts[0].ContentType();
        // An empty part type counts as octet-stream, so either way of reporting an unknown type
        // passes.
        EXPECT_EQ(typ.empty() ? "application/octet-stream" : typ, p.typ) << p.sciezka;
    }
}

// The list is read from a given file: first column the type, then extensions. "#" ends the useful
// part of a line, so "ccc" is not mapped. A type containing a quote or lacking "/" is rejected
// along with its extensions. A name without a dot has no extension, and a missing file gives
// TypNieznany.
TEST(TypZalacznikaTest, OnlyTokenTypesFromTheList)
{
    TKatalogTymczasowy tymczasowy{"lw-typy"};
    const fs::path plik = tymczasowy.Sciezka() / "mime.types";
    // The temporary ofstream flushes and closes at the end of the full expression, before
    // TypZalacznika opens the file.
    std::ofstream(plik, std::ios::binary) << "# komentarz\n"
                                             "text/x-pierwszy  aaa bbb # ccc\n"
                                             "text/x-drugi aaa\n"
                                             "zly\"typ/x ddd\n"
                                             "bez-ukosnika eee\n";
    const std::pair<const char*, const char*> przypadki[] = {
        {"a.AAA", "text/x-pierwszy"}, {"a.bbb", "text/x-pierwszy"}, {"a.ccc", TypNieznany},
        {"a.ddd", TypNieznany},       {"a.eee", TypNieznany},       {"aaa", TypNieznany},
    };
    for (const auto& [nazwa, typ] : przypadki)
        EXPECT_EQ(TypZalacznika(nazwa, plik), typ) << nazwa;
    EXPECT_EQ(TypZalacznika("a.txt", tymczasowy.Sciezka() / "brak"), TypNieznany);
}

TEST_F(PrzygotujWiadomoscTest, NothingSurvivesFromTheRunBefore)
{
    dolacz.DolaczajZalacznik = true;
    dolacz.Sciezka = "/tmp/a.txt";
    Przygotuj("pierwsza");
    // A recipient is added between runs so the second run must drop it along with the attachment.
    list.Recipients.SetAddressesText("x@example.com");
    dolacz.DolaczajZalacznik = false;
    Przygotuj("druga");
    // Five trace lines, not ten: the second run replaces the first run's lines rather than
    // appending.
    EXPECT_EQ(list.ExtraHeaders.Count(), 5);
    EXPECT_EQ(list.Parts.Count(), 0);
    EXPECT_EQ(list.Recipients.Count(), 0);
    EXPECT_EQ(list.ReplyTo.Count(), 1);
    EXPECT_EQ(list.Body, std::vector<std::string>{"druga"});

    // The stub now reports failure, which the captured flag makes visible to the next Przygotuj.
    lookupDziala = false;
    Przygotuj("trzecia");
    EXPECT_EQ(list.ExtraHeaders.Count(), 0) << "a failed lookup only drops the five lines";
}

TEST_F(PrzygotujWiadomoscTest, SignatureGoesWhereTheContentTypeShowsIt)
{
    konfig.DolaczajSygnature = true;
    konfig.Sygnatura = "Jan & syn's\r\n<biuro>";
    // In HTML, &, < and > are escaped while the apostrophe is kept, and each break becomes
    // "<br>\r\n". The XML form below also escapes the apostrophe as &#39; and uses bare CR LF.
    const std::string podpis = "<br>\r\nJan &amp; syn's<br>\r\n&lt;biuro&gt;\r\n";
    const std::string xml = "\r\nJan &amp; syn&#39;s\r\n&lt;biuro&gt;\r\n";
    struct Przypadek { int typ; std::string tresc, wynik; };
    // HTML rows: the signature goes before the last "</body>", matched regardless of case. Without
    // one, it is appended after a CR LF. In text/enriched, "<" is written as "<<".
    const Przypadek przypadki[] = {
        {3, "<html><body><p>A</p></BODY></html>", "<html><body><p>A</p>" + podpis + "</BODY></html>"},
        {3, "<p>a</body> </body>x", "<p>a</body> " + podpis + "</body>x"},
        {3, "<p>bez stopki</p>", "<p>bez stopki</p>\r\n" + podpis},
        {0, "<p>tekst</p></body>", "<p>tekst</p></body>\r\nJan & syn's\r\n<biuro>"},   // plain text: as always
        // text/enriched: a single CR LF is a blank, so every break is doubled.
        {1, "Dzień dobry", "Dzie\xF1 dobry\r\n\r\nJan & syn's\r\n\r\n<<biuro>"},
        // XML and SGML: inside the root element, whatever follows it.
        {5, "<?xml version=\"1.0\"?>\r\n<list><p>A</p></list>\r\n<!-- koniec -->\r\n<?pi x?>",
         "<?xml version=\"1.0\"?>\r\n<list><p>A</p>" + xml + "</list>\r\n<!-- koniec -->\r\n<?pi x?>"},
        {4, "<doc>A</doc>\r\n", "<doc>A" + xml + "</doc>\r\n"},
        // No root element to end: no signature (the run says so).
        {5, "<list/>", "<list/>"},
        {4, "zwykły tekst", "zwyk\xB3y tekst"},
        {5, "<a>x</a> ogon", "<a>x</a> ogon"},
    };
    for (const auto& p : przypadki) {
        konfig.TypZawartosci = p.typ;
        Przygotuj(p.tresc);
        // PodzielNaLinie(..., false) splits the expected text into lines the same way Body holds
        // them.
        EXPECT_EQ(list.Body, PodzielNaLinie(p.wynik, false)) << p.tresc;
    }
}

TEST_F(PrzygotujWiadomoscTest, Utf8KeepsEveryCharacter)
{
    konfig.Kodowanie = KodowanieUtf8;
    konfig.OdNazwa = "Łucja Śmigła";
    konfig.DolaczajSygnature = true;
    konfig.Sygnatura = "— Łucja ✓";
    glowna.Temat = "„Cześć” – 5 € ✓ 🙂";
    Przygotuj("Zażółć ✓ 🙂\r\n");
    // Under UTF-8 the subject and display name are kept byte for byte; only the header form
    // differs.
    EXPECT_EQ(list.ContentType, "text/plain; charset=UTF-8");
    EXPECT_EQ(list.Subject, glowna.Temat);
    EXPECT_EQ(list.From.Name, "Łucja Śmigła");
    EXPECT_EQ(list.Body, (std::vector<std::string>{"Zażółć ✓ 🙂", "", "— Łucja ✓"}));
    const auto naglowki = list.BuildHeaderLines();
    // The UTF-8 subject is sent as a Q encoded-word from the first character of the header value.
    EXPECT_EQ(naglowki->ValueOf("Subject").find("=?UTF-8?Q?"), 0u) << naglowki->ValueOf("Subject");

    // In Windows-1250 what it lacks becomes "?", in the message only.
    konfig.Kodowanie = KodowanieWindows1250;
    // Each character Windows-1250 lacks becomes one "?", so the four-byte emoji becomes one byte.
    Przygotuj("Zażółć ✓ 🙂\r\n");
    EXPECT_EQ(list.Subject, W1250("„Cześć” – 5 € ? ?"));
    EXPECT_EQ(list.From.Name, W1250("Łucja Śmigła"));
    EXPECT_EQ(list.Body, (std::vector<std::string>{W1250("Zażółć ? ?"), "", W1250("— Łucja ?")}));
}

TEST_F(PrzygotujWiadomoscTest, LongLinesGoOutQuotedPrintable)
{
    // RFC 5321 4.5.3.1.6: 998 characters a line; a leading dot that SMTP
    // doubles counts too.
    struct Przypadek { std::string linia; const char* kodowanie; };
    // Przygotuj adds "Pierwsza\r\n", so the long line is the second one. "." plus 997 characters
    // is 998, but SMTP's doubled dot makes it 999. A 2000-character line forces quoted-printable
    // even with a short line after it.
    const Przypadek przypadki[] = {
        {std::string(998, 'a'), "8bit"},
        {std::string(999, 'a'), "quoted-printable"},
        {"." + std::string(997, 'a'), "quoted-printable"},
        {std::string(2000, 'a') + "\r\nkrotka", "quoted-printable"},
    };
    for (const auto& p : przypadki) {
        Przygotuj("Pierwsza\r\n" + p.linia);
        EXPECT_EQ(list.ContentTransferEncoding, p.kodowanie) << p.linia.size();
    }
}

TEST_F(PrzygotujWiadomoscTest, TraceLinesCanBeLeftOut)
{
    // The lookup still succeeds here, so the setting alone removes the lines.
    konfig.NaglowkiAntySpam = false;
    Przygotuj("tekst");
    EXPECT_EQ(list.ExtraHeaders.Count(), 0);
}

TEST_F(PrzygotujWiadomoscTest, EveryMessageHasItsOwnId)
{
    Przygotuj("tekst");
    const std::string pierwszy = list.MsgId;
    // The id has the form "<...@domain>", with the domain taken from OdAdres.
    EXPECT_EQ(pierwszy.front(), '<');
    EXPECT_TRUE(pierwszy.ends_with("@example.com>")) << pierwszy;
    std::set<std::string> widziane{pierwszy};
    // Each of 1000 UstawOdbiorcow calls must give a new MsgId; set::insert returns false in
    // .second on a duplicate.
    for (int i = 0; i < 1000; ++i) {
        UstawOdbiorcow(list, "a@example.org", konfig.Kodowanie);
        EXPECT_TRUE(widziane.insert(list.MsgId).second) << list.MsgId;
    }

    struct Przypadek { const char* adres; const char* domena; };
    // The domain is the part after the quoted local part. A missing or empty domain, a double dot,
    // an address literal or a space all fall back to "localhost".
    const Przypadek przypadki[] = {
        {"jan@poczta.example.pl", "poczta.example.pl"}, {"\"a@b\"@example.com", "example.com"},
        {"bez-malpy", "localhost"}, {"jan@", "localhost"}, {"jan@a..b", "localhost"},
        {"jan@[192.0.2.1]", "localhost"}, {"jan@exa mple.com", "localhost"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(DomenaIdentyfikatora(p.adres), p.domena) << p.adres;
}

TEST(KodowanieZnakowTest, AsciiLookAlikesAndUtf8)
{
    // Letters lose their diacritics, „ becomes ,, and ” becomes ", the en dash becomes -, €
    // becomes EUR and ✓ becomes ?.
    EXPECT_EQ(TekstWKodowaniu("Zażółć gęślą jaźń ŻÓŁĆ „cytat” – 5 € ✓", KodowanieAscii),
              "Zazolc gesla jazn ZOLC ,,cytat\" - 5 EUR ?");
    std::string wszystkie;
    for (int b = 0; b < 256; ++b)
        wszystkie += static_cast<char>(b);
    // ZamienNaAscii must give bytes below 0x80 for every input byte, including the high half.
    for (unsigned char c : ZamienNaAscii(wszystkie))
        EXPECT_LT(c, 0x80);
    const std::string polskie = W1250("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ„”–…€‰");
    // Polish letters and Windows-1250 punctuation survive a round trip through UTF-8.
    EXPECT_EQ(Utf8NaWindows1250(W1250NaUtf8(polskie)), polskie);
    EXPECT_EQ(Utf8NaWindows1250("a✓b"), "a?b");
}

TEST(KodowanieZnakowTest, WhatACharacterSetCannotCarry)
{
    // ✓ and ż each occur twice but are listed once, in order of first appearance.
    const std::string tekst = "Zażółć „to” – 5 € ✓ ✓ ż";
    using Z = std::vector<std::string>;
    EXPECT_EQ(ZnakiPozaKodowaniem(tekst, KodowanieIso), (Z{"„", "”", "–", "€", "✓"}));
    EXPECT_EQ(ZnakiPozaKodowaniem(tekst, KodowanieWindows1250), (Z{"✓"}));
    EXPECT_EQ(ZnakiPozaKodowaniem(tekst, KodowanieAscii), (Z{"ż", "ó", "ł", "ć", "„", "”", "–", "€", "✓"}));
    EXPECT_EQ(ZnakiPozaKodowaniem(tekst, KodowanieUtf8), Z{});
    // An out-of-range index such as 9 is treated as ISO-8859-2.
    EXPECT_EQ(ZnakiPozaKodowaniem(tekst, 9), ZnakiPozaKodowaniem(tekst, KodowanieIso));
}

TEST(PobierzAdresLokalnyTest, OwnNameAndDottedAddress)
{
    std::string host, adres;
    // This uses the real lookup, so a machine whose own name does not resolve skips rather than
    // fails.
    if (!PobierzAdresLokalny(host, adres))
        GTEST_SKIP() << "this machine's name does not resolve";
    EXPECT_FALSE(host.empty());
    in_addr a{};
    // inet_pton returns 1 only for a well-formed dotted IPv4 address.
    EXPECT_EQ(::inet_pton(AF_INET, adres.c_str(), &a), 1) << adres;
}

} // namespace
