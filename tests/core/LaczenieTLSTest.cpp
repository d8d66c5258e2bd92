// The connect phase over TLS against real TLS servers on loopback (aiosmtpd
// with implicit TLS and with STARTTLS required), with a test certificate
// authority made for the run: which certificates are accepted, and the
// status lines that say why one is not.

#include <gtest/gtest.h>

#include "PolaczeniaTestowe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include "WysylkaTestowa.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/connection/LaczenieZSerwerem.h"
#include "core/connection/Polaczenia.h"
#include "message/IdMessage.h"
#include "smtp/IdAntiFreeze.h"
#include "smtp/IdSMTP.h"
#include "smtp/IdStack.h"
#include "smtp/PolaczenieTLS.h"
#include "support/AiosmtpdServer.h"
#include "support/KatalogTymczasowy.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificates.h"
#include "support/TlsBezOdczytu.h"

namespace {

class LaczenieTLSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(certs.Directory().empty()) << certs.Error();
        certs.TrustTestAuthority();
        UstawPoczteProgramu(smtp);
    }
    void TearDown() override { klient.CloseLink(); }

    // The connect phase against host:port; the status lines it showed.
    TWynikLaczenia Polacz(const std::string& host, int port, TBezpieczenstwo tryb)
    {
        konfig.Serwer = host;
        konfig.Port = port;
        konfig.Bezpieczenstwo = tryb;
        return PolaczZSerwerem(klient, konfig, [this](const std::string& t) { widok.DodajDoStatusu(t, false); });
    }

    AiosmtpdTls Opcje(const std::string& tryb, const std::string& certyfikat) const
    {
        return {tryb, certs.Pem(certyfikat), certs.Key(certyfikat)};
    }

    const TestCertificates& certs = TestCertificates::Get();
    TKonfigData konfig;
    TWidokRejestrujacy widok;
    TIdSMTP smtp;
    TKlientIdSMTP klient{smtp};
};

// A status line with a value that varies (the cipher) compares by prefix.
void PorownajLinie(const std::vector<std::string>& oczekiwane, const std::vector<std::string>& linie)
{
    ASSERT_EQ(linie.size(), oczekiwane.size()) << ::testing::PrintToString(linie);
    for (std::size_t i = 0; i < linie.size(); ++i) {
        const std::string& o = oczekiwane[i];
        if (!o.empty() && o.back() == '*')
            EXPECT_EQ(linie[i].substr(0, o.size() - 1), o.substr(0, o.size() - 1)) << i;
        else
            EXPECT_EQ(linie[i], o) << i;
    }
}

const std::string Przyjety = "Certyfikat serwera przyjęty: CN=localhost,O=Listowiec testy, "
                             "wystawca: CN=Listowiec test CA,O=Listowiec testy";

struct TPrzypadek {
    const char* nazwa;
    const char* certyfikat;
    const char* host;
    std::string zaufany;      // a case name whose fingerprint is trusted
    bool tls10;
    std::vector<std::string> linie;   // UTF-8; {odcisk} ends with the served one
    TWynikLaczenia wynik;
};

