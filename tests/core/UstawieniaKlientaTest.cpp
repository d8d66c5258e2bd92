// What the SMTP client is handed before it connects: the server, the login,
// the port and the cap on waits as the settings say, and no sign-in left
// over from an earlier run when this one asks for none.

#include <gtest/gtest.h>

#include "core/connection/KlientIdSMTP.h"
#include "core/connection/UstawieniaKlienta.h"
#include "smtp/IdSMTP.h"

namespace {

TEST(UstawieniaKlienta, TheClientGetsTheSettings)
{
    TIdSMTP smtp;
    UstawPoczteProgramu(smtp);
    TKlientIdSMTP klient(smtp);
    smtp.SetAuthenticationType(atLogin);   // an earlier run signed in
    TKonfigData konfig;
    konfig.Serwer = "smtp.example.com";
    konfig.Uzytkownik = "jan";
    konfig.Haslo = "tajne";
    konfig.Port = 465;
    konfig.Bezpieczenstwo = TBezpieczenstwo::Tls;
    konfig.LimitCzasu = 7;
    UstawKlienta(klient, konfig);
    EXPECT_EQ(smtp.Host, "smtp.example.com");
    EXPECT_EQ(smtp.Username, "jan");
    EXPECT_EQ(smtp.Password, "tajne");
    EXPECT_EQ(klient.Port(), 465);
    EXPECT_EQ(smtp.Timeouts.Cap, 7000);
    EXPECT_EQ(smtp.AuthenticationType(), atNone);

    // Port 0 keeps the client's own; a sign-in picks its mechanism itself.
    konfig.Port = 0;
    konfig.Logowanie = true;
    smtp.SetAuthenticationType(atLogin);
    UstawKlienta(klient, konfig);
    EXPECT_EQ(klient.Port(), 465);
    EXPECT_EQ(smtp.AuthenticationType(), atLogin);
}

} // namespace
