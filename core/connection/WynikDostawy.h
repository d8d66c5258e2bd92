#pragma once
// The fate of one recipient line, as a value: what the run records, shows
// and decides on. A delivery reports it instead of raising, so that a run
// may one day have several deliveries under way and collect their outcomes
// as they come back.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "smtp/SmtpTimeouts.h"

enum class TLos {
    Wyslano,       // the server took the message (250 after ".")
    Odrzucono,     // a permanent refusal (5xx) or a line that names nobody
    Odroczono,     // "try later" (4xx), or the connection broke before the text was complete
    WWatpliwosci,  // the text went out whole and no answer came: the server may have it
    Pominieto      // not tried: a blank or malformed line passed over, or not reached
};

struct TWynikDostawy {
    TLos Los = TLos::Wyslano;
    int Kod = 0;            // the server's reply code; 0 when there was none
    std::string Tekst;      // the server's text after the code, else what broke (one line)
    bool Zerwane = false;   // the connection cannot carry on: reconnect before the next try
    // The server refuses the sender or the session (sign-in): no other line
    // would fare better, so the run ends whatever it passes over.
    bool OdmowaNadawcy = false;
    // The Polish line that follows the reason when that is in English or a
    // bare code (WyjasnieniePowodu.h); empty when there is none.
    std::string Wyjasnienie;
};

// The outcome of a failed step, from what it raised and what the client was
// waiting for at the time (limitMs: that wait's limit, for the time-out text),
// on a connection to serwer:port (for the words about a name or a port).
TWynikDostawy OpiszPorazke(std::exception_ptr blad, TSmtpWait oczekiwano, int32_t limitMs,
                           const std::string& serwer = {}, int port = 0);

// The status line that follows a failure line: "Odpowiedź serwera: 550 5.1.1
// unknown user", or the description of a broken connection or time-out.
std::string LiniaPowodu(const TWynikDostawy& wynik);

// The reason line and, when there is one, the Polish line after it: every
// line a failure shows after its fixed line.
std::vector<std::string> LiniePowodu(const TWynikDostawy& wynik);

// The results file's reply column: the server's text or what broke, and the
// Polish line after it when there is one.
std::string TekstDoWynikow(const TWynikDostawy& wynik);

// A server's text made safe to show on one status line: control bytes
// become spaces, bytes outside ASCII "?", and it is cut to a sane length.
std::string TekstSerwera(const std::string& surowy);
