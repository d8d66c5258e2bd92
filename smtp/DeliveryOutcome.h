#pragma once
// What became of one mail transaction, recipient by recipient, as a value:
// the reply that decided each recipient's fate, or why none could.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "smtp/SmtpTimeouts.h"

enum class TRecipientFate {
    Sent,     // the server took responsibility for the message (250 to "." or BDAT LAST)
    Refused,  // a permanent refusal (5xx) at MAIL, RCPT, DATA or after the data
    Deferred, // a transient refusal (4xx, 421 included), or never sent: may be tried again
    InDoubt   // the data went out but the connection ended before the server's verdict
};

struct TRecipientOutcome {
    std::string Address;
    TRecipientFate Fate = TRecipientFate::Deferred;
    // The deciding reply's code, 0 when no reply decided (a lost connection,
    // a protocol error).
    int32_t Code = 0;
    // The reply's text lines, each followed by CR LF; or the failure's text.
    std::string Text;
    // When no reply decided: what broke. Wait: what the client was waiting
    // for when the recipient's fate was decided (so that the run can say
    // which wait ran out, or that the sender was refused).
    std::exception_ptr Cause;
    TSmtpWait Wait = TSmtpWait::None;
};

// A refusal no later message of the run would escape, whoever it is to:
// of the sender (a permanent refusal of MAIL FROM, RFC 5321 4.5.3.2.2
// aside) or of the session: sign-in needed, refused or too weak (RFC 4954
// 6: 530 5.7.0, 534 5.7.9, 535 5.7.8, 538 5.7.11; RFC 3207 4: 530 "STARTTLS
// first").
bool RefusesTheSession(const TRecipientOutcome& outcome);

// A refusal by its class (RFC 5321 4.2.1): 4yz may succeed later, anything
// else that is not the expected acceptance is final.
TRecipientFate FateOfReply(int32_t code);

struct TDeliveryOutcome {
    uint64_t Tag = 0; // the caller's number for the transaction
    std::vector<TRecipientOutcome> Recipients;

    bool AllSent() const
    {
        for (const TRecipientOutcome& r : Recipients)
            if (r.Fate != TRecipientFate::Sent)
                return false;
        return !Recipients.empty();
    }
};

// The outcome of one transaction sent command by command, which stops at its
// first refusal: every recipient shares how it ended. failure is what the
// transaction raised (nothing: the server took it with code and text);
// wait, what the client was waiting for then. A refusal decides by its
// class; anything else broke the connection, and leaves the message in doubt
// once its text had begun to leave. A message without
// recipients gets one entry with no address, so that how it ended is kept.
TDeliveryOutcome TransactionOutcome(std::vector<std::string> addresses, uint64_t tag, std::exception_ptr failure,
                                    TSmtpWait wait, int32_t code, const std::string& text);
