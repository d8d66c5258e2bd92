// Recipient lines as users type them, each taken the way a run takes it: the
// check before the run, the message's recipients, and the envelope and To
// header the client writes for them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/compose/Wiadomosc.h"
#include "core/recipients/CzytnikAdresow.h"
#include "core/recipients/Odbiorcy.h"
#include "core/recipients/SprawdzenieOdbiorcow.h"
#include "message/IdEMailAddress.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/RecordingIOHandler.h"

namespace {

// One table row: a typed line and what each stage should make of it. A refused line expects an
// empty envelope and To value and a non-empty check line.
struct TPrzypadek {
    std::string linia;                   // the recipients file's line, UTF-8
    std::vector<std::string> koperta;    // MAIL and RCPT as written; empty when refused
    std::string doKogo;                  // the To header's value
    std::string sprawdzenie;             // the check's line about it; "" when none
};

// The commands and the To header the client writes for one line, the
// server accepting everything (SMTPUTF8 offered).
void Wyslij(TIdMessage& list, std::vector<std::string>& koperta, std::string& doKogo)
{
    RecordingIOHandler wire;
    // The EHLO reply offers SMTPUTF8, so a UTF-8 local part goes out with " SMTPUTF8" on MAIL
    // instead of being refused.
    wire.Feed("220 hi\r\n250-smtp.example\r\n250-8BITMIME\r\n250 SMTPUTF8\r\n");
    std::string odpowiedzi = "250 ok\r\n250 ok\r\n";
    // The script grows with the recipients: with three of them it holds 2 + 3 = 5 lines of "250
    // ok" before the 354 reply.
    for (int i = 0; i < list.Recipients.Count(); ++i)
        odpowiedzi += "250 ok\r\n";
    wire.Feed(odpowiedzi + "354 go\r\n250 queued\r\n");
    TIdSMTP smtp;
    smtp.HeloName = "klient";
    smtp.SetIOHandler(&wire);
    smtp.OpenLink();
    smtp.DeliverMessage(list);
    // Walks the sent bytes one CRLF-ended line at a time: od is where the line starts and koniec
    // is its CRLF.
    std::size_t od = 0;
    for (std::size_t koniec; (koniec = wire.Sent.find("\r\n", od)) != std::string::npos; od = koniec + 2) {
        const std::string wiersz = wire.Sent.substr(od, koniec - od);
        // rfind(prefix, 0) == 0 is a prefix test. The envelope commands are kept in the order
        // sent, for a whole-vector compare.
        if (wiersz.rfind("MAIL ", 0) == 0 || wiersz.rfind("RCPT ", 0) == 0)
            koperta.push_back(wiersz);
        if (wiersz.rfind("To:", 0) == 0) {
            // Unfolded (RFC 5322 2.2.3), without the blanks that start it.
            doKogo = wiersz.substr(3);
            while (wire.Sent.compare(koniec + 2, 1, " ") == 0 || wire.Sent.compare(koniec + 2, 1, "\t") == 0) {
                const std::size_t dalej = wire.Sent.find("\r\n", koniec + 2);
                doKogo += wire.Sent.substr(koniec + 2, dalej - koniec - 2);
                koniec = dalej;
            }
            doKogo.erase(0, doKogo.find_first_not_of(" \t"));
        }
    }
}

} // namespace

