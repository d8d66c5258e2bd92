#pragma once
// How a mailing run ended, for a front end's exit status and tests: the way
// it ended and the tally of its lines.

#include <cstddef>

struct TPodsumowanie {
    std::size_t Wyslano = 0;
    std::size_t Odrzucono = 0;
    std::size_t Odroczono = 0;
    std::size_t Niepewne = 0;
    std::size_t Pominieto = 0;     // lines passed over: blank, malformed, or repeats of an address
    std::size_t Powtorzenia = 0;   // ... of which repeats (their address got it on its first line)
    bool Przerwano = false;        // stopped on request before the end
    // Lines that did not get the message (refused, deferred, in doubt).
    std::size_t Niedostarczone() const { return Odrzucono + Odroczono + Niepewne; }
};

enum class TZakonczenie {
    Gotowa,       // every line was gone through; the tally says who got the message
    Przerwana,    // stopped on request; the closing lines say how to go on
    Porazka,      // a line's failure ended the run (refusals are not passed over)
    Sprawdzenie,  // refused before anything was touched: the settings or the input are wrong
    Anulowana,    // the user cancelled at a question, or a run was already under way
    Polaczenie,   // no connection could be opened, at the start or again later
    Logowanie,    // the server did not take the sign-in
    Blad          // the machine failed the run (the recipients file could not be read)
};

struct TWynikWysylki {
    TZakonczenie Jak = TZakonczenie::Anulowana;
    TPodsumowanie Podsumowanie;
};
