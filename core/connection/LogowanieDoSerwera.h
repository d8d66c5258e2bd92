#pragma once
// The sign-in step of a connection, once it is open (and encrypted where the
// settings ask for it): whether a secret may go to this server at all, which
// mechanism to use, the access token from the user's command, and AUTH
// itself, each with its status lines.

#include <functional>
#include <string>

#include "core/connection/KlientPoczty.h"
#include "core/settings/Ustawienia.h"

// The host name the user typed names this machine: "localhost" (and names
// under it, RFC 6761 6.3), an address of 127.0.0.0/8, or ::1. Decided on the
// name alone: what a resolver answers for another name proves nothing.
bool AdresPetli(const std::string& serwer);

// The most a token command may take, when no time limit is set.
inline constexpr int LimitPoleceniaTokenuMs = 60000;

// Signs in as konfig says (konfig.Logowanie set). False after the lines
// that say why not; the connection is then still open for the run to close.
bool ZalogujDoSerwera(TKlientPoczty& poczta, const TKonfigData& konfig,
                      const std::function<void(const std::string&)>& status);
