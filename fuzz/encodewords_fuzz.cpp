// Header words: EncodeWords with each encoding letter turns any header text
// into text that a mail reader decodes (RFC 2047) back to exactly the bytes
// given, that is plain printable ASCII apart from the CR LF TAB between two
// encoded words (so it can never end a header line or start a new one), and
// whose encoded words are at most 75 characters long.
//
// Input: [letter] [charset] [transfer and specials] then the text.

#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "message/IdCoderHeader.h"

namespace {

const char kLetters[] = {'Q', 'q', 'B', 'b', '8', 'X'};
const char* const kCharsets[] = {"windows-1250", "ISO-8859-1", "ISO-2022-JP", "UTF-8", ""};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int Base64Value(char c)
{
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t at = alphabet.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string DecodeBase64(const std::string& text)
{
    LW_FUZZ_CHECK(text.size() % 4 == 0);
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = Base64Value(text[i + k]);
            // Padding only at the end of an encoded word.
            LW_FUZZ_CHECK(v[k] >= 0 || (last && k >= 2 && text[i + k] == '='));
        }
        LW_FUZZ_CHECK(v[2] >= 0 || v[3] < 0);
        out += static_cast<char>(v[0] << 2 | v[1] >> 4);
        if (v[2] >= 0)
            out += static_cast<char>((v[1] & 15) << 4 | v[2] >> 2);
        if (v[3] >= 0)
            out += static_cast<char>((v[2] & 3) << 6 | v[3]);
    }
    return out;
}

std::string DecodeQ(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            out += ' ';
        } else if (c == '=') {
            LW_FUZZ_CHECK(i + 2 < text.size());
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            LW_FUZZ_CHECK(high >= 0 && low >= 0);
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            // RFC 2047 section 5 (3): what a word in a phrase may hold as is.
            LW_FUZZ_CHECK(c > ' ' && c < 0x7F && c != '?');
            out += c;
        }
    }
    return out;
}

bool IsPlainByte(unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const char letter = kLetters[in.Byte() % sizeof kLetters];
    const std::string charset = kCharsets[in.Byte() % (sizeof kCharsets / sizeof kCharsets[0])];
    const uint8_t flags = in.Byte();
    const TTransfer transfer = flags & 1 ? trIso2022Jp : trEightBit;
    const std::string specials = flags & 2 ? RFC822Specials : "";
    const std::string text = in.Rest();

    const std::string out = EncodeWords(text, specials, letter, transfer, charset);
    // Line breaks in header text become blanks, as unfolding would make them.
    std::string source = transfer == trIso2022Jp ? ToJisText(text) : text;
    for (char& c : source)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (transfer == trIso2022Jp) {
        for (const char c : source)
            LW_FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
        // Ends in ASCII mode (unless the text wrote escapes of its own).
        const std::size_t jis = source.rfind("\x1B$B");
        if (jis != std::string::npos && text.find('\x1B') == std::string::npos)
            LW_FUZZ_CHECK(source.find("\x1B(B", jis) != std::string::npos);
    }
    if (letter == '8') {
        LW_FUZZ_CHECK(out == source);
        return 0;
    }

    // A plain word that itself looks like an encoded word cannot be told
    // apart from one; for such texts only the bytes are checked.
    if (source.find("=?") != std::string::npos) {
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out.compare(i, 3, "\r\n\t") == 0)
                i += 2;
            else
                LW_FUZZ_CHECK(IsPlainByte(static_cast<unsigned char>(out[i])));
        return 0;
    }

    // Read it back as a mail reader would: encoded words with this label are
    // decoded, CR LF TAB between two of them is dropped, everything else is
    // taken as it stands and must be printable.
    const std::string begin = "=?" + charset + "?" + letter + "?";
    std::string decoded;
    std::size_t i = 0;
    bool afterWord = false;
    while (i < out.size()) {
        if (out.compare(i, begin.size(), begin) == 0) {
            const std::size_t end = out.find("?=", i + begin.size());
            LW_FUZZ_CHECK(end != std::string::npos);
            LW_FUZZ_CHECK(end + 2 - i <= 75);
            const std::string body = out.substr(i + begin.size(), end - i - begin.size());
            LW_FUZZ_CHECK(!body.empty());
            decoded += (letter == 'Q' || letter == 'q') ? DecodeQ(body) : DecodeBase64(body);
            i = end + 2;
            afterWord = true;
            continue;
        }
        if (afterWord && out.compare(i, 3, "\r\n\t") == 0 && out.compare(i + 3, begin.size(), begin) == 0) {
            i += 3;
            continue;
        }
        LW_FUZZ_CHECK(IsPlainByte(static_cast<unsigned char>(out[i])));
        decoded += out[i];
        afterWord = false;
        ++i;
    }
    LW_FUZZ_CHECK(decoded == source);
    return 0;
}
