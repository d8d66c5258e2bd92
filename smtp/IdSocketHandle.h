#pragma once
// One operating-system stream socket (IPv4) with its local and peer address.

#include <atomic>
#include <cstdint>
#include <string>

#include "coders/IdException.h"

LW_DECLARE_EXCEPTION(EIdCouldNotBindSocket, EIdException,
                     "Could not bind socket. Address and port are already in use.")
// Texts: "Invalid Port Range (%d - %d)", "Can not bind in port range (%d - %d)".
LW_DECLARE_EXCEPTION(EIdInvalidPortRange, EIdException, "Invalid Port Range")
LW_DECLARE_EXCEPTION(EIdCanNotBindPortInRange, EIdException, "Can not bind in port range")

class TIdSocketHandle {
public:
    TIdSocketHandle() = default;
    ~TIdSocketHandle();
    TIdSocketHandle(const TIdSocketHandle&) = delete;
    TIdSocketHandle& operator=(const TIdSocketHandle&) = delete;

    std::string IP;          // local address ("" = any before binding)
    int32_t Port = 0;        // local port
    std::string PeerIP;      // dotted
    int32_t PeerPort = 0;
    int32_t ClientPortMin = 0;
    int32_t ClientPortMax = 0;

    bool HandleAllocated() const { return FAllocated.load(); }
    int Handle() const { return FHandle.load(); }

    // A new stream socket (any socket still held is closed first).
    void AllocateSocket();
    // Closes the socket and clears addresses and ports.
    void Reset();
    // Binds to IP/Port, or to a free port of ClientPortMin..ClientPortMax.
    void Bind();
    void SetNoDelay(bool on);
    void SetPeer(const std::string& ip, int32_t port);
    // One blocking connect to the peer: 0, or the socket error number.
    int32_t Connect();
    // Refreshes IP/Port and PeerIP/PeerPort from the socket.
    void UpdateBindingLocal();
    void UpdateBindingPeer();
    // Makes a connect blocked in another thread return; the socket stays
    // allocated until CloseSocket().
    void AbortConnect();
    // Clears the allocated flag, shuts the sending side down and closes.
    void CloseSocket();

    // Wait for input (see the handler); raises EIdConnClosedGracefully when
    // no socket is allocated.
    bool WaitReadable(int32_t ms);
    // Whether input (or the peer's close, or an error) comes within a brief
    // busy look, without sleeping.
    bool LookBriefly();
    // One recv / send; -1 on failure with LastError set. Sending never raises
    // SIGPIPE.
    int32_t Recv(void* buffer, int32_t length);
    int32_t Send(const void* buffer, int32_t length);
    // The mapped error of the last failed call on this handle.
    int32_t LastError = 0;

private:
    bool Select(int32_t ms);
    bool TryBind(int32_t port);

    std::atomic<int> FHandle{-1};
    std::atomic<bool> FAllocated{false};
};
