#pragma once
// Hands the settings to the SMTP client before it connects: the server and
// the login, the port, the security and the one trusted certificate, the
// cap on every network wait, and no sign-in where the settings ask for
// none. The connect phase calls it for every connection it opens, so that
// building a message never needs a client.

#include "core/connection/KlientPoczty.h"
#include "core/settings/Ustawienia.h"

void UstawKlienta(TKlientPoczty& poczta, const TKonfigData& konfig);
