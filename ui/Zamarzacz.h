#pragma once
// The idle pump of the Qt program: while the network layer waits for data
// on the main thread, it lets Qt handle the window's pending events.
//
// A stop request (the "Przerwij" button) first lets the run finish the
// message in flight; a wait that is still going on once the request is a
// few seconds old is cut the same way (the run records that message in
// doubt).
//
// Przerwij() is how the window ends a mailing run at once when it is closed
// in the middle of one: from then on every pump raises EOczekiwaniePorzucone, which
// unwinds the waiting network call; the run treats it as the failure of
// that step and closes the connection.

#include "core/connection/OczekiwaniePorzucone.h"
#include "core/run/Zatrzymanie.h"
#include "smtp/IdAntiFreeze.h"

class TIdAntiFreeze : public TIdAntiFreezeBase {
public:
    void PumpMessages() override;

    void UstawZatrzymanie(TZatrzymanie* nowe) { zatrzymanie = nowe; }
    void Przerwij() { przerwane = true; }
    void Wznow() { przerwane = false; }
    bool Przerwane() const { return przerwane; }

private:
    bool przerwane = false;
    TZatrzymanie* zatrzymanie = nullptr;
};
