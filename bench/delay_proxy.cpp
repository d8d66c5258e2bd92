// A distance on loopback: a TCP proxy that holds every chunk it receives
// for a fixed time before passing it on, in each direction and in order, so
// that a round trip through it takes the given time more (the kernel's netem
// is not available on these machines).
//
//   delay_proxy --target PORT --rtt MS [--listen PORT]
//
// Listens on 127.0.0.1 (port 0: the system's choice), prints "port N" on a
// line of its own once it accepts connections, and connects every accepted
// connection to 127.0.0.1:TARGET. Each direction waits half the round trip.
// A close is passed on after the same delay as the bytes before it. Runs
// until killed.

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

struct Held {
    Clock::time_point due;
    std::string bytes; // empty: the sender closed
};

// One direction: bytes read from `from`, held, written to `to`.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Held> queue;
    std::size_t written = 0; // of queue.front()
    bool readClosed = false;
    bool closePassed = false;
};

struct Link {
    int client = -1;
    int server = -1;
    Direction up;   // client to server
    Direction down; // server to client
    bool Finished() const { return up.closePassed && down.closePassed; }
};

void Read(Direction& d, Clock::duration delay)
{
    char buffer[65536];
    const ssize_t n = recv(d.from, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
        d.queue.push_back({Clock::now() + delay, std::string(buffer, static_cast<std::size_t>(n))});
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        d.readClosed = true;
        d.queue.push_back({Clock::now() + delay, std::string()});
    }
}

void Write(Direction& d)
{
    const auto now = Clock::now();
    while (!d.queue.empty() && d.queue.front().due <= now) {
        Held& h = d.queue.front();
        if (h.bytes.empty()) {
            shutdown(d.to, SHUT_WR);
            d.closePassed = true;
            d.queue.clear();
            return;
        }
        const ssize_t n = send(d.to, h.bytes.data() + d.written, h.bytes.size() - d.written,
                               MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            d.closePassed = true; // the receiver is gone
            d.queue.clear();
            return;
        }
        d.written += static_cast<std::size_t>(n);
        if (d.written < h.bytes.size())
            return;
        d.written = 0;
        d.queue.pop_front();
    }
}

} // namespace

int main(int argc, char** argv)
{
    int target = 0, listenPort = 0;
    double rtt = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--target") target = std::atoi(argv[i + 1]);
        else if (option == "--rtt") rtt = std::atof(argv[i + 1]);
        else if (option == "--listen") listenPort = std::atoi(argv[i + 1]);
    }
    if (target <= 0 || rtt < 0) {
        std::fprintf(stderr, "usage: %s --target PORT --rtt MS [--listen PORT]\n", argv[0]);
        return 2;
    }
    const auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(rtt / 2));

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = Loopback(static_cast<uint16_t>(listenPort));
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 64) != 0) {
        std::perror("listen");
        return 1;
    }
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::printf("port %d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    std::vector<std::unique_ptr<Link>> links;
    while (true) {
        std::vector<pollfd> entries{{listener, POLLIN, 0}};
        auto next = Clock::time_point::max();
        for (auto& link : links) {
            for (Direction* d : {&link->up, &link->down}) {
                short events = 0;
                if (!d->readClosed)
                    entries.push_back({d->from, POLLIN, 0});
                if (!d->queue.empty()) {
                    if (d->queue.front().due <= Clock::now())
                        events = POLLOUT;
                    else if (d->queue.front().due < next)
                        next = d->queue.front().due;
                }
                if (events)
                    entries.push_back({d->to, events, 0});
            }
        }
        int timeout = -1;
        if (next != Clock::time_point::max()) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(next - Clock::now()).count();
            timeout = left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
        }
        if (poll(entries.data(), entries.size(), timeout) < 0 && errno != EINTR) {
            std::perror("poll");
            return 1;
        }
        if (entries[0].revents & POLLIN) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in to = Loopback(static_cast<uint16_t>(target));
                if (connect(server, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
                    close(client);
                    close(server);
                } else {
                    // The proxy adds only its fixed delay: no waiting of its own.
                    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    auto link = std::make_unique<Link>();
                    link->client = client;
                    link->server = server;
                    link->up.from = client;
                    link->up.to = server;
                    link->down.from = server;
                    link->down.to = client;
                    links.push_back(std::move(link));
                }
            }
        }
        for (std::size_t i = 1; i < entries.size(); ++i) {
            if (!(entries[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            for (auto& link : links)
                for (Direction* d : {&link->up, &link->down})
                    if (d->from == entries[i].fd && !d->readClosed && (entries[i].events & POLLIN))
                        Read(*d, delay);
        }
        for (auto& link : links) {
            Write(link->up);
            Write(link->down);
        }
        for (std::size_t i = 0; i < links.size();) {
            if (links[i]->Finished()) {
                close(links[i]->client);
                close(links[i]->server);
                links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
}
