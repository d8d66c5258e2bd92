#include "smtp/PolaczenieTLS.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <sys/socket.h>
#include <poll.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "smtp/IdAntiFreeze.h"
#include "smtp/IdStack.h"
#include "smtp/IdTCPConnection.h"
#include "smtp/ZaufaneCertyfikaty.h"

namespace {

using Zegar = std::chrono::steady_clock;

int IndeksDanych()
{
    static const int indeks = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return indeks;
}

TPowodOdrzucenia PowodWeryfikacji(int blad)
{
    switch (blad) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return TPowodOdrzucenia::Wygasl;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return TPowodOdrzucenia::JeszczeNiewazny;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return TPowodOdrzucenia::InnaNazwa;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return TPowodOdrzucenia::Samopodpisany;
    // A chain that ends in a root nobody here trusts: to the user, an
    // issuer they do not know.
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
        return TPowodOdrzucenia::NieznanyWystawca;
    default:
        return TPowodOdrzucenia::Inny;
    }
}

// The handshake failed because the two sides share no protocol version.
bool BrakWspolnejWersji(unsigned long blad)
{
    if (ERR_GET_LIB(blad) != ERR_LIB_SSL)
        return false;
    switch (ERR_GET_REASON(blad)) {
    case SSL_R_UNSUPPORTED_PROTOCOL:
    case SSL_R_TLSV1_ALERT_PROTOCOL_VERSION:
    case SSL_R_NO_PROTOCOLS_AVAILABLE:
    case SSL_R_WRONG_SSL_VERSION:
        return true;
    default:
        return false;
    }
}

std::string TekstBledow()
{
    std::string tekst;
    while (unsigned long blad = ERR_get_error()) {
        char bufor[256];
        ERR_error_string_n(blad, bufor, sizeof bufor);
        if (!tekst.empty())
            tekst += "; ";
        tekst += bufor;
    }
    return tekst.empty() ? "TLS error." : tekst;
}

int32_t Pozostalo(Zegar::time_point koniec, bool bezLimitu)
{
    if (bezLimitu)
        return -2;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(koniec - Zegar::now()).count();
    return ms > 0 ? static_cast<int32_t>(ms) : 0;
}

// OpenSSL's own socket BIO writes with write(), which raises SIGPIPE when the
// server has gone; a window program would die of it. This one sends with
// MSG_NOSIGNAL, as the plain socket handler does.
int WyslijDoGniazda(BIO* bio, const char* dane, int dlugosc)
{
    BIO_clear_retry_flags(bio);
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    const ssize_t n = ::send(fd, dane, static_cast<size_t>(dlugosc), MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_write(bio);
    return static_cast<int>(n);
}

int CzytajZGniazda(BIO* bio, char* dane, int dlugosc)
{
    BIO_clear_retry_flags(bio);
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    const ssize_t n = ::recv(fd, dane, static_cast<size_t>(dlugosc), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_read(bio);
    return static_cast<int>(n);
}

long SterujGniazdem(BIO*, int polecenie, long, void*)
{
    return polecenie == BIO_CTRL_FLUSH ? 1 : 0;
}

int UtworzGniazdo(BIO* bio)
{
    BIO_set_init(bio, 1);
    return 1;
}

BIO_METHOD* MetodaGniazda()
{
    static BIO_METHOD* metoda = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "listowiec socket");
        BIO_meth_set_write(m, WyslijDoGniazda);
        BIO_meth_set_read(m, CzytajZGniazda);
        BIO_meth_set_ctrl(m, SterujGniazdem);
        BIO_meth_set_create(m, UtworzGniazdo);
        return m;
    }();
    return metoda;
}

} // namespace

TPolaczenieTLS::~TPolaczenieTLS()
{
    TPolaczenieTLS::Deactivate();
}

void TPolaczenieTLS::Zwolnij()
{
    if (FSsl) {
        // A close_notify where the session got that far; the socket is
        // closed right after, so nothing waits for the server's answer.
        if (FGotowe)
            SSL_shutdown(FSsl);
        SSL_free(FSsl);
        FSsl = nullptr;
    }
    if (FKontekst) {
        SSL_CTX_free(FKontekst);
        FKontekst = nullptr;
    }
    FGotowe = false;
}

void TPolaczenieTLS::Deactivate()
{
    Zwolnij();
    TIdIOHandlerSocket::Deactivate();
}

