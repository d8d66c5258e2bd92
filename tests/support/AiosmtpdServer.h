#pragma once
// Starts Debian's aiosmtpd on 127.0.0.1 and a free port for one test, and
// reads back what it stored. The server is stopped when the object goes.
//
//   AiosmtpdServer server({.login = "jan:tajne"});
//   ASSERT_TRUE(server.Start());
//   client.Port = server.Port();
//   ...
//   auto messages = server.Messages();   // in the order received

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/KatalogTymczasowy.h"

struct AiosmtpdOptions {
    std::string login{};                // "user:password" enables AUTH LOGIN; empty: no AUTH
    std::vector<std::string> refuse{};  // recipients answered with 550
    std::vector<std::string> defer{};   // recipients answered with 451 once, then accepted
    std::vector<std::string> noAuth{};  // mechanisms AUTH does not offer (e.g. "LOGIN")
    bool requireAuth = false;           // with a login: mail only after signing in (530 before)
    bool smtputf8 = true;               // false: EHLO does not offer SMTPUTF8 (RFC 6531)
};

// TLS for the server (see TestCertificates for the files).
struct AiosmtpdTls {
    std::string mode;                   // "starttls" (required before mail), "implicit"; empty: none
    std::string cert, key;              // PEM chain and key
    bool tls10 = false;                 // speaks TLS 1.0 only (and no SMTP: for handshake tests)
};

struct StoredMessage {
    std::string data;                   // the message as the server stored it
    std::string mailFrom;
    std::vector<std::string> rcptTos;
    std::string login;                  // who had signed in, empty if nobody
};

// A stored message without its Date and Message-ID lines, the two that
// differ from one sending of the same mailing to the next.
std::string WithoutDateAndMessageId(std::string data);

class AiosmtpdServer {
public:
    explicit AiosmtpdServer(AiosmtpdOptions options = {}, AiosmtpdTls tls = {});
    ~AiosmtpdServer();
    AiosmtpdServer(const AiosmtpdServer&) = delete;
    AiosmtpdServer& operator=(const AiosmtpdServer&) = delete;

    // Starts the server and waits until it listens. False (with a reason in
    // Error()) when it could not start.
    bool Start();
    void Stop();
    int Port() const { return port; }
    const std::string& Error() const { return error; }
    // Every message stored so far; waits up to timeoutMs for at least
    // `atLeast` of them.
    std::vector<StoredMessage> Messages(std::size_t atLeast = 0, int timeoutMs = 5000) const;
    const std::string& Directory() const { return directory; }

private:
    AiosmtpdOptions options;
    AiosmtpdTls tls;
    std::unique_ptr<TKatalogTymczasowy> katalog;
    std::string directory;
    std::string error;
    pid_t pid = -1;
    int port = 0;
};
