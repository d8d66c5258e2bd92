#pragma once
// The transport handler over one TCP socket, and the worker thread that
// performs a connect with a time limit while the caller keeps pumping.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "coders/IdException.h"
#include "smtp/IdIOHandler.h"
#include "smtp/IdSocketHandle.h"

LW_DECLARE_EXCEPTION(EIdClosedSocket, EIdException, "Disconnected.")
// A threaded connect that failed; the message is the worker's (for a refused
// connect "Socket Error # 10061\r\nConnection refused."), SocketErrorCode its
// socket error number when it had one, else 0.
class EIdConnectException : public EIdException {
public:
    explicit EIdConnectException(const std::string& message, int32_t code = 0)
        : EIdException(message), SocketErrorCode(code) {}
    int32_t SocketErrorCode;
};
LW_DECLARE_EXCEPTION(EIdConnectTimeout, EIdException, "Connect timed out.")

// Runs one blocking connect of a socket handle on its own thread. The caller
// polls Finished() (or waits with WaitFinished) and reads FailureText only
// after it has seen Finished(); the destructor joins the thread.
class TIdConnectThread {
public:
    explicit TIdConnectThread(TIdSocketHandle& binding);
    ~TIdConnectThread();
    TIdConnectThread(const TIdConnectThread&) = delete;
    TIdConnectThread& operator=(const TIdConnectThread&) = delete;

    void Start();
    bool Finished();
    // Waits up to ms for the end; true when it has ended.
    bool WaitFinished(int32_t ms);
    void Join();

    std::string FailureText;
    int32_t FailureCode = 0;

private:
    void Run();

    TIdSocketHandle& FBinding;
    std::thread FThread;
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
};

class TIdIOHandlerSocket : public TIdIOHandler {
public:
    TIdIOHandlerSocket() = default;
    ~TIdIOHandlerSocket() override;

    bool UseNagle = true;  // false switches TCP_NODELAY on at Dial

    // Created by the first Activate().
    TIdSocketHandle* Binding() const { return FBinding.get(); }

    void Deactivate() override;
    void Dial(const std::string& host, int32_t port, const std::string& boundIP,
              int32_t boundPort, int32_t boundPortMin, int32_t boundPortMax,
              int32_t timeout) override;
    bool IsActive() override;
    void Activate() override;
    bool WaitReadable(int32_t ms) override;
    int32_t ReceiveInto(void* buffer, int32_t length) override;
    int32_t SendFrom(const void* buffer, int32_t length) override;
    void SetSendTimeout(int32_t ms) override;
    int32_t LastError() override;

    // The connect on a worker thread, bounded to t ms (-2: no limit), while
    // this thread sleeps in slices of at most 125 ms and pumps.
    void ConnectWithDeadline(int32_t t);

private:
    std::unique_ptr<TIdSocketHandle> FBinding;
};
