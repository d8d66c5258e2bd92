#pragma once
// A private Exim 4 (Debian's exim4-daemon-light) on 127.0.0.1 and a free
// port for one test, with a configuration of its own: it accepts every
// recipient and keeps every message in its queue, from which Messages()
// reads them back (without the Received line Exim adds), so that what
// arrived can be compared byte for byte. It offers PIPELINING and CHUNKING.
// Stopped when the object goes.
//
//   EximServer server;
//   if (!server.Start()) GTEST_SKIP() << server.Error();
//   client.Port = server.Port(); ...
//   auto stored = server.Messages(200);   // in no set order

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/KatalogTymczasowy.h"

class EximServer {
public:
    EximServer() = default;
    ~EximServer();
    EximServer(const EximServer&) = delete;
    EximServer& operator=(const EximServer&) = delete;

    // False (with a reason in Error()) when Exim is missing or did not start.
    bool Start();
    void Stop();
    int Port() const { return port; }
    const std::string& Error() const { return error; }
    // Every message queued so far, its lines ended by LF as Exim stores
    // them; waits up to timeoutMs for `atLeast`.
    std::vector<std::string> Messages(std::size_t atLeast = 0, int timeoutMs = 20000) const;
    // The envelope of every message queued so far, "<sender> rcpt1 rcpt2"
    // as Exim keeps it; waits up to timeoutMs for `atLeast`.
    std::vector<std::string> Envelopes(std::size_t atLeast = 0, int timeoutMs = 20000) const;
    // Empties the queue.
    void Clear();

private:
    std::unique_ptr<TKatalogTymczasowy> katalog;
    std::string directory;
    std::string error;
    pid_t daemon = -1;
    int port = 0;
};
