// The whole mailing run over the real client against a private Exim, which
// pipelines and takes BDAT: 200 recipients with an attachment over four
// connections at once arrive exactly once each, with the same text as over
// the one connection of old.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/run/Wysylka.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/EximServer.h"
#include "support/KatalogTymczasowy.h"
#include "support/MimeCheck.h"

namespace fs = std::filesystem;

namespace {

// Number of recipients written to the list; it is also the number of messages collected from the
// server and the last progress position expected.
constexpr int Odbiorcow = 200;

// The message without the lines that differ from run to run.
std::string BezDaty(const std::string& wiadomosc)
{
    // Walks the message one line at a time and keeps each line with its own line end, so the kept
    // text joins back unchanged. A final line without a line end is kept whole.
    std::string wynik;
    std::size_t p = 0;
    while (p < wiadomosc.size()) {
        std::size_t k = wiadomosc.find('\n', p);
        k = k == std::string::npos ? wiadomosc.size() : k + 1;
        const std::string linia = wiadomosc.substr(p, k - p);
        // The rfind with position 0 matches only at the start of the line and is case-sensitive,
        // hence both spellings of the id header. For example, "Date: x\nTo: a\n" becomes "To:
        // a\n".
        if (linia.rfind("Date: ", 0) != 0 && linia.rfind("Message-Id: ", 0) != 0
            && linia.rfind("Message-ID: ", 0) != 0)
            wynik += linia;
        p = k;
    }
    return wynik;
}

std::string Adresat(const std::string& wiadomosc)
{
    // Searching for a newline before "To: " finds only a header after the first line; a message
    // with no such header counts under "<brak>".
    const std::size_t p = wiadomosc.find("\nTo: ");
    // The value runs from after "To: " up to the next newline, which is not included.
    return p == std::string::npos ? "<brak>" : wiadomosc.substr(p + 5, wiadomosc.find('\n', p + 1) - p - 5);
}

TEST(WysylkaNarazE2E, FourConnectionsToEximEachRecipientOnce)
{
    EximServer serwer;
    // Without a local Exim the test is skipped rather than failed.
    if (!serwer.Start())
        GTEST_SKIP() << serwer.Error();
    TKatalogTymczasowy tymczasowy("lw-naraz-e2e");
    const fs::path katalog = tymczasowy.Sciezka();
    {
        // The inner scope closes both files before the run reads them.
        std::ofstream lista(katalog / "lista.txt", std::ios::binary);
        for (int i = 0; i < Odbiorcow; ++i)
            lista << "odbiorca" << i << "@example.com\r\n";
        std::string bajty(20000, '\0');
        for (std::size_t i = 0; i < bajty.size(); ++i)
            bajty[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
        std::ofstream(katalog / "cennik.bin", std::ios::binary) << bajty;
    }
    TStalyAdresLokalny adresLokalny;
    TKonfigData konfig;
    konfig.OdAdres = "nadawca@example.com";
    konfig.Serwer = "127.0.0.1";
    konfig.NazwaPliku = (katalog / "lista.txt").string();
    konfig.Dzwiek = false;
    konfig.Archiwum = false;
    TGlownaData glowna;
    TDolaczData dolacz{(katalog / "cennik.bin").string(), true};

    std::vector<std::vector<std::string>> odebrane;
    // Four connections first, then one; the two sorted mail sets are compared after the loop.
    for (int polaczen : {4, 1}) {
        SCOPED_TRACE(polaczen);
        konfig.Polaczenia = polaczen;
        TWidokRejestrujacy widok;
        // One body line starts with a dot, which must arrive unchanged over both kinds of run.
        widok.tresc = "Dzień dobry,\r\n.kropka na początku\r\n";
        TIdSMTP smtp;
        UstawPoczteProgramu(smtp, serwer.Port());
        TKlientIdSMTP klient(smtp);
        TIdMessage list;
        TWysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog).Wyslij();

        const std::string wyslana = "Wiadomość została wysłana poprawnie";
        for (int i = 1; i <= Odbiorcow; ++i) {
            const auto linia = std::find(widok.status.begin(), widok.status.end(),
                                         Odbiorca(i, "odbiorca" + std::to_string(i - 1) + "@example.com"));
            ASSERT_NE(linia, widok.status.end()) << i;
            EXPECT_EQ(*(linia + 1), wyslana);
        }
        EXPECT_EQ(widok.status.back(), "Rozłączono poprawnie");
        EXPECT_EQ(widok.Tylko({"pozycja"}).back(), "pozycja " + std::to_string(Odbiorcow));

        std::vector<std::string> wiadomosci = serwer.Messages(Odbiorcow);
        std::map<std::string, int> razy;
        for (std::string& w : wiadomosci) {
            // Delivery counts are taken from the raw text, before the date, id and boundary are
            // normalised away.
            ++razy[Adresat(w)];
            w = WithBoundaryStandIn(BezDaty(w));
        }
        EXPECT_EQ(razy.size(), static_cast<std::size_t>(Odbiorcow));
        for (const auto& [adres, ile] : razy)
            EXPECT_EQ(ile, 1) << adres;
        // Arrival order varies with parallel connections, so the messages are sorted before the
        // runs are compared.
        std::sort(wiadomosci.begin(), wiadomosci.end());
        odebrane.push_back(std::move(wiadomosci));
        // Emptying the server keeps the one-connection run from seeing the first run's mail.
        serwer.Clear();
    }
    ASSERT_EQ(odebrane[0].size(), static_cast<std::size_t>(Odbiorcow));
    EXPECT_TRUE(odebrane[0] == odebrane[1]);
}

} // namespace
