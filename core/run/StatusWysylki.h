#pragma once
// The status lines of a run as it writes them: with or without the time,
// as the setting was when the run started, and the few shapes that recur
// (a recipient's number, a failure followed by its reason).

#include <cstddef>
#include <string>

#include "core/connection/WynikDostawy.h"
#include "core/run/WidokWysylki.h"

class TStatusWysylki {
public:
    explicit TStatusWysylki(TWidokWysylki& widok) : widok(widok) {}

    // Time stamps on the lines from now on.
    void UstawCzas(bool czas) { this->czas = czas; }
    void operator()(const std::string& tekst) { widok.DodajDoStatusu(tekst, czas); }
    // "Odbiorca nr N  (wpis)" for the entry at index i.
    void Odbiorca(std::size_t i, const std::string& wpis);
    // The fixed line, then the reason in the server's words (and in Polish
    // when those are English or a bare code).
    void Porazka(const char* linia, const TWynikDostawy& wynik);

private:
    TWidokWysylki& widok;
    bool czas = false;
};
