#include "smtp/IdAntiFreeze.h"

#include <atomic>

#include "coders/IdGlobal.h"

namespace {
std::atomic<TIdAntiFreezeBase*> gCurrent{nullptr};
}

TIdAntiFreezeBase* CurrentAntiFreeze()
{
    return gCurrent.load();
}

TIdAntiFreezeBase::TIdAntiFreezeBase()
{
    gCurrent = this;
}

TIdAntiFreezeBase::~TIdAntiFreezeBase()
{
    gCurrent = nullptr;
}

bool TIdAntiFreezeBase::ShouldPump()
{
    // The main-thread test comes first: other threads must not even look at
    // the pump's settings, which the main thread may be changing.
    if (!IsMainThread())
        return false;
    TIdAntiFreezeBase* current = gCurrent.load();
    return current != nullptr && current->Active;
}

void TIdAntiFreezeBase::PumpIfDue(bool idle, bool force)
{
    if (!ShouldPump())
        return;
    TIdAntiFreezeBase* current = gCurrent.load();
    if (idle || !current->OnlyWhenIdle || force)
        current->PumpMessages();
}
