#include "coders/IdCoderQuotedPrintable.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

std::string QP(const std::string& text)
{
    return TIdEncoder::EncodeText<TIdEncoderQuotedPrintable>(text);
}

// Strict RFC 2045 decoding, independent of the encoder. Besides decoding it
// fails the test on anything a mail relay could alter: a bare CR or LF, a
// line longer than 75 characters, white space at the end of a line, a line
// that begins with "." (SMTP transparency), a byte outside printable ASCII,
// or "=" not followed by two upper-case hex digits or a line end.
std::string Decode(const std::string& encoded)
{
    std::string out;
    std::size_t from = 0;
    while (true) {
        std::size_t end = encoded.find("\r\n", from);
        const bool last = end == std::string::npos;
        if (last)
            end = encoded.size();
        const std::string line = encoded.substr(from, end - from);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare CR or LF in " << encoded;
        EXPECT_LE(line.size(), 75u) << line;
        if (!line.empty()) {
            EXPECT_NE(line.back(), ' ') << line;
            EXPECT_NE(line.back(), '\t') << line;
            EXPECT_NE(line.front(), '.') << line;
        }
        bool soft = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            if (c == '=') {
                if (i + 1 == line.size()) {
                    soft = true;
                    break;
                }
                const std::string hex = line.substr(i + 1, 2);
                EXPECT_EQ(hex.size(), 2u) << line;
                EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << line;
                out += static_cast<char>(std::stoi(hex, nullptr, 16));
                i += 2;
                continue;
            }
            EXPECT_TRUE(c == ' ' || c == '\t' || (c >= 33 && c <= 126)) << "raw byte " << int(c);
            out += static_cast<char>(c);
        }
        if (last)
            break;
        if (!soft)
            out += "\r\n";
        from = end + 2;
    }
    return out;
}

const std::string A72(72, 'a');

}  // namespace

TEST(QuotedPrintable, EncodesAsTheTableSays)
{
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"abc\r\n", "abc\r\n"},
        {std::string(100, 'a') + "\r\n", A72 + "=\r\n" + std::string(28, 'a') + "\r\n"},
        {"a=b", "a=3Db"},
        {"\xE9", "=E9"},
        {"\x7F", "=7F"},
        {"\x01\x0B\x0C\x1F\x80\xFF", "=01=0B=0C=1F=80=FF"},
        {"a \r\n", "a=20\r\n"},
        {"a\t\r\n", "a=09\r\n"},
        {"a b\tc", "a b\tc"},
        {"a ", "a=20"},             // would be stripped as trailing white space
        {"a\t", "a=09"},
        {".abc\r\n", "=2Eabc\r\n"},
        {"a.b.\r\n", "a.b.\r\n"},
        {A72 + ".b", A72 + "=\r\n=2Eb"},  // first on the line after a soft break
        {std::string(71, 'a') + "\xE9" + "b", std::string(71, 'a') + "=E9=\r\nb"},
        {A72, A72 + "="},
        // CR LF is a hard break: it does not count toward the line length...
        {std::string(71, 'a') + "\r\nb", std::string(71, 'a') + "\r\nb"},
        // ...and a new line starts after it.
        {"a\r\n.b", "a\r\n=2Eb"},
        // Bare CR and LF cannot pass a mail relay unchanged.
        {"a\nb\rc\n\r", "a=0Ab=0Dc=0A=0D"},
        {"a \nb", "a=20=0Ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QP(c.input), c.expected) << c.input;
        EXPECT_EQ(Decode(c.expected), c.input) << c.expected;
    }
}

TEST(QuotedPrintable, LongLinesBreakWithinLimits)
{
    // Lines of encoded bytes only: the break falls at 72, 73 or 74
    // characters depending on where the three-character groups end.
    for (const std::string& unit : {std::string("\xE9"), std::string("a\xE9"), std::string("ab\xE9")}) {
        std::string input;
        while (input.size() < 400)
            input += unit;
        const std::string out = QP(input);
        EXPECT_EQ(Decode(out), input);
        EXPECT_NE(out.find("=\r\n"), std::string::npos);
    }
}

TEST(QuotedPrintable, SpaceBeforeLineEndAcrossReadChunks)
{
    // The space is the last byte of the first 8192-byte read and its CR LF
    // comes with the next one.
    std::string input(8191, 'x');
    input += " \r\n";
    const std::string out = QP(input);
    EXPECT_EQ(out.substr(out.size() - 5), "=20\r\n");
    EXPECT_EQ(Decode(out), input);
}

TEST(QuotedPrintable, RandomInputsRoundTrip)
{
    std::mt19937 random(1213);
    // Bytes drawn mostly from the ones with special rules, so that spaces,
    // dots, CR and LF meet soft breaks and chunk ends in every combination.
    const std::string special = " \t.\r\n=a";
    for (int round = 0; round < 300; ++round) {
        std::string input(random() % (round < 280 ? 400 : 20000), '\0');
        for (char& c : input)
            c = random() % 3 ? special[random() % special.size()] : static_cast<char>(random());
        const std::string out = QP(input);
        ASSERT_EQ(Decode(out), input) << "round " << round;
    }
}

TEST(QuotedPrintable, LimitTakesOnlyThatManyBytes)
{
    const std::string input = "a=bcdef";
    TIdReadMemoryStream source(input.data(), 7);
    TIdEncoderQuotedPrintable encoder;
    EXPECT_EQ(encoder.Encode(source, 4), "a=3Dbc");  // any limit, not only multiples of 3
    EXPECT_EQ(source.Position(), 4);
    EXPECT_EQ(encoder.Encode(source, TIdEncoder::NoLimit), "def");
}
