#pragma once
// A loopback server for protocol tests: listens on 127.0.0.1 with a port of
// the system's choice, accepts one connection on its own thread and follows a
// script (see Script.h), recording every byte the client sends.
//
//   ScriptedServer server({"S: 220 ready", "C: EHLO *", "S: 250 ok", "C: QUIT", "CLOSE"});
//   client.Host = "127.0.0.1"; client.Port = server.Port(); ...
//   EXPECT_TRUE(server.WaitFinished());
//   EXPECT_EQ(server.Mismatches(), std::vector<std::string>{});
//   EXPECT_EQ(server.Received(), "EHLO host\r\nQUIT\r\n");
//
// A read that sees nothing for ReadTimeoutMs, or the client's close, ends the
// script with a mismatch. The destructor stops the thread and closes the
// sockets (a pause or a trickle under way included), so a test that fails
// half-way does not hang.
//
// With a certificate and its key in the options the server speaks TLS from
// the first byte (RFC 8314 implicit TLS): the script is what goes through
// the encrypted connection, each "S1:"/"TRICKLE" byte a record of its own.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/Script.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

struct ScriptedServerOptions {
    int readTimeoutMs = 5000;
    std::string certificate;  // PEM files; both set: implicit TLS
    std::string key;
    // > 0: the connection's receive buffer (SO_RCVBUF), so that a server
    // that stops reading is full after a few kilobytes, not megabytes.
    int receiveBuffer = 0;
};

class ScriptedServer {
public:
    explicit ScriptedServer(const std::vector<std::string>& script, int readTimeoutMs = 5000);
    ScriptedServer(const std::vector<std::string>& script, const ScriptedServerOptions& options);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    uint16_t Port() const { return FPort; }
    // Waits until the script has run and the connection is closed; false
    // when that did not happen within timeoutMs.
    bool WaitFinished(int timeoutMs = 5000);
    // Every byte received so far.
    std::string Received() const;
    // One text per deviation from the script ("step 'C: RSET': got 'NOOP'").
    std::vector<std::string> Mismatches() const;

private:
    void Run();
    void Follow();
    bool ReadLine(std::string& line);
    bool ReceiveMore();
    bool WaitInput(int timeoutMs);
    // Sleeps ms unless told to stop; false when told.
    bool Pause(int ms);
    // Every byte at once, or one per segment with pauseMs after each.
    void SendAll(const std::string& bytes, bool slowly, int pauseMs = 1);
    int SendSome(const char* bytes, std::size_t length);
    void Mismatch(const std::string& text);

    std::vector<ScriptStep> FSteps;
    ScriptedServerOptions FOptions;
    int FReadTimeoutMs;
    SSL_CTX* FContext = nullptr;
    SSL* FSsl = nullptr;
    int FListen = -1;
    int FConn = -1;
    int FWake[2] = {-1, -1};
    uint16_t FPort = 0;
    std::string FPending; // received, not yet cut into a line (from FPendingStart)
    std::size_t FPendingStart = 0;
    std::thread FThread;
    std::atomic<bool> FFinished{false};
    mutable std::mutex FMutex;
    std::string FReceived;
    std::vector<std::string> FMismatches;
};

// A loopback listener whose accept queue is full: a connect to Port() stays
// pending (its SYN is dropped) until it is given up. For connect time-outs.
class FullListener {
public:
    FullListener();
    ~FullListener();
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    uint16_t Port() const { return FPort; }
    // False when the queue could not be filled (the test should skip).
    bool Full() const { return FFull; }

private:
    int FListen = -1;
    std::vector<int> FFillers;
    uint16_t FPort = 0;
    bool FFull = false;
};

// A loopback port on which nothing listens (a connect is refused).
uint16_t UnusedLoopbackPort();
