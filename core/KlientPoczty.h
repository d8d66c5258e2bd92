#pragma once
// The SMTP side of what the mailing core drives, as an interface so that the
// run can be tried against a scripted fake. The program's implementation is
// a thin adapter over TIdSMTP; every call may wait on the network while the
// window keeps processing its messages.
//
// Every operation reports failure by raising; none returns an error code.

#include <string>

#include "smtp/IdAuthenticationType.h"

class TIdMessage;

class TKlientPoczty {
public:
    virtual ~TKlientPoczty() = default;

    virtual void SetHost(const std::string& host) = 0;
    virtual void SetUsername(const std::string& username) = 0;
    virtual void SetPassword(const std::string& password) = 0;
    virtual void SetAuthenticationType(TAuthenticationType type) = 0;

    // Connects to Host on the client's port and completes the greeting and
    // the EHLO/HELO exchange. -1 asks for the default time limit. When it
    // raises, whatever it opened has been closed again.
    virtual void OpenLink(int timeout = -1) = 0;
    // Signs in the way AuthenticationType names (AUTH LOGIN for atLogin).
    virtual void SignIn() = 0;
    // One mail transaction to every address of message.Recipients. May be
    // called any number of times on one connection.
    virtual void DeliverMessage(TIdMessage& message) = 0;
    // QUIT while the connection is open, then close; nothing on a closed
    // connection. The connection is closed even when it raises.
    virtual void CloseLink() = 0;
};
