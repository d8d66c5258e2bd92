#pragma once
// Time as the mailing run sees it: a steady clock for intervals and pauses,
// the calendar for the results file. Tests put in a clock of their own, so
// that a pause of minutes or a pace over an hour costs them no real time.

#include <chrono>
#include <ctime>

class TZegar {
public:
    using Chwila = std::chrono::steady_clock::time_point;

    virtual ~TZegar() = default;
    virtual Chwila Teraz() = 0;
    virtual std::time_t Kalendarz() = 0;
    // Sleeps for at most ms (the run sleeps in short slices so that it can
    // handle input and a stop request between them).
    virtual void Spij(std::chrono::milliseconds ms) = 0;
};

// The real clocks and a real sleep.
TZegar& ZegarSystemowy();