TEST_F(LaczenieTLSTest, CertificateCasesOverImplicitTls)
{
    const std::string odrzucony = "Nie udało się nawiązać połączenia";
    const std::vector<TPrzypadek> przypadki = {
        {"good chain", "good", "localhost", "", false,
         {"Trwa łączenie...", "Połączenie nawiązane poprawnie", "Połączenie szyfrowane: TLSv1.3, *", Przyjety},
         TWynikLaczenia::Gotowe},
        {"IP address in the certificate", "good", "127.0.0.1", "", false,
         {"Trwa łączenie...", "Połączenie nawiązane poprawnie", "Połączenie szyfrowane: *", Przyjety},
         TWynikLaczenia::Gotowe},
        {"wrong host name", "wronghost", "localhost", "", false,
         {"Trwa łączenie...", odrzucony,
          "Certyfikat serwera odrzucony: certyfikat wystawiono dla innej nazwy serwera niż localhost",
          "{odcisk}"},
         TWynikLaczenia::BrakPolaczenia},
        {"expired", "expired", "localhost", "", false,
         {"Trwa łączenie...", odrzucony, "Certyfikat serwera odrzucony: certyfikat wygasł", "{odcisk}"},
         TWynikLaczenia::BrakPolaczenia},
        {"not yet valid", "notyet", "localhost", "", false,
         {"Trwa łączenie...", odrzucony, "Certyfikat serwera odrzucony: certyfikat nie jest jeszcze ważny",
          "{odcisk}"},
         TWynikLaczenia::BrakPolaczenia},
        {"self-signed", "selfsigned", "localhost", "", false,
         {"Trwa łączenie...", odrzucony,
          "Certyfikat serwera odrzucony: certyfikat jest samopodpisany, nie wystawił go żaden zaufany urząd",
          "{odcisk}"},
         TWynikLaczenia::BrakPolaczenia},
        {"unknown issuer", "unknownissuer", "localhost", "", false,
         {"Trwa łączenie...", odrzucony,
          "Certyfikat serwera odrzucony: certyfikat wystawił nieznany urząd certyfikacji", "{odcisk}"},
         TWynikLaczenia::BrakPolaczenia},
        {"TLS 1.0 only", "good", "localhost", "", true,
         {"Trwa łączenie...", odrzucony,
          "Serwer zna tylko przestarzały protokół szyfrowania (starszy niż TLS 1.2); połączenie odrzucone"},
         TWynikLaczenia::BrakPolaczenia},
        {"pinned fingerprint accepted", "selfsigned", "localhost", "selfsigned", false,
         {"Trwa łączenie...", "Połączenie nawiązane poprawnie", "Połączenie szyfrowane: *",
          "Certyfikat serwera przyjęty jako zaufany przez użytkownika, odcisk SHA-256: {odcisk}"},
         TWynikLaczenia::Gotowe},
        {"changed certificate refused", "selfsigned2", "localhost", "selfsigned", false,
         {"Trwa łączenie...", odrzucony,
          "Certyfikat serwera odrzucony: certyfikat jest samopodpisany, nie wystawił go żaden zaufany urząd",
          "{odcisk}"},
         TWynikLaczenia::BrakPolaczenia},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        AiosmtpdTls opcje = Opcje("implicit", p.certyfikat);
        opcje.tls10 = p.tls10;
        AiosmtpdServer serwer({}, opcje);
        ASSERT_TRUE(serwer.Start()) << serwer.Error();
        konfig.Zaufany = {};
        if (!p.zaufany.empty())
            konfig.Zaufany = {p.host, serwer.Port(), certs.Fingerprint(p.zaufany)};
        widok.status.clear();

        EXPECT_EQ(Polacz(p.host, serwer.Port(), TBezpieczenstwo::Tls), p.wynik);

        const std::string odcisk = certs.Fingerprint(p.certyfikat);
        std::vector<std::string> oczekiwane;
        for (std::string linia : p.linie) {
            if (linia == "{odcisk}")
                linia = "Odcisk SHA-256 certyfikatu: {odcisk}";
            if (auto at = linia.find("{odcisk}"); at != std::string::npos)
                linia.replace(at, 8, odcisk);
            oczekiwane.push_back(linia);
        }
        PorownajLinie(oczekiwane, widok.status);
        klient.CloseLink();
    }
}

TEST_F(LaczenieTLSTest, PinIsForItsServerAndPortOnly)
{
    AiosmtpdServer serwer({}, Opcje("implicit", "selfsigned"));
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Zaufany = {"localhost", serwer.Port() + 1, certs.Fingerprint("selfsigned")};
    EXPECT_EQ(Polacz("localhost", serwer.Port(), TBezpieczenstwo::Tls), TWynikLaczenia::BrakPolaczenia);
}

