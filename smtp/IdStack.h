#pragma once
// The front of the operating system's sockets and name resolver. Error numbers
// follow the classic socket numbering (10061 "Connection refused.", 11001
// "Host not found.", ...) so that the texts the program shows are the same
// on every platform; Linux errno values are mapped to them here.

#include <cstdint>
#include <functional>
#include <string>

#include "coders/IdException.h"

// "Socket Error # %d\r\n%s" with the number and its description.
class EIdSocketError : public EIdException {
public:
    EIdSocketError(int32_t code, const std::string& message)
        : EIdException(message), SocketErrorCode(code) {}
    int32_t SocketErrorCode;
};

LW_DECLARE_EXCEPTION(EIdStackInitializationFailed, EIdException, "Winsock Initialization Error.")
LW_DECLARE_EXCEPTION(EIdInvalidSocket, EIdException, "Cannot allocate socket.")
// Text: "%s is not a valid IP address."
LW_DECLARE_EXCEPTION(EIdInvalidIPAddress, EIdException, "Invalid IP address.")

// Numbers used below (classic socket numbering).
enum : int32_t {
    Id_WSAEINTR = 10004,
    Id_WSAEBADF = 10009,
    Id_WSAENOTSOCK = 10038,
    Id_WSAEADDRINUSE = 10048,
    Id_WSAECONNABORTED = 10053,
    Id_WSAECONNRESET = 10054,
    Id_WSAESHUTDOWN = 10058,
    Id_WSAETIMEDOUT = 10060,
    Id_WSAECONNREFUSED = 10061,
    Id_WSAEHOSTUNREACH = 10065,
    Id_WSAHOST_NOT_FOUND = 11001,
    Id_WSATRY_AGAIN = 11002,
    Id_WSANO_RECOVERY = 11003,
    Id_WSANO_DATA = 11004
};

// The resolver: fills address (dotted IPv4) and returns 0, or returns an
// error number (11001 when the name is unknown).
using TIdResolver = std::function<int32_t(const std::string& name, std::string& address)>;

// Replaces the resolver behind every name look-up (tests answer for names
// that must never leave the machine); an empty function restores the
// system's resolver.
void SetResolver(TIdResolver resolver);

class TIdStack {
public:
    TIdStack() = default;
    TIdStack(const TIdStack&) = delete;
    TIdStack& operator=(const TIdStack&) = delete;

    // The socket error number for an errno value (unknown values pass through
    // unchanged, with an empty description).
    static int32_t MapErrno(int err);
    // The last socket error of this thread, mapped.
    static int32_t LastError();
    // The description of an error number, empty when the number is unknown.
    static std::string ErrorDescription(int32_t code);
    // "Socket Error # %d\r\n%s".
    static EIdSocketError MakeSocketError(int32_t code);
    [[noreturn]] static void RaiseSocketError(int32_t code);

    // True for a dotted IPv4 address of four decimal numbers 0-255.
    static bool IsIP(const std::string& text);
    // True when ResolveHost would ask the resolver: neither a dotted address
    // nor "LOCALHOST" in any letter case.
    static bool NeedsLookup(const std::string& host);
    // "LOCALHOST" in any letter case gives "127.0.0.1" without a look-up,
    // a dotted address comes back unchanged, any other name goes to the
    // resolver (first IPv4 address). An unknown name raises EIdSocketError.
    static std::string ResolveHost(const std::string& host);
    // This machine's name (gethostname), cut at the first zero byte.
    static std::string HostName();
};
