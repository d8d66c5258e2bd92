// Reply reader: ReadReply over whatever bytes a server might send, cut into
// receive calls of any size, with a line limit and either setting of
// MaxLineAction (a reply line is never split, whatever it says). The replies
// read must be exactly those that a plain reading of the byte stream gives
// (RFC 5321, section 4.2: lines ended by LF, a CR before it dropped, blank
// lines skipped, "xyz-" continuing a reply until "xyz "), and the reading
// must end with the peer's close or with the first over-long line, which
// drops the connection; never with anything else, never in a loop.
//
// Input: [options] [receive size] then the bytes the server sends; after
// them the server closes the connection.

#include <cstdint>
#include <string>
#include <vector>

#include "ServerBytes.h"
#include "smtp/IdTCPConnection.h"

using namespace server_bytes;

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
    const std::vector<Reply> expected = Model(bytes, limit, expectedEnd);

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
            LW_FUZZ_CHECK(!handler.IsActive());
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
