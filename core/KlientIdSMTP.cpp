/*
 * Adapts a TIdSMTP client to the mailing core's client interface. Settings and the connect,
 * sign-in, deliver and close calls pass straight through, while the batched Zlec, Wypchnij and
 * Dokoncz calls go to a pipelined sender bound to the same client. The adapter either borrows its
 * client or owns one, and Kolejny makes another owning adapter with the same settings.
 */
#include "core/KlientIdSMTP.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "smtp/IdSMTP.h"

void UstawPoczteProgramu(TIdSMTP& smtp, int port)
{
    smtp.Port = port;
    smtp.SetAuthenticationType(atNone);
    smtp.MailAgent = "Listowiec";
    smtp.MaxLineAction = maSplit;
}

TKlientIdSMTP::TKlientIdSMTP(TIdSMTP& smtp) : smtp(smtp), nadawca(smtp)
{
}

// smtp and nadawca are bound to *wlasny, so this relies on wlasny being initialized before them.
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

void TKlientIdSMTP::OpenLink(int timeout)
{
    smtp.OpenLink(timeout);
    // A new connection: what its EHLO offers, no failure of an earlier one.
    nadawca.Start();
}

void TKlientIdSMTP::SignIn()
{
    // The result only says whether anything was sent; with atNone the run
    // never calls this, and a refusal raises.
    smtp.SignIn();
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
    // Usable only while the pipelined sender reports the Open state.
    return nadawca.State() == TPipelinedSender::TState::Open;
}

bool TKlientIdSMTP::Potokowo() const
{
    return nadawca.Pipelining();
}

// The copy starts unconnected and shares nothing with this client; the OnTextSent handler is not
// carried over.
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
    return std::make_unique<TKlientIdSMTP>(std::move(kopia));
}

void TKlientIdSMTP::SetTimeLimit(int seconds)
{
    // Seconds become milliseconds, capped so the product fits in int32: 30 gives 30000, anything
    // above 2147483 gives 2147483000, and zero or less gives 0.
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
