/*
 * Creates the test certificates once, by running the generator script into a temporary directory,
 * and answers paths and fingerprints from that directory.
 */
#include "support/TestCertificates.h"

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include "smtp/CertyfikatTLS.h"

extern char** environ;

// A function-local static, built thread-safely on the first call and kept until exit, so the
// script runs at most once per process.
const TestCertificates& TestCertificates::Get()
{
    static const TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates()
{
    try {
        katalog = std::make_unique<TKatalogTymczasowy>("lw-certs");
    } catch (const std::exception&) {
        error = "cannot create a temporary directory";
        return;
    }
    std::string dir = katalog->Sciezka().string();
    std::vector<std::string> args = {LW_PYTHON, std::string(LW_SOURCE_DIR) + "/tests/support/make_test_certs.py", dir};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = 0;
    // Spawns the interpreter path directly with this process's environment and waits for it;
    // directory is set only after exit status 0, so an empty Directory() marks every failure.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0
        || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "make_test_certs.py failed (is python3-cryptography installed?)";
        return;
    }
    directory = dir;
}

std::string TestCertificates::Fingerprint(const std::string& name) const
{
    FILE* f = std::fopen(Pem(name).c_str(), "r");
    if (f == nullptr)
        return {};
    X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    std::string result = OdciskSHA256(cert);
    X509_free(cert);
    return result;
}

void TestCertificates::TrustTestAuthority() const
{
    // Both variables are overwritten for the whole process; the directory variable points inside
    // the test directory, so the system's certificate directory is not searched.
    setenv("SSL_CERT_FILE", Authority().c_str(), 1);
    // No system directory either: nothing but the test authority is trusted.
    setenv("SSL_CERT_DIR", (directory + "/none").c_str(), 1);
}
