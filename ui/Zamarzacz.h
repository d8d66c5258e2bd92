#pragma once
// The idle pump of the Qt program: while the network layer waits for data
// on the main thread, it lets Qt handle the window's pending events.
//
// Przerwij() is how the window ends a mailing run at once when it is closed
// in the middle of one: from then on every pump raises EIdPrzerwano, which
// unwinds the waiting network call; the run treats it as the failure of
// that step and closes the connection.

#include "coders/IdException.h"
#include "smtp/IdAntiFreeze.h"

LW_DECLARE_EXCEPTION(EIdPrzerwano, EIdException, "Operation aborted.")

class TIdAntiFreeze : public TIdAntiFreezeBase {
public:
    void PumpMessages() override;

    void Przerwij() { przerwane = true; }
    void Wznow() { przerwane = false; }
    bool Przerwane() const { return przerwane; }

private:
    bool przerwane = false;
};
