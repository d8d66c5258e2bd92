/*
 * The constructor binds a loopback socket with port 0, reads back the port the system picked into
 * port, and starts a thread that serves accepted connections one after another. The destructor
 * sets koniec, then shuts down and closes the listening socket so that accept fails and the thread
 * ends.
 */
#pragma once
// A loopback SMTP sink in a thread of the benchmark itself, answering every
// command at once (the behaviour of Postfix's smtp-sink), so that what a
// benchmark measures is the client's own work. No package needed.

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// Accepts connections one after another and answers each line at once.
class TSink {
public:
    TSink()
    {
        gniazdo = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(gniazdo, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t dl = sizeof a;
        ::getsockname(gniazdo, reinterpret_cast<sockaddr*>(&a), &dl);
        // Bind asked for port 0, so the chosen port is known only through getsockname.
        port = ntohs(a.sin_port);
        ::listen(gniazdo, 4);
        watek = std::thread([this] { Dzialaj(); });
    }
    ~TSink()
    {
        koniec = true;
        ::shutdown(gniazdo, SHUT_RDWR);
        ::close(gniazdo);
        // The join waits for any conversation in progress to end, by QUIT or by the client
        // closing.
        watek.join();
    }
    int port = 0;

private:
    void Dzialaj()
    {
        while (!koniec) {
            int k = ::accept(gniazdo, nullptr, nullptr);
            if (k < 0)
                return;
            int jeden = 1;
            ::setsockopt(k, IPPROTO_TCP, TCP_NODELAY, &jeden, sizeof jeden);
            Rozmowa(k);
            ::close(k);
        }
    }
    // With MSG_NOSIGNAL, a peer that has gone away gives an error rather than SIGPIPE, and the
    // result is ignored.
    static void Wyslij(int k, const std::string& t) { (void)!::send(k, t.data(), t.size(), MSG_NOSIGNAL); }
    static void Rozmowa(int k)
    {
        Wyslij(k, "220 sink\r\n");
        std::string bufor, odpowiedzi;
        bool dane = false;
        char kawalek[65536];
        for (;;) {
            ssize_t n = ::recv(k, kawalek, sizeof kawalek, 0);
            if (n <= 0)
                return;
            bufor.append(kawalek, static_cast<std::size_t>(n));
            std::size_t od = 0, lf;
            // Only complete lines are handled; a partial line stays in bufor after the erase below
            // and is finished by a later recv.
            while ((lf = bufor.find('\n', od)) != std::string::npos) {
                std::string linia = bufor.substr(od, lf - od);
                od = lf + 1;
                if (!linia.empty() && linia.back() == '\r')
                    linia.pop_back();
                // Inside DATA, only a line of exactly "." gets a reply, so a stuffed ".." line
                // does not end the message.
                if (dane) {
                    if (linia == ".") {
                        dane = false;
                        odpowiedzi += "250 ok\r\n";
                    }
                } else if (linia == "DATA") {
                    dane = true;
                    odpowiedzi += "354 go\r\n";
                } else if (linia.rfind("EHLO", 0) == 0) {
                    odpowiedzi += "250 sink\r\n";
                } else if (linia == "QUIT") {
                    Wyslij(k, odpowiedzi + "221 bye\r\n");
                    return;
                } else {
                    odpowiedzi += "250 ok\r\n";
                }
            }
            bufor.erase(0, od);
            // The replies to every line of one recv go out in a single send. For example, MAIL,
            // RCPT and DATA arriving together get "250 ok\r\n250 ok\r\n354 go\r\n".
            if (!odpowiedzi.empty()) {
                Wyslij(k, odpowiedzi);
                odpowiedzi.clear();
            }
        }
    }
    int gniazdo = -1;
    std::atomic<bool> koniec{false};
    std::thread watek;
};
