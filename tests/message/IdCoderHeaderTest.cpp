// Encoded header words, mailboxes and the charset label choice.
// Polish letters are Windows-1250 bytes: ż BF, ó F3, ł B3, ć E6, ę EA, ś 9C,
// ą B9, ź 9F, ń F1, Ż AF, Ł A3.

#include <gtest/gtest.h>

#include "message/IdCoderHeader.h"
#include "message/IdEMailAddress.h"

namespace {

const std::string Zazolc = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";

std::string Q(const std::string& text, const std::string& specials = "")
{
    return EncodeWords(text, specials, 'Q', trEightBit, "windows-1250");
}

// Every encoded word of a header value, in order.
std::vector<std::string> EncodedWords(const std::string& value)
{
    std::vector<std::string> words;
    for (std::size_t p = value.find("=?"); p != std::string::npos; p = value.find("=?", p)) {
        const std::size_t q = value.find("?=", value.find('?', value.find('?', p + 2) + 1) + 1);
        words.push_back(value.substr(p, q + 2 - p));
        p = q + 2;
    }
    return words;
}

}  // namespace

TEST(EncodeWords, WordsThatNeedItAreEncodedAndTheRestStays)
{
    struct Case {
        std::string text, specials, expected;
    };
    const Case cases[] = {
        {"Test", "", "Test"},
        {Zazolc, "", "=?windows-1250?Q?Za=BF=F3=B3=E6_g=EA=9Cl=B9_ja=9F=F1?="},
        {"Wiadomo\x9C\xE6 testowa", "", "=?windows-1250?Q?Wiadomo=9C=E6?= testowa"},
        {"Nowa oferta: zni\xBFki", "", "Nowa oferta: =?windows-1250?Q?zni=BFki?="},
        {"a \xBF b \xBF", "", "a =?windows-1250?Q?=BF?= b =?windows-1250?Q?=BF?="},
        // "=", "?" and "_" are quoted only inside an encoded word.
        {"a=b_c? \xBF=?_", "", "a=b_c? =?windows-1250?Q?=BF=3D=3F=5F?="},
        // White space around a run stays outside it; inside, a tab is quoted.
        {" \xBF\t\xBF ", "", " =?windows-1250?Q?=BF=09=BF?= "},
        // What a reader would decode is encoded, so it shows as typed.
        {"Temat =?utf-8?q?hello?= koniec", "", "Temat =?windows-1250?Q?=3D=3Futf-8=3Fq=3Fhello=3F=3D?= koniec"},
        // Specials force encoding of a plain word (display names).
        {"\xA3\xF3" "d\x9F Sp. Biuro", RFC822Specials,
         "=?windows-1250?Q?=A3=F3d=9F_Sp=2E?= Biuro"},
        {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Q(c.text, c.specials), c.expected) << c.text;
}

TEST(EncodeWords, OtherLettersAndTransfers)
{
    EXPECT_EQ(EncodeWords(Zazolc, "", 'B', trEightBit, "windows-1250"),
              "=?windows-1250?B?WmG/87PmIGfqnGy5IGphn/E=?=");
    EXPECT_EQ(EncodeWords(Zazolc, "", 'q', trEightBit, "x"), "=?x?q?Za=BF=F3=B3=E6_g=EA=9Cl=B9_ja=9F=F1?=");
    EXPECT_EQ(EncodeWords(Zazolc, "", '8', trEightBit, "windows-1250"), Zazolc);
    // Shift-JIS is converted first; ESC makes the word need encoding.
    EXPECT_EQ(EncodeWords("\x88\x9F", "", 'B', trIso2022Jp, "ISO-2022-JP"),
              "=?ISO-2022-JP?B?GyRCMCEbKEI=?=");
}

TEST(EncodeWords, LongRunsSplitIntoWordsOfAtMost75Characters)
{
    for (char letter : {'Q', 'B'}) {
        std::string text;
        for (int i = 0; i < 40; ++i) text += "\xBF\xF3\xB3w ";
        text += "koniec";
        const std::string value = EncodeWords(text, "", letter, trEightBit, "windows-1250");
        const std::vector<std::string> words = EncodedWords(value);
        ASSERT_GT(words.size(), 3u) << letter;
        std::string joined;
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_LE(words[i].size(), 75u) << words[i];
            EXPECT_EQ(words[i].rfind(std::string("=?windows-1250?") + letter + "?", 0), 0u);
            joined += (i ? "\r\n\t" : "") + words[i];
        }
        // One run: words separated by CR LF TAB only, the plain word after it.
        EXPECT_EQ(value, joined + " koniec") << letter;
    }
    // A word too long for a line of its own is encoded; a run at the start
    // begins with a word that fits the room left after the header's name.
    const std::string longWord = EncodeWords(std::string(100, 'w'), "", 'Q', trEightBit, "windows-1250", 40);
    const std::vector<std::string> pieces = EncodedWords(longWord);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "=?windows-1250?Q?" + std::string(21, 'w') + "?=");
    EXPECT_EQ(pieces[1].size(), 75u);
    EXPECT_EQ(Q(std::string(77, 'w')), std::string(77, 'w'));
    // 18 tokens of 3 characters fill a 73-character Q word; the 19th starts a new one.
    const std::string q = Q(std::string(19, '\xBF'));
    EXPECT_EQ(q, "=?windows-1250?Q?" + [] {
        std::string s;
        for (int i = 0; i < 18; ++i) s += "=BF";
        return s;
    }() + "?=\r\n\t=?windows-1250?Q?=BF?=");
}

