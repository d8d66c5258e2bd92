// Quoted-printable: whatever the bytes, the encoder's output is valid
// quoted-printable (RFC 2045, section 6.7) that decodes to exactly the bytes
// it was given, with no line over 76 characters, no white space before a line
// end and no "." at the start of a line (SMTP would take it for data).
//
// Input: a byte choosing a limit (or none), then the bytes to encode. With a
// limit, only that many bytes are taken and the stream stays after them.

#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "coders/IdCoderQuotedPrintable.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;  // lower case is not what this encoder writes
}

// Strict decoder: every "=" starts either a soft line break ("=" CR LF) or
// two upper-case hexadecimal digits; a CR stands only before an LF; every
// other byte is printable ASCII, a space or a tab.
std::string Decode(const std::string& text)
{
    std::string out;
    std::size_t lineLength = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (lineLength == 0)
            LW_FUZZ_CHECK(c != '.');
        if (c == '\r') {
            LW_FUZZ_CHECK(i + 1 < text.size() && text[i + 1] == '\n');
            LW_FUZZ_CHECK(lineLength == 0 || (text[i - 1] != ' ' && text[i - 1] != '\t'));
            out += "\r\n";
            ++i;
            lineLength = 0;
            continue;
        }
        LW_FUZZ_CHECK(c != '\n');
        if (c == '=') {
            // A soft break: "=" CR LF before more text, or a lone "=" that
            // ends the text (the input did not end in a line break).
            if (i + 1 == text.size()) {
                LW_FUZZ_CHECK(lineLength + 1 <= 76);
                break;
            }
            LW_FUZZ_CHECK(i + 2 < text.size());
            if (text[i + 1] == '\r') {
                LW_FUZZ_CHECK(text[i + 2] == '\n');
                LW_FUZZ_CHECK(lineLength + 1 <= 76);
                LW_FUZZ_CHECK(i + 3 < text.size());
                i += 2;
                lineLength = 0;
                continue;
            }
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            LW_FUZZ_CHECK(high >= 0 && low >= 0);
            out += static_cast<char>(high * 16 + low);
            i += 2;
            lineLength += 3;
        } else {
            const auto u = static_cast<unsigned char>(c);
            LW_FUZZ_CHECK((u >= 33 && u <= 126) || u == ' ' || u == '\t');
            out += c;
            ++lineLength;
        }
        LW_FUZZ_CHECK(lineLength <= 76);
    }
    // White space at the very end would be taken for padding and dropped.
    LW_FUZZ_CHECK(text.empty() || (text.back() != ' ' && text.back() != '\t'));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t mode = in.Byte();
    const std::string bytes = in.Rest();

    if (mode < 0x80) {
        LW_FUZZ_CHECK(Decode(TIdEncoder::EncodeText<TIdEncoderQuotedPrintable>(bytes)) == bytes);
        return 0;
    }
    // A limit below, at or past the size, from a position inside the text.
    const int64_t start = bytes.empty() ? 0 : (mode & 0x0F) % static_cast<int64_t>(bytes.size() + 1);
    const int64_t limit = static_cast<int64_t>(bytes.size()) - start - 8 + ((mode >> 4) & 0x07) * 2;
    TIdReadMemoryStream source(bytes.data(), static_cast<int64_t>(bytes.size()));
    source.SetPosition(start);
    TIdEncoderQuotedPrintable encoder;
    const std::string text = encoder.Encode(source, limit);
    const int64_t taken = std::max<int64_t>(0, std::min<int64_t>(limit, static_cast<int64_t>(bytes.size()) - start));
    LW_FUZZ_CHECK(source.Position() == start + taken);
    LW_FUZZ_CHECK(Decode(text) == bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(taken)));
    return 0;
}
