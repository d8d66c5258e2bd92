/*
 * Serves loopback SMTP sessions one after another on a background thread: Dzialaj accepts a
 * connection and hands it to Obsluz, which greets, reads whatever has arrived, answers each
 * complete line and sends all answers to one read in a single write. wiadomosci and najwiecej are
 * atomics written by that thread and read by the test; koniec and a byte on the budzik pipe, both
 * set by the destructor, end every wait.
 */
#include "support/SzybkiSerwer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Loops until every byte is sent, since send may take only part; false on any failure, with
// MSG_NOSIGNAL turning a write to a closed peer into an error instead of SIGPIPE.
bool Wyslij(int fd, const std::string& tekst)
{
    std::size_t zrobione = 0;
    while (zrobione < tekst.size()) {
        const ssize_t n = ::send(fd, tekst.data() + zrobione, tekst.size() - zrobione, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        zrobione += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

SzybkiSerwer::SzybkiSerwer(bool potokowo) : potokowo(potokowo)
{
    nasluch = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t dlugosc = sizeof adres;
    // port stays 0 when binding, listening or reading back the address fails; the thread is
    // started either way.
    if (::bind(nasluch, reinterpret_cast<sockaddr*>(&adres), sizeof adres) == 0 && ::listen(nasluch, 4) == 0
        && ::getsockname(nasluch, reinterpret_cast<sockaddr*>(&adres), &dlugosc) == 0)
        port = ntohs(adres.sin_port);
    if (::pipe(budzik) != 0)
        budzik[0] = budzik[1] = -1;
    watek = std::thread([this] { Dzialaj(); });
}

SzybkiSerwer::~SzybkiSerwer()
{
    koniec = true;
    if (budzik[1] >= 0)
        (void)!::write(budzik[1], "x", 1);
    watek.join();
    for (int fd : {nasluch, budzik[0], budzik[1]})
        if (fd >= 0)
            ::close(fd);
}

void SzybkiSerwer::Dzialaj()
{
    while (!koniec) {
        pollfd czekaj[2] = {{nasluch, POLLIN, 0}, {budzik[0], POLLIN, 0}};
        // The wake byte is never read, so once written it ends this wait and every later one.
        if (::poll(czekaj, 2, -1) <= 0 || (czekaj[1].revents & POLLIN))
            return;
        const int polaczenie = ::accept(nasluch, nullptr, nullptr);
        if (polaczenie >= 0) {
            // Each batch of replies leaves at once, as a real server's do.
            int jeden = 1;
            ::setsockopt(polaczenie, IPPROTO_TCP, TCP_NODELAY, &jeden, sizeof jeden);
        }
        if (polaczenie < 0)
            continue;
        Obsluz(polaczenie);
        ::close(polaczenie);
    }
}

void SzybkiSerwer::Obsluz(int fd)
{
    if (!Wyslij(fd, "220 szybki\r\n"))
        return;
    std::string bufor;
    std::size_t poczatek = 0;
    bool dane = false;
    char kawalek[65536];
    // poczatek marks the first unprocessed byte; a partial line stays in bufor across reads until
    // its LF arrives.
    while (!koniec) {
        pollfd czekaj[2] = {{fd, POLLIN, 0}, {budzik[0], POLLIN, 0}};
        if (::poll(czekaj, 2, -1) <= 0 || (czekaj[1].revents & POLLIN))
            return;
        const ssize_t n = ::recv(fd, kawalek, sizeof kawalek, 0);
        if (n <= 0)
            return;
        bufor.append(kawalek, static_cast<std::size_t>(n));
        std::string odpowiedzi;
        int polecen = 0;
        std::size_t lf;
        while ((lf = bufor.find('\n', poczatek)) != std::string::npos) {
            std::string linia = bufor.substr(poczatek, lf - poczatek);
            poczatek = lf + 1;
            if (!linia.empty() && linia.back() == '\r')
                linia.pop_back();
            // Only command lines count, not message lines; the "." that ends a message is read in
            // data mode and is not counted. For example, MAIL FROM, RCPT TO and DATA in one read
            // give 3, answered by one write of 250 ok, 250 ok, 354 dalej.
            if (!dane)
                ++polecen;
            if (dane) {
                if (linia == ".") {
                    dane = false;
                    ++wiadomosci;
                    odpowiedzi += "250 ok\r\n";
                }
            } else if (linia == "DATA") {
                dane = true;
                odpowiedzi += "354 dalej\r\n";
            } else if (potokowo && linia.rfind("EHLO", 0) == 0) {
                odpowiedzi += "250-szybki\r\n250 PIPELINING\r\n";
            } else if (linia == "QUIT") {
                // Answers still pending from the same read go out ahead of the 221 reply; Dzialaj
                // then closes the connection.
                Wyslij(fd, odpowiedzi + "221 pa\r\n");
                return;
            } else {
                odpowiedzi += "250 ok\r\n";
            }
        }
        // Only this thread writes najwiecej, so a separate load and store suffice.
        if (polecen > najwiecej)
            najwiecej = polecen;
        bufor.erase(0, poczatek);
        poczatek = 0;
        if (!odpowiedzi.empty() && !Wyslij(fd, odpowiedzi))
            return;
    }
}