TEST(EncodeMailbox, NamesAreQuotedOrEncoded)
{
    struct Case {
        std::string name, expected;
    };
    const Case cases[] = {
        {"", "adres@example.com"},
        {"Dzial Handlowy", "\"Dzial Handlowy\" <adres@example.com>"},
        {"a\"b\\c", "\"a\\\"b\\\\c\" <adres@example.com>"},
        {"\xAF\xF3\xB3ta \xA3\xF3" "d\x9F",
         "=?windows-1250?Q?=AF=F3=B3ta_=A3=F3d=9F?= <adres@example.com>"},
        {"\xA3\xF3" "d\x9F Sp. Biuro",
         "=?windows-1250?Q?=A3=F3d=9F_Sp=2E?= Biuro <adres@example.com>"},
        // Readers decode encoded words even in quotes.
        {"=?x?q?a?=", "=?windows-1250?Q?=3D=3Fx=3Fq=3Fa=3F=3D?= <adres@example.com>"},
    };
    for (const Case& c : cases) {
        TIdEMailAddressItem item;
        item.Name = c.name;
        item.Address = "adres@example.com";
        EXPECT_EQ(EncodeMailbox(item, 'Q', trEightBit, "windows-1250"), c.expected);
    }

    TIdEMailAddressList list;
    EXPECT_EQ(EncodeMailboxList(list, 'Q', trEightBit, "windows-1250"), "");
    list.Add().Address = "a@example.com";
    TIdEMailAddressItem& second = list.Add();
    second.Address = "b@example.com";
    second.Name = "B";
    EXPECT_EQ(EncodeMailboxList(list, 'Q', trEightBit, "windows-1250"),
              "a@example.com, \"B\" <b@example.com>");
}

TEST(HeaderCharset, ClassesAndTheirDefaults)
{
    EXPECT_EQ(SystemCharsetClass(0x0804), 0);  // Chinese, simplified
    EXPECT_EQ(SystemCharsetClass(0x0404), 1);  // Chinese, traditional
    EXPECT_EQ(SystemCharsetClass(0x0411), 2);
    EXPECT_EQ(SystemCharsetClass(0x0412), 3);
    EXPECT_EQ(SystemCharsetClass(0x0415), 4);
    EXPECT_EQ(SystemCharsetClass(), 4);

    const THeaderCharset polish = DefaultHeaderCharset();
    EXPECT_EQ(polish.CharSet, "windows-1250");
    EXPECT_EQ(polish.Letter, 'Q');
    EXPECT_EQ(polish.Transfer, trEightBit);

    const std::pair<int, std::string> others[] = {
        {0, "GB2312"}, {1, "Big5"}, {2, "ISO-2022-JP"}, {3, "EUC-KR"}};
    for (const auto& [cls, name] : others) {
        const THeaderCharset cs = DefaultHeaderCharset(cls);
        EXPECT_EQ(cs.CharSet, name);
        EXPECT_EQ(cs.Letter, 'B');
        EXPECT_EQ(cs.Transfer, cls == 2 ? trIso2022Jp : trEightBit);
    }
}

TEST(ToJisText, ShiftJisToIso2022Jp)
{
    struct Case {
        std::string sjis, jis;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"A\x88\x9F" "B", "A\x1B$B0!\x1B(BB"},
        {"\x81\x40\xEA\xA4", "\x1B$B!!t&\x1B(B"},
        // Half-width katakana become full-width; marks fold into the letter.
        {"\xB6\xDE\xCA\xDF\xB3\xDE\xB1\xDE", "\x1B$B%,%Q%t%\"!+\x1B(B"},
        // Invalid trail, user-defined area, stray bytes and a lone lead byte vanish.
        {"\x81\x20x\xF0\x40y\x80\xA0\xFD" "z\x81", "xyz"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToJisText(c.sjis), c.jis);
}
