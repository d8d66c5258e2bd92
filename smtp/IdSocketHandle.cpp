#include "smtp/IdSocketHandle.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "smtp/IdAntiFreeze.h"
#include "smtp/IdStack.h"
#include "smtp/IdTCPConnection.h"

namespace {

sockaddr_in MakeAddress(const std::string& ip, int32_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (ip.empty()) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
    } else if (!TIdStack::IsIP(ip) || inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1) {
        throw EIdInvalidIPAddress(ip + " is not a valid IP address.");
    }
    return address;
}

void ReadAddress(const sockaddr_in& address, std::string& ip, int32_t& port)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(address.sin_port);
}

} // namespace

TIdSocketHandle::~TIdSocketHandle()
{
    CloseSocket();
}

void TIdSocketHandle::AllocateSocket()
{
    CloseSocket();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw EIdInvalidSocket();
    FHandle = fd;
    FAllocated = true;
}

void TIdSocketHandle::Reset()
{
    CloseSocket();
    IP.clear();
    Port = 0;
    PeerIP.clear();
    PeerPort = 0;
    ClientPortMin = 0;
    ClientPortMax = 0;
    LastError = 0;
}

bool TIdSocketHandle::TryBind(int32_t port)
{
    const sockaddr_in address = MakeAddress(IP, port);
    if (::bind(Handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    LastError = TIdStack::LastError();
    return false;
}

void TIdSocketHandle::Bind()
{
    if (Port != 0 || ClientPortMin == 0 || ClientPortMax == 0) {
        if (!TryBind(Port)) {
            if (LastError == Id_WSAEADDRINUSE)
                throw EIdCouldNotBindSocket();
            TIdStack::RaiseSocketError(LastError);
        }
    } else {
        const std::string range =
            " (" + std::to_string(ClientPortMin) + " - " + std::to_string(ClientPortMax) + ")";
        if (ClientPortMin > ClientPortMax)
            throw EIdInvalidPortRange("Invalid Port Range" + range);
        bool bound = false;
        for (int32_t port = ClientPortMax; port >= ClientPortMin && !bound; --port)
            bound = TryBind(port);
        if (!bound)
            throw EIdCanNotBindPortInRange("Can not bind in port range" + range);
    }
    UpdateBindingLocal();
}

void TIdSocketHandle::SetNoDelay(bool on)
{
    const int value = on ? 1 : 0;
    if (::setsockopt(Handle(), IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) != 0)
        TIdStack::RaiseSocketError(TIdStack::LastError());
}

void TIdSocketHandle::SetPeer(const std::string& ip, int32_t port)
{
    PeerIP = ip;
    PeerPort = port;
}

int32_t TIdSocketHandle::Connect()
{
    const sockaddr_in address = MakeAddress(PeerIP, PeerPort);
    if (::connect(Handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        int err = errno;
        if (err == EINTR) {
            // The connect goes on in the kernel; wait for its outcome.
            pollfd entry{Handle(), POLLOUT, 0};
            while (::poll(&entry, 1, -1) < 0 && errno == EINTR) {
            }
            socklen_t size = sizeof err;
            if (::getsockopt(Handle(), SOL_SOCKET, SO_ERROR, &err, &size) != 0)
                err = errno;
        }
        if (err != 0) {
            LastError = TIdStack::MapErrno(err);
            return LastError;
        }
    }
    UpdateBindingLocal();
    UpdateBindingPeer();
    return 0;
}

void TIdSocketHandle::UpdateBindingLocal()
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(Handle(), reinterpret_cast<sockaddr*>(&address), &size) == 0)
        ReadAddress(address, IP, Port);
}

void TIdSocketHandle::UpdateBindingPeer()
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getpeername(Handle(), reinterpret_cast<sockaddr*>(&address), &size) == 0)
        ReadAddress(address, PeerIP, PeerPort);
}

void TIdSocketHandle::AbortConnect()
{
    // On Linux closing a socket does not wake a connect blocked on it in
    // another thread; shutting it down does (the connect then fails).
    if (HandleAllocated())
        ::shutdown(Handle(), SHUT_RDWR);
}

