#pragma once
// How the program reaches the user's mail server: the port, the connection
// security, the sign-in method and one certificate the user chose to trust.
// Part of the settings record (see Ustawienia.h); the INI keys live in the
// [Polaczenie] section.

#include <string>

// Port 25 in clear, STARTTLS (RFC 3207, usually port 587) or TLS from the
// first byte (RFC 8314, usually port 465).
enum class TBezpieczenstwo { Brak, StartTls, Tls };

// The port a mail program proposes for each mode.
int ZwyklyPort(TBezpieczenstwo tryb);

// The INI word of a mode ("brak", "starttls", "tls") and back; an unknown
// word gives nothing.
std::string NazwaBezpieczenstwa(TBezpieczenstwo tryb);
bool CzytajBezpieczenstwo(const std::string& nazwa, TBezpieczenstwo& tryb);

// A certificate the user accepted although it failed the check, for exactly
// one server and port.
struct TZaufanyCertyfikat {
    std::string Serwer;
    int Port = 0;
    std::string Odcisk;   // SHA-256, "AB:CD:..."; empty: none
};
