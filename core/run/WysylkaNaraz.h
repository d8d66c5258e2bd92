#pragma once
// The recipients of a run with several deliveries under way at once: one
// pipeline where the server offers PIPELINING (RFC 2920), and up to n
// connections where the settings ask for them (see TPolaczenia). Outcomes
// come back late and, with several connections, not in line order; each is
// handed to the caller whole, with its line's number, so that the run shows
// a recipient's number, address and fate together.
//
// A delivery that fails only because its connection went away (a 421, a
// lost connection) before anything decided it is sent once more on a
// connection that still works: the extra connections may drop out.

#include <cstddef>
#include <exception>
#include <functional>

#include "smtp/DeliveryOutcome.h"

class TIdMessage;
class TKlientPoczty;

class TWysylkaNaraz {
public:
    // Sets the message up for line i (0-based); may raise, which fails that
    // line without sending anything.
    using TPrzygotuj = std::function<void(std::size_t i)>;
    // The fate of line i: its outcome; or, when its message could not be set
    // up or written, nullptr and what kept it back. Returns whether the run
    // goes on; once it says no, no further line is started, but the
    // deliveries already under way are still finished and reported.
    using TZglos = std::function<bool(std::size_t i, const TDeliveryOutcome* wynik, std::exception_ptr blad)>;

    // Line i's text is about to go out: from now on the server may have it.
    using TWToku = std::function<void(std::size_t i)>;

    // poczta is open (and signed in); it stays open afterwards.
    TWysylkaNaraz(TKlientPoczty& poczta, TIdMessage& list) : poczta(poczta), list(list) {}

    // Lines 0 .. liczba - 1 over up to n connections (the extra ones signed
    // in when logowanie). Returns when every line started has been reported.
    void Wyslij(std::size_t liczba, int n, bool logowanie, const TPrzygotuj& przygotuj, const TZglos& zglos,
                const TWToku& wToku = {});

    // Whether the outcome only says that its connection went away before
    // anything was decided: nothing refused it and no text is in doubt.
    static bool TylkoZerwane(const TDeliveryOutcome& wynik);

private:
    TKlientPoczty& poczta;
    TIdMessage& list;
};
