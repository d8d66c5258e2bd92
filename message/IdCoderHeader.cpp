#include "message/IdCoderHeader.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "coders/IdCoderMIME.h"
#include "coders/IdGlobal.h"
#include "core/recipients/CzytnikAdresow.h"
#include "message/IdEMailAddress.h"

const char* const RFC822Specials = "()<>@,;:.[]\\\"";

namespace {

// RFC 2047 section 2: an encoded word may not be longer than 75 characters.
constexpr std::size_t MaxEncodedWord = 75;

// RFC 5322 2.1.1: header lines SHOULD stay within 78 characters. A word
// can be folded onto a line of its own after a blank; a longer one could
// not, so it goes out as encoded words, which can.
constexpr std::size_t MaxPlainWord = 77;

bool IsHeaderWhite(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool MustEncode(unsigned char c, const std::string& specials)
{
    return c < 0x20 || c >= 0x7F || specials.find(static_cast<char>(c)) != std::string::npos;
}

// In Q words "=", "?" and "_" have a meaning of their own (RFC 2047 4.2).
bool MustQuote(unsigned char c, const std::string& specials)
{
    return MustEncode(c, specials) || c == '=' || c == '?' || c == '_';
}

void AppendHex(std::string& out, unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    out += '=';
    out += digits[c >> 4];
    out += digits[c & 0x0F];
}

// The bytes of the character that starts at run[i]: a whole UTF-8 sequence
// when the words are labelled UTF-8, otherwise one byte.
std::size_t CharacterLength(const std::string& run, std::size_t i, bool utf8)
{
    std::size_t n = 1;
    if (utf8 && static_cast<unsigned char>(run[i]) >= 0xC0)
        while (i + n < run.size() && (static_cast<unsigned char>(run[i + n]) & 0xC0) == 0x80 && n < 4) ++n;
    return n;
}

// Appends one run of bytes as encoded words, each at most maxWord
// characters (the first at most firstWord, so that it can share the line
// with the header's name), consecutive words separated by CR LF TAB (a
// fold, RFC 2047 section 2). RFC 2047 5: no word ends inside a character of
// several bytes.
void EmitEncodedRun(std::string& out, const std::string& run, const std::string& specials,
                    char letter, const std::string& begin, bool utf8,
                    std::size_t maxWord = MaxEncodedWord, std::size_t firstWord = MaxEncodedWord)
{
    static const std::string end = "?=";
    const std::size_t emptyWidth = begin.size() + end.size();
    std::size_t limit = std::min(firstWord, maxWord);
    std::size_t width = emptyWidth;
    auto nextWord = [&] {
        out += end;
        out += "\r\n\t";
        out += begin;
        width = emptyWidth;
        limit = maxWord;
    };
    auto place = [&](std::size_t tokenLength) {
        // Never leave an encoded word without text, however long the label.
        if (width + tokenLength > limit && width > emptyWidth) nextWord();
        width += tokenLength;
    };

    out += begin;
    if (letter == 'Q' || letter == 'q') {
        std::string token;
        for (std::size_t i = 0; i < run.size();) {
            token.clear();
            for (std::size_t n = CharacterLength(run, i, utf8); n > 0; --n, ++i) {
                const auto c = static_cast<unsigned char>(run[i]);
                if (c == ' ')
                    token += '_';
                else if (MustQuote(c, specials))
                    AppendHex(token, c);
                else
                    token += static_cast<char>(c);
            }
            place(token.size());
            out += token;
        }
    } else if (utf8) {
        // Whole characters, as many as one word's base64 can hold; each
        // chunk is a word of its own: base64 padding may only end a word.
        auto room = [&] { return limit > emptyWidth + 4 ? (limit - emptyWidth) / 4 * 3 : 3; };
        std::string chunk;
        bool first = true;
        auto flush = [&] {
            if (!first) nextWord();
            out += TIdEncoder::EncodeText<TIdEncoderMIME>(chunk);
            first = false;
            chunk.clear();
        };
        for (std::size_t i = 0; i < run.size();) {
            const std::size_t n = CharacterLength(run, i, utf8);
            if (!chunk.empty() && chunk.size() + n > room()) flush();
            chunk.append(run, i, n);
            i += n;
        }
        if (!chunk.empty()) flush();
    } else {
        // Words are cut only between groups of four, so each decodes alone.
        const std::string encoded = TIdEncoder::EncodeText<TIdEncoderMIME>(run);
        for (std::size_t i = 0; i < encoded.size(); i += 4) {
            place(4);
            out.append(encoded, i, 4);
        }
    }
    out += end;
}

// JIS X 0208 codes of the half-width katakana 0xA1..0xDF (JIS X 0201).
constexpr std::array<uint16_t, 63> HalfWidthKana = {
    0x2123, 0x2156, 0x2157, 0x2122, 0x2126, 0x2572, 0x2521, 0x2523,  // A1-A8
    0x2525, 0x2527, 0x2529, 0x2563, 0x2565, 0x2567, 0x2543, 0x213C,  // A9-B0
    0x2522, 0x2524, 0x2526, 0x2528, 0x252A, 0x252B, 0x252D, 0x252F,  // B1-B8
    0x2531, 0x2533, 0x2535, 0x2537, 0x2539, 0x253B, 0x253D, 0x253F,  // B9-C0
    0x2541, 0x2544, 0x2546, 0x2548, 0x254A, 0x254B, 0x254C, 0x254D,  // C1-C8
    0x254E, 0x254F, 0x2552, 0x2555, 0x2558, 0x255B, 0x255E, 0x255F,  // C9-D0
    0x2560, 0x2561, 0x2562, 0x2564, 0x2566, 0x2568, 0x2569, 0x256A,  // D1-D8
    0x256B, 0x256C, 0x256D, 0x256F, 0x2573, 0x212B, 0x212C,          // D9-DF
};

// The full-width code of a half-width kana followed by the voiced (0xDE) or
// semi-voiced (0xDF) mark, or 0 when the kana has no such form.
uint16_t MarkedKana(unsigned char kana, unsigned char mark)
{
    const uint16_t base = HalfWidthKana[kana - 0xA1];
    if (mark == 0xDE) {
        if (kana == 0xB3) return 0x2574;  // U with the voiced mark
        if ((kana >= 0xB6 && kana <= 0xC4) || (kana >= 0xCA && kana <= 0xCE)) return base + 1;
    } else if (mark == 0xDF && kana >= 0xCA && kana <= 0xCE) {
        return base + 2;
    }
    return 0;
}

}  // namespace

int SystemCharsetClass(uint32_t localeId)
{
    const uint32_t primary = localeId & 0x3FF;
    const uint32_t sub = (localeId & 0xFFFF) >> 10;
    switch (primary) {
    case 0x04: return sub == 0x02 ? 0 : 1;
    case 0x11: return 2;
    case 0x12: return 3;
    default: return 4;
    }
}

int SystemCharsetClass()
{
    // Polish (0x0415): the code page of every text below the user interface.
    return SystemCharsetClass(0x0415);
}

THeaderCharset DefaultHeaderCharset(int charsetClass)
{
    THeaderCharset result;
    result.Transfer = trEightBit;
    result.Letter = 'B';
    switch (charsetClass) {
    case 0: result.CharSet = "GB2312"; break;
    case 1: result.CharSet = "Big5"; break;
    case 2:
        result.CharSet = "ISO-2022-JP";
        result.Transfer = trIso2022Jp;
        break;
    case 3: result.CharSet = "EUC-KR"; break;
    default:
        result.CharSet = "windows-1250";
        result.Letter = 'Q';
        break;
    }
    return result;
}

THeaderCharset DefaultHeaderCharset()
{
    return DefaultHeaderCharset(SystemCharsetClass());
}

std::string ToJisText(const std::string& text)
{
    static const std::string toJis = "\x1B$B";
    static const std::string toAscii = "\x1B(B";
    std::string out;
    out.reserve(text.size() + 8);
    bool jis = false;
    auto enterJis = [&] {
        if (!jis) {
            out += toJis;
            jis = true;
        }
    };
    auto appendCode = [&](uint16_t code) {
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    };

    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (jis) {
                out += toAscii;
                jis = false;
            }
            out += static_cast<char>(c);
            ++i;
        } else if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF)) {
            if (i + 1 >= n) break;  // a lead byte without its trail byte
            unsigned t = static_cast<unsigned char>(text[i + 1]);
            i += 2;
            if (t < 0x40 || t == 0x7F || t > 0xFC) continue;
            unsigned hi = c <= 0x9F ? c - 0x71 : c - 0xB1;
            hi = hi * 2 + 1;
            if (t > 0x7F) --t;
            if (t >= 0x9E) {
                t -= 0x7D;
                ++hi;
            } else {
                t -= 0x1F;
            }
            enterJis();
            appendCode(static_cast<uint16_t>((hi << 8) | t));
        } else if (c >= 0xA1 && c <= 0xDF) {
            enterJis();
            uint16_t code = HalfWidthKana[c - 0xA1];
            ++i;
            if (i < n) {
                if (const uint16_t marked = MarkedKana(c, static_cast<unsigned char>(text[i]))) {
                    code = marked;
                    ++i;
                }
            }
            appendCode(code);
        } else if (c >= 0xF0 && c <= 0xFC) {
            i += 2;  // user-defined area: no JIS equivalent
        } else {
            ++i;  // 0x80, 0xA0, 0xFD-0xFF
        }
    }
    if (jis) out += toAscii;
    return out;
}

