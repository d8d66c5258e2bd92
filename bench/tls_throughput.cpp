// Messages per second of the whole mailing run (TWysylka over the real
// client) over TLS from the first byte, beside the same run in clear, in the
// same minutes on the same machine. Both go to one in-process sink that
// answers at once and speaks either way (OpenSSL on its side, a certificate
// made at start and trusted by its fingerprint), so that the ratio shows
// what the encryption costs the client: one handshake per run, and records
// that carry whole batches rather than single lines.
//
// The system's trusted roots are read once for the process (see
// smtp/ZaufaneCertyfikaty.h), started as the settings are read, as the
// window and listowiec-cli do; --cold leaves that to the first TLS run, as
// for a run started at once. --body-kb makes every message that long, so
// that each spans several TLS records.
//
//   tls_throughput [--count 2000] [--runs 5] [--body-kb 0] [--cold]

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "Pomiary.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/connection/LaczenieZSerwerem.h"
#include "core/run/Wysylka.h"
#include "message/IdMessage.h"
#include "smtp/CertyfikatTLS.h"
#include "smtp/IdSMTP.h"

namespace {

// A front end that shows nothing.
// A throwaway P-256 key and a self-signed certificate for "localhost".
struct TCertyfikat {
    EVP_PKEY* klucz = nullptr;
    X509* cert = nullptr;
    TCertyfikat()
    {
        klucz = EVP_EC_gen("P-256");
        cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, klucz);
        X509_NAME* nazwa = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(nazwa, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, nazwa);
        X509_sign(cert, klucz, EVP_sha256());
    }
    ~TCertyfikat()
    {
        X509_free(cert);
        EVP_PKEY_free(klucz);
    }
};

// The sink: one connection after another, each in clear or TLS from the
// first byte; it reads what has come, answers every complete line, and
// writes the answers in one go (so PIPELINING can be offered).
class TSink {
public:
    TSink(SSL_CTX* tls) : tls(tls)
    {
        nasluch = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in adres{};
        adres.sin_family = AF_INET;
        adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t dlugosc = sizeof adres;
        ::bind(nasluch, reinterpret_cast<sockaddr*>(&adres), sizeof adres);
        ::listen(nasluch, 8);
        ::getsockname(nasluch, reinterpret_cast<sockaddr*>(&adres), &dlugosc);
        port = ntohs(adres.sin_port);
        watek = std::thread([this] { Dzialaj(); });
    }
    ~TSink()
    {
        ::shutdown(nasluch, SHUT_RDWR);
        ::close(nasluch);
        watek.join();
    }
    int Port() const { return port; }
    int Polaczenia() const { return polaczenia.load(); }

private:
    void Dzialaj()
    {
        for (;;) {
            const int fd = ::accept(nasluch, nullptr, nullptr);
            if (fd < 0)
                return;
            ++polaczenia;
            // As servers do (and every test server here): a reply written
            // after another small one must not wait for the client's
            // delayed acknowledgement of the first.
            const int jeden = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &jeden, sizeof jeden);
            SSL* ssl = nullptr;
            if (tls) {
                ssl = SSL_new(tls);
                SSL_set_fd(ssl, fd);
                if (SSL_accept(ssl) != 1) {
                    SSL_free(ssl);
                    ::close(fd);
                    continue;
                }
            }
            Obsluz(fd, ssl);
            if (ssl) {
                SSL_shutdown(ssl);
                SSL_free(ssl);
            }
            ::close(fd);
        }
    }
    void Obsluz(int fd, SSL* ssl)
    {
        auto czytaj = [&](char* bufor, int ile) { return ssl ? SSL_read(ssl, bufor, ile) : int(::recv(fd, bufor, ile, 0)); };
        auto pisz = [&](const std::string& tekst) {
            std::size_t wyslano = 0;
            while (wyslano < tekst.size()) {
                const int n = ssl ? SSL_write(ssl, tekst.data() + wyslano, int(tekst.size() - wyslano))
                                  : int(::send(fd, tekst.data() + wyslano, tekst.size() - wyslano, MSG_NOSIGNAL));
                if (n <= 0)
                    return false;
                wyslano += std::size_t(n);
            }
            return true;
        };
        if (!pisz("220 sink ready\r\n"))
            return;
        std::string wejscie, wyjscie;
        bool dane = false;
        char bufor[65536];
        for (;;) {
            const int n = czytaj(bufor, sizeof bufor);
            if (n <= 0)
                return;
            wejscie.append(bufor, std::size_t(n));
            std::size_t poczatek = 0, koniec;
            bool zamknij = false;
            while ((koniec = wejscie.find("\r\n", poczatek)) != std::string::npos) {
                const std::string linia = wejscie.substr(poczatek, koniec - poczatek);
                poczatek = koniec + 2;
                if (dane) {
                    if (linia == ".") {
                        dane = false;
                        wyjscie += "250 2.0.0 ok\r\n";
                    }
                    continue;
                }
                std::string polecenie = linia.substr(0, 4);
                for (char& c : polecenie)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                if (polecenie == "EHLO")
                    wyjscie += "250-sink\r\n250-PIPELINING\r\n250 8BITMIME\r\n";
                else if (polecenie == "DATA") {
                    wyjscie += "354 go on\r\n";
                    dane = true;
                } else if (polecenie == "QUIT") {
                    wyjscie += "221 bye\r\n";
                    zamknij = true;
                } else
                    wyjscie += "250 ok\r\n";
            }
            wejscie.erase(0, poczatek);
            if (!wyjscie.empty() && !pisz(wyjscie))
                return;
            wyjscie.clear();
            if (zamknij)
                return;
        }
    }

    SSL_CTX* tls;
    int nasluch = -1;
    int port = 0;
    std::atomic<int> polaczenia{0};
    std::thread watek;
};