void TPolaczenieTLS::Dial(const std::string& host, int32_t port, const std::string& boundIP,
                          int32_t boundPort, int32_t boundPortMin, int32_t boundPortMax,
                          int32_t timeout)
{
    // The trusted roots are read while the name is looked up and the server
    // answers; the handshake needs them only when its certificate arrives.
    WczytajZaufaneCertyfikatyWTle();
    TIdIOHandlerSocket::Dial(host, port, boundIP, boundPort, boundPortMin, boundPortMax, timeout);
    if (OdRazu)
        Szyfruj();
}

bool TPolaczenieTLS::CzekajNaGniazdo(bool doZapisu, int32_t ms)
{
    if (doZapisu)
        return CzekajNaZapis(ms);
    // A read waits as the plain socket does (the pump, and the brief look
    // for a nearby server's answer before sleeping), but for the wait without
    // a limit, which the plain socket leaves to the receive.
    if (TIdAntiFreezeBase::ShouldPump() || ms >= 0) {
        const bool gotowe = TIdIOHandlerSocket::WaitReadable(ms);
        // A window handler run by the pump may have closed the connection.
        if (FSsl == nullptr)
            throw EIdConnClosedGracefully();
        return gotowe;
    }
    if (Binding() == nullptr || !Binding()->HandleAllocated())
        throw EIdConnClosedGracefully();
    pollfd p{Binding()->Handle(), POLLIN, 0};
    int wynik;
    do {
        wynik = ::poll(&p, 1, -1);
    } while (wynik < 0 && errno == EINTR);
    return wynik != 0;
}

bool TPolaczenieTLS::CzekajNaZapis(int32_t ms)
{
    // A server that stops taking the text keeps the socket full: the wait
    // runs in the pump's slices, as a read does, so that the window (and the
    // command-line program's Ctrl-C) can still stop the run meanwhile.
    const bool bezLimitu = ms < 0;
    const auto koniec = Zegar::now() + std::chrono::milliseconds(bezLimitu ? 0 : ms);
    while (true) {
        if (Binding() == nullptr || !Binding()->HandleAllocated())
            throw EIdConnClosedGracefully();
        int32_t plaster = Pozostalo(koniec, bezLimitu);
        if (TIdAntiFreezeBase::ShouldPump()) {
            const TIdAntiFreezeBase* pompa = CurrentAntiFreeze();
            const int32_t dlugosc = pompa ? std::max<int32_t>(pompa->IdleTimeOut, 1) : 1;
            if (plaster < 0 || plaster > dlugosc)
                plaster = dlugosc;
        }
        pollfd p{Binding()->Handle(), POLLOUT, 0};
        int wynik;
        do {
            wynik = ::poll(&p, 1, plaster < 0 ? -1 : plaster);
        } while (wynik < 0 && errno == EINTR);
        // Room, the peer's close or an error: the write tells which.
        const bool gotowe = wynik != 0;
        TIdAntiFreezeBase::PumpIfDue(!gotowe, false);
        // A window handler run by the pump may have closed the connection.
        if (FSsl == nullptr)
            throw EIdConnClosedGracefully();
        if (gotowe)
            return true;
        if (!bezLimitu && Pozostalo(koniec, false) == 0)
            return false;
    }
}

