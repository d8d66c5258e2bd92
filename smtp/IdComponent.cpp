/*
 * Keeps the shared socket stack alive by counting components under a lock, builds status texts for
 * OnStatus, and tracks nested progress spans per direction. The first constructor makes the stack
 * and the destructor that brings the count to zero destroys it. SocketStack reads an atomic copy
 * of the pointer without the lock.
 */
#include "smtp/IdComponent.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "smtp/IdStack.h"

namespace {

// A function-local static exists before its first use, even from constructors of static objects.
std::mutex& StackLock()
{
    static std::mutex lock;
    return lock;
}

int gComponentCount = 0;
std::unique_ptr<TIdStack> gStack;
// Read without the lock by code that runs while a component exists.
std::atomic<TIdStack*> gStackPointer{nullptr};

} // namespace

TIdStack* SocketStack()
{
    return gStackPointer.load();
}

TIdComponent::TIdComponent()
{
    std::lock_guard<std::mutex> guard(StackLock());
    if (++gComponentCount == 1) {
        gStack = std::make_unique<TIdStack>();
        // The atomic pointer is published only after the stack is built.
        gStackPointer = gStack.get();
    }
}

TIdComponent::~TIdComponent()
{
    std::lock_guard<std::mutex> guard(StackLock());
    if (--gComponentCount == 0) {
        // Cleared before the stack is destroyed.
        gStackPointer = nullptr;
        gStack.reset();
    }
}

std::string TIdComponent::StatusText(TIdStatus kind, const std::string& argument)
{
    switch (kind) {
    case hsResolving:
        return "Resolving hostname " + argument + ".";
    case hsConnecting:
        return "Connecting to " + argument + ".";
    case hsConnected:
        return "Connected.";
    case hsDisconnecting:
        return "Disconnecting.";
    case hsDisconnected:
        return "Disconnected.";
    default:
        // hsStatusText and the kinds after it pass the argument through unchanged.
        return argument;
    }
}

void TIdComponent::ReportStatus(TIdStatus kind, const std::vector<std::string>& args)
{
    if (!OnStatus)
        return;
    // Only the first argument is used; any others are ignored.
    OnStatus(*this, kind, StatusText(kind, args.empty() ? std::string() : args.front()));
}

void TIdComponent::StartWork(TWorkMode mode, int32_t maximum)
{
    TIdWorkInfo& info = WorkInfos[mode];
    // A nested start keeps the outer maximum and count: Start(wmRead,100) then Start(wmRead,50)
    // gives Level 2, Maximum 100, and one OnWorkBegin.
    if (++info.Level == 1) {
        info.Maximum = maximum;
        info.Count = 0;
        if (OnWorkBegin)
            OnWorkBegin(*this, mode, maximum);
    }
}

void TIdComponent::AdvanceWork(TWorkMode mode, int32_t count)
{
    TIdWorkInfo& info = WorkInfos[mode];
    // Progress reported outside any span is dropped.
    if (info.Level < 1)
        return;
    info.Count += count;
    if (OnWork)
        OnWork(*this, mode, info.Count);
}

void TIdComponent::FinishWork(TWorkMode mode)
{
    TIdWorkInfo& info = WorkInfos[mode];
    // Count is not cleared here; the next outermost StartWork resets it.
    if (info.Level == 1 && OnWorkEnd)
        OnWorkEnd(*this, mode);
    --info.Level;
}

std::string TIdComponent::MachineHostName()
{
    return TIdStack::HostName();
}
