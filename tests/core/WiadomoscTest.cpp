// Message assembly: the conversion for ISO-8859-2, the fields set on the
// message, the attachment part, the program's own header lines and what the
// SMTP client is handed.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <string>
#include <vector>

#include "TekstTestowy.h"
#include "core/Wiadomosc.h"
#include "message/IdMessage.h"

namespace {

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
    for (const auto& p : przypadki)
        EXPECT_EQ(ZamienNaIso(W1250(p.utf8)), p.iso) << p.utf8;
    // Bytes that Windows-1250 leaves undefined, and a zero byte.
    EXPECT_EQ(ZamienNaIso(std::string("\x81x\0\x98", 4)), std::string("?x\0?", 4));
}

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

class PrzygotujWiadomoscTest : public ::testing::Test, public TKlientPoczty {
protected:
    void SetUp() override
    {
        UstawZrodloAdresuLokalnego([this](std::string& h, std::string& a) {
            h = "komputer.lan";
            a = "192.0.2.7";
            return lookupDziala;
        });
        konfig.OdNazwa = "Jan Kowalski";
        konfig.OdAdres = "jan@example.com";
        konfig.Serwer = "smtp.example.com";
        konfig.Uzytkownik = "jan";
        konfig.Haslo = "tajne";
        glowna.Temat = W1250("Zażółć");
    }
    void TearDown() override { UstawZrodloAdresuLokalnego({}); }
    void Przygotuj(const std::string& tresc) { PrzygotujWiadomosc(list, *this, konfig, glowna, dolacz, tresc); }

    void SetHost(const std::string& v) override { host = v; }
    void SetUsername(const std::string& v) override { uzytkownik = v; }
    void SetPassword(const std::string& v) override { haslo = v; }
    void SetAuthenticationType(TAuthenticationType) override {}
    void OpenLink(int) override {}
    void SignIn() override {}
    void DeliverMessage(TIdMessage&) override {}
    void CloseLink() override {}

    bool lookupDziala = true;
    std::string host, uzytkownik, haslo;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TIdMessage list;
};

TEST_F(PrzygotujWiadomoscTest, FillsTheMessage)
{
    konfig.DolaczajSygnature = true;
    konfig.Sygnatura = W1250("Świat");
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
    EXPECT_EQ(list.CharSet, "");
    EXPECT_EQ(list.ContentType, "text/plain; charset=ISO-8859-2");
    EXPECT_EQ(list.Encoding(), meMIME);
    EXPECT_EQ(list.Parts.Count(), 0);
    EXPECT_EQ(list.ExtraHeaders.Lines(),
              (std::vector<std::string>{
                  "X-Listowiec-AntySpam-Nadawca-Adres: jan@example.com",
                  "X-Listowiec-AntySpam-Nadawca-Host: komputer.lan",
                  "X-Listowiec-AntySpam-Nadawca-IP: 192.0.2.7",
                  "X-Listowiec-AntySpam-SerwerPocztowy-Adres: smtp.example.com",
                  "X-Listowiec-AntySpam-SerwerPocztowy-Uzytkownik: jan"}));
    EXPECT_EQ(host + "|" + uzytkownik + "|" + haslo, "smtp.example.com|jan|tajne");
}

TEST_F(PrzygotujWiadomoscTest, CharacterSetContentTypeAndPriority)
{
    struct Przypadek { int kodowanie, typ; bool wysoki, niski; const char* typTresci; TIdMessagePriority priorytet; };
    const Przypadek przypadki[] = {
        {2, 3, true, false, "text/html; charset=US-ASCII", mpHigh},
        {1, 5, false, true, "text/xml; charset=Windows-1250", mpLow},
        {0, 2, false, false, "text/tab-separated-values; charset=ISO-8859-2", mpNormal},
        {-1, -1, false, false, "; charset=", mpNormal},
        {0, 1, false, false, "text/enriched; charset=ISO-8859-2", mpNormal},
        {0, 4, false, false, "text/sgml; charset=ISO-8859-2", mpNormal},
    };
    const std::string tresc = W1250("żółćęśąźń");
    for (const auto& p : przypadki) {
        konfig.Kodowanie = p.kodowanie;
        konfig.TypZawartosci = p.typ;
        glowna.Wysoki = p.wysoki;
        glowna.Niski = p.niski;
        Przygotuj(tresc);
        EXPECT_EQ(list.ContentType, p.typTresci);
        EXPECT_EQ(list.Priority, p.priorytet) << p.typTresci;
        // Only ISO-8859-2 converts; there only ś, ą and ź change.
        std::string oczekiwana = p.kodowanie == 0 ? W1250("żółćę") + "\xB6\xB1\xBC" + W1250("ń") : tresc;
        EXPECT_EQ(list.Body, std::vector<std::string>{oczekiwana}) << p.typTresci;
    }
}

TEST_F(PrzygotujWiadomoscTest, AttachmentMakesItMultipart)
{
    dolacz.DolaczajZalacznik = true;
    dolacz.Sciezka = "/tmp/dane/cennik.txt";
    Przygotuj("tekst");
    EXPECT_EQ(list.ContentType, "text/plain; charset=ISO-8859-2");
    const auto naglowki = list.BuildHeaderLines();
    EXPECT_EQ(naglowki->ValueOf("Content-Type").rfind("multipart/mixed;", 0), 0u)
        << naglowki->ValueOf("Content-Type");
    ASSERT_EQ(list.Parts.Count(), 1);
    auto* zalacznik = dynamic_cast<TIdAttachment*>(&list.Parts[0]);
    ASSERT_NE(zalacznik, nullptr);
    EXPECT_EQ(zalacznik->SourcePath, "/tmp/dane/cennik.txt");
    EXPECT_EQ(zalacznik->AttachmentName, "cennik.txt");
    EXPECT_EQ(zalacznik->Disposition(), "attachment");
    EXPECT_EQ(zalacznik->ContentTransfer(), "base64");
    EXPECT_EQ(list.Body, std::vector<std::string>{"tekst"});
}

TEST_F(PrzygotujWiadomoscTest, NothingSurvivesFromTheRunBefore)
{
    dolacz.DolaczajZalacznik = true;
    dolacz.Sciezka = "/tmp/a.txt";
    Przygotuj("pierwsza");
    list.Recipients.SetAddressesText("x@example.com");
    dolacz.DolaczajZalacznik = false;
    Przygotuj("druga");
    EXPECT_EQ(list.ExtraHeaders.Count(), 5);
    EXPECT_EQ(list.Parts.Count(), 0);
    EXPECT_EQ(list.Recipients.Count(), 0);
    EXPECT_EQ(list.ReplyTo.Count(), 1);
    EXPECT_EQ(list.Body, std::vector<std::string>{"druga"});

    lookupDziala = false;
    Przygotuj("trzecia");
    EXPECT_EQ(list.ExtraHeaders.Count(), 0) << "a failed lookup only drops the five lines";
}

TEST(PobierzAdresLokalnyTest, OwnNameAndDottedAddress)
{
    std::string host, adres;
    if (!PobierzAdresLokalny(host, adres))
        GTEST_SKIP() << "this machine's name does not resolve";
    EXPECT_FALSE(host.empty());
    in_addr a{};
    EXPECT_EQ(::inet_pton(AF_INET, adres.c_str(), &a), 1) << adres;
}

} // namespace
