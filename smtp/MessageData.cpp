/*
 * Renders a message into the exact bytes the message writer would send after DATA, by running that
 * writer over a transport that only records bytes, and can also strip dot-stuffing to give the
 * form BDAT carries.
 */
#include "smtp/MessageData.h"

#include "message/IdMessageClient.h"

namespace {

// A transport that keeps every byte written to it and never has input.
class TMemoryTransport final : public TIdIOHandler {
public:
    std::string Bytes;

    bool WaitReadable(int32_t) override { return false; }
    int32_t ReceiveInto(void*, int32_t) override { return 0; }
    // Reports every byte as taken, so a send never waits or fails.
    int32_t SendFrom(const void* buffer, int32_t length) override
    {
        Bytes.append(static_cast<const char*>(buffer), static_cast<std::size_t>(length));
        return length;
    }
};

} // namespace

std::string DotStuffedMessageData(TIdMessage& message)
{
    TMemoryTransport memory;
    TIdMessageClient writer;
    writer.SetIOHandler(&memory);
    memory.Activate();
    writer.TransmitMessage(message);
    // Writes are gathered in the output buffer; without this flush a short message would never
    // reach Bytes.
    writer.FlushOutput();
    writer.SetIOHandler(nullptr);
    return std::move(memory.Bytes);
}

std::string WithoutDotStuffing(std::string_view data)
{
    std::string plain;
    plain.reserve(data.size());
    bool lineStart = true;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        // Only one dot goes: for "..x" the first is dropped and lineStart is cleared, so ".x"
        // remains.
        if (lineStart && c == '.') {
            lineStart = false;
            continue;
        }
        plain += c;
        // Lines end with CR LF on the wire (RFC 5321 2.3.8).
        lineStart = c == '\n' && i > 0 && data[i - 1] == '\r';
    }
    return plain;
}
