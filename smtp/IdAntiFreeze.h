#pragma once
// The idle pump: while the main thread waits on the network, the window
// toolkit gets control after every wait slice that brought no data, so the
// window stays responsive. The toolkit's part (PumpMessages) lives with the
// user interface; without a registered pump every wait simply blocks.

#include <cstdint>

#include "coders/IdBaseComponent.h"

class TIdAntiFreezeBase : public TIdBaseComponent {
public:
    // Registers this pump as CurrentAntiFreeze (replacing any earlier one).
    TIdAntiFreezeBase();
    // Clears the registration (whichever pump is registered).
    ~TIdAntiFreezeBase() override;

    bool Active = true;                 // the pump works at all
    bool ApplicationHasPriority = true; // handle all waiting messages, or at most one
    int32_t IdleTimeOut = 250;          // ms per read-wait slice; caps the 125 ms connect slice
    bool OnlyWhenIdle = true;           // pump only after a slice without data

    // Lets the toolkit handle waiting messages.
    virtual void PumpMessages() = 0;

    // A pump is registered and active and the caller is the main thread.
    static bool ShouldPump();
    // Pumps when ShouldPump() and (idle, or not OnlyWhenIdle, or force).
    static void PumpIfDue(bool idle, bool force);
};

// The registered pump, or nullptr.
TIdAntiFreezeBase* CurrentAntiFreeze();
