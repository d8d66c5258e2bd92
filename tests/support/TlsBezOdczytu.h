#pragma once
// A loopback server that takes a connection and then reads nothing: with
// Uzgodnij() it first completes the TLS handshake with the given certificate
// (a server that stops taking the text), without it it never answers the
// client's hello. It holds the connection until destroyed.
//
//   TlsBezOdczytu serwer(certs.Pem("good"), certs.Key("good"), true);
//   tls.Dial("127.0.0.1", serwer.Port(), ...);

#include <cstdint>
#include <string>
#include <thread>

class TlsBezOdczytu {
public:
    TlsBezOdczytu(const std::string& certyfikat, const std::string& klucz, bool uzgodnij);
    ~TlsBezOdczytu();
    TlsBezOdczytu(const TlsBezOdczytu&) = delete;
    TlsBezOdczytu& operator=(const TlsBezOdczytu&) = delete;

    uint16_t Port() const { return FPort; }

private:
    void Run(std::string certyfikat, std::string klucz);

    int FListen = -1;
    int FWake[2] = {-1, -1};
    uint16_t FPort = 0;
    bool FUzgodnij;
    std::thread FThread;
};
