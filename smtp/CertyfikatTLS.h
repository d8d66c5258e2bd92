#pragma once
// What the program tells about a server's certificate: its SHA-256
// fingerprint, subject and issuer, and why a check refused it. Kept apart
// from the connection so that both the status lines and the trust a user
// gives to one certificate speak about the same fingerprint.

#include <string>

#include "coders/IdException.h"

typedef struct x509_st X509;

// Why the server's certificate (or the handshake) was refused, in the terms
// the status lines use.
enum class TPowodOdrzucenia {
    Wygasl,              // its validity has ended
    JeszczeNiewazny,     // its validity has not begun
    InnaNazwa,           // issued for another host name or IP address
    Samopodpisany,       // signed by itself
    NieznanyWystawca,    // the chain leads to no trusted authority
    StaryProtokol,       // the server offers nothing newer than TLS 1.1
    Inny                 // any other failure; Opis says which
};

struct TCertyfikatSerwera {
    std::string Odcisk;    // "AB:CD:..." (32 bytes, upper-case hex)
    std::string Podmiot;   // RFC 2253 text, ASCII only (other bytes escaped)
    std::string Wystawca;
};

// The certificate failed the check (or the handshake failed before one could
// be made). Nothing has been sent to the server over the connection since.
class ECertyfikatOdrzucony : public EIdException {
public:
    ECertyfikatOdrzucony(TPowodOdrzucenia powod, TCertyfikatSerwera certyfikat, const std::string& opis)
        : EIdException("TLS: " + opis), Powod(powod), Certyfikat(std::move(certyfikat)), Opis(opis) {}
    TPowodOdrzucenia Powod;
    TCertyfikatSerwera Certyfikat;  // empty when the server sent none
    std::string Opis;               // OpenSSL's own words, English
};

// Any other TLS failure on an established connection or during a handshake
// that got no certificate to judge.
LW_DECLARE_EXCEPTION(EBladTLS, EIdException, "TLS error.")

TCertyfikatSerwera OpiszCertyfikat(X509* certyfikat);
std::string OdciskSHA256(X509* certyfikat);

// A fingerprint as users type it ("ab:cd...", "ABCD...", "SHA256:AB:..."),
// in the form OdciskSHA256 gives; empty when it is not 32 hex bytes.
std::string NormalnyOdcisk(const std::string& tekst);
