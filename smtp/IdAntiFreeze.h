#pragma once
// The idle pump: while the main thread waits on the network, the window
// toolkit gets control after every wait slice that brought no data, so the
// window stays responsive. The toolkit's part (PumpMessages) lives with the
// user interface; without a registered pump every wait simply blocks.
//
// Another thread may have a pump of its own (see ThisThreadOnly): its waits
// then run in slices too and pump that one, never the window's.

#include <cstdint>

#include "coders/IdBaseComponent.h"

class TIdAntiFreezeBase : public TIdBaseComponent {
public:
    // Registers this pump as the main thread's (replacing any earlier one).
    TIdAntiFreezeBase();
    // Clears the main thread's registration (whichever pump is registered);
    // a pump of one thread clears that thread's.
    ~TIdAntiFreezeBase() override;

    bool Active = true;                 // the pump works at all
    bool ApplicationHasPriority = true; // handle all waiting messages, or at most one
    int32_t IdleTimeOut = 250;          // ms per read-wait slice; caps the 125 ms connect slice
    bool OnlyWhenIdle = true;           // pump only after a slice without data

    // Lets the toolkit handle waiting messages.
    virtual void PumpMessages() = 0;

    // A pump serves the calling thread (see CurrentAntiFreeze) and is active.
    static bool ShouldPump();
    // Pumps when ShouldPump() and (idle, or not OnlyWhenIdle, or force).
    static void PumpIfDue(bool idle, bool force);

protected:
    // A pump of the thread that makes it, which must also be the thread
    // that destroys it: while it lives, that thread's waits run in slices
    // and pump it, whichever thread it is. Work handed to a thread of its
    // own can so be cut short as the main thread's waits are (PumpMessages
    // raises). The main thread's registration stays as it is.
    struct ThisThreadOnly {};
    explicit TIdAntiFreezeBase(ThisThreadOnly);

private:
    bool FThisThreadOnly = false;
};

// The pump that serves the calling thread: its own one, or else, on the main
// thread, the registered one; nullptr when there is none.
TIdAntiFreezeBase* CurrentAntiFreeze();
