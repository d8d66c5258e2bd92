#pragma once
// The first phase of a mailing run: connect (in clear, with STARTTLS or with
// TLS from the first byte), judge the server's certificate and sign in, each
// step with its status lines. The run calls it for every connection it
// opens and goes on only when it returns Gotowe.

#include <functional>
#include <optional>
#include <string>

#include "core/connection/KlientPoczty.h"
#include "core/settings/Ustawienia.h"

enum class TWynikLaczenia {
    Gotowe,          // connected (and signed in where asked)
    BrakPolaczenia,  // nothing is open any more
    Przerwane        // a connection is open: the run disconnects as after any failure
};

// A certificate the check refused, for the question whether to trust it.
struct TOdrzuconyCertyfikat {
    TCertyfikatSerwera Certyfikat;
    std::string Powod;   // the status line's words
};

// Starts, in the background, what a connection secured this way needs before
// its handshake can finish (the system's trusted roots, tens of milliseconds
// of CPU): a front end calls it as it reads its settings, so that its first
// run does not wait for it. Nothing for a connection in clear.
void PrzygotujSzyfrowanie(TBezpieczenstwo bezpieczenstwo);

// Hands konfig to the client first (UstawKlienta). status shows one line in
// the run's log. odrzucony, when given, receives the certificate that made
// the connection fail (one with a fingerprint, refused by the check rather
// than for an old protocol).
TWynikLaczenia PolaczZSerwerem(TKlientPoczty& poczta, const TKonfigData& konfig,
                               const std::function<void(const std::string&)>& status,
                               std::optional<TOdrzuconyCertyfikat>* odrzucony = nullptr);
