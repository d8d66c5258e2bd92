/*
 * Runs a script against one client on a background thread: the constructor parses the script and
 * opens a loopback listener, Run accepts a connection and optionally wraps it in TLS, and Follow
 * walks the steps, sending replies and checking client lines. Every read goes through ReceiveMore,
 * which appends to FPending for TakeLine and to FReceived under FMutex for the test thread;
 * mismatches are shared the same way. A byte the destructor writes to the FWake pipe ends every
 * wait, and FFinished tells WaitFinished that the thread is done. FullListener and
 * UnusedLoopbackPort give tests a listener that never accepts and a port that refuses.
 */
#include "support/ScriptedServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

namespace {

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Reads back the port the kernel assigned to a socket bound to port 0, converted to host order.
uint16_t BoundPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// Returns a listening descriptor on a kernel-chosen loopback port and reports that port through
// port; throws std::runtime_error when the socket cannot be created, bound or set listening,
// closing it first in the last two cases.
int ListenOnLoopback(int backlog, uint16_t& port, int receiveBuffer = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    // Set before listen(): the accepted connection inherits it, and the
    // window it offers is sized by it from the start.
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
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

// Delegates with only the read time-out set; every other option keeps its default, so there is no
// TLS and no receive-buffer limit.
ScriptedServer::ScriptedServer(const std::vector<std::string>& script, int readTimeoutMs)
    : ScriptedServer(script, ScriptedServerOptions{.readTimeoutMs = readTimeoutMs})
{
}

// ParseScript runs in the initializer list, so an unknown script line throws before any socket
// exists; the listener and the wake pipe must exist before the thread starts, because Run polls
// both at once.
ScriptedServer::ScriptedServer(const std::vector<std::string>& script, const ScriptedServerOptions& options)
    : FSteps(ParseScript(script)), FOptions(options), FReadTimeoutMs(options.readTimeoutMs)
{
    FListen = ListenOnLoopback(1, FPort, options.receiveBuffer);
    if (pipe2(FWake, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    FThread = std::thread([this] { Run(); });
}

// The wake byte is never read, so it stays pending and every later poll on FWake[0] in the thread
// sees it: an accept wait, a read wait or a pause ends at once. The sockets are closed only after
// the join, since the thread still uses them until then.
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

// Checks the atomic FFinished every 2 ms until Run sets it at its very end or the deadline passes.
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

// Returns a copy under the mutex, because the server thread appends to FReceived while the test
// thread reads it.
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

// Called only from the server thread; the lock pairs with Mismatches on the test thread.
void ScriptedServer::Mismatch(const std::string& text)
{
    std::lock_guard<std::mutex> guard(FMutex);
    FMismatches.push_back(text);
}

// Waits for input on the given socket or a stop request: true for input.
bool ScriptedServer::WaitInput(int timeoutMs)
{
    // Input and the wake byte are checked together, and a pending wake wins even when data is
    // ready too. POLLHUP or POLLERR on the connection also count as input, so the read that
    // follows reports the close or error by returning 0 or less; a time-out gives rc 0 and false.
    pollfd entries[2] = {{FConn, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    int rc;
    do {
        rc = poll(entries, 2, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0 && entries[1].revents == 0 && entries[0].revents != 0;
}

// True only when the whole pause elapsed: a pending wake byte makes poll return 1 at once, which
// means stop.
bool ScriptedServer::Pause(int ms)
{
    pollfd wake{FWake[0], POLLIN, 0};
    int rc;
    do {
        rc = poll(&wake, 1, ms);
    } while (rc < 0 && errno == EINTR);
    return rc == 0;
}

// Waits for and receives more client bytes, recording them; false on close,
// stop or time-out.
bool ScriptedServer::ReceiveMore()
{
    // Over TLS a record may already be decrypted and waiting.
    if (!(FSsl && SSL_pending(FSsl) > 0) && !WaitInput(FReadTimeoutMs))
        return false;
    char buffer[65536];
    // A closed connection or an error yields n of 0 or less and ends the read as a failure.
    const ssize_t n = FSsl ? SSL_read(FSsl, buffer, sizeof buffer) : recv(FConn, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    // FPending is touched only by this thread and needs no lock; FReceived is shared, so it is
    // appended under the mutex.
    FPending.append(buffer, static_cast<std::size_t>(n));
    std::lock_guard<std::mutex> guard(FMutex);
    FReceived.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// Reads one client line; false on close, stop or time-out.
bool ScriptedServer::ReadLine(std::string& line)
{
    // TakeLine first hands out lines already buffered, so several lines from one read need no
    // further wait; only an incomplete remainder makes it receive more.
    while (!TakeLine(FPending, FPendingStart, line))
        if (!ReceiveMore())
            return false;
    return true;
}

// Returns the count sent, or 0 or less on failure; SSL_write takes an int length, so a request is
// capped at 2^30 bytes and SendAll loops for the rest.
int ScriptedServer::SendSome(const char* bytes, std::size_t length)
{
    if (FSsl)
        return SSL_write(FSsl, bytes, static_cast<int>(std::min<std::size_t>(length, 1 << 30)));
    // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE.
    return static_cast<int>(send(FConn, bytes, length, MSG_NOSIGNAL));
}

// A failed send, or a stop during a pause, abandons the rest of the bytes without recording a
// mismatch.
void ScriptedServer::SendAll(const std::string& bytes, bool slowly, int pauseMs)
{
    if (slowly) {
        // One byte per segment: Nagle off and a pause, so the client really
        // receives the reply in pieces.
        const int on = 1;
        // TCP_NODELAY stays on for the rest of the connection, later whole sends included.
        setsockopt(FConn, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        for (char c : bytes)
            if (SendSome(&c, 1) != 1 || !Pause(pauseMs))
                return;
        return;
    }
    // A short send advances done and the remainder is offered again: for example, 10 of 25 bytes
    // taken leaves 15 for the next call.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const int n = SendSome(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void ScriptedServer::Run()
{
    // OpenSSL writes with write(): to a client that has gone, that raises
    // SIGPIPE in the writing thread. Blocked here, the write fails instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    // Waits without a time-out for a client or a stop; a stop before any client sets FFinished and
    // ends the thread with no script run.
    pollfd entries[2] = {{FListen, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    while (poll(entries, 2, -1) < 0 && errno == EINTR) {
    }
    // accept4 runs only when no stop is pending; by short-circuit order FConn stays -1 otherwise.
    if (entries[1].revents != 0 || (FConn = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC)) < 0) {
        FFinished = true;
        return;
    }
    // The certificate path alone decides on TLS; the key path is used as given.
    if (!FOptions.certificate.empty()) {
        FContext = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(FContext, FOptions.certificate.c_str());
        SSL_CTX_use_PrivateKey_file(FContext, FOptions.key.c_str(), SSL_FILETYPE_PEM);
        FSsl = SSL_new(FContext);
        SSL_set_fd(FSsl, FConn);
        // A client that never starts the handshake must not hold the thread.
        const timeval limit{FReadTimeoutMs / 1000, (FReadTimeoutMs % 1000) * 1000};
        setsockopt(FConn, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        const bool secured = SSL_accept(FSsl) == 1;
        const timeval none{};
        setsockopt(FConn, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
        // A failed handshake is only recorded; Follow still runs on the same connection.
        if (!secured)
            Mismatch("TLS handshake failed");
    }
    Follow();
    // Record whatever else the client sends until it closes.
    if (FConn >= 0) {
        while (ReceiveMore()) {
        }
    }
    // The TLS objects are freed before the socket is closed, and FFinished is set last, so
    // WaitFinished returns only after cleanup.
    if (FSsl)
        SSL_free(FSsl);
    if (FContext)
        SSL_CTX_free(FContext);
    FSsl = nullptr;
    FContext = nullptr;
    if (FConn >= 0) {
        close(FConn);
        FConn = -1;
    }
    FFinished = true;
}

// Runs the steps in order. closed marks a connection that can no longer be used (CLOSE, RESET or a
// failed read): the next step, if there is one, adds a single mismatch and ends the script, and
// the steps after it go unreported.
void ScriptedServer::Follow()
{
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
            // S1 uses SendAll's default pause of 1 ms between bytes; TRICKLE passes its own.
            SendAll(step.text, step.kind == ScriptStep::SendSlowly);
            break;
        case ScriptStep::Trickle:
            SendAll(step.text, true, step.ms);
            break;
        case ScriptStep::Expect:
            // A failed read means close, time-out or stop; the mismatch names the step, and closed
            // ends the script at the next step.
            if (!ReadLine(line)) {
                Mismatch("step '" + step.source + "': no line from the client");
                closed = true;
            } else if (!LineMatches(step.text, line)) {
                Mismatch("step '" + step.source + "': got '" + line + "'");
            }
            break;
        // Lines before the matching one are skipped, not compared, though all of them are already
        // in Received(); the comparison is exact, with no "*" prefix rule.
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
            // A stop during the pause ends the script at once, without a mismatch.
            if (!Pause(step.ms))
                return;
            break;
        case ScriptStep::Close:
            // Over TLS a close_notify goes first; SHUT_WR then sends FIN while the read side stays
            // open for Run's draining loop.
            if (FSsl)
                SSL_shutdown(FSsl);
            shutdown(FConn, SHUT_WR);
            closed = true;
            break;
        case ScriptStep::Reset: {
            // SO_LINGER on with time 0 makes close send RST instead of FIN; FConn becomes -1, so
            // neither the drain nor the final close in Run touches the descriptor again.
            const linger abort{1, 0};
            setsockopt(FConn, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            close(FConn);
            FConn = -1;
            closed = true;
            break;
        }
        }
    }
}

// Makes up to 32 non-blocking connects, each filler kept open until destruction so it holds its
// place in the queue. A connect still unfinished after 100 ms marks the listener full and ends the
// loop; a socket that cannot be made, or a connect that fails outright, ends it with FFull false.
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
        // poll returns 0 only when the connect neither completed nor failed within 100 ms.
        if (poll(&entry, 1, 100) == 0)
            FFull = true; // this one hangs: the queue is full
    }
}

// Closing the fillers abandons their pending connects before the listener goes.
FullListener::~FullListener()
{
    for (int fd : FFillers)
        close(fd);
    if (FListen >= 0)
        close(FListen);
}

// Binds to port 0 so the kernel picks a free port, reads it back and closes the socket without
// ever listening, so a connect to that port is refused.
uint16_t UnusedLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(0);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const uint16_t port = BoundPort(fd);
    close(fd);
    return port;
}
