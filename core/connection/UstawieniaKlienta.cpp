#include "core/connection/UstawieniaKlienta.h"

void UstawKlienta(TKlientPoczty& poczta, const TKonfigData& konfig)
{
    poczta.SetHost(konfig.Serwer);
    poczta.SetUsername(konfig.Uzytkownik);
    poczta.SetPassword(konfig.Haslo);
    poczta.SetConnection(konfig.Port, konfig.Bezpieczenstwo, konfig.Zaufany);
    poczta.SetTimeLimit(konfig.LimitCzasu);
    // Signing in names its own mechanism (ZalogujDoSerwera); without it, no
    // sign-in of an earlier run on this client may be tried again.
    if (!konfig.Logowanie)
        poczta.SetAuthenticationType(atNone);
}