TEST_F(LaczenieTLSTest, StartTlsThenEhloAgain)
{
    AiosmtpdServer serwer({}, Opcje("starttls", "good"));
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    ASSERT_EQ(Polacz("localhost", serwer.Port(), TBezpieczenstwo::StartTls), TWynikLaczenia::Gotowe);
    PorownajLinie(Status({"Trwa łączenie...", "Trwa włączanie szyfrowania (STARTTLS)...",
                          "Połączenie nawiązane poprawnie", "Połączenie szyfrowane: TLSv1.3, *", Przyjety}),
                  widok.status);
    // The capabilities were asked for again over TLS: aiosmtpd offers
    // STARTTLS only in clear.
    EXPECT_TRUE(smtp.Extensions.size() > 0);
    EXPECT_EQ(std::count(smtp.Extensions.begin(), smtp.Extensions.end(), "STARTTLS"), 0);
}

TEST_F(LaczenieTLSTest, StartTlsCertificateRefusedBeforeAnythingElse)
{
    AiosmtpdServer serwer({}, Opcje("starttls", "expired"));
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    EXPECT_EQ(Polacz("localhost", serwer.Port(), TBezpieczenstwo::StartTls), TWynikLaczenia::BrakPolaczenia);
    EXPECT_EQ(widok.status.at(3), "Certyfikat serwera odrzucony: certyfikat wygasł");
}

