#pragma once
// How long the SMTP client waits for each thing it waits for. The defaults
// are the ones RFC 5321 4.5.3.2 recommends; a connect gets 30 s. Each limit
// counts from the start of its wait, however the bytes trickle in: a reply
// from its first byte awaited to its last line, the text of a message from
// its first byte written to its ".". Cap, when above zero, bounds every one
// of them, so that no single wait lasts longer (the user's "limit czasu",
// and the tests' way of shortening them).

#include <cstdint>

// What the client was waiting for; kept after a failure so that the run can
// say which wait ran out or broke.
enum class TSmtpWait {
    None,
    Connect,   // the TCP connect
    Greeting,  // the 220 greeting (RFC 5321 4.5.3.2.1)
    Hello,     // the reply to EHLO / HELO
    Auth,      // a reply during AUTH
    Reset,     // the reply to RSET
    Mail,      // the reply to MAIL FROM (4.5.3.2.2)
    Rcpt,      // the reply to RCPT TO (4.5.3.2.3)
    Data,      // the 354 to DATA (4.5.3.2.4)
    Block,     // the server taking the message text (4.5.3.2.5)
    Final,     // the reply to the "." that ends the text (4.5.3.2.6)
    StartTls   // the reply to STARTTLS and the handshake after it (RFC 3207)
};

struct TSmtpTimeouts {
    int32_t Connect = 30 * 1000;
    int32_t Greeting = 5 * 60 * 1000;
    int32_t Command = 5 * 60 * 1000;   // EHLO, AUTH, RSET, MAIL, RCPT
    int32_t Data = 2 * 60 * 1000;
    int32_t Block = 3 * 60 * 1000;
    int32_t Final = 10 * 60 * 1000;
    int32_t Cap = 0;                   // ms; 0: no cap

    // The limit in ms for one wait, after the cap; 0 for None.
    int32_t For(TSmtpWait wait) const
    {
        int32_t ms = 0;
        switch (wait) {
        case TSmtpWait::None: return 0;
        case TSmtpWait::Connect: ms = Connect; break;
        case TSmtpWait::Greeting: ms = Greeting; break;
        case TSmtpWait::Data: ms = Data; break;
        case TSmtpWait::Block: ms = Block; break;
        case TSmtpWait::Final: ms = Final; break;
        default: ms = Command; break;
        }
        return Cap > 0 && Cap < ms ? Cap : ms;
    }
};
