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

// How the run signs in when the settings ask it to (RFC 4954 AUTH):
// Automatyczna takes PLAIN (RFC 4616) where the server offers it and LOGIN
// otherwise; XOAuth2 and OAuthBearer (RFC 7628) send an access token that a
// command of the user's choice prints. Settings from before the choice
// existed sign in with LOGIN, as the program always did.
enum class TMetodaLogowania { Automatyczna, Plain, Login, XOAuth2, OAuthBearer };

// The INI and command-line word of a method ("auto", "plain", "login",
// "xoauth2", "oauthbearer") and back; an unknown word gives nothing.
std::string NazwaMetody(TMetodaLogowania metoda);
bool CzytajMetode(const std::string& nazwa, TMetodaLogowania& metoda);
// The SASL mechanism's name as servers announce it ("PLAIN").
std::string NazwaMechanizmu(TMetodaLogowania metoda);
// The method signs in with a token rather than the password.
bool MetodaZTokenem(TMetodaLogowania metoda);

// A certificate the user accepted although it failed the check, for exactly
// one server and port.
struct TZaufanyCertyfikat {
    std::string Serwer;
    int Port = 0;
    std::string Odcisk;   // SHA-256, "AB:CD:..."; empty: none
};
