/*
 * Tests the MIME Base64 encoder against fixed vectors, computed lengths and a strict decoder
 * defined here, so round trips catch errors the vectors miss. EncodeText covers whole strings. The
 * instance Encode reads from a TIdReadMemoryStream and is checked for three things: how a byte
 * limit moves the position, that limits not divisible by three are refused before reading, and
 * what happens with a source that claims more bytes than it holds.
 */
#include "coders/IdCoderMIME.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// Byte i is (7i + 3) mod 256, e.g. 3, 10, 17 for i = 0, 1, 2; since 7 is odd, any 256 consecutive
// bytes all differ.
std::string Pattern(std::size_t size)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return out;
}

// Strict RFC 4648 decoding, written independently of the encoder: any
// character outside the alphabet, misplaced padding or a length that is not
// a multiple of four fails the test.
std::string Decode(const std::string& text)
{
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    EXPECT_EQ(text.size() % 4, 0u) << text;
    std::string out;
    for (std::size_t at = 0; at + 4 <= text.size(); at += 4) {
        // Four characters fill 24 bits; each "=" still shifts in six zero bits so data stays in
        // the top bytes, and pads tells how many trailing bytes to drop.
        unsigned value = 0;
        int pads = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[at + k];
            if (c == '=') {
                EXPECT_TRUE(at + 4 == text.size() && k >= 2) << "misplaced padding in " << text;
                ++pads;
                value <<= 6;
                continue;
            }
            EXPECT_EQ(pads, 0) << "data after padding in " << text;
            const auto digit = alphabet.find(c);
            EXPECT_NE(digit, std::string::npos) << "bad character in " << text;
            // Masking with 63 keeps npos from setting every bit of value after a bad character has
            // already been reported.
            value = (value << 6) | static_cast<unsigned>(digit & 63);
        }
        // Two pads leave one byte, one pad leaves two, none leaves three.
        out += static_cast<char>(value >> 16);
        if (pads < 2)
            out += static_cast<char>((value >> 8) & 0xFF);
        if (pads < 1)
            out += static_cast<char>(value & 0xFF);
    }
    return out;
}

}  // namespace

TEST(Base64, KnownVectors)
{
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {Bytes({0xFB, 0xEF, 0xFF}), "++//"},
        {Bytes({0x00}), "AA=="},
        {"foobar", "Zm9vYmFy"},
        {"fooba", "Zm9vYmE="},
        {"user@example.com", "dXNlckBleGFtcGxlLmNvbQ=="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TIdEncoder::EncodeText<TIdEncoderMIME>(c.input), c.expected) << c.input;
}

TEST(Base64, LengthsPaddingAndNoLineBreaks)
{
    // Length is 4 × ceil(bytes / 3): 57 bytes are 19 groups, 76 characters; 58 add one byte, 80
    // characters ending "=="; 1000 are 333 groups plus one byte, 1336.
    const struct {
        std::size_t bytes;
        std::size_t length;
        std::string tail;
    } cases[] = {
        {0, 0, ""}, {1, 4, "=="}, {2, 4, "="}, {3, 4, ""},
        {57, 76, ""}, {58, 80, "=="}, {1000, 1336, "=="},
    };
    for (const auto& c : cases) {
        const std::string input = Pattern(c.bytes);
        const std::string text = TIdEncoder::EncodeText<TIdEncoderMIME>(input);
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(text.size(), c.length);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        // For empty text find_last_not_of gives npos, and npos + 1 wraps to zero, so stripped is
        // empty.
        const std::string stripped = text.substr(0, text.find_last_not_of('=') + 1);
        EXPECT_EQ(text.substr(stripped.size()), c.tail);
        EXPECT_EQ(Decode(text), input);
    }
}

TEST(Base64, RandomBytesRoundTrip)
{
    std::mt19937 random(20261213);
    for (int round = 0; round < 200; ++round) {
        std::string input(random() % 300, '\0');
        for (char& c : input)
            c = static_cast<char>(random());
        ASSERT_EQ(Decode(TIdEncoder::EncodeText<TIdEncoderMIME>(input)), input);
    }
}

TEST(Base64, LimitTakesPiecesFromTheCurrentPosition)
{
    const std::string input = Pattern(100);
    TIdReadMemoryStream source(input.data(), 100);
    TIdEncoderMIME encoder;

    // The first call takes 19 full groups; the second starts at 57, and the 43 bytes left make 14
    // groups plus one byte, 60 characters with "==" at 58.
    const std::string first = encoder.Encode(source, 57);
    EXPECT_EQ(first.size(), 76u);
    EXPECT_EQ(source.Position(), 57);
    const std::string second = encoder.Encode(source, 57);
    EXPECT_EQ(second.size(), 60u);
    EXPECT_EQ(second.substr(58), "==");
    EXPECT_EQ(source.Position(), 100);
    EXPECT_EQ(Decode(first) + Decode(second), input);

    EXPECT_EQ(encoder.Encode(source, 57), "");  // already at the end
    EXPECT_EQ(encoder.Encode(source, TIdEncoder::NoLimit), "");
}

TEST(Base64, UnevenLimitIsRefusedBeforeReading)
{
    const std::string input = "abc";
    TIdReadMemoryStream source(input.data(), 3);
    source.SetPosition(1);
    TIdEncoderMIME encoder;
    // None of these is a multiple of three (2147483645 leaves 2), and each must throw while the
    // position stays at 1.
    for (int64_t limit : {56, 1, 2, 58, 2147483645}) {
        try {
            encoder.Encode(source, limit);
            ADD_FAILURE() << "limit " << limit << " was accepted";
        } catch (const EIdException& e) {
            EXPECT_STREQ(e.what(), "Uneven size in Encode.");
        }
        EXPECT_EQ(source.Position(), 1);
    }
    EXPECT_EQ(encoder.Encode(source, 0), "");
    EXPECT_EQ(encoder.Encode(source, -3), "");  // nothing to take, nothing taken
    EXPECT_EQ(source.Position(), 1);
}

namespace {

// Claims more bytes than it can deliver, like a file that shrinks while it
// is read.
class ShrinkingStream : public TIdReadMemoryStream {
public:
    using TIdReadMemoryStream::TIdReadMemoryStream;
    int64_t Size() override { return TIdReadMemoryStream::Size() + 10; }
};

}  // namespace

TEST(Base64, ShortSourceRaisesReadError)
{
    const std::string input = "abcdef";
    ShrinkingStream source(input.data(), 6);
    TIdEncoderMIME encoder;
    // Six real bytes against a claimed size of 16 must end in EReadError, not in shorter output.
    EXPECT_THROW(encoder.Encode(source, 57), EReadError);
}