int TPolaczenieTLS::Sprawdz(int ok, X509_STORE_CTX* magazyn)
{
    SSL* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(magazyn, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* ja = ssl ? static_cast<TPolaczenieTLS*>(SSL_get_ex_data(ssl, IndeksDanych())) : nullptr;
    if (ja == nullptr)
        return ok;
    X509* lisc = X509_STORE_CTX_get0_cert(magazyn);
    if (ok)
        return 1;
    // One certificate the user chose to trust is accepted whatever the
    // check says of it; any other one is judged as usual.
    if (!ja->ZaufanyOdcisk.empty() && OdciskSHA256(lisc) == ja->ZaufanyOdcisk) {
        ja->FPrzezOdcisk = true;
        return 1;
    }
    ja->FOdrzucony = true;
    ja->FBladWeryfikacji = X509_STORE_CTX_get_error(magazyn);
    ja->FCertyfikat = OpiszCertyfikat(lisc);
    return 0;
}

void TPolaczenieTLS::Szyfruj()
{
    if (Binding() == nullptr || !Binding()->HandleAllocated())
        throw EIdClosedSocket();
    Zwolnij();
    FPrzezOdcisk = false;
    FOdrzucony = false;
    FBladWeryfikacji = 0;
    FCertyfikat = {};
    ERR_clear_error();

    UtworzKontekst();
    UtworzSesje();

    const int fd = Binding()->Handle();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // OpenSSL sends a long text as a train of records, one send each. Under
    // Nagle's algorithm (RFC 896) the kernel holds a record that does not
    // fill a segment until the server has acknowledged the one before, and
    // the server delays that acknowledgement (RFC 1122 4.2.3.2; 40 ms on
    // Linux): a message with an attachment waited that long for each such
    // record. What is written here is a whole batch already (a command, or
    // a round of pipelined ones), so there is nothing small left to merge.
    Binding()->SetNoDelay(true);

    Uzgodnij();
    FGotowe = true;
    X509* certyfikat = SSL_get1_peer_certificate(FSsl);
    FCertyfikat = OpiszCertyfikat(certyfikat);
    X509_free(certyfikat);
}

void TPolaczenieTLS::UtworzKontekst()
{
    FKontekst = SSL_CTX_new(TLS_client_method());
    if (FKontekst == nullptr)
        throw EBladTLS(TekstBledow());
    // RFC 8996 retired TLS 1.0 and 1.1; RFC 8314 4.1 asks for the newest.
    SSL_CTX_set_min_proto_version(FKontekst, TLS1_2_VERSION);
    // The system's roots, read once for the program (see ZaufaneCertyfikaty).
    if (const std::shared_ptr<X509_STORE> zaufane = ZaufaneCertyfikaty())
        SSL_CTX_set1_cert_store(FKontekst, zaufane.get());
    else
        SSL_CTX_set_default_verify_paths(FKontekst);
    SSL_CTX_set_verify(FKontekst, SSL_VERIFY_PEER, &TPolaczenieTLS::Sprawdz);
    // A write that has to wait is retried with the same bytes, which the
    // connection may by then hold at another address.
    SSL_CTX_set_mode(FKontekst, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
}

void TPolaczenieTLS::UtworzSesje()
{
    FSsl = SSL_new(FKontekst);
    // Whole records (and several at once) with one receive, rather than a
    // header and then its body: a reply costs one system call, not three.
    if (FSsl)
        SSL_set_read_ahead(FSsl, 1);
    BIO* bio = FSsl ? BIO_new(MetodaGniazda()) : nullptr;
    if (bio == nullptr)
        throw EBladTLS(TekstBledow());
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(Binding()->Handle())));
    SSL_set_bio(FSsl, bio, bio);
    SSL_set_ex_data(FSsl, IndeksDanych(), this);
    // RFC 6125: the name the user typed, not the address it resolved to.
    // A name or address OpenSSL did not take would leave the certificate's
    // name unchecked: that refuses the connection rather than trust any.
    if (TIdStack::IsIP(NazwaSerwera)) {
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(FSsl), NazwaSerwera.c_str()) != 1)
            throw EBladTLS("Cannot check the certificate against the address " + NazwaSerwera + ".");
    } else {
        SSL_set_tlsext_host_name(FSsl, NazwaSerwera.c_str());   // RFC 6066 3: names only
        SSL_set_hostflags(FSsl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (SSL_set1_host(FSsl, NazwaSerwera.c_str()) != 1)
            throw EBladTLS("Cannot check the certificate against the name " + NazwaSerwera + ".");
    }
}

void TPolaczenieTLS::Uzgodnij()
{
    const bool bezLimitu = LimitUzgadniania < 0;
    const auto koniec = Zegar::now() + std::chrono::milliseconds(bezLimitu ? 0 : LimitUzgadniania);
    while (true) {
        ERR_clear_error();
        const int wynik = SSL_connect(FSsl);
        if (wynik == 1)
            return;
        const int blad = SSL_get_error(FSsl, wynik);
        if (blad == SSL_ERROR_WANT_READ || blad == SSL_ERROR_WANT_WRITE) {
            if (!CzekajNaGniazdo(blad == SSL_ERROR_WANT_WRITE, Pozostalo(koniec, bezLimitu)))
                throw EIdReadTimeout();
            continue;
        }
        BladUzgadniania();
    }
}

void TPolaczenieTLS::BladUzgadniania()
{
    if (FOdrzucony) {
        ERR_clear_error();
        throw ECertyfikatOdrzucony(PowodWeryfikacji(FBladWeryfikacji), FCertyfikat,
                                   X509_verify_cert_error_string(FBladWeryfikacji));
    }
    const unsigned long pierwszy = ERR_peek_error();
    if (BrakWspolnejWersji(pierwszy))
        throw ECertyfikatOdrzucony(TPowodOdrzucenia::StaryProtokol, {}, TekstBledow());
    if (pierwszy == 0)
        throw EBladTLS("TLS handshake: the server closed the connection.");
    throw EBladTLS(TekstBledow());
}

