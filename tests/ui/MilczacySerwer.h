#pragma once
// A loopback port whose connections the kernel accepts but nobody answers:
// a server that does not greet, so that a run waits on the network for as
// long as a test needs it to.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class TMilczacySerwer {
public:
    TMilczacySerwer()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in adres{};
        adres.sin_family = AF_INET;
        adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t dlugosc = sizeof adres;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&adres), sizeof adres) == 0 && ::listen(fd, 4) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&adres), &dlugosc) == 0)
            port = ntohs(adres.sin_port);
    }
    ~TMilczacySerwer() { ::close(fd); }
    TMilczacySerwer(const TMilczacySerwer&) = delete;
    TMilczacySerwer& operator=(const TMilczacySerwer&) = delete;
    int Port() const { return port; }

private:
    int fd = -1;
    int port = 0;
};
