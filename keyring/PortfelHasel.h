#pragma once
// The SMTP password in the system keyring (a Secret Service on the session
// bus: GNOME Keyring, KWallet), for both front ends. Where one runs, the
// password is kept there and the settings file holds none; where none runs,
// the settings file keeps its scrambled password as it always did. Only this
// folder knows libsecret.

#include <optional>
#include <string>

#include "core/settings/Ustawienia.h"

// A session bus is there to ask: $DBUS_SESSION_BUS_ADDRESS, or the bus
// socket in $XDG_RUNTIME_DIR. Without one the keyring is never tried (no
// bus is started for it).
bool JestPortfel();

// The password stored for serwer and uzytkownik (UTF-8, as the
// settings hold them); nothing when none is stored or no keyring answers.
std::optional<std::string> OdczytajHaslo(const std::string& serwer, const std::string& uzytkownik);
// True when the keyring took it.
bool ZapiszHaslo(const std::string& serwer, const std::string& uzytkownik, const std::string& haslo);
void UsunHaslo(const std::string& serwer, const std::string& uzytkownik);

// After WczytajKonfiguracje: the password from the keyring when the settings
// say it is there (HasloWPortfelu). False when it is not to be had; the
// password then stays empty.
bool UzupelnijHaslo(TKonfigData& konfig);
// Before ZapiszKonfiguracje: the password goes to the keyring and
// HasloWPortfelu is set, so that the file keeps none; without a keyring the
// flag is cleared and the file keeps the scrambled password. An empty
// password removes the stored one.
void PrzeniesHasloDoPortfela(TKonfigData& konfig);
