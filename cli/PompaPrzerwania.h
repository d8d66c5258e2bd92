#pragma once
// The command-line program's idle pump: it has no window to keep alive, but
// its waits on the network must end when a stop request (Ctrl-C, SIGTERM)
// has gone unanswered for TZatrzymanie::Zwloka. Registered, it makes every
// wait run in slices and looks at the request after each idle one.

#include <chrono>

#include "core/connection/OczekiwaniePorzucone.h"
#include "core/run/Zatrzymanie.h"
#include "smtp/IdAntiFreeze.h"

class TPompaPrzerwania final : public TIdAntiFreezeBase {
public:
    explicit TPompaPrzerwania(TZatrzymanie& zatrzymanie) : zatrzymanie(zatrzymanie) {}

    void PumpMessages() override
    {
        if (zatrzymanie.Porzucic(std::chrono::steady_clock::now()))
            throw EOczekiwaniePorzucone();
    }

private:
    TZatrzymanie& zatrzymanie;
};
