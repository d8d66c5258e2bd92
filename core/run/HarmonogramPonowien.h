#pragma once
// The lines of a run waiting for another try, whatever the delivery mode:
// a line deferred with "try later" waits for its pause (TPolitykaPonowien)
// while the other lines go on, and is tried again once its pause is over;
// a line whose connection went away under it before anything decided it
// goes again at once on another connection. Each keeps the outcome it got,
// for when the run ends before its next try.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "core/Zegar.h"
#include "core/connection/WynikDostawy.h"

struct TPonowienie {
    std::size_t Linia = 0;        // index of the entry
    int Proba = 2;                // the number of the coming try
    TZegar::Chwila Kiedy{};       // not before
    std::optional<TWynikDostawy> Wynik;   // what the last try got; nothing before the first
    bool Zapowiedziane = true;    // shown and recorded as a try later; else at once, unannounced
};

class THarmonogramPonowien {
public:
    void Dodaj(TPonowienie p) { czekajace.push_back(std::move(p)); }
    bool Puste() const { return czekajace.empty(); }
    // The earliest of the waiting tries (the first added among equals),
    // taken out; nothing when none waits.
    std::optional<TPonowienie> Nastepne()
    {
        if (czekajace.empty())
            return std::nullopt;
        std::size_t k = 0;
        for (std::size_t j = 1; j < czekajace.size(); ++j)
            if (czekajace[j].Kiedy < czekajace[k].Kiedy)
                k = j;
        TPonowienie p = std::move(czekajace[k]);
        czekajace.erase(czekajace.begin() + static_cast<std::ptrdiff_t>(k));
        return p;
    }
    // The earliest one, when it is due by teraz.
    std::optional<TPonowienie> Wymagalne(TZegar::Chwila teraz)
    {
        const TPonowienie* pierwsze = nullptr;
        for (const TPonowienie& p : czekajace)
            if (!pierwsze || p.Kiedy < pierwsze->Kiedy)
                pierwsze = &p;
        if (!pierwsze || pierwsze->Kiedy > teraz)
            return std::nullopt;
        return Nastepne();
    }
    // Everything still waiting, taken out (the run ends before their tries).
    std::vector<TPonowienie> Zabierz() { return std::exchange(czekajace, {}); }

private:
    std::vector<TPonowienie> czekajace;
};
