/*
 * Lets the front end handle input at most once per OdstepZdarzen unless forced, and waits in
 * slices no longer than that interval, so a stop request and the pause callback are checked at
 * least that often.
 */
#include "core/run/Oczekiwanie.h"

#include <algorithm>
#include <ctime>

void TOczekiwanie::ObsluzZdarzenia(bool teraz)
{
    const TZegar::Chwila chwila = zegar->Teraz();
    // Without teraz, a call within the interval of the last turn returns at once: last turn at 100
    // ms, now 130 ms, so it is skipped.
    if (!teraz && chwila - ostatnieZdarzenia < OdstepZdarzen)
        return;
    ostatnieZdarzenia = chwila;
    widok.ObsluzZdarzenia();
}

bool TOczekiwanie::Czekaj(TZegar::Chwila doKiedy)
{
    while (true) {
        if (zatrzymanie.Zadano())
            return false;
        if (przyPauzie)
            przyPauzie();
        const TZegar::Chwila teraz = zegar->Teraz();
        if (teraz >= doKiedy)
            return true;
        ObsluzZdarzenia(true);
        // Sleeps the shorter of 40 ms and the time left rounded up, so 15.2 ms left sleeps 16 ms
        // and never wakes short of doKiedy.
        zegar->Spij(std::min<std::chrono::milliseconds>(
            OdstepZdarzen, std::chrono::ceil<std::chrono::milliseconds>(doKiedy - teraz)));
    }
}

std::string TOczekiwanie::GodzinaZa(std::chrono::steady_clock::duration od)
{
    const std::time_t kiedy =
        zegar->Kalendarz() + static_cast<std::time_t>(std::chrono::ceil<std::chrono::seconds>(od).count());
    std::tm t{};
    ::localtime_r(&kiedy, &t);
    char bufor[16];
    std::strftime(bufor, sizeof bufor, "%H:%M:%S", &t);
    return bufor;
}
