/*
 * Draws multipart boundaries from the kernel's getrandom, or from a test source when one is set.
 * FreshBoundary keeps drawing until the caller's predicate says the text does not hold the
 * boundary.
 */
#include "message/MimeBoundary.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace {

TBoundarySource& Source()
{
    // A function-local static, built on first use and empty until SetBoundarySource fills it.
    static TBoundarySource source;
    return source;
}

void RandomBytes(unsigned char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // getrandom may fill fewer bytes than asked, so the loop continues from where it stopped;
        // EINTR retries, and any other error throws.
        const ssize_t n = ::getrandom(buffer + done, size - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("No random source for the message boundary");
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string RandomBoundary()
{
    if (Source()) return Source()();
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    constexpr std::size_t length = 23;
    // 252 is the largest multiple of 36 below 256: bytes above it are
    // drawn again so that every character is equally likely.
    std::string out = "=_NextPart_";
    unsigned char bytes[64];
    // 11 is the length of "=_NextPart_", so the loop stops at 34 characters.
    while (out.size() < 11 + length) {
        RandomBytes(bytes, sizeof bytes);
        for (unsigned char b : bytes)
            if (b < 252 && out.size() < 11 + length) out += alphabet[b % 36];
    }
    return out;
}

std::string FreshBoundary(const std::function<bool(const std::string&)>& appears)
{
    // No limit on attempts: it returns only once a boundary is not found.
    for (;;) {
        std::string boundary = RandomBoundary();
        if (!appears(boundary)) return boundary;
    }
}

void SetBoundarySource(TBoundarySource source)
{
    Source() = std::move(source);
}