std::string TPolaczenieTLS::Protokol() const
{
    return FSsl ? SSL_get_version(FSsl) : "";
}

std::string TPolaczenieTLS::Szyfr() const
{
    return FSsl ? SSL_get_cipher_name(FSsl) : "";
}

bool TPolaczenieTLS::WaitReadable(int32_t ms)
{
    if (!Szyfrowane())
        return TIdIOHandlerSocket::WaitReadable(ms);
    const bool bezLimitu = ms < 0;
    const auto koniec = Zegar::now() + std::chrono::milliseconds(bezLimitu ? 0 : ms);
    while (true) {
        if (SSL_pending(FSsl) > 0)
            return true;
        // A peek decrypts what has arrived without taking it; a record that
        // held no data (a session ticket) leaves nothing to read.
        char bajt;
        ERR_clear_error();
        const int wynik = SSL_peek(FSsl, &bajt, 1);
        if (wynik > 0)
            return true;
        const int blad = SSL_get_error(FSsl, wynik);
        if (blad != SSL_ERROR_WANT_READ && blad != SSL_ERROR_WANT_WRITE)
            return true;   // the close or the failure is for the receive to report
        if (!CzekajNaGniazdo(blad == SSL_ERROR_WANT_WRITE, Pozostalo(koniec, bezLimitu)))
            return false;
        if (!Szyfrowane())
            throw EIdConnClosedGracefully();
    }
}

int32_t TPolaczenieTLS::ReceiveInto(void* buffer, int32_t length)
{
    if (!Szyfrowane())
        return TIdIOHandlerSocket::ReceiveInto(buffer, length);
    // WaitReadable has already waited, under the read's limit, until a whole
    // record was decrypted: what is left to wait for here is OpenSSL's own.
    return Przenies(false, buffer, length, -2);
}

int32_t TPolaczenieTLS::SendFrom(const void* buffer, int32_t length)
{
    if (!Szyfrowane())
        return TIdIOHandlerSocket::SendFrom(buffer, length);
    // The send limit bounds the whole send, as SO_SNDTIMEO does a blocking
    // send of the plain socket.
    return Przenies(true, const_cast<void*>(buffer), length, FLimitWysylania > 0 ? FLimitWysylania : -2);
}

int32_t TPolaczenieTLS::Przenies(bool zapis, void* buffer, int32_t length, int32_t limit)
{
    FOstatniBlad = 0;
    // One limit for the whole call, however many waits OpenSSL asks for: a
    // server that takes a few bytes now and then must not stretch it.
    const bool bezLimitu = limit < 0;
    const auto koniec = Zegar::now() + std::chrono::milliseconds(bezLimitu ? 0 : limit);
    while (true) {
        ERR_clear_error();
        errno = 0;
        const int wynik = zapis ? SSL_write(FSsl, buffer, length) : SSL_read(FSsl, buffer, length);
        if (wynik > 0)
            return wynik;
        const int blad = SSL_get_error(FSsl, wynik);
        switch (blad) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            if (!CzekajNaGniazdo(blad == SSL_ERROR_WANT_WRITE, Pozostalo(koniec, bezLimitu))) {
                FOstatniBlad = Id_WSAETIMEDOUT;
                return -1;
            }
            if (!Szyfrowane())
                throw EIdConnClosedGracefully();
            continue;
        case SSL_ERROR_ZERO_RETURN:
            return 0;
        case SSL_ERROR_SYSCALL:
            // An end of the stream without close_notify counts as a close:
            // SMTP marks its own ends, so nothing can be cut off unseen.
            if (errno == 0)
                return 0;
            FOstatniBlad = TIdStack::MapErrno(errno);
            return -1;
        default:
            throw EBladTLS(TekstBledow());
        }
    }
}

void TPolaczenieTLS::SetSendTimeout(int32_t ms)
{
    FLimitWysylania = std::max(ms, 0);
    // Until the handshake (and for the plain part before STARTTLS) the
    // socket blocks and the plain handler's limit holds.
    TIdIOHandlerSocket::SetSendTimeout(ms);
}

int32_t TPolaczenieTLS::LastError()
{
    return FOstatniBlad != 0 ? FOstatniBlad : TIdIOHandlerSocket::LastError();
}
