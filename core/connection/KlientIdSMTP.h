#pragma once
// The mailing run's SMTP seam over the real client. The front end owns its
// TIdSMTP (the window's Poczta, or the command-line program's own) and lends
// it here; the adapter only forwards, so whatever the client does on the
// wire stays the client's business.

#include <memory>
#include <string>

#include "core/connection/KlientPoczty.h"
#include "smtp/PipelinedSender.h"

class TIdSMTP;

// How every front end sets up its client before the first run: Port 25 (or
// the given one), no sign-in until the run asks for it, and "Listowiec" as
// the X-Mailer line.
void UstawPoczteProgramu(TIdSMTP& smtp, int port = 25);

class TKlientIdSMTP final : public TKlientPoczty {
public:
    // smtp must outlive the adapter.
    explicit TKlientIdSMTP(TIdSMTP& smtp);
    // An adapter that owns its client (a further connection of a run).
    explicit TKlientIdSMTP(std::unique_ptr<TIdSMTP> wlasny);
    ~TKlientIdSMTP() override;

    TIdSMTP& Smtp() { return smtp; }

    void SetHost(const std::string& host) override;
    void SetUsername(const std::string& username) override;
    void SetPassword(const std::string& password) override;
    void SetAuthenticationType(TAuthenticationType type) override;
    void SetConnection(int port, TBezpieczenstwo security, const TZaufanyCertyfikat& trusted) override;
    std::string Host() const override;
    int Port() const override;
    // With a security mode, the client gets a fresh TLS handler for each
    // connection; the handshake has the connection's read time limit (or
    // the connect default, 120 s, when there is none).
    void OpenLink(int timeout = -1) override;
    void StartTls() override;
    TStanSzyfrowania StanSzyfrowania() const override;
    // Sends AUTH LOGIN for atLogin whatever the server announced; a refusal
    // at any step raises.
    void SignIn() override;
    std::vector<std::string> Mechanizmy() const override;
    // Remembers the method (and a token) for SignIn and for Kolejny.
    void Zaloguj(TMetodaLogowania metoda, const std::string& sekret) override;
    void DeliverMessage(TIdMessage& message) override;
    void CloseLink() override;
    // Caps every limit of the client's Timeouts; 0 takes the cap away.
    void SetTimeLimit(int seconds) override;
    TSmtpWait LastWait() const override;
    int32_t WaitLimit(TSmtpWait wait) const override;
    void SetOnTextSent(std::function<void()> handler) override;
    void SetOnQueuedTextSent(std::function<void(uint64_t numer)> handler) override;

    // Pipelined where the server's EHLO offers it (see TPipelinedSender);
    // otherwise each Zlec is one DeliverMessage, the dialogue of old.
    std::vector<TDeliveryOutcome> Zlec(TIdMessage& message, uint64_t numer) override;
    std::vector<TDeliveryOutcome> Wypchnij() override;
    std::vector<TDeliveryOutcome> Dokoncz() override;
    bool Sprawny() const override;
    bool Potokowo() const override;
    // A client of its own with this one's server, port, security, trusted
    // certificate, sign-in, names and limits.
    std::unique_ptr<TKlientPoczty> Kolejny() override;

private:
    std::unique_ptr<TIdSMTP> wlasny;
    TIdSMTP& smtp;
    TPipelinedSender nadawca;
    TBezpieczenstwo bezpieczenstwo = TBezpieczenstwo::Brak;
    TZaufanyCertyfikat zaufany;
    TMetodaLogowania metoda = TMetodaLogowania::Login;
    std::string token;   // XOAuth2 / OAuthBearer only
};
