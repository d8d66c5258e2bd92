#pragma once
// Time as a run spends it: the front end gets to handle input at a steady
// interval however fast the server answers (the window must react to
// "Przerwij" within 250 ms), and a pause (the pace, a try later) waits in
// slices, flushing the results file and giving up as soon as a stop is asked.

#include <chrono>
#include <functional>
#include <string>

#include "core/Zegar.h"
#include "core/run/WidokWysylki.h"
#include "core/run/Zatrzymanie.h"

class TOczekiwanie {
public:
    static constexpr std::chrono::milliseconds OdstepZdarzen{40};

    TOczekiwanie(TWidokWysylki& widok, TZatrzymanie& zatrzymanie) : widok(widok), zatrzymanie(zatrzymanie) {}

    void UstawZegar(TZegar& nowy) { zegar = &nowy; }
    TZegar& Zegar() { return *zegar; }
    // Called in every slice of a pause (the results file flushes itself).
    void PrzyPauzie(std::function<void()> co) { przyPauzie = std::move(co); }

    // Lets the front end handle input when the last time is long enough ago
    // (or now).
    void ObsluzZdarzenia(bool teraz = false);
    // The interval counts from now (the front end has just had its turn).
    void ZacznijOdTeraz() { ostatnieZdarzenia = zegar->Teraz(); }
    // Waits until doKiedy; false as soon as a stop is requested.
    bool Czekaj(TZegar::Chwila doKiedy);
    // "14:35:07" for a moment that lies od from now.
    std::string GodzinaZa(std::chrono::steady_clock::duration od);

private:
    TWidokWysylki& widok;
    TZatrzymanie& zatrzymanie;
    TZegar* zegar = &ZegarSystemowy();
    std::function<void()> przyPauzie;
    TZegar::Chwila ostatnieZdarzenia{};
};
