#include "core/connection/KlientIdSMTP.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <memory>

#include "smtp/IdSMTP.h"
#include "smtp/Logowanie.h"
#include "smtp/PolaczenieTLS.h"
#include "smtp/StartTls.h"

namespace {

// The TLS handler the client is using right now, if any.
TPolaczenieTLS* HandlerTLS(TIdSMTP& smtp)
{
    return dynamic_cast<TPolaczenieTLS*>(smtp.IOHandler());
}

} // namespace

void UstawPoczteProgramu(TIdSMTP& smtp, int port)
{
    smtp.Port = port;
    smtp.SetAuthenticationType(atNone);
    smtp.MailAgent = "Listowiec";
}

TKlientIdSMTP::TKlientIdSMTP(TIdSMTP& smtp) : smtp(smtp), nadawca(smtp)
{
}

TKlientIdSMTP::TKlientIdSMTP(std::unique_ptr<TIdSMTP> wlasnyKlient)
    : wlasny(std::move(wlasnyKlient)), smtp(*wlasny), nadawca(*wlasny)
{
}

TKlientIdSMTP::~TKlientIdSMTP() = default;

void TKlientIdSMTP::SetHost(const std::string& host)
{
    smtp.Host = host;
}

void TKlientIdSMTP::SetUsername(const std::string& username)
{
    smtp.Username = username;
}

void TKlientIdSMTP::SetPassword(const std::string& password)
{
    smtp.Password = password;
}

void TKlientIdSMTP::SetAuthenticationType(TAuthenticationType type)
{
    smtp.SetAuthenticationType(type);
}

void TKlientIdSMTP::SetConnection(int port, TBezpieczenstwo security, const TZaufanyCertyfikat& trusted)
{
    if (port > 0)
        smtp.Port = port;
    bezpieczenstwo = security;
    zaufany = trusted;
}

std::string TKlientIdSMTP::Host() const
{
    return smtp.Host;
}

int TKlientIdSMTP::Port() const
{
    return smtp.Port;
}

void TKlientIdSMTP::OpenLink(int timeout)
{
    // A TLS handler left from an earlier run never serves a new one.
    if (smtp.OwnsHandler() && HandlerTLS(smtp) && !smtp.IOHandler()->IsActive())
        smtp.SetIOHandler(nullptr);
    if (bezpieczenstwo != TBezpieczenstwo::Brak && !smtp.IOHandler()) {
        auto tls = std::make_unique<TPolaczenieTLS>();
        tls->NazwaSerwera = smtp.Host;
        tls->OdRazu = (bezpieczenstwo == TBezpieczenstwo::Tls);
        if (!zaufany.Odcisk.empty() && zaufany.Serwer == smtp.Host && zaufany.Port == smtp.Port)
            tls->ZaufanyOdcisk = NormalnyOdcisk(zaufany.Odcisk);
        // The handshake comes before any reply is awaited, so ReadTimeout
        // still holds whatever the last wait of an earlier connection set.
        // With implicit TLS it is part of the connect and has its limit,
        // under the user's cap; STARTTLS sets its own (see StartTls).
        tls->LimitUzgadniania = smtp.Timeouts.For(TSmtpWait::Connect);
        // As for the plain handler the client makes itself: the handler's
        // reports reach the client's OnStatus with the client as sender.
        tls->OnStatus = [this](TIdComponent&, TIdStatus status, const std::string& text) {
            if (smtp.OnStatus)
                smtp.OnStatus(smtp, status, text);
        };
        smtp.AdoptIOHandler(std::move(tls));
    }
    smtp.OpenLink(timeout);
    // A new connection: what its EHLO offers, no failure of an earlier one.
    nadawca.Start();
}

void TKlientIdSMTP::StartTls()
{
    TPolaczenieTLS* tls = HandlerTLS(smtp);
    if (tls == nullptr) {
        // Never in clear: a connection without the TLS handler cannot be
        // secured, so it goes.
        smtp.DropSocket();
        throw EBladTLS("No TLS handler on this connection.");
    }
    tls->LimitUzgadniania = smtp.Timeouts.For(TSmtpWait::StartTls);
    WlaczStartTls(smtp, *tls);
    // What the EHLO over TLS offers is what this connection may use.
    nadawca.Start();
}