std::string EncodeWords(const std::string& text, const std::string& specials, char letter,
                        TTransfer transfer, const std::string& charset, std::size_t firstRoom)
{
    std::string s = transfer == trIso2022Jp ? ToJisText(text) : text;
    // A line break has no place inside one header's text (RFC 5322 2.2): a
    // bare CR or LF left as it stands would end the header line for many
    // readers and let the rest pose as a header of its own, and one inside
    // an encoded word would put a line break into a display name. Each
    // becomes a blank, which is what unfolding would have made of it.
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    if (letter == '8') return s;

    const std::string begin = std::string("=?") + charset + "?" + letter + "?";
    const bool utf8 = SameTextAscii(charset, "UTF-8");
    std::string out;
    out.reserve(s.size() * 2);
    bool runOpen = false;
    std::size_t runStart = 0;
    std::size_t runEnd = 0;
    auto closeRun = [&] {
        // Only a run at the very start has no blank before it to fold at.
        EmitEncodedRun(out, s.substr(runStart, runEnd - runStart), specials, letter, begin, utf8,
                       MaxEncodedWord, runStart == 0 ? firstRoom : MaxEncodedWord);
        runOpen = false;
    };

    const std::size_t n = s.size();
    std::size_t pos = 0;
    while (pos < n) {
        const std::size_t spaceStart = pos;
        while (pos < n && IsHeaderWhite(static_cast<unsigned char>(s[pos]))) ++pos;
        const std::size_t wordStart = pos;
        bool needsEncoding = false;
        while (pos < n && !IsHeaderWhite(static_cast<unsigned char>(s[pos]))) {
            needsEncoding = needsEncoding || MustEncode(static_cast<unsigned char>(s[pos]), specials);
            ++pos;
        }
        if (wordStart == pos) {
            // White space at the end stays outside any run.
            if (runOpen) closeRun();
            out.append(s, spaceStart, pos - spaceStart);
            break;
        }
        // A word that a reader would take for an encoded word (RFC 2047 2:
        // "=?" starts one) is encoded itself, so that it shows as typed.
        const std::string_view word(s.data() + wordStart, pos - wordStart);
        needsEncoding = needsEncoding || word.size() > MaxPlainWord || word.find("=?") != std::string_view::npos;
        if (needsEncoding) {
            if (!runOpen) {
                out.append(s, spaceStart, wordStart - spaceStart);
                runOpen = true;
                runStart = wordStart;
            }
            runEnd = pos;
        } else {
            if (runOpen) closeRun();
            out.append(s, spaceStart, pos - spaceStart);
        }
    }
    if (runOpen) closeRun();
    return out;
}