// Each row runs through the pre-run check, the recipients setter and a scripted SMTP exchange.
// Every expectation streams the line so that a failure names its row.
TEST(AdresyTest, EveryLineGoesOutAsTypedOrIsRefusedSayingWhy)
{
    // Every accepted row starts its envelope with this MAIL line; the żółw row adds " SMTPUTF8".
    const std::string od = "MAIL FROM:<nadawca@example.com>";
    const std::vector<TPrzypadek> przypadki = {
        // The usual good forms.
        {"ewa@example.com", {od, "RCPT TO:<ewa@example.com>"}, "ewa@example.com", ""},
        {"  Ewa Nowak <ewa@example.com>  ", {od, "RCPT TO:<ewa@example.com>"}, "\"Ewa Nowak\" <ewa@example.com>", ""},
        {"\"Nowak, Ewa\" <ewa@example.com>", {od, "RCPT TO:<ewa@example.com>"}, "\"Nowak, Ewa\" <ewa@example.com>", ""},
        {"ewa@example.com (Ewa)", {od, "RCPT TO:<ewa@example.com>"}, "ewa@example.com", ""},
        {"Jan (szef (działu)) Kowalski <jan@example.com>", {od, "RCPT TO:<jan@example.com>"},
         "\"Jan Kowalski\" <jan@example.com>", ""},
        {"=?UTF-8?Q?Ewa_Nowak?= <ewa@example.com>", {od, "RCPT TO:<ewa@example.com>"},
         "\"Ewa Nowak\" <ewa@example.com>", ""},
        {"a@example.com, B <b@example.com>; c@example.com",
         {od, "RCPT TO:<a@example.com>", "RCPT TO:<b@example.com>", "RCPT TO:<c@example.com>"},
         "a@example.com, \"B\" <b@example.com>, c@example.com", ""},
        {"Znajomi: a@example.com, b@example.com;", {od, "RCPT TO:<a@example.com>", "RCPT TO:<b@example.com>"},
         "a@example.com, b@example.com", ""},
        {"Zespół: Ala <ala@example.com>, (nikt) ola@example.com;", {od, "RCPT TO:<ala@example.com>", "RCPT TO:<ola@example.com>"},
         "\"Ala\" <ala@example.com>, ola@example.com", ""},
        {"<x@[192.0.2.1]>", {od, "RCPT TO:<x@[192.0.2.1]>"}, "x@[192.0.2.1]", ""},
        // What used to go out mangled.
        {"Jan \"Kuba\" Nowak <kuba@example.com>", {od, "RCPT TO:<kuba@example.com>"},
         "\"Jan Kuba Nowak\" <kuba@example.com>", ""},
        {"\"a b\"@example.com", {od, "RCPT TO:<\"a b\"@example.com>"}, "\"a b\"@example.com", ""},
        {"x(comment)@example.com", {od, "RCPT TO:<x@example.com>"}, "x@example.com", ""},
        {"\"a\\\"b\"@example.com", {od, "RCPT TO:<\"a\\\"b\"@example.com>"}, "\"a\\\"b\"@example.com", ""},
        {"żółw@example.com", {od + " SMTPUTF8", "RCPT TO:<żółw@example.com>"}, "żółw@example.com", ""},
        {"c21@łódź.pl", {od, "RCPT TO:<c21@xn--d-uga0v4h.pl>"}, "c21@xn--d-uga0v4h.pl", ""},
        {"Ewa <Syn> <ewa@example.com>", {}, "", "Wiersz 1: „Syn” nie jest adresem: brak znaku @ (znak 6)"},
        {"Dział; sprzedaż <s@example.com>", {}, "", "Wiersz 1: „Dział” nie jest adresem: brak znaku @ (znak 1)"},
        {"<c8@example.com", {}, "", "Wiersz 1: „<” bez zamykającego „>” (znak 1)"},
        {"c23@example.com>", {}, "", "Wiersz 1: nieoczekiwany znak „>” (znak 16)"},
        {".", {}, "", "Wiersz 1: „.” nie jest adresem: brak znaku @ (znak 1)"},
        {"postmaster", {}, "", "Wiersz 1: „postmaster” nie jest adresem: brak znaku @ (znak 1)"},
        {"a@example.com,,b", {}, "", "Wiersz 1: „b” nie jest adresem: brak znaku @ (znak 16)"},
        {"Jan Kowalski@example.com", {}, "",
         "Wiersz 1: niepoprawna część adresu przed @: „Jan Kowalski” (znak 1)"},
        {"jan kowalski@@example", {}, "",
         "Wiersz 1: niepoprawna część adresu przed @: „jan kowalski” (znak 1)"},
        {"jan@@example.com", {}, "", "Wiersz 1: brak domeny po znaku @ (znak 4)"},
        {"a..b@example.com", {}, "", "Wiersz 1: niepoprawna część adresu przed @: „a..b” (znak 1)"},
        {"@example.com", {}, "", "Wiersz 1: nic przed znakiem @ (znak 1)"},
        {"a@", {}, "", "Wiersz 1: brak domeny po znaku @ (znak 2)"},
        {"a@example.", {}, "", "Wiersz 1: niepoprawna domena „example.” (znak 3)"},
        {"a@-x.pl", {}, "", "Wiersz 1: niepoprawna domena „-x.pl” (znak 3)"},
        {"a@ex_ample.com", {}, "", "Wiersz 1: niepoprawna domena „ex_ample.com” (znak 3)"},
        {"\"a b@example.com", {}, "", "Wiersz 1: cudzysłów bez zamknięcia (znak 1)"},
        {"a@example.com (x", {}, "", "Wiersz 1: nawias „(” bez zamknięcia (znak 15)"},
        {"Znajomi: a@example.com", {}, "", "Wiersz 1: grupa „Znajomi” bez średnika na końcu"},
        {"Nikt: ;", {}, "", "Wiersz 1: brak adresu"},
        {"A: B: a@example.com;;", {}, "", "Wiersz 1: grupa w grupie (znak 5)"},
        // RFC 5321 4.5.3.1: 64 octets of local part, 255 of domain, 256 of path.
        {std::string(64, 'a') + "@example.com", {od, "RCPT TO:<" + std::string(64, 'a') + "@example.com>"},
         std::string(64, 'a') + "@example.com", ""},
        {std::string(65, 'a') + "@example.com", {}, "",
         "Wiersz 1: część adresu przed @ dłuższa niż 64 bajty (znak 1)"},
        {"a@" + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(63, 'd') + "."
             + std::string(63, 'e') + ".f",
         {}, "", "Wiersz 1: domena dłuższa niż 255 bajtów (znak 3)"},
        {std::string(64, 'a') + "@" + std::string(63, 'b') + "." + std::string(63, 'c') + "."
             + std::string(63, 'd'),
         {}, "", "Wiersz 1: adres dłuższy niż 254 bajty (znak 1)"},
    };
    for (const TPrzypadek& p : przypadki) {
        // Each line is read as a whole one-line file ending in CRLF, which is why every expected
        // check line starts "Wiersz 1".
        const TOdbiorcy odbiorcy = TOdbiorcy::ZPliku(p.linia + "\r\n");
        // Only the first remark is compared; an accepted row expects none, hence "".
        const std::vector<std::string> uwagi = OpisBlednychLinii(SprawdzOdbiorcow(odbiorcy));
        EXPECT_EQ(uwagi.empty() ? "" : uwagi.front(), p.sprawdzenie) << p.linia;

        TKonfigData konfig;
        konfig.OdAdres = "nadawca@example.com";
        konfig.Kodowanie = KodowanieUtf8;
        TIdMessage list;
        // The message gets its sender and the body "x\r\n" before any recipients, so each Wyslij
        // call starts from the same prepared message.
        PrzygotujWiadomosc(list, konfig, {}, {}, "x\r\n");
        std::vector<std::string> koperta;
        std::string doKogo;
        try {
            // If UstawOdbiorcow throws, Wyslij never runs, and koperta and doKogo stay empty, as
            // refused rows expect.
            UstawOdbiorcow(list, odbiorcy.Wiersze().front().Wpis, konfig.Kodowanie);
            Wyslij(list, koperta, doKogo);
        } catch (const EIdEmailParseError& e) {
            // The setter's error, prefixed like the check's lines, must match the check's text
            // word for word, so both stages refuse with the same reason.
            EXPECT_EQ("Wiersz 1: " + std::string(e.what()), p.sprawdzenie) << p.linia;
        }
        // For accepted rows the whole envelope is compared, MAIL line included, so an extra or
        // missing RCPT fails here.
        EXPECT_EQ(koperta, p.koperta) << p.linia;
        EXPECT_EQ(doKogo, p.doKogo) << p.linia;
    }
}

TEST(AdresyTest, TheSenderIsOneMailbox)
{
    // Jeden takes a single mailbox. Koperta gives its envelope form with the domain in A-label
    // form, as in the RCPT lines above.
    EXPECT_EQ(TCzytnikAdresow::Jeden("Ala <ala@łódź.pl>").Lista.front().Koperta(), "ala@xn--d-uga0v4h.pl");
    // A list of two, a group and a word without @ each leave Blad set instead of yielding a
    // sender.
    for (const char* zly : {"a@example.com, b@example.com", "G: a@example.com;", "ala"})
        EXPECT_TRUE(TCzytnikAdresow::Jeden(zly).Blad) << zly;
}
