#pragma once
// The pace limit: at most N messages a minute, because providers cap how
// fast they take mail. Message starts are spaced 60/N s apart, counted from
// the planned start of the one before (not from when it really started), so
// that short delays do not add up over a long run.

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "core/Zegar.h"

class TOgranicznikTempa {
public:
    // naMinute 0: no limit.
    explicit TOgranicznikTempa(int naMinute)
        : odstep(naMinute > 0 ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(60.0 / naMinute))
                              : std::chrono::steady_clock::duration::zero())
    {
    }

    bool Wlaczony() const { return odstep.count() > 0; }
    // When the next message may start; now for the first one.
    TZegar::Chwila Nastepna(TZegar::Chwila teraz) const { return pierwsza ? teraz : std::max(teraz, plan); }
    // A message starts at chwila (what Nastepna gave, or later).
    void Start(TZegar::Chwila chwila)
    {
        // After a long pause (a retry) the plan starts afresh from now.
        plan = (pierwsza || chwila > plan + odstep ? chwila : plan) + odstep;
        pierwsza = false;
    }
    // How long ile more messages take at this pace.
    std::chrono::steady_clock::duration Pozostalo(std::size_t ile) const
    {
        if (ile == 0)
            return std::chrono::steady_clock::duration::zero();
        return odstep * static_cast<std::chrono::steady_clock::rep>(ile - 1);
    }

private:
    std::chrono::steady_clock::duration odstep;
    TZegar::Chwila plan{};
    bool pierwsza = true;
};
