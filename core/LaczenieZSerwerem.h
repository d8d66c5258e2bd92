#pragma once
// The first phase of a mailing run: connect (in clear, with STARTTLS or with
// TLS from the first byte), judge the server's certificate and sign in, each
// step with its status lines. The run calls it for every connection it
// opens and goes on only when it returns Gotowe.

#include <functional>
#include <string>

#include "core/KlientPoczty.h"
#include "core/Ustawienia.h"

enum class TWynikLaczenia {
    Gotowe,          // connected (and signed in where asked)
    BrakPolaczenia,  // nothing is open any more
    Przerwane        // a connection is open: the run disconnects as after any failure
};

// status shows one line in the run's log.
TWynikLaczenia PolaczZSerwerem(TKlientPoczty& poczta, const TKonfigData& konfig,
                               const std::function<void(const std::string&)>& status);
