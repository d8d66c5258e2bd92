#include "core/KlientIdSMTP.h"

#include "smtp/IdSMTP.h"

void UstawPoczteProgramu(TIdSMTP& smtp, int port)
{
    smtp.Port = port;
    smtp.SetAuthenticationType(atNone);
    smtp.MailAgent = "Listowiec";
    smtp.MaxLineAction = maSplit;
}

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
