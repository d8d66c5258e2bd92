#pragma once
// The transport handler that encrypts: a TCP socket handler that, once
// Szyfruj() has run (right after the connect for implicit TLS, RFC 8314, or
// after the server's "220" to STARTTLS, RFC 3207), sends and receives through
// OpenSSL. Until then it is the plain socket handler.
//
// What it accepts: TLS 1.2 or newer; a certificate chain that leads to one of
// the system's trusted authorities (OpenSSL's default paths, so SSL_CERT_FILE
// and SSL_CERT_DIR work as for other OpenSSL programs), valid now, issued for
// NazwaSerwera (a host name, checked without partial wildcards, or an IP
// address); or else exactly the certificate whose fingerprint is
// ZaufanyOdcisk. A refused certificate aborts the handshake, so nothing of
// the application reaches the server.
//
// The socket is switched to non-blocking mode for TLS: a readable socket may
// carry only a TLS record with no data in it (a TLS 1.3 session ticket), and
// a blocking read would then wait past the connection's time limit.

#include <cstdint>
#include <string>

#include "smtp/CertyfikatTLS.h"
#include "smtp/IdIOHandlerSocket.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

class TPolaczenieTLS : public TIdIOHandlerSocket {
public:
    TPolaczenieTLS() = default;
    ~TPolaczenieTLS() override;

    std::string NazwaSerwera;        // the name the user typed; also sent as SNI
    bool OdRazu = false;             // implicit TLS: handshake as part of Dial
    std::string ZaufanyOdcisk;       // as NormalnyOdcisk gives it; empty: none
    int32_t LimitUzgadniania = 120000; // ms for the whole handshake; -2: none

    void Dial(const std::string& host, int32_t port, const std::string& boundIP,
              int32_t boundPort, int32_t boundPortMin, int32_t boundPortMax,
              int32_t timeout) override;
    void Deactivate() override;
    bool WaitReadable(int32_t ms) override;
    int32_t ReceiveInto(void* buffer, int32_t length) override;
    int32_t SendFrom(const void* buffer, int32_t length) override;
    // Over TLS the socket does not block, so SO_SNDTIMEO no longer bounds a
    // send: the limit is kept here and the write waits by it.
    void SetSendTimeout(int32_t ms) override;
    int32_t LastError() override;

    // The handshake. Raises ECertyfikatOdrzucony, EBladTLS or EIdReadTimeout
    // (the connection then stays as it is; the caller drops it).
    void Szyfruj();
    bool Szyfrowane() const { return FSsl != nullptr && FGotowe; }

    // After a successful handshake.
    const TCertyfikatSerwera& Certyfikat() const { return FCertyfikat; }
    bool PrzyjetyPrzezOdcisk() const { return FPrzezOdcisk; }
    std::string Protokol() const;
    std::string Szyfr() const;

private:
    static int Sprawdz(int ok, struct x509_store_ctx_st* magazyn);
    // Waits for the socket within ms (-2: no limit), pumping the window
    // where the plain handler would; false on a time-out.
    bool CzekajNaGniazdo(bool doZapisu, int32_t ms);
    // SSL_read (or SSL_write) until it moves data, waiting for the socket as
    // OpenSSL asks, all the waits together at most limit ms (-2: none).
    int32_t Przenies(bool zapis, void* buffer, int32_t length, int32_t limit);
    bool CzekajNaZapis(int32_t ms);
    void Zwolnij();
    // The steps of Szyfruj: the context (version, roots, check), the
    // session on this socket with the name to check, the handshake within
    // LimitUzgadniania.
    void UtworzKontekst();
    void UtworzSesje();
    void Uzgodnij();
    [[noreturn]] void BladUzgadniania();

    SSL_CTX* FKontekst = nullptr;
    SSL* FSsl = nullptr;
    bool FGotowe = false;
    bool FPrzezOdcisk = false;
    bool FOdrzucony = false;
    int FBladWeryfikacji = 0;
    TCertyfikatSerwera FCertyfikat;
    int32_t FOstatniBlad = 0;
    int32_t FLimitWysylania = 0;     // ms; 0: none, as for SO_SNDTIMEO
};
