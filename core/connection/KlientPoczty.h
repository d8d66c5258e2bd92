#pragma once
// core/connection: connect, TLS, sign-in, the client seam, the pool of connections, a delivery's fate.
//
// The SMTP side of what the mailing core drives, as an interface so that the
// run can be tried against a scripted fake. The program's implementation is
// a thin adapter over TIdSMTP; every call may wait on the network while the
// window keeps processing its messages.
//
// Every operation reports failure by raising; none returns an error code.

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "core/settings/UstawieniaPolaczenia.h"
#include "smtp/CertyfikatTLS.h"
#include "smtp/DeliveryOutcome.h"
#include "core/connection/WynikDostawy.h"
#include "smtp/IdAuthenticationType.h"
#include "smtp/SmtpTimeouts.h"

class TIdMessage;

// What an encrypted connection ended up with, for the status lines.
struct TStanSzyfrowania {
    bool Szyfrowane = false;
    std::string Protokol;          // "TLSv1.3"
    std::string Szyfr;             // "TLS_AES_256_GCM_SHA384"
    TCertyfikatSerwera Certyfikat;
    bool PrzyjetyPrzezOdcisk = false;  // accepted only as the trusted one
};

class TKlientPoczty {
public:
    virtual ~TKlientPoczty() = default;

    virtual void SetHost(const std::string& host) = 0;
    virtual void SetUsername(const std::string& username) = 0;
    virtual void SetPassword(const std::string& password) = 0;
    virtual void SetAuthenticationType(TAuthenticationType type) = 0;

    // For the next OpenLink: the port (0 keeps the client's own), the
    // security and the one certificate trusted beyond the check (used only
    // when its server and port are those of the connection). The defaults
    // here connect in clear as the program always did.
    virtual void SetConnection(int port, TBezpieczenstwo security, const TZaufanyCertyfikat& trusted)
    {
        (void)port, (void)security, (void)trusted;
    }
    virtual std::string Host() const { return {}; }
    virtual int Port() const { return 0; }

    // Connects to Host on the client's port and completes the greeting and
    // the EHLO/HELO exchange. -1 asks for the default time limit. When it
    // raises, whatever it opened has been closed again.
    virtual void OpenLink(int timeout = -1) = 0;
    // STARTTLS (RFC 3207), the handshake and EHLO again. Raises when the
    // server does not offer it or the handshake fails; the connection is
    // then closed without another command.
    virtual void StartTls() {}
    virtual TStanSzyfrowania StanSzyfrowania() const { return {}; }

    // Signs in the way AuthenticationType names (AUTH LOGIN for atLogin).
    virtual void SignIn() = 0;
    // The SASL mechanisms the last EHLO announced (RFC 4954), in capitals.
    virtual std::vector<std::string> Mechanizmy() const { return {}; }
    // Signs in with metoda (never Automatyczna), the user name set and
    // sekret: the password, or the access token of XOAuth2 and OAuthBearer.
    // Further connections from Kolejny sign in the same way. The base knows
    // AUTH LOGIN only.
    virtual void Zaloguj(TMetodaLogowania metoda, const std::string& sekret)
    {
        (void)metoda, (void)sekret;
        SetAuthenticationType(atLogin);
        SignIn();
    }
    // One mail transaction to every address of message.Recipients. May be
    // called any number of times on one connection.
    virtual void DeliverMessage(TIdMessage& message) = 0;
    // QUIT while the connection is open, then close; nothing on a closed
    // connection. The connection is closed even when it raises.
    virtual void CloseLink() = 0;

    // Deliveries under way at once (RFC 2920 PIPELINING where the server
    // offers it). Zlec starts the delivery of the message as it is now and
    // returns the deliveries finished meanwhile, each with the number it was
    // given, in the order given; refusals and a broken connection are
    // outcomes, not exceptions. Only a message that cannot be written at all
    // raises, before anything is sent. The base delivers at once with
    // DeliverMessage.
    virtual std::vector<TDeliveryOutcome> Zlec(TIdMessage& message, uint64_t numer);
    // Sends what waits without awaiting its replies (several connections
    // then finish in one round trip), and finishes every delivery under way.
    virtual std::vector<TDeliveryOutcome> Wypchnij() { return {}; }
    virtual std::vector<TDeliveryOutcome> Dokoncz() { return {}; }
    // The open connection pipelines its deliveries: the server offered
    // PIPELINING, so outcomes come back later than Zlec.
    virtual bool Potokowo() const { return false; }
    // The connection still takes deliveries (no 421, no failure so far).
    virtual bool Sprawny() const { return sprawny; }
    // One more client with the same settings, not yet connected, for a
    // further connection at once; nullptr when there is none to be had.
    virtual std::unique_ptr<TKlientPoczty> Kolejny() { return nullptr; }

    // No single network wait lasts longer than this (seconds); 0 leaves the
    // client's own limits (RFC 5321 4.5.3.2). Nothing in this base.
    virtual void SetTimeLimit(int seconds) { (void)seconds; }
    // What the client was waiting for when its last call raised, and that
    // wait's limit in ms; None and 0 when it cannot tell.
    virtual TSmtpWait LastWait() const { return TSmtpWait::None; }
    virtual int32_t WaitLimit(TSmtpWait wait) const { (void)wait; return 0; }
    // Called by DeliverMessage once the whole text is written, just before
    // its final "." (the run then records the line in doubt, so that a
    // crash from here on cannot lead to a second copy). An empty
    // function removes it. Nothing in this base.
    virtual void SetOnTextSent(std::function<void()> handler) { (void)handler; }

    // Called by the deliveries of Zlec with the message's number just before
    // its text goes out (see SetOnTextSent). An empty function removes it.
    // The base's Zlec passes it on through SetOnTextSent.
    virtual void SetOnQueuedTextSent(std::function<void(uint64_t numer)> handler) { poWyslaniu = std::move(handler); }

    // A delivery's outcome as the fate of its recipient line: sent when every
    // address took it; otherwise the first address that did not, decided by
    // its reply or described by what broke. A line only partly sent counts
    // as refused, so that trying it again cannot give the others a copy twice.
    TWynikDostawy OpiszWynik(const TDeliveryOutcome& wynik) const;

    // The outcome of the last call that raised, for the caller's catch block.
    TWynikDostawy OpiszBlad(std::exception_ptr blad) const
    {
        return OpiszPorazke(blad, LastWait(), WaitLimit(LastWait()), Host(), Port());
    }
    // One delivery, its outcome as a value: DeliverMessage, and whatever it
    // raised described by OpiszBlad.
    virtual TWynikDostawy Dostarcz(TIdMessage& message)
    {
        try {
            DeliverMessage(message);
        } catch (...) {
            return OpiszBlad(std::current_exception());
        }
        return {};
    }

protected:
    // Cleared by the base's Zlec when a delivery broke the connection; an
    // implementation that keeps that Zlec sets it again on OpenLink.
    bool sprawny = true;

private:
    std::function<void(uint64_t numer)> poWyslaniu;
};