TStanSzyfrowania TKlientIdSMTP::StanSzyfrowania() const
{
    TPolaczenieTLS* tls = HandlerTLS(smtp);
    if (tls == nullptr || !tls->Szyfrowane())
        return {};
    return {true, tls->Protokol(), tls->Szyfr(), tls->Certyfikat(), tls->PrzyjetyPrzezOdcisk()};
}

void TKlientIdSMTP::SignIn()
{
    // Every reply from here on belongs to the sign-in, whichever mechanism
    // reads it: a time-out then names AUTH, not the EHLO before it.
    smtp.Expect(TSmtpWait::Auth);
    switch (metoda) {
    case TMetodaLogowania::Plain:
        ZalogujPlain(smtp, smtp.Username, smtp.Password);
        break;
    case TMetodaLogowania::XOAuth2:
        ZalogujXOAuth2(smtp, smtp.Username, token);
        break;
    case TMetodaLogowania::OAuthBearer:
        ZalogujOAuthBearer(smtp, smtp.Username, token);
        break;
    default:
        // The result only says whether anything was sent; with atNone the
        // run never calls this, and a refusal raises.
        smtp.SignIn();
        return;
    }
    // The client's own sign-in (LOGIN) is not tried again before a message.
    smtp.SignedIn = true;
}

std::vector<std::string> TKlientIdSMTP::Mechanizmy() const
{
    return smtp.Mechanisms;
}

void TKlientIdSMTP::Zaloguj(TMetodaLogowania nowa, const std::string& sekret)
{
    metoda = nowa == TMetodaLogowania::Automatyczna ? TMetodaLogowania::Login : nowa;
    token = MetodaZTokenem(metoda) ? sekret : std::string();
    smtp.SetAuthenticationType(atLogin);
    SignIn();
}

void TKlientIdSMTP::DeliverMessage(TIdMessage& message)
{
    smtp.DeliverMessage(message);
}

void TKlientIdSMTP::CloseLink()
{
    smtp.CloseLink();
}

std::vector<TDeliveryOutcome> TKlientIdSMTP::Zlec(TIdMessage& message, uint64_t numer)
{
    return nadawca.Submit(message, numer);
}

std::vector<TDeliveryOutcome> TKlientIdSMTP::Wypchnij()
{
    return nadawca.Flush();
}

std::vector<TDeliveryOutcome> TKlientIdSMTP::Dokoncz()
{
    return nadawca.Finish();
}

bool TKlientIdSMTP::Sprawny() const
{
    return nadawca.State() == TPipelinedSender::TState::Open;
}

bool TKlientIdSMTP::Potokowo() const
{
    return nadawca.Pipelining();
}

std::unique_ptr<TKlientPoczty> TKlientIdSMTP::Kolejny()
{
    auto kopia = std::make_unique<TIdSMTP>();
    kopia->Host = smtp.Host;
    kopia->Port = smtp.Port;
    kopia->Username = smtp.Username;
    kopia->Password = smtp.Password;
    kopia->SetUseEhlo(smtp.UseEhlo());
    kopia->SetAuthenticationType(smtp.AuthenticationType());
    kopia->MailAgent = smtp.MailAgent;
    kopia->HeloName = smtp.HeloName;
    kopia->MaxLineAction = smtp.MaxLineAction;
    kopia->MaxLineLength = smtp.MaxLineLength;
    kopia->ReadTimeout = smtp.ReadTimeout;
    kopia->Timeouts = smtp.Timeouts;
    auto klient = std::make_unique<TKlientIdSMTP>(std::move(kopia));
    // The same security and trusted certificate: a further connection gets
    // its own TLS handler, never a plain socket beside a secured one.
    klient->SetConnection(smtp.Port, bezpieczenstwo, zaufany);
    klient->metoda = metoda;
    klient->token = token;
    return klient;
}

void TKlientIdSMTP::SetTimeLimit(int seconds)
{
    smtp.Timeouts.Cap = seconds > 0 ? static_cast<int32_t>(std::min(seconds, INT32_MAX / 1000)) * 1000 : 0;
}

TSmtpWait TKlientIdSMTP::LastWait() const
{
    return smtp.Waiting();
}

int32_t TKlientIdSMTP::WaitLimit(TSmtpWait wait) const
{
    return smtp.Timeouts.For(wait);
}

void TKlientIdSMTP::SetOnTextSent(std::function<void()> handler)
{
    smtp.OnTextSent = std::move(handler);
}

void TKlientIdSMTP::SetOnQueuedTextSent(std::function<void(uint64_t numer)> handler)
{
    nadawca.OnTextSent = std::move(handler);
}
