#pragma once
// A command connection that opens itself: server address, local binding and
// the open operation with its connect time limit.

#include <cstdint>
#include <functional>
#include <string>

#include "coders/IdException.h"
#include "smtp/IdTCPConnection.h"

LW_DECLARE_EXCEPTION(EIdAlreadyConnected, EIdException, "Already connected.")

class TIdTCPClient : public TIdTCPConnection {
public:
    TIdTCPClient() = default;

    std::string BoundIP;       // local address to bind; empty: any
    int32_t BoundPort = 0;     // local port; 0: the system chooses
    int32_t BoundPortMax = 0;  // local port range (unused here)
    int32_t BoundPortMin = 0;
    std::string Host;          // server name or dotted IPv4 address
    std::function<void(TIdTCPClient& sender)> OnConnected;
    std::string Password;
    int32_t Port = 0;
    std::string Username;

    virtual void FireConnected();
    // Opens the TCP connection. Without a handler it creates (and owns) a
    // TIdIOHandlerSocket; an active handler raises EIdAlreadyConnected.
    // timeout in ms: -1 or 0 the default (120000 ms on a pumping main thread,
    // else the system's own limit), -2 no limit, otherwise that limit
    // (EIdConnectTimeout). Any failure after the handler exists drops the
    // socket before it propagates.
    virtual void OpenLink(int32_t timeout = -1);
};
