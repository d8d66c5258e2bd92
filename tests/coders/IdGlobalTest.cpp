/*
 * Tests the time-zone and mail-date helpers with zones set through ZoneGuard, plus CutHead, the
 * one-based search helpers and IsMainThread. Zone texts are checked for whole and fractional
 * offsets in both periods, an unreadable zone must raise, and mail dates must keep English names
 * whatever the locale.
 */
#include "coders/IdGlobal.h"

#include <clocale>
#include <gtest/gtest.h>

#include "support/ZoneGuard.h"

TEST(ZoneOffset, BiasesGiveTheirZoneTexts)
{
    using P = TTimeZoneInfo::Period;
    // The text is the negated bias in minutes, plus the daylight bias in the Daylight period: 300
    // gives -0500, 300 and -60 give 240 and -0400.
    const struct { TTimeZoneInfo zone; const char* text; } cases[] = {
        {Zone(P::Unknown, 0), "+0000"},
        {Zone(P::Standard, -60, 0, -60), "+0100"},
        {Zone(P::Daylight, -60, 0, -60), "+0200"},
        {Zone(P::Standard, 300, 0, -60), "-0500"},
        {Zone(P::Daylight, 300, 0, -60), "-0400"},
        {Zone(P::Unknown, 210), "-0330"},
        {Zone(P::Unknown, -345), "+0545"},
    };
    for (const auto& c : cases) {
        ZoneGuard guard(c.zone);
        EXPECT_EQ(FormatZoneOffset(LocalUtcOffset()), c.text) << c.text;
    }
}

TEST(ZoneOffset, UnreadableZoneRaises)
{
    // A source reporting failure makes LocalUtcOffset throw; an Invalid period must make
    // FormatMailDate raise the fixed message.
    SetTimeZoneSource([](TTimeZoneInfo&) { return false; });
    EXPECT_THROW(LocalUtcOffset(), EIdFailedToRetreiveTimeZoneInfo);
    ZoneGuard invalid(Zone(TTimeZoneInfo::Period::Invalid, 0));
    try {
        FormatMailDate(EncodeDateTime(2002, 3, 5, 14, 3, 7));
        FAIL();
    } catch (const EIdException& e) {
        EXPECT_STREQ(e.what(), "Failed attempting to retrieve time zone information.");
    }
}

TEST(ZoneOffset, SystemZoneIsReadable)
{
    const std::string text = FormatZoneOffset(LocalUtcOffset());
    ASSERT_EQ(text.size(), 5u);
    EXPECT_TRUE(text[0] == '+' || text[0] == '-');
}

TEST(MailDate, FormatsWithEnglishNamesAndTwoDigitTimes)
{
    ZoneGuard guard(Zone(TTimeZoneInfo::Period::Standard, -60));
    std::setlocale(LC_ALL, "pl_PL.UTF-8");  // may be missing; the names never follow it
    // Milliseconds are dropped, not rounded: 23:59:59.999 stays on 30 Dec.
    const struct { TDateTime value; const char* text; } cases[] = {
        {EncodeDateTime(2002, 3, 5, 14, 3, 7), "Tue, 5 Mar 2002 14:03:07 +0100"},
        {EncodeDateTime(2002, 3, 1, 0, 0, 0), "Fri, 1 Mar 2002 00:00:00 +0100"},
        {EncodeDateTime(2002, 3, 9, 9, 5, 3), "Sat, 9 Mar 2002 09:05:03 +0100"},
        {EncodeDateTime(2002, 3, 5, 14, 3, 7, 999), "Tue, 5 Mar 2002 14:03:07 +0100"},
        {EncodeDateTime(1899, 12, 30, 23, 59, 59, 999), "Sat, 30 Dec 1899 23:59:59 +0100"},
        {EncodeDateTime(2024, 2, 29, 12, 0, 0), "Thu, 29 Feb 2024 12:00:00 +0100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMailDate(c.value), c.text);
    // Resets the locale so later tests do not run under the one set above.
    std::setlocale(LC_ALL, "C");
}

TEST(CutHead, CutsAtTheDelimiter)
{
    std::string words = "one two three";
    EXPECT_EQ(CutHead(words, " "), "one");
    EXPECT_EQ(CutHead(words, " "), "two");
    EXPECT_EQ(CutHead(words, " "), "three");
    EXPECT_EQ(words, "");

    std::string atStart = " rest";
    EXPECT_EQ(CutHead(atStart, " "), "");
    EXPECT_EQ(atStart, "rest");

    std::string crlf = "a\r\nb";
    EXPECT_EQ(CutHead(crlf, "\r\n"), "a");
    EXPECT_EQ(crlf, "b");

    // With the delimiter absent or empty, false leaves the text and returns all of it, true also
    // empties it; the default, seen with "three" above, acts as true.
    for (const std::string& delimiter : {std::string(";"), std::string()}) {
        std::string kept = "abc";
        EXPECT_EQ(CutHead(kept, delimiter, false), "abc");
        EXPECT_EQ(kept, "abc");
        EXPECT_EQ(CutHead(kept, delimiter, true), "abc");
        EXPECT_EQ(kept, "");
    }

    // The delimiter is compared by length, so a NUL byte works.
    std::string withNul("a\0b", 3);
    EXPECT_EQ(CutHead(withNul, std::string(1, '\0')), "a");
    EXPECT_EQ(withNul, "b");
}

TEST(Search, SubstringAndBuffer)
{
    // Positions are one-based; no match, an empty needle or empty text give 0.
    EXPECT_EQ(FindSubstring("b", "abc"), 2u);
    EXPECT_EQ(FindSubstring("", "abc"), 0u);
    EXPECT_EQ(FindSubstring("a", ""), 0u);
    EXPECT_EQ(FindSubstring("x", "abc"), 0u);

    const char buffer[] = "ab\r\ncd";
    EXPECT_EQ(FindInBuffer("ab", buffer, 6), 1u);
    EXPECT_EQ(FindInBuffer("\n", buffer, 6), 4u);
    EXPECT_EQ(FindInBuffer("cd", buffer, 6), 5u);   // ends exactly at length
    // A match must end within the length: "cd" ends at byte 6, so length 6 finds it at 5 and
    // length 5 does not.
    EXPECT_EQ(FindInBuffer("cd", buffer, 5), 0u);   // would need a byte past length
    EXPECT_EQ(FindInBuffer("abcdefg", buffer, 6), 0u);
    EXPECT_EQ(FindInBuffer("", buffer, 6), 0u);
}

TEST(Threads, MainThreadIsKnown)
{
    EXPECT_TRUE(IsMainThread());
    bool other = true;
    std::thread([&] { other = IsMainThread(); }).join();
    EXPECT_FALSE(other);
}
