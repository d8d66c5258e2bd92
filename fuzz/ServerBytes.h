#pragma once
// What the fuzz targets that play a server share: a transport that hands the
// client the server's bytes in receives of a given size and keeps what the
// client writes, and the plain reading of a byte stream into replies that
// the client's own reading must agree with.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "smtp/IdIOHandler.h"
#include "smtp/IdStack.h"

// Hands the connection the server's bytes, at most `chunk` per receive, then
// how the server's side ends: its close, a reset, or silence (the wait for
// input runs out).
class FeedingIOHandler : public TIdIOHandler {
public:
    enum class End { Close, Reset, Silence };

    FeedingIOHandler(std::string bytes, int32_t chunk, End end = End::Close)
        : bytes(std::move(bytes)), chunk(chunk), end(end) {}
    ~FeedingIOHandler() override { Deactivate(); }

    std::string Sent;  // every byte the client wrote

    // Bytes handed out so far, and those still to come.
    std::size_t Delivered() const { return at; }
    std::size_t Left() const { return bytes.size() - at; }
    // The server goes on with other bytes (as after a handshake), ending the
    // same way.
    void Follow(std::string next)
    {
        bytes = std::move(next);
        at = 0;
    }

    bool WaitReadable(int32_t) override { return Left() > 0 || end != End::Silence; }
    int32_t ReceiveInto(void* buffer, int32_t length) override
    {
        LW_FUZZ_CHECK(IsActive());
        LW_FUZZ_CHECK(!closed);  // nobody reads on after the close
        if (Left() == 0) {
            if (end == End::Reset) {
                error = Id_WSAECONNRESET;
                return -1;
            }
            closed = true;
            return 0;
        }
        std::size_t n = std::min<std::size_t>(Left(), static_cast<std::size_t>(std::min(length, chunk)));
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return static_cast<int32_t>(n);
    }
    int32_t SendFrom(const void* buffer, int32_t length) override
    {
        LW_FUZZ_CHECK(IsActive());  // nothing goes out on a dropped connection
        Sent.append(static_cast<const char*>(buffer), static_cast<std::size_t>(length));
        return length;
    }
    int32_t LastError() override { return error; }

private:
    std::string bytes;
    int32_t chunk;
    End end;
    std::size_t at = 0;
    bool closed = false;
    int32_t error = 0;
};

namespace server_bytes {

struct Reply {
    std::string code;
    std::vector<std::string> text;
    std::size_t end = 0;  // offset just past its last line
};

// What ends the reading of a stream: the close, or an over-long line.
enum class End { Closed, TooLong };

inline std::string Trim(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

inline bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

inline bool AllDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The number a reply code reads as: digits, after at most one "+"; 0 for
// anything else.
inline int32_t CodeNumber(const std::string& code)
{
    const std::string digits = code.size() > 1 && code[0] == '+' ? code.substr(1) : code;
    return AllDigits(digits) && digits.size() <= 9 ? std::stoi(digits) : 0;
}

// The plain reading: the lines, the blank ones skipped, grouped into
// replies; a line longer than `limit` bytes with its CR (0: no limit) ends
// the reading, and a reply it would belong to is not read.
inline std::vector<Reply> Model(const std::string& bytes, int32_t limit, End& end)
{
    struct Line {
        std::string text;
        std::size_t end;
    };
    std::vector<Line> lines;
    end = End::Closed;
    std::size_t at = 0;
    while (true) {
        const std::size_t lf = bytes.find('\n', at);
        const std::size_t length = (lf == std::string::npos ? bytes.size() : lf) - at;
        if (limit > 0 && length > static_cast<std::size_t>(limit)) {
            end = End::TooLong;
            break;
        }
        if (lf == std::string::npos)
            break;
        std::string line = bytes.substr(at, length);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back({line, lf + 1});
        at = lf + 1;
    }

    std::vector<Reply> replies;
    std::size_t i = 0;
    std::size_t lineEnd = 0;
    auto next = [&](std::string& line) {
        while (i < lines.size()) {
            lineEnd = lines[i].end;
            line = Trim(lines[i++].text);
            if (!line.empty())
                return true;
        }
        return false;
    };
    std::string line;
    while (next(line)) {
        std::vector<std::string> group{line};
        bool complete = true;
        if (line.size() > 3 && line[3] == '-') {
            const std::string stop3 = line.substr(0, 3) + " ";
            for (;;) {
                if (!next(line)) {
                    complete = false;
                    break;
                }
                group.push_back(line);
                if (line.size() < 4 || SameText(line.substr(0, 4), stop3))
                    break;
            }
        }
        if (!complete)
            break;
        Reply reply;
        reply.code = Trim(group[0].substr(0, 4));
        if (reply.code.size() == 4 && reply.code[3] == '-')
            reply.code.resize(3);
        for (const std::string& l : group)
            reply.text.push_back(l.size() > 4 ? l.substr(4) : std::string());
        reply.end = lineEnd;
        replies.push_back(reply);
    }
    return replies;
}

}  // namespace server_bytes
