/*
 * Holds one loopback connection without reading from it: the constructor opens the listener and
 * starts Run with copies of the certificate and key paths, Run optionally completes the server
 * handshake and then waits only for the wake byte, and the destructor writes that byte and joins.
 */
#include "support/TlsBezOdczytu.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

TlsBezOdczytu::TlsBezOdczytu(const std::string& certyfikat, const std::string& klucz, bool uzgodnij)
    : FUzgodnij(uzgodnij)
{
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FListen, reinterpret_cast<sockaddr*>(&adres), sizeof adres);
    ::listen(FListen, 4);
    socklen_t dlugosc = sizeof adres;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&adres), &dlugosc);
    FPort = ntohs(adres.sin_port);
    if (::pipe2(FWake, O_CLOEXEC) != 0)
        FWake[0] = FWake[1] = -1;
    // std::thread copies the two strings, so the caller's arguments need not outlive the
    // constructor.
    FThread = std::thread(&TlsBezOdczytu::Run, this, certyfikat, klucz);
}

TlsBezOdczytu::~TlsBezOdczytu()
{
    if (FWake[1] >= 0)
        (void)!::write(FWake[1], "x", 1);
    if (FThread.joinable())
        FThread.join();
    for (int fd : {FListen, FWake[0], FWake[1]})
        if (fd >= 0)
            ::close(fd);
}

void TlsBezOdczytu::Run(std::string certyfikat, std::string klucz)
{
    // Accepts one connection (or gives up when woken), then sits on it.
    pollfd czekaj[2] = {{FListen, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    if (::poll(czekaj, 2, -1) <= 0 || (czekaj[1].revents & POLLIN))
        return;
    const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    SSL_CTX* kontekst = nullptr;
    SSL* ssl = nullptr;
    // Without a handshake the client's hello is never read, so its connect succeeds while its
    // handshake stalls.
    if (FUzgodnij) {
        kontekst = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(kontekst, certyfikat.c_str());
        SSL_CTX_use_PrivateKey_file(kontekst, klucz.c_str(), SSL_FILETYPE_PEM);
        ssl = SSL_new(kontekst);
        SSL_set_fd(ssl, fd);
        SSL_accept(ssl);   // blocking; a failure leaves the test to report it
    }
    // Only the wake byte ends this wait; whatever the client sends is never read and piles up in
    // the socket buffers.
    pollfd koniec{FWake[0], POLLIN, 0};
    ::poll(&koniec, 1, -1);
    // Both pointers stay null when no handshake was made, and OpenSSL's free functions accept
    // null.
    SSL_free(ssl);
    SSL_CTX_free(kontekst);
    ::close(fd);
}