// Scripted servers see every byte: nothing may follow EHLO in clear when
// STARTTLS is missing, nor follow STARTTLS when the server's 220 came with
// more bytes behind it (a reply injected before the handshake).
TEST_F(LaczenieTLSTest, StartTlsRefusalsSendNothingMore)
{
    struct {
        const char* nazwa;
        std::vector<std::string> skrypt;
        std::string wyslane;
        const char* linia;
    } przypadki[] = {
        {"not offered", {"S: 220 hi", "C: EHLO *", "S: 250-hi", "S: 250 AUTH LOGIN PLAIN"}, "EHLO",
         "Serwer nie oferuje szyfrowania (STARTTLS); nic nie zostało wysłane bez szyfrowania"},
        {"injected after 220",
         {"S: 220 hi", "C: EHLO *", "S: 250-hi", "S: 250 STARTTLS", "C: STARTTLS",
          "RAW: 220 go ahead\r\n250 injected\r\n"},
         "STARTTLS",
         "Serwer wysłał dane przed rozpoczęciem szyfrowania (możliwa próba wstrzyknięcia poleceń); "
         "połączenie przerwane"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        ScriptedServer serwer(p.skrypt);
        widok.status.clear();
        EXPECT_EQ(Polacz("127.0.0.1", serwer.Port(), TBezpieczenstwo::StartTls), TWynikLaczenia::BrakPolaczenia);
        klient.CloseLink();
        EXPECT_TRUE(serwer.WaitFinished());
        const std::string odebrane = serwer.Received();
        // Exactly the lines up to the one named, and nothing after it.
        EXPECT_EQ(std::count(odebrane.begin(), odebrane.end(), '\n'), p.wyslane == "EHLO" ? 1 : 2) << odebrane;
        EXPECT_EQ(odebrane.substr(odebrane.rfind('\n', odebrane.size() - 2) + 1).substr(0, p.wyslane.size()),
                  p.wyslane);
        EXPECT_EQ(widok.status.back(), p.linia);
    }
}

// The further connections of a run are as secure as its own: the servers
// take mail only over TLS, so every message sent says that each connection
// went over to TLS.
TEST_F(LaczenieTLSTest, FurtherConnectionsAreSecuredToo)
{
    for (auto [tryb, bezpieczenstwo] : {std::pair{"starttls", TBezpieczenstwo::StartTls},
                                        std::pair{"implicit", TBezpieczenstwo::Tls}}) {
        SCOPED_TRACE(tryb);
        AiosmtpdServer serwer({}, Opcje(tryb, "good"));
        ASSERT_TRUE(serwer.Start()) << serwer.Error();
        ASSERT_EQ(Polacz("localhost", serwer.Port(), bezpieczenstwo), TWynikLaczenia::Gotowe);
        TPolaczenia polaczenia(klient);
        ASSERT_EQ(polaczenia.Otworz(3, false), 3);
        const int wyslane = WyslijPrzezPolaczenia(polaczenia, 6);
        klient.CloseLink();
        EXPECT_EQ(wyslane, 6);
    }
}

// The name OpenSSL looks a root up by in a certificate directory.
std::string NazwaWKatalogu(const std::string& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    char nazwa[16];
    std::snprintf(nazwa, sizeof nazwa, "%08lx.0", X509_subject_name_hash(cert));
    X509_free(cert);
    BIO_free(bio);
    return nazwa;
}

// The trusted roots are read once for the whole program, yet roots the
// administrator has changed since count as they are now: the next
// connection trusts the authority there now, and no longer the one before.
// Whether in the bundle file (rewritten in place) or in a certificate
// directory, here the second of a list.
TEST_F(LaczenieTLSTest, ChangedRootsAreReadAgain)
{
    auto Czytaj = [](const std::string& sciezka) {
        std::ifstream plik(sciezka, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(plik), {});
    };
    const std::string naszUrzad = Czytaj(certs.Authority());
    // The other authority is the chain's second certificate there.
    const std::string lancuch = Czytaj(certs.Pem("unknownissuer"));
    const std::string innyUrzad = lancuch.substr(lancuch.find("-----BEGIN", 1));
    AiosmtpdServer nasz({}, Opcje("implicit", "good")), obcy({}, Opcje("implicit", "unknownissuer"));
    ASSERT_TRUE(nasz.Start()) << nasz.Error();
    ASSERT_TRUE(obcy.Start()) << obcy.Error();
    TKatalogTymczasowy katalog("lw-roots");
    const std::filesystem::path plik = katalog.Sciezka() / "roots.pem", pusty = katalog.Sciezka() / "pusty",
                                lista = katalog.Sciezka() / "lista";
    std::filesystem::create_directory(pusty);
    std::filesystem::create_directory(lista);
    const std::string brak = (katalog.Sciezka() / "brak").string();
    struct {
        const char* nazwa;
        std::string plikCertyfikatow, katalogi;
        std::function<void(const std::string& pem)> ufaj;
    } przypadki[] = {
        {"bundle file", plik.string(), brak,
         [&](const std::string& pem) { std::ofstream(plik, std::ios::binary | std::ios::trunc) << pem; }},
        {"directory in a list", brak, pusty.string() + ":" + lista.string(),
         [&](const std::string& pem) {
             std::filesystem::remove_all(lista);
             std::filesystem::create_directory(lista);
             std::ofstream(lista / NazwaWKatalogu(pem), std::ios::binary) << pem;
         }},
    };
    for (const auto& p : przypadki) {
        setenv("SSL_CERT_FILE", p.plikCertyfikatow.c_str(), 1);
        setenv("SSL_CERT_DIR", p.katalogi.c_str(), 1);
        for (const auto& [pem, naszPrzyjety] : {std::pair{naszUrzad, true}, std::pair{innyUrzad, false}}) {
            SCOPED_TRACE(std::string(p.nazwa) + (naszPrzyjety ? ", test authority" : ", other authority"));
            p.ufaj(pem);
            EXPECT_EQ(Polacz("localhost", nasz.Port(), TBezpieczenstwo::Tls),
                      naszPrzyjety ? TWynikLaczenia::Gotowe : TWynikLaczenia::BrakPolaczenia);
            klient.CloseLink();
            EXPECT_EQ(Polacz("localhost", obcy.Port(), TBezpieczenstwo::Tls),
                      naszPrzyjety ? TWynikLaczenia::BrakPolaczenia : TWynikLaczenia::Gotowe);
            klient.CloseLink();
        }
    }
}

using Zegar = std::chrono::steady_clock;

double Sekund(Zegar::time_point od)
{
    return std::chrono::duration<double>(Zegar::now() - od).count();
}

// An encrypted connection to a server that takes nothing once the handshake
// is done; Wysylaj() sends until a send does not succeed.
struct TPolaczenieBezOdbioru {
    explicit TPolaczenieBezOdbioru(const TestCertificates& certs)
        : serwer(certs.Pem("good"), certs.Key("good"), true)
    {
        tls.NazwaSerwera = "localhost";
        tls.OdRazu = true;
        tls.LimitUzgadniania = 5000;
        tls.Dial("127.0.0.1", serwer.Port(), "", 0, 0, 0, 5000);
    }
    int32_t Wysylaj()
    {
        const std::string blok(64 * 1024, 'x');
        int32_t n = 0;
        // Bounded: loopback buffers hold a few megabytes at most.
        for (int i = 0; i < 4096 && (n = tls.SendFrom(blok.data(), static_cast<int32_t>(blok.size()))) > 0; ++i) {
        }
        return n;
    }
    TlsBezOdczytu serwer;
    TPolaczenieTLS tls;
};

// Over TLS the socket does not block, so the send limit is the handler's
// own: it ends the wait with the same error as the plain socket's.
TEST_F(LaczenieTLSTest, SendOverTlsKeepsItsTimeLimit)
{
    TPolaczenieBezOdbioru p(certs);
    ASSERT_TRUE(p.tls.Szyfrowane());
    p.tls.SetSendTimeout(300);
    const auto start = Zegar::now();
    EXPECT_EQ(p.Wysylaj(), -1);
    EXPECT_EQ(p.tls.LastError(), Id_WSAETIMEDOUT);
    EXPECT_LT(Sekund(start), 10.0);
}

// Without a limit the wait for room still runs the pump, whose handler may
// close the connection (the window's stop and close): the send then ends.
TEST_F(LaczenieTLSTest, SendOverTlsRunsThePumpWhileItWaits)
{
    struct TPompa : TIdAntiFreezeBase {
        TPolaczenieTLS* tls = nullptr;
        int razy = 0;
        void PumpMessages() override
        {
            if (++razy == 3)
                tls->Deactivate();
        }
    } pompa;
    pompa.IdleTimeOut = 20;
    TPolaczenieBezOdbioru p(certs);
    ASSERT_TRUE(p.tls.Szyfrowane());
    pompa.tls = &p.tls;
    EXPECT_THROW(p.Wysylaj(), EIdConnClosedGracefully);
    EXPECT_GE(pompa.razy, 3);
}

// The handshake is bounded by the user's limit from the first connection
// on, not by whatever the previous wait left behind.
TEST_F(LaczenieTLSTest, SilentServerAfterConnectFailsWithinTheLimit)
{
    TlsBezOdczytu serwer("", "", false);
    konfig.LimitCzasu = 1;
    const auto start = Zegar::now();
    EXPECT_EQ(Polacz("127.0.0.1", serwer.Port(), TBezpieczenstwo::Tls), TWynikLaczenia::BrakPolaczenia);
    EXPECT_LT(Sekund(start), 5.0);
    EXPECT_EQ(widok.status, Status({"Trwa łączenie...", "Nie udało się nawiązać połączenia",
                                    "Przekroczono limit czasu (1 s): serwer nie przyjął połączenia",
                                    "Serwer nie odpowiedział w ciągu 1 s"}));
}

// A server silent after STARTTLS: the line names that command, not EHLO.
TEST_F(LaczenieTLSTest, SilenceAfterStartTlsIsNamedAsSuch)
{
    // The last step only keeps the server listening past the client's limit.
    ScriptedServer serwer({"S: 220 hi", "C: EHLO *", "S: 250-hi", "S: 250 STARTTLS", "C: STARTTLS", "C: never"});
    konfig.LimitCzasu = 1;
    EXPECT_EQ(Polacz("127.0.0.1", serwer.Port(), TBezpieczenstwo::StartTls), TWynikLaczenia::BrakPolaczenia);
    ASSERT_GE(widok.status.size(), 2u);
    EXPECT_EQ(widok.status[widok.status.size() - 2], "Przekroczono limit czasu (1 s): brak odpowiedzi na STARTTLS");
    EXPECT_EQ(widok.status.back(), "Serwer nie odpowiedział w ciągu 1 s");
}

} // namespace
