#include "support/ScriptedServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

uint16_t BoundPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

int ListenOnLoopback(int backlog, uint16_t& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    const sockaddr_in address = Loopback(0);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, backlog) != 0) {
        close(fd);
        throw std::runtime_error("cannot listen on loopback");
    }
    port = BoundPort(fd);
    return fd;
}

} // namespace

ScriptedServer::ScriptedServer(const std::vector<std::string>& script, int readTimeoutMs)
    : FSteps(ParseScript(script)), FReadTimeoutMs(readTimeoutMs)
{
    FListen = ListenOnLoopback(1, FPort);
    if (pipe2(FWake, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    FThread = std::thread([this] { Run(); });
}

ScriptedServer::~ScriptedServer()
{
    const char stop = 'x';
    [[maybe_unused]] auto written = write(FWake[1], &stop, 1);
    if (FThread.joinable())
        FThread.join();
    for (int fd : {FConn, FListen, FWake[0], FWake[1]})
        if (fd >= 0)
            close(fd);
}

bool ScriptedServer::WaitFinished(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!FFinished) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string ScriptedServer::Received() const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return FReceived;
}

std::vector<std::string> ScriptedServer::Mismatches() const
{
    std::lock_guard<std::mutex> guard(FMutex);
    return FMismatches;
}

void ScriptedServer::Mismatch(const std::string& text)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FMismatches.push_back(text);
}

// Waits for input on the given socket or a stop request: true for input.
bool ScriptedServer::WaitInput(int timeoutMs)
{
    pollfd entries[2] = {{FConn, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    int rc;
    do {
        rc = poll(entries, 2, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0 && entries[1].revents == 0 && entries[0].revents != 0;
}

// Waits for and receives more client bytes, recording them; false on close,
// stop or time-out.
bool ScriptedServer::ReceiveMore()
{
    if (!WaitInput(FReadTimeoutMs))
        return false;
    char buffer[65536];
    const ssize_t n = recv(FConn, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    FPending.append(buffer, static_cast<std::size_t>(n));
    std::lock_guard<std::mutex> guard(FMutex);
    FReceived.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// Reads one client line; false on close, stop or time-out.
bool ScriptedServer::ReadLine(std::string& line)
{
    while (!TakeLine(FPending, FPendingStart, line))
        if (!ReceiveMore())
            return false;
    return true;
}

void ScriptedServer::SendAll(const std::string& bytes, bool slowly)
{
    if (slowly) {
        // One byte per segment: Nagle off and a pause, so the client really
        // receives the reply in pieces.
        const int on = 1;
        setsockopt(FConn, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        for (char c : bytes) {
            if (send(FConn, &c, 1, MSG_NOSIGNAL) != 1)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(FConn, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void ScriptedServer::Run()
{
    pollfd entries[2] = {{FListen, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    while (poll(entries, 2, -1) < 0 && errno == EINTR) {
    }
    if (entries[1].revents != 0 || (FConn = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC)) < 0) {
        FFinished = true;
        return;
    }
    bool closed = false;
    for (const ScriptStep& step : FSteps) {
        if (closed) {
            Mismatch("step '" + step.source + "': connection already closed");
            break;
        }
        std::string line;
        switch (step.kind) {
        case ScriptStep::Send:
        case ScriptStep::SendSlowly:
            SendAll(step.text, step.kind == ScriptStep::SendSlowly);
            break;
        case ScriptStep::Expect:
            if (!ReadLine(line)) {
                Mismatch("step '" + step.source + "': no line from the client");
                closed = true;
            } else if (!LineMatches(step.text, line)) {
                Mismatch("step '" + step.source + "': got '" + line + "'");
            }
            break;
        case ScriptStep::Until:
            do {
                if (!ReadLine(line)) {
                    Mismatch("step '" + step.source + "': client stopped before it");
                    closed = true;
                    break;
                }
            } while (line != step.text);
            break;
        case ScriptStep::Sleep:
            std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
            break;
        case ScriptStep::Close:
            shutdown(FConn, SHUT_WR);
            closed = true;
            break;
        case ScriptStep::Reset: {
            const linger abort{1, 0};
            setsockopt(FConn, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            close(FConn);
            FConn = -1;
            closed = true;
            break;
        }
        }
    }
    // Record whatever else the client sends until it closes.
    if (FConn >= 0) {
        while (ReceiveMore()) {
        }
        close(FConn);
        FConn = -1;
    }
    FFinished = true;
}

FullListener::FullListener()
{
    // Backlog 0 still admits one completed connection; after that the
    // kernel drops further SYNs, so their connects stay pending.
    FListen = ListenOnLoopback(0, FPort);
    const sockaddr_in address = Loopback(FPort);
    for (int i = 0; i < 32 && !FFull; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        FFillers.push_back(fd);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            continue;
        if (errno != EINPROGRESS)
            break;
        pollfd entry{fd, POLLOUT, 0};
        if (poll(&entry, 1, 100) == 0)
            FFull = true; // this one hangs: the queue is full
    }
}

FullListener::~FullListener()
{
    for (int fd : FFillers)
        close(fd);
    if (FListen >= 0)
        close(FListen);
}

uint16_t UnusedLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(0);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const uint16_t port = BoundPort(fd);
    close(fd);
    return port;
}