std::string EncodeMailbox(const TIdEMailAddressItem& item, char letter, TTransfer transfer,
                          const std::string& charset, std::size_t firstRoom)
{
    if (item.Name.empty()) return ZapisAdresu(item.Address);

    // A quoted string cannot be folded where it has no blank, and readers
    // decode what looks like an encoded word even inside one: such names go
    // out as encoded words too.
    bool plain = item.Name.size() + 2 <= firstRoom && item.Name.find("=?") == std::string::npos;
    for (unsigned char c : item.Name) plain = plain && c >= 0x20 && c < 0x7F;

    std::string name;
    if (plain) {
        // A quoted string (RFC 5322 3.2.4) holds any ASCII name as it is.
        name.reserve(item.Name.size() + 2);
        name += '"';
        for (char c : item.Name) {
            if (c == '\\' || c == '"') name += '\\';
            name += c;
        }
        name += '"';
    } else {
        name = EncodeWords(item.Name, RFC822Specials, letter, transfer, charset, firstRoom);
    }
    return name + " <" + ZapisAdresu(item.Address) + ">";
}

std::string EncodeMailboxList(const TIdEMailAddressList& list, char letter, TTransfer transfer,
                              const std::string& charset, std::size_t firstRoom)
{
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) out += ", ";
        out += EncodeMailbox(list[i], letter, transfer, charset, i == 0 ? firstRoom : MaxEncodedWord);
    }
    return out;
}

std::string EncodeWholeText(const std::string& text, char letter, const std::string& charset,
                            std::size_t maxWord)
{
    std::string s = text;
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::string out;
    EmitEncodedRun(out, s, RFC822Specials, letter, std::string("=?") + charset + "?" + letter + "?",
                   SameTextAscii(charset, "UTF-8"), std::min(maxWord, MaxEncodedWord));
    return out;
}
