#include "smtp/IdIOHandlerSocket.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>

#include "smtp/IdAntiFreeze.h"
#include "smtp/IdStack.h"
#include "smtp/IdTCPConnection.h"

TIdConnectThread::TIdConnectThread(TIdSocketHandle& binding) : FBinding(binding) {}

TIdConnectThread::~TIdConnectThread()
{
    Join();
}

void TIdConnectThread::Start()
{
    FThread = std::thread([this] { Run(); });
}

void TIdConnectThread::Run()
{
    try {
        const int32_t error = FBinding.Connect();
        // A socket closed under the connect by the waiting thread ends it
        // with one of these; the waiting thread reports that itself.
        if (error != 0 && error != Id_WSAEBADF && error != Id_WSAENOTSOCK) {
            FailureCode = error;
            throw TIdStack::MakeSocketError(error);
        }
    } catch (const std::exception& e) {
        FailureText = e.what();
    } catch (...) {
        FailureText = "Connect failed.";
    }
    {
        std::lock_guard<std::mutex> guard(FMutex);
        FFinished = true;
    }
    FDone.notify_all();
}

bool TIdConnectThread::Finished()
{
    std::lock_guard<std::mutex> guard(FMutex);
    return FFinished;
}

bool TIdConnectThread::WaitFinished(int32_t ms)
{
    std::unique_lock<std::mutex> lock(FMutex);
    return FDone.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [this] { return FFinished; });
}

void TIdConnectThread::Join()
{
    if (FThread.joinable())
        FThread.join();
}

TIdIOHandlerSocket::~TIdIOHandlerSocket()
{
    TIdIOHandlerSocket::Deactivate();
}

void TIdIOHandlerSocket::Activate()
{
    FActive = true;
    if (FBinding)
        FBinding->Reset();
    else
        FBinding = std::make_unique<TIdSocketHandle>();
}

void TIdIOHandlerSocket::Deactivate()
{
    FActive = false;
    if (FBinding)
        FBinding->CloseSocket();
}

bool TIdIOHandlerSocket::IsActive()
{
    return FBinding && FBinding->HandleAllocated();
}

bool TIdIOHandlerSocket::WaitReadable(int32_t ms)
{
    if (!FBinding)
        throw EIdConnClosedGracefully();
    return FBinding->WaitReadable(ms);
}

int32_t TIdIOHandlerSocket::ReceiveInto(void* buffer, int32_t length)
{
    if (!IsActive())
        throw EIdClosedSocket();
    return FBinding->Recv(buffer, length);
}

int32_t TIdIOHandlerSocket::SendFrom(const void* buffer, int32_t length)
{
    if (!IsActive())
        throw EIdClosedSocket();
    const int32_t n = FBinding->Send(buffer, length);
    // SO_SNDTIMEO ran out: the peer took nothing for that long.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        FBinding->LastError = Id_WSAETIMEDOUT;
    return n;
}

void TIdIOHandlerSocket::SetSendTimeout(int32_t ms)
{
    if (!IsActive())
        return;
    timeval limit{};
    limit.tv_sec = std::max(ms, 0) / 1000;
    limit.tv_usec = (std::max(ms, 0) % 1000) * 1000;
    ::setsockopt(FBinding->Handle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

int32_t TIdIOHandlerSocket::LastError()
{
    return FBinding ? FBinding->LastError : TIdIOHandler::LastError();
}

void TIdIOHandlerSocket::Dial(const std::string& host, int32_t port, const std::string& boundIP,
                              int32_t boundPort, int32_t boundPortMin, int32_t boundPortMax,
                              int32_t timeout)
{
    if (!FBinding)
        FBinding = std::make_unique<TIdSocketHandle>();
    FBinding->AllocateSocket();
    FBinding->IP = boundIP;
    FBinding->Port = boundPort;
    FBinding->ClientPortMin = boundPortMin;
    FBinding->ClientPortMax = boundPortMax;
    FBinding->Bind();

    // Only a name that goes to the resolver is reported as being resolved.
    if (TIdStack::NeedsLookup(host))
        ReportStatus(hsResolving, {host});
    FBinding->SetPeer(TIdStack::ResolveHost(host), port);
    if (!UseNagle)
        FBinding->SetNoDelay(true);
    ReportStatus(hsConnecting, {FBinding->PeerIP});

    if (timeout == -1 || timeout == 0) {
        if (TIdAntiFreezeBase::ShouldPump()) {
            ConnectWithDeadline(120000);
        } else {
            const int32_t error = FBinding->Connect();
            if (error != 0)
                TIdStack::RaiseSocketError(error);
        }
    } else {
        ConnectWithDeadline(timeout);
    }
}

void TIdIOHandlerSocket::ConnectWithDeadline(int32_t t)
{
    TIdConnectThread thread(*FBinding);
    thread.Start();
    // Ends a connect that is still running: the socket is shut down under
    // it (closing alone would not wake it on Linux), the worker is waited
    // for, and the socket closed.
    auto stopWorker = [&] {
        do {
            FBinding->AbortConnect();
        } while (!thread.WaitFinished(20) && FBinding->HandleAllocated());
        thread.Join();
        Deactivate();
    };

    int32_t slice = 125;
    if (TIdAntiFreezeBase::ShouldPump())
        slice = std::clamp(CurrentAntiFreeze()->IdleTimeOut, 1, 125);
    const bool unlimited = (t == -2);
    if (unlimited)
        t = slice + 1;
    try {
        while (t > slice) {
            // Wakes as soon as the connect ends instead of sleeping the slice out.
            if (thread.WaitFinished(slice)) {
                t = 0;
                break;
            }
            t = unlimited ? slice + 1 : t - slice;
            TIdAntiFreezeBase::PumpIfDue(true, false);
            if (thread.Finished()) {
                t = 0;
                break;
            }
        }
    } catch (...) {
        // The pump may raise (the window gives up the run); the worker must
        // not be left connecting.
        stopWorker();
        throw;
    }
    if (t > 0)
        thread.WaitFinished(t);

    if (thread.Finished()) {
        thread.Join();
        // Closed by a window handler while the pump ran: the connect was
        // cut short on purpose.
        if (!FBinding->HandleAllocated())
            throw EIdClosedSocket();
        if (!thread.FailureText.empty())
            throw EIdConnectException(thread.FailureText, thread.FailureCode);
        return;
    }

    // Out of time.
    stopWorker();
    throw EIdConnectTimeout();
}
