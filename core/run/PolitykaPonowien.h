#pragma once
// When to try a recipient again after "try later" (a 4xx reply, RFC 5321
// 4.2.1 and 4.5.4.1: the same transaction may well succeed later, and the
// client should wait longer after each failure): 30 s, 1 min, 2 min, 4 min,
// ... at most 15 min, and no more than MaksProb tries in all.

#include <chrono>
#include <optional>

#include "core/connection/WynikDostawy.h"

class TPolitykaPonowien {
public:
    static constexpr int MaksProb = 4;
    static constexpr std::chrono::seconds Pierwsza{30};
    static constexpr std::chrono::seconds Najdluzsza{15 * 60};

    // The pause before try number proba (2 for the first repeat); nothing
    // once the tries are used up.
    static std::optional<std::chrono::seconds> Przerwa(int proba)
    {
        if (proba < 2 || proba > MaksProb)
            return std::nullopt;
        std::chrono::seconds p = Pierwsza;
        for (int i = 2; i < proba && p < Najdluzsza; ++i)
            p *= 2;
        return p < Najdluzsza ? p : Najdluzsza;
    }
    // Only a deferral is worth another try: a refusal stays one, and a
    // message in doubt may already be with the server.
    static bool Ponowic(const TWynikDostawy& wynik) { return wynik.Los == TLos::Odroczono; }
};
