#pragma once
// The transport under a TIdTCPConnection. The connection only ever waits,
// receives and sends through these calls, so everything above the socket can
// be tested with an in-memory handler (tests/support/RecordingIOHandler.h).

#include <cstdint>
#include <string>

#include "smtp/IdComponent.h"

class TIdIOHandler : public TIdComponent {
public:
    TIdIOHandler() = default;
    // A derived handler that holds a resource calls Deactivate() in its own
    // destructor (a virtual call here would not reach it).
    ~TIdIOHandler() override;

    // active := false.
    virtual void Deactivate();
    // Opens the transport; nothing in this base.
    virtual void Dial(const std::string& host, int32_t port, const std::string& boundIP,
                      int32_t boundPort, int32_t boundPortMin, int32_t boundPortMax,
                      int32_t timeout);
    virtual bool IsActive();
    // active := true.
    virtual void Activate();
    // True when at least one byte (or the peer's close) can be received
    // within ms milliseconds; -2 waits without limit.
    virtual bool WaitReadable(int32_t ms) = 0;
    // One receive: bytes received, 0 when the peer closed, -1 on a failure
    // (then LastError() tells which).
    virtual int32_t ReceiveInto(void* buffer, int32_t length) = 0;
    // One send: bytes accepted (possibly fewer), 0 when the peer closed, -1
    // on a failure (then LastError() tells which).
    virtual int32_t SendFrom(const void* buffer, int32_t length) = 0;
    // The longest one send may wait for the peer to take bytes (ms, 0: no
    // limit); a send that runs out fails with the time-out error (10060).
    // Nothing in this base: an in-memory transport never waits.
    virtual void SetSendTimeout(int32_t ms) { (void)ms; }
    // The socket error number of the last failed call (classic numbering,
    // see TIdStack). The base reads the thread's errno.
    virtual int32_t LastError();

protected:
    bool FActive = false;
};
