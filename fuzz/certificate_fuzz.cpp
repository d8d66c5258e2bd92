// The description of a server's certificate (smtp/CertyfikatTLS.h) over any
// DER bytes a server might send: its subject and issuer reach the status
// lines and the question whether to trust it, so they must be printable
// ASCII on one line whatever the certificate holds; its fingerprint must be
// the 32-byte "AB:CD:..." form that a user's pin is compared with, and read
// back as itself.
//
// Input: the DER bytes of one certificate.

#include <openssl/x509.h>

#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "smtp/CertyfikatTLS.h"

namespace {

bool Drukowalny(const std::string& tekst)
{
    for (char c : tekst)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const unsigned char* p = data;
    X509* certyfikat = d2i_X509(nullptr, &p, static_cast<long>(size));
    if (certyfikat == nullptr)
        return 0;
    const TCertyfikatSerwera opis = OpiszCertyfikat(certyfikat);
    LW_FUZZ_CHECK(Drukowalny(opis.Podmiot));
    LW_FUZZ_CHECK(Drukowalny(opis.Wystawca));
    LW_FUZZ_CHECK(opis.Odcisk.size() == 95);
    LW_FUZZ_CHECK(NormalnyOdcisk(opis.Odcisk) == opis.Odcisk);
    X509_free(certyfikat);
    return 0;
}
