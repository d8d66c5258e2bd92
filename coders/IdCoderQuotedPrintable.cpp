#include "coders/IdCoderQuotedPrintable.h"

#include <algorithm>

namespace {

constexpr int kReadBufferSize = 8192;
// A line is cut once it passes this many characters; with one encoded byte
// (3 characters) and the "=" of the soft break it stays within 75.
constexpr std::size_t kSoftBreakAfter = 71;
constexpr int kEndOfInput = -1;

// Builds the output one byte at a time; each byte is judged knowing the byte
// after it, also across read chunks.
class QuotedPrintableWriter {
public:
    void Put(unsigned char byte, int next)
    {
        if (skipLineFeed) {  // second half of a CR LF already written
            skipLineFeed = false;
            return;
        }
        if (byte == '\r' && next == '\n') {
            StartLine();
            out += "\r\n";
            lineLength = 0;
            skipLineFeed = true;
            return;
        }
        StartLine();
        const bool plain = (byte >= 33 && byte <= 126 && byte != '=' && !(byte == '.' && lineLength == 0))
                           || ((byte == ' ' || byte == '\t') && next != '\r' && next != '\n'
                               && next != kEndOfInput);
        if (plain) {
            out += static_cast<char>(byte);
            ++lineLength;
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += '=';
            out += hex[byte >> 4];
            out += hex[byte & 15];
            lineLength += 3;
        }
        if (lineLength > kSoftBreakAfter) {
            out += '=';
            softBreakPending = true;  // its CRLF only if more text follows
            lineLength = 0;
        }
    }

    std::string Take() { return std::move(out); }

private:
    void StartLine()
    {
        if (softBreakPending) {
            out += "\r\n";
            softBreakPending = false;
        }
    }

    std::string out;
    std::size_t lineLength = 0;
    bool softBreakPending = false;
    bool skipLineFeed = false;
};

}  // namespace

std::string TIdEncoderQuotedPrintable::Encode(TIdStream& source, int64_t bytes)
{
    int64_t left = BytesToEncode(source, bytes);
    QuotedPrintableWriter writer;
    unsigned char buffer[kReadBufferSize];
    int held = kEndOfInput;  // the last byte read, waiting to see its successor
    while (left > 0) {
        const int64_t count = std::min<int64_t>(left, kReadBufferSize);
        source.ReadBuffer(buffer, count);
        left -= count;
        for (int64_t i = 0; i < count; ++i) {
            if (held != kEndOfInput)
                writer.Put(static_cast<unsigned char>(held), buffer[i]);
            held = buffer[i];
        }
    }
    if (held != kEndOfInput)
        writer.Put(static_cast<unsigned char>(held), kEndOfInput);
    return writer.Take();
}
