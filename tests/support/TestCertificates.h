#pragma once
// The TLS tests' certificates, made once per test program by
// make_test_certs.py in a temporary directory: a test authority and one
// server certificate per case (see that script for the list).
//
//   const TestCertificates& c = TestCertificates::Get();
//   c.TrustTestAuthority();                 // SSL_CERT_FILE for this process
//   options.cert = c.Pem("good"); options.key = c.Key("good");

#include <memory>
#include <string>

#include "support/KatalogTymczasowy.h"

class TestCertificates {
public:
    // Empty Directory() when the script could not run (Error() says why).
    static const TestCertificates& Get();

    const std::string& Directory() const { return directory; }
    const std::string& Error() const { return error; }
    std::string Pem(const std::string& name) const { return directory + "/" + name + ".pem"; }
    std::string Key(const std::string& name) const { return directory + "/" + name + ".key"; }
    std::string Authority() const { return directory + "/ca.pem"; }
    // The SHA-256 fingerprint of a case's server certificate, "AB:CD:...".
    std::string Fingerprint(const std::string& name) const;
    // Makes OpenSSL in this process trust the test authority only.
    void TrustTestAuthority() const;

private:
    TestCertificates();
    std::unique_ptr<TKatalogTymczasowy> katalog;
    std::string directory;
    std::string error;
};
