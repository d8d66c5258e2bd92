// Reply reader: ReadReply over whatever bytes a server might send, cut into
// receive calls of any size, with the line limit splitting long lines or
// raising. The replies read must be exactly those that a plain reading of the
// byte stream gives (RFC 5321, section 4.2: lines ended by LF, a CR before it
// dropped, blank lines skipped, "xyz-" continuing a reply until "xyz "), and
// the reading must end with the peer's close or, with maException, with the
// over-long line; never with anything else, never in a loop.
//
// Input: [options] [receive size] then the bytes the server sends; after
// them the server closes the connection.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "smtp/IdTCPConnection.h"

namespace {

// Hands the connection the server's bytes, at most `chunk` per receive, then
// the close.
class FeedingIOHandler : public TIdIOHandler {
public:
    FeedingIOHandler(std::string bytes, int32_t chunk) : bytes(std::move(bytes)), chunk(chunk) {}
    ~FeedingIOHandler() override { Deactivate(); }

    bool WaitReadable(int32_t) override { return true; }  // data or the close is always ready
    int32_t ReceiveInto(void* buffer, int32_t length) override
    {
        LW_FUZZ_CHECK(!closed);  // nobody reads on after the close
        const std::size_t left = bytes.size() - at;
        if (left == 0) {
            closed = true;
            return 0;
        }
        std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(std::min(length, chunk)));
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        return static_cast<int32_t>(n);
    }
    int32_t SendFrom(const void*, int32_t length) override { return length; }
    int32_t LastError() override { return 0; }

private:
    std::string bytes;
    int32_t chunk;
    std::size_t at = 0;
    bool closed = false;
};

struct Reply {
    std::string code;
    std::vector<std::string> text;
};

// What ends the reading of a stream: the close, or an over-long line.
enum class End { Closed, TooLong };

std::string Trim(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The plain reading: the lines (pieces of at most `limit` bytes where a line
// with its CR is longer), the blank ones skipped, then grouped into replies.
std::vector<Reply> Model(const std::string& bytes, int32_t limit, bool split, End& end)
{
    std::vector<std::string> lines;
    end = End::Closed;
    std::size_t at = 0;
    bool stop = false;
    while (!stop) {
        const std::size_t lf = bytes.find('\n', at);
        std::size_t length = (lf == std::string::npos ? bytes.size() : lf) - at;
        while (limit > 0 && length > static_cast<std::size_t>(limit)) {
            if (!split) {
                end = End::TooLong;
                stop = true;
                break;
            }
            lines.push_back(bytes.substr(at, static_cast<std::size_t>(limit)));
            at += static_cast<std::size_t>(limit);
            length -= static_cast<std::size_t>(limit);
        }
        if (stop || lf == std::string::npos)
            break;
        std::string line = bytes.substr(at, length);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        at = lf + 1;
    }

    std::vector<Reply> replies;
    std::size_t i = 0;
    auto next = [&](std::string& line) {
        while (i < lines.size()) {
            line = Trim(lines[i++]);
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
        replies.push_back(reply);
    }
    return replies;
}

bool AllDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t options = in.Byte();
    const int32_t chunk = 1 + in.Byte() % 64;
    const std::string bytes = in.Rest();

    const bool split = options & 1;
    // No limit, the program's limit, or a small one that real lines cross.
    int32_t limit = 16384;
    if (options & 2)
        limit = 0;
    else if (options & 4)
        limit = 1 + (options >> 3);

    End expectedEnd;
    const std::vector<Reply> expected = Model(bytes, limit, split, expectedEnd);

    FeedingIOHandler handler(bytes, chunk);  // outlives the connection, which drops it
    TIdTCPConnection connection;
    connection.SetIOHandler(&handler);
    handler.Activate();
    connection.MaxLineAction = split ? maSplit : maException;
    connection.MaxLineLength = limit;
    connection.RecvBufferSize = chunk + (options & 0x80 ? 7 : 0);

    std::size_t count = 0;
    End end;
    for (;;) {
        try {
            connection.ReadReply();
        } catch (const EIdConnClosedGracefully&) {
            end = End::Closed;
            break;
        } catch (const EIdReadLnMaxLineLengthExceeded&) {
            end = End::TooLong;
            break;
        }
        LW_FUZZ_CHECK(count < expected.size());
        const Reply& want = expected[count++];
        LW_FUZZ_CHECK(connection.LastReply.TextCode() == want.code);
        LW_FUZZ_CHECK(connection.LastReply.Text == want.text);
        if (AllDigits(want.code) && want.code.size() <= 9)
            LW_FUZZ_CHECK(connection.LastReply.NumericCode() == std::stoi(want.code));
    }
    LW_FUZZ_CHECK(count == expected.size());
    LW_FUZZ_CHECK(end == expectedEnd);
    return 0;
}
