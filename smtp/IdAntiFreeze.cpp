/*
 * Records which idle pump a thread's network waits should call: each thread's own registration,
 * and one process-wide registration that only the main thread reads. Constructors register,
 * destructors clear, and PumpIfDue looks the pump up again on every call.
 */
#include "smtp/IdAntiFreeze.h"

#include <atomic>

#include "coders/IdGlobal.h"

namespace {
std::atomic<TIdAntiFreezeBase*> gCurrent{nullptr};
thread_local TIdAntiFreezeBase* tOwn = nullptr;
}

TIdAntiFreezeBase* CurrentAntiFreeze()
{
    // A thread's own pump wins over the main thread's registration.
    if (tOwn != nullptr)
        return tOwn;
    // Other threads must not even look at the registered pump's settings,
    // which the main thread may be changing.
    return IsMainThread() ? gCurrent.load() : nullptr;
}

TIdAntiFreezeBase::TIdAntiFreezeBase()
{
    gCurrent = this;
}

TIdAntiFreezeBase::TIdAntiFreezeBase(ThisThreadOnly) : FThisThreadOnly(true)
{
    tOwn = this;
}

TIdAntiFreezeBase::~TIdAntiFreezeBase()
{
    if (!FThisThreadOnly)
        gCurrent = nullptr;
    else if (tOwn == this)
        tOwn = nullptr;
}

bool TIdAntiFreezeBase::ShouldPump()
{
    const TIdAntiFreezeBase* current = CurrentAntiFreeze();
    return current != nullptr && current->Active;
}

void TIdAntiFreezeBase::PumpIfDue(bool idle, bool force)
{
    if (!ShouldPump())
        return;
    TIdAntiFreezeBase* current = CurrentAntiFreeze();
    // force pumps even under OnlyWhenIdle after a slice that brought data.
    if (idle || !current->OnlyWhenIdle || force)
        current->PumpMessages();
}