void TIdSocketHandle::CloseSocket()
{
    if (!FAllocated.exchange(false))
        return;
    const int fd = FHandle.exchange(-1);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

bool TIdSocketHandle::Select(int32_t ms)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    pollfd entry{Handle(), POLLIN, 0};
    while (true) {
        int wait = -1;
        if (ms >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        const int rc = ::poll(&entry, 1, wait);
        if (rc >= 0)
            return rc > 0; // input, the peer's close or an error: the receive tells which
        if (errno != EINTR)
            TIdStack::RaiseSocketError(TIdStack::LastError());
    }
}

bool TIdSocketHandle::WaitReadable(int32_t ms)
{
    if (!HandleAllocated())
        throw EIdConnClosedGracefully();
    // An unlimited wait with no pump to run needs no poll: the blocking
    // receive that follows waits just the same (for data, the peer's close or
    // an error). That saves one system call per reply, which on loopback is
    // a measurable share of a mail transaction.
    if (ms < 0 && !TIdAntiFreezeBase::ShouldPump())
        return true;
    // Any other wait: the same brief look as Recv's before the poll that
    // sleeps, so that a nearby server's answer costs no sleep and wake-up
    // here either (the time-outs made every wait a limited one, and the
    // command-line program runs a pump of its own for Ctrl-C).
    if (ms != 0 && LookBriefly()) {
        // What the poll below would have found at once, pump included.
        TIdAntiFreezeBase::PumpIfDue(false, false);
        return true;
    }
    auto sliceLength = [] {
        TIdAntiFreezeBase* pump = CurrentAntiFreeze();
        return pump ? std::max<int32_t>(pump->IdleTimeOut, 1) : 0;
    };
    if (!TIdAntiFreezeBase::ShouldPump() || (ms >= 0 && ms <= sliceLength())) {
        const bool data = Select(ms);
        TIdAntiFreezeBase::PumpIfDue(!data, false);
        return data;
    }
    if (ms < 0) {
        // No limit: slice after slice until one finds data. A handler run by
        // the pump may remove the pump; the wait then blocks as without one.
        while (true) {
            const int32_t slice = TIdAntiFreezeBase::ShouldPump() ? sliceLength() : -2;
            if (!HandleAllocated())
                throw EIdConnClosedGracefully();
            const bool data = Select(slice);
            TIdAntiFreezeBase::PumpIfDue(!data, false);
            if (data)
                return true;
        }
    }
    // A limited wait: the odd remainder first, then whole slices.
    int32_t slice = sliceLength();
    int32_t remaining = ms;
    int32_t current = ms - ((ms - 1) / slice) * slice;
    while (remaining > 0) {
        if (!HandleAllocated())
            throw EIdConnClosedGracefully();
        const bool data = Select(current);
        TIdAntiFreezeBase::PumpIfDue(!data, false);
        if (data)
            return true;
        remaining -= current;
        current = std::min(remaining, slice);
    }
    return false;
}

namespace {
// A server close by answers a command within some tens of microseconds.
// Looking for the answer for that long before going to sleep saves a sleep
// and a wake-up per reply, which on a nearby server is a good part of the
// whole exchange; a slower answer costs at most this short look.
constexpr std::chrono::microseconds BriefLook{60};
} // namespace

bool TIdSocketHandle::LookBriefly()
{
    const auto lookUntil = std::chrono::steady_clock::now() + BriefLook;
    do {
        // poll, not a peeking recv: a recv that reports the peer's reset
        // clears the socket's error, and the receive that follows would
        // then read the reset as an orderly close.
        pollfd fd{Handle(), POLLIN, 0};
        // Data, the peer's close or an error: the receive tells which.
        if (::poll(&fd, 1, 0) > 0)
            return true;
    } while (std::chrono::steady_clock::now() < lookUntil);
    return false;
}

int32_t TIdSocketHandle::Recv(void* buffer, int32_t length)
{
    // See BriefLook.
    const auto lookUntil = std::chrono::steady_clock::now() + BriefLook;
    do {
        const ssize_t n = ::recv(Handle(), buffer, static_cast<std::size_t>(length), MSG_DONTWAIT);
        if (n >= 0)
            return static_cast<int32_t>(n);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            LastError = TIdStack::LastError();
            return -1;
        }
    } while (std::chrono::steady_clock::now() < lookUntil);
    while (true) {
        const ssize_t n = ::recv(Handle(), buffer, static_cast<std::size_t>(length), 0);
        if (n >= 0)
            return static_cast<int32_t>(n);
        if (errno != EINTR) {
            LastError = TIdStack::LastError();
            return -1;
        }
    }
}

int32_t TIdSocketHandle::Send(const void* buffer, int32_t length)
{
    while (true) {
        // MSG_NOSIGNAL: a peer that has gone must give EPIPE, not kill the program.
        const ssize_t n = ::send(Handle(), buffer, static_cast<std::size_t>(length), MSG_NOSIGNAL);
        if (n >= 0)
            return static_cast<int32_t>(n);
        if (errno != EINTR) {
            LastError = TIdStack::LastError();
            return -1;
        }
    }
}
