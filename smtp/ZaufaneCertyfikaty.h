#pragma once
// The system's trusted certificates, read once and shared by every TLS
// connection of the program.
//
// OpenSSL parses every root of the system's bundle as it loads it: on
// Debian some 140 certificates and 25-40 ms of CPU. Each connection of a
// run, each reconnection after a dropped connection and each later mailing
// from the same window would pay that again for the same file, so, as
// long-running TLS clients do, the store is kept and read afresh only when
// it can have changed: other SSL_CERT_FILE or SSL_CERT_DIR values, another
// content of the bundle file, or links added to or taken from a certificate
// directory. Telling that costs a fraction of a millisecond a connection.

#include <memory>

typedef struct x509_store_st X509_STORE;

// The store OpenSSL's default paths give (what SSL_CTX_set_default_verify_paths
// loads), current as described above; nullptr if it could not be made (the
// caller then lets OpenSSL read the default paths itself).
// Each SSL_CTX takes its own reference (SSL_CTX_set1_cert_store).
std::shared_ptr<X509_STORE> ZaufaneCertyfikaty();

// Starts reading the store on a thread of its own, so that the reading
// overlaps the name lookup, the connect and the server's greeting; the next
// ZaufaneCertyfikaty() then waits only for what is left of it. Does nothing
// when the store is current or already being read.
void WczytajZaufaneCertyfikatyWTle();