double CzasProcesora()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    const TOpcjePomiaru opcje = CzytajOpcje(argc, argv);
    if (std::find(argv + 1, argv + argc, std::string("--cold")) == argv + argc)
        PrzygotujSzyfrowanie(TBezpieczenstwo::Tls);
    const int count = opcje.count, runs = opcje.runs;
    TCertyfikat certyfikat;
    SSL_CTX* kontekst = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(kontekst, certyfikat.cert);
    SSL_CTX_use_PrivateKey(kontekst, certyfikat.klucz);
    SSL_CTX_set_read_ahead(kontekst, 1);
    TSink jawny(nullptr), szyfrowany(kontekst);

    TWysylkaPomiarowa w("lw-tls-bench", count);
    w.konfig.Serwer = "localhost";
    w.konfig.Archiwum = false;
    TKonfigData& konfig = w.konfig;
    if (opcje.bodyKb > 0)
        w.PowiekszTresc(opcje.bodyKb);

    // Wall-clock rates, and messages per second of CPU time of the whole
    // process (client and sink): on a busy machine the second shows what
    // the encryption costs when other programs take turns on the cores.
    std::vector<double> tempa[2], procesor[2];
    for (int r = 0; r < runs; ++r) {
        for (int tryb = 0; tryb < 2; ++tryb) {
            TSink& sink = tryb ? szyfrowany : jawny;
            konfig.Port = sink.Port();
            konfig.Bezpieczenstwo = tryb ? TBezpieczenstwo::Tls : TBezpieczenstwo::Brak;
            konfig.Zaufany = {"localhost", sink.Port(), OdciskSHA256(certyfikat.cert)};
            TIdSMTP smtp;
            UstawPoczteProgramu(smtp, sink.Port());
            TKlientIdSMTP klient(smtp);
            TIdMessage list;
            // Each run a mailing of its own: nothing is taken up where
            // another stopped.
            w.widok.tresc += "Przebieg " + std::to_string(r) + (tryb ? " TLS" : "") + "\r\n";
            TWysylka wysylka(w.widok, klient, list, konfig, w.glowna, w.dolacz, w.katalog, w.katalog);
            const int przed = sink.Polaczenia();
            const double cpuPrzed = CzasProcesora();
            const auto start = std::chrono::steady_clock::now();
            wysylka.Wyslij();
            const std::chrono::duration<double> czas = std::chrono::steady_clock::now() - start;
            procesor[tryb].push_back(count / (CzasProcesora() - cpuPrzed));
            if (wysylka.Podsumowanie().Wyslano != std::size_t(count)) {
                std::fprintf(stderr, "run %d %s: only %zu of %d sent\n", r + 1, tryb ? "TLS" : "clear",
                             wysylka.Podsumowanie().Wyslano, count);
                return 1;
            }
            tempa[tryb].push_back(count / czas.count());
            std::printf("run %d %-5s: %6.0f msg/s, %6.0f msg per CPU second, %d connection(s)\n", r + 1,
                        tryb ? "TLS" : "clear", tempa[tryb].back(), procesor[tryb].back(), sink.Polaczenia() - przed);
        }
    }
    const double jawne = Mediana(tempa[0]), tls = Mediana(tempa[1]);
    std::printf("median of %d, %d messages each: clear %.0f msg/s, TLS %.0f msg/s, TLS/clear %.2f\n", runs, count,
                jawne, tls, tls / jawne);
    std::printf("per CPU second: clear %.0f, TLS %.0f, TLS/clear %.2f\n", Mediana(procesor[0]),
                Mediana(procesor[1]), Mediana(procesor[1]) / Mediana(procesor[0]));
    SSL_CTX_free(kontekst);
    return 0;
}
