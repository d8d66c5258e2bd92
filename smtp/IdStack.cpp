/*
 * Translates operating-system socket errors into classic socket error numbers with texts, and
 * turns host names into dotted IPv4 text. MapErrno and LastError produce the numbers.
 * ErrorDescription, MakeSocketError and RaiseSocketError turn a number into the thrown
 * EIdSocketError. ResolveHost answers LOCALHOST and dotted addresses itself, then calls either the
 * resolver set by SetResolver or getaddrinfo. That resolver is one process-wide function guarded
 * by one mutex.
 */
#include "smtp/IdStack.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "coders/IdGlobal.h"

namespace {

// Guards every read and write of gResolver, so SetResolver can run while other threads resolve.
std::mutex gResolverLock;
// Empty until SetResolver installs a function; while empty, ResolveHost falls back to
// SystemResolve.
TIdResolver gResolver;

// Asks only for IPv4 stream addresses and keeps the first result as dotted text; failures come
// back as 11002, 11003, 11004 or else 11001.
int32_t SystemResolve(const std::string& name, std::string& address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    // A zero rc with no result lands in the default case and reports 11001, host not found.
    if (rc != 0 || found == nullptr) {
        switch (rc) {
        case EAI_AGAIN:
            return Id_WSATRY_AGAIN;
        case EAI_FAIL:
            return Id_WSANO_RECOVERY;
#ifdef EAI_NODATA
        case EAI_NODATA:
            return Id_WSANO_DATA;
#endif
        default:
            return Id_WSAHOST_NOT_FOUND;
        }
    }
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    // Freed only after inet_ntop has copied the address into the local buffer.
    freeaddrinfo(found);
    address = text;
    return 0;
}

} // namespace

void SetResolver(TIdResolver resolver)
{
    std::lock_guard<std::mutex> guard(gResolverLock);
    gResolver = std::move(resolver);
}

// Several errno values share one number (EACCES and EPERM give 10013, ESHUTDOWN and EPIPE give
// 10058); unknown values pass through unchanged.
int32_t TIdStack::MapErrno(int err)
{
    switch (err) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EPERM: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    case EAGAIN: return 10035;
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK: return 10035;
#endif
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case EPIPE: return 10058;
    case ETOOMANYREFS: return 10059;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case ELOOP: return 10062;
    case ENAMETOOLONG: return 10063;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    case ENOTEMPTY: return 10066;
    default: return err;
    }
}

int32_t TIdStack::LastError()
{
    return MapErrno(errno);
}

// Of the resolver numbers only 11001 has a text here; 11002 to 11004 give an empty description.
std::string TIdStack::ErrorDescription(int32_t code)
{
    switch (code) {
    case 10004: return "Interrupted system call.";
    case 10009: return "Bad file number.";
    case 10013: return "Access denied.";
    case 10014: return "Bad address.";
    case 10022: return "Invalid argument.";
    case 10024: return "Too many open files.";
    case 10035: return "Operation would block. ";
    case 10036: return "Operation now in progress.";
    case 10037: return "Operation already in progress.";
    case 10038: return "Socket operation on non-socket.";
    case 10039: return "Destination address required.";
    case 10040: return "Message too long.";
    case 10041: return "Protocol wrong type for socket.";
    case 10042: return "Bad protocol option.";
    case 10043: return "Protocol not supported.";
    case 10044: return "Socket type not supported.";
    case 10045: return "Operation not supported on socket.";
    case 10046: return "Protocol family not supported.";
    case 10047: return "Address family not supported by protocol family.";
    case 10048: return "Address already in use.";
    case 10049: return "Cannot assign requested address.";
    case 10050: return "Network is down.";
    case 10051: return "Network is unreachable.";
    case 10052: return "Net dropped connection or reset.";
    case 10053: return "Software caused connection abort.";
    case 10054: return "Connection reset by peer.";
    case 10055: return "No buffer space available.";
    case 10056: return "Socket is already connected.";
    case 10057: return "Socket is not connected.";
    case 10058: return "Cannot send or receive after socket is closed.";
    case 10059: return "Too many references, cannot splice.";
    case 10060: return "Connection timed out.";
    case 10061: return "Connection refused.";
    case 10062: return "Too many levels of symbolic links.";
    case 10063: return "File name too long.";
    case 10064: return "Host is down.";
    case 10065: return "No route to host.";
    case 10066: return "Directory not empty";
    case 11001: return "Host not found.";
    default: return std::string();
    }
}

// For example, 10061 gives "Socket Error # 10061\r\nConnection refused."; an unknown number leaves
// the text ending at the CRLF.
EIdSocketError TIdStack::MakeSocketError(int32_t code)
{
    return EIdSocketError(code, "Socket Error # " + std::to_string(code) + "\r\n" +
                                    ErrorDescription(code));
}

void TIdStack::RaiseSocketError(int32_t code)
{
    throw MakeSocketError(code);
}

bool TIdStack::IsIP(const std::string& text)
{
    int parts = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t digits = 0;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        ++parts;
        // After the fourth number nothing may follow.
        if (parts == 4)
            return i == text.size();
        if (i >= text.size() || text[i] != '.')
            return false;
        ++i;
    }
}

namespace {

bool IsLocalhost(const std::string& host)
{
    return SameTextAscii(host, "LOCALHOST");
}

} // namespace

// Repeats the two checks ResolveHost makes before asking a resolver.
bool TIdStack::NeedsLookup(const std::string& host)
{
    return !IsLocalhost(host) && !IsIP(host);
}

std::string TIdStack::ResolveHost(const std::string& host)
{
    if (IsLocalhost(host))
        return "127.0.0.1";
    if (IsIP(host))
        return host;
    // Copied under the lock so the look-up itself runs unlocked; a SetResolver during the call
    // does not affect it.
    TIdResolver resolver;
    {
        std::lock_guard<std::mutex> guard(gResolverLock);
        resolver = gResolver;
    }
    std::string address;
    const int32_t rc = resolver ? resolver(host, address) : SystemResolve(host, address);
    if (rc != 0)
        RaiseSocketError(rc);
    return address;
}

// The buffer is one byte longer than the length passed, so its last byte stays zero even when
// gethostname truncates without a terminator.
std::string TIdStack::HostName()
{
    char name[251] = {};
    if (gethostname(name, 250) != 0)
        RaiseSocketError(LastError());
    name[250] = '\0';
    return std::string(name, strnlen(name, 250));
}
