/*
 * Turns an OpenSSL certificate into the text the program shows and compares: a colon-separated
 * upper-case SHA-256 fingerprint plus subject and issuer names. It also brings a fingerprint the
 * user typed into that same form, so the two compare as plain strings.
 */
#include "smtp/CertyfikatTLS.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

const char* Cyfry = "0123456789ABCDEF";

// Prints the name into a memory BIO and copies the bytes out before BIO_free releases the memory
// they sit in; empty for a null name or a BIO that could not be made.
std::string Nazwa(const X509_NAME* nazwa)
{
    if (nazwa == nullptr)
        return {};
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr)
        return {};
    // RFC 2253 escapes control characters and every byte above 127, so the
    // text is plain ASCII whatever the certificate holds.
    X509_NAME_print_ex(bio, nazwa, 0, XN_FLAG_RFC2253);
    char* dane = nullptr;
    const long dlugosc = BIO_get_mem_data(bio, &dane);
    // A non-positive length gives an empty string rather than a bad range.
    std::string wynik(dane, dane + (dlugosc > 0 ? dlugosc : 0));
    BIO_free(bio);
    return wynik;
}

} // namespace

std::string OdciskSHA256(X509* certyfikat)
{
    unsigned char skrot[EVP_MAX_MD_SIZE];
    unsigned int dlugosc = 0;
    if (certyfikat == nullptr || X509_digest(certyfikat, EVP_sha256(), skrot, &dlugosc) != 1)
        return {};
    std::string wynik;
    // Each byte becomes two digits, high nibble first, with ':' before every byte but the first:
    // 0xAB gives "AB", and 32 bytes give 95 characters.
    for (unsigned int i = 0; i < dlugosc; ++i) {
        if (i > 0)
            wynik += ':';
        wynik += Cyfry[skrot[i] >> 4];
        wynik += Cyfry[skrot[i] & 0x0F];
    }
    return wynik;
}

TCertyfikatSerwera OpiszCertyfikat(X509* certyfikat)
{
    if (certyfikat == nullptr)
        return {};
    return {OdciskSHA256(certyfikat), Nazwa(X509_get_subject_name(certyfikat)),
            Nazwa(X509_get_issuer_name(certyfikat))};
}

std::string NormalnyOdcisk(const std::string& tekst)
{
    std::string t = tekst;
    // The prefix is stripped only when more follows it, so "SHA256:" alone fails the digit check
    // below.
    if (t.size() > 7 && (t.compare(0, 7, "SHA256:") == 0 || t.compare(0, 7, "sha256:") == 0))
        t.erase(0, 7);
    std::string cyfry;
    for (char c : t) {
        // Colons are dropped wherever they stand, so "ab:cd" and "abcd" read alike; any other
        // non-hex character, a space included, empties the result.
        if (c == ':')
            continue;
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return {};
        cyfry += c;
    }
    if (cyfry.size() != 64)
        return {};
    std::string wynik;
    for (std::size_t i = 0; i < cyfry.size(); i += 2) {
        if (i > 0)
            wynik += ':';
        wynik += cyfry.substr(i, 2);
    }
    return wynik;
}
