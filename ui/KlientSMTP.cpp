/*
 * Adapts one owned TIdSMTP to the TKlientPoczty interface the mailing run uses. The constructor
 * presets its options, and every other method passes its argument straight to the same-named call
 * on that one client, so the run never touches TIdSMTP itself.
 */
#include "ui/KlientSMTP.h"

#include "smtp/IdSMTP.h"

TKlientSMTP::TKlientSMTP() : smtp(std::make_unique<TIdSMTP>())
{
    smtp->MaxLineAction = maSplit;
    smtp->Port = 25;
    // Starts with no authentication; SetAuthenticationType can replace it later, after the
    // settings are read.
    smtp->SetAuthenticationType(atNone);
    smtp->MailAgent = "Listowiec";
}

TKlientSMTP::~TKlientSMTP() = default;

void TKlientSMTP::SetHost(const std::string& host)
{
    smtp->Host = host;
}

void TKlientSMTP::SetUsername(const std::string& username)
{
    smtp->Username = username;
}

void TKlientSMTP::SetPassword(const std::string& password)
{
    smtp->Password = password;
}

void TKlientSMTP::SetAuthenticationType(TAuthenticationType type)
{
    smtp->SetAuthenticationType(type);
}

void TKlientSMTP::OpenLink(int timeout)
{
    smtp->OpenLink(timeout);
}

void TKlientSMTP::SignIn()
{
    smtp->SignIn();
}

void TKlientSMTP::DeliverMessage(TIdMessage& message)
{
    smtp->DeliverMessage(message);
}

void TKlientSMTP::CloseLink()
{
    smtp->CloseLink();
}

void TKlientSMTP::Przerwij()
{
    // DropSocket rather than CloseLink, for the reason the header gives.
    smtp->DropSocket();
}
