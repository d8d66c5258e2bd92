#pragma once
// The main window's SMTP client (Poczta) as the mailing run sees it: a thin
// adapter that owns one TIdSMTP, created with Port 25, maSplit, atNone and
// MailAgent "Listowiec", and forwards the run's calls to it.

#include <memory>
#include <string>

#include "core/KlientPoczty.h"

class TIdSMTP;

class TKlientSMTP final : public TKlientPoczty {
public:
    TKlientSMTP();
    ~TKlientSMTP() override;

    // The client itself.
    TIdSMTP* Smtp() { return smtp.get(); }

    void SetHost(const std::string& host) override;
    void SetUsername(const std::string& username) override;
    void SetPassword(const std::string& password) override;
    void SetAuthenticationType(TAuthenticationType type) override;
    void OpenLink(int timeout = -1) override;
    void SignIn() override;
    void DeliverMessage(TIdMessage& message) override;
    void CloseLink() override;

    // Cuts the connection under a network call that is waiting further down
    // the call stack (the window is being closed): the socket is closed but
    // its handler stays, so the waiting call fails at once instead of
    // touching freed memory, and a connect still under way is woken up.
    void Przerwij();

private:
    std::unique_ptr<TIdSMTP> smtp;
};
