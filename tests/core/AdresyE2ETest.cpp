// Addresses beyond ASCII over the whole run against real servers: a private
// Exim, which offers SMTPUTF8, takes an internationalised domain in its
// A-label form and a local part in UTF-8; aiosmtpd, which does not offer
// SMTPUTF8, never gets the UTF-8 local part, and the run says why.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/run/Wysylka.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/AiosmtpdServer.h"
#include "support/EximServer.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;

namespace {

class AdresyE2E : public ::testing::Test {
protected:
    // One run of the list (UTF-8 lines) to the server on port; the status lines.
    std::vector<std::string> Wyslij(const std::string& lista, int port)
    {
        // Refusals are passed over, so that every line has its turn.
        std::ofstream(katalog / "lista.txt", std::ios::binary) << lista;
        TKonfigData konfig;
        konfig.OdAdres = "nadawca@example.com";
        konfig.Serwer = "127.0.0.1";
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        konfig.Kodowanie = KodowanieUtf8;
        konfig.Dzwiek = false;
        konfig.Archiwum = false;
        konfig.PomijajOdrzucone = true;
        TWidokRejestrujacy widok;
        TIdSMTP smtp;
        UstawPoczteProgramu(smtp, port);
        TKlientIdSMTP klient(smtp);
        TIdMessage list;
        TWysylka(widok, klient, list, konfig, TGlownaData{}, TDolaczData{}, katalog, katalog).Wyslij();
        return widok.status;
    }

    static bool Jest(const std::vector<std::string>& status, const std::string& utf8)
    {
        return std::find(status.begin(), status.end(), utf8) != status.end();
    }

    TKatalogTymczasowy tymczasowy{"lw-adresy-e2e"};
    const fs::path katalog = tymczasowy.Sciezka();
    TStalyAdresLokalny adresLokalny;
};

TEST_F(AdresyE2E, EximTakesTheALabelAndTheUtf8LocalPart)
{
    EximServer serwer;
    if (!serwer.Start())
        GTEST_SKIP() << serwer.Error();
    const std::vector<std::string> status =
        Wyslij("żółw@example.com\r\nc21@łódź.pl\r\nEwa <Syn> <ewa@example.com>\r\n", serwer.Port());

    std::vector<std::string> koperty = serwer.Envelopes(2);
    std::sort(koperty.begin(), koperty.end());
    EXPECT_EQ(koperty, (std::vector<std::string>{"<nadawca@example.com> c21@xn--d-uga0v4h.pl",
                                                 "<nadawca@example.com> żółw@example.com"}));
    std::vector<std::string> doKogo;
    for (const std::string& w : serwer.Messages(2)) {
        const std::size_t p = w.find("\nTo: ");
        doKogo.push_back(p == std::string::npos ? "" : w.substr(p + 5, w.find('\n', p + 1) - p - 5));
    }
    std::sort(doKogo.begin(), doKogo.end());
    EXPECT_EQ(doKogo, (std::vector<std::string>{"c21@xn--d-uga0v4h.pl", "żółw@example.com"}));
    // The line that is no address went nowhere, and the run says why.
    EXPECT_TRUE(Jest(status, "Pominięto: wiersz nie zawiera adresu („Syn” nie jest adresem: brak znaku @ (znak 6))"));
}

TEST_F(AdresyE2E, WithoutSmtpUtf8TheUtf8LocalPartIsRefusedSayingWhy)
{
    AiosmtpdServer serwer({.smtputf8 = false});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    const std::vector<std::string> status = Wyslij("żółw@example.com\r\nala@łódź.pl\r\n", serwer.Port());

    EXPECT_TRUE(Jest(status, "Serwer nie oferuje SMTPUTF8: nie można wysłać na adres z literami spoza ASCII przed @"));
    const std::vector<StoredMessage> odebrane = serwer.Messages(1);
    ASSERT_EQ(odebrane.size(), 1u);
    EXPECT_EQ(odebrane[0].rcptTos, std::vector<std::string>{"ala@xn--d-uga0v4h.pl"});
}

} // namespace
