#include "message/IdHeaderList.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TIdHeaderList ListOf(const Lines& lines)
{
    TIdHeaderList list;
    for (const std::string& line : lines)
        list.Add(line);
    return list;
}

const std::string kFiveAddresses =
    "osoba1@example.com, osoba2@example.com, osoba3@example.com, osoba4@example.com, "
    "osoba5@example.com";

}  // namespace

TEST(HeaderListFolding, StoredLinesFoldAsExpected)
{
    const std::string line79 = "Subject: " + std::string(60, 'x') + " " + std::string(9, 'y');
    ASSERT_EQ(line79.size(), 79u);
    const std::string word1000(1000, 'w');
    const struct {
        std::string name;
        std::string value;
        Lines expected;
    } cases[] = {
        {"Subject", line79.substr(9), {line79.substr(0, 69), " " + std::string(9, 'y')}},
        {"To", kFiveAddresses,
         {"To: osoba1@example.com, osoba2@example.com, osoba3@example.com,",
          " osoba4@example.com, osoba5@example.com"}},
        // No break inside the quotes while one outside them will do.
        {"Content-Type",
         "multipart/related; type=\"multipart/alternative\"; "
         "boundary=\"=_NextPart_2relrfksadvnqindyw3nerasdf\"",
         {"Content-Type: multipart/related; type=\"multipart/alternative\";",
          " boundary=\"=_NextPart_2relrfksadvnqindyw3nerasdf\""}},
        // A lone quote keeps no line from folding; a word too long for any
        // line is cut at the line limit of RFC 5322 2.1.1.
        {"Subject", "Monitor 24\" " + std::string(70, 'a') + " b",
         {"Subject: Monitor 24\"", " " + std::string(70, 'a') + " b"}},
        {"X", "a " + word1000 + " b", {"X: a", " " + word1000.substr(0, 997), " " + word1000.substr(997) + " b"}},
        {"X", "aaa\r\n bbb", {"X: aaa", " bbb"}},
        // A continuation already in the value: CR LF TAB is kept as a break.
        {"Content-Type", "text/plain;\r\n\tcharset=\"UTF-8\"",
         {"Content-Type: text/plain;", "\tcharset=\"UTF-8\""}},
        // Encoded words joined by CR LF TAB stay whole, also past column 78,
        // and no line of white space is left between them.
        {"Subject",
         "=?ISO-8859-1?Q?" + std::string(50, 'q') + "?=\r\n\t=?ISO-8859-1?Q?"
             + std::string(58, 'r') + "?=",
         {"Subject: =?ISO-8859-1?Q?" + std::string(50, 'q') + "?=",
          "\t=?ISO-8859-1?Q?" + std::string(58, 'r') + "?="}},
        // A comma without white space after it is no break point: folding
        // there would add a space to the value.
        {"Keywords", std::string(40, 'k') + "," + std::string(40, 'l'),
         {"Keywords:", " " + std::string(40, 'k') + "," + std::string(40, 'l')}},
        // A value cannot start a header, or the body, of its own.
        {"Subject", "Hi\r\nBcc: everyone@example.com\r\n\r\nbody",
         {"Subject: Hi", " Bcc: everyone@example.com", " body"}},
        {"Subject", " \r\n ", {"Subject:"}},
    };
    for (const auto& c : cases) {
        TIdHeaderList list;
        list.StoreValue(c.name, c.value);
        EXPECT_EQ(list.Lines(), c.expected) << c.value;
    }
}

TEST(HeaderListFolding, FoldedValuesReadBack)
{
    TIdHeaderList list;
    list.StoreValue("To", kFiveAddresses);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ValueOf("to"), kFiveAddresses);

    list.JoinFolded = false;
    EXPECT_EQ(list.ValueOf("To"), "osoba1@example.com, osoba2@example.com, osoba3@example.com,");
}

TEST(HeaderListFolding, LinesAddedDirectlyAreNeverFolded)
{
    TIdHeaderList list;
    list.Add("X-Long: " + std::string(120, 'z') + " " + std::string(20, 'z'));
    EXPECT_EQ(list.Count(), 1);
    list.FoldOnStore = false;
    list.StoreValue("To", kFiveAddresses);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1], "To: " + kFiveAddresses);
}

TEST(HeaderListStore, SetsReplacesAndRemoves)
{
    TIdHeaderList list;
    list.StoreValue("X-Mailer", "A");
    EXPECT_EQ(list.Lines(), Lines({"X-Mailer: A"}));
    list.StoreValue("x-mailer", "B");
    EXPECT_EQ(list.Lines(), Lines({"x-mailer: B"}));

    list = ListOf({"From: a@example.com", "To: x,", " y", "\tz", "Date: now"});
    list.StoreValue("TO", kFiveAddresses);
    EXPECT_EQ(list.Lines(),
              Lines({"From: a@example.com",
                     "TO: osoba1@example.com, osoba2@example.com, osoba3@example.com,",
                     " osoba4@example.com, osoba5@example.com", "Date: now"}));
    list.StoreValue("to", "short");
    EXPECT_EQ(list.Lines(), Lines({"From: a@example.com", "to: short", "Date: now"}));

    list = ListOf({"From: a@example.com", "To: x,", " y", "Date: now"});
    list.StoreValue("To", "");
    EXPECT_EQ(list.Lines(), Lines({"From: a@example.com", "Date: now"}));
    list.StoreValue("Cc", "");
    EXPECT_EQ(list.Lines(), Lines({"From: a@example.com", "Date: now"}));
    list.StoreValue("Subject", "Hi");
    EXPECT_EQ(list.Lines(), Lines({"From: a@example.com", "Date: now", "Subject: Hi"}));
}

TEST(HeaderListNames, NamesValuesAndLookUp)
{
    const TIdHeaderList list = ListOf({
        "Subject: Hello  ",
        "no colon here",
        "X-Empty:",
        "Content-Type:text/plain",
        "\xA3\xF3\x64\xBC: polish",  // "Łódź" in Windows-1250
    });
    EXPECT_EQ(list.LineName(0), "SUBJECT");
    EXPECT_EQ(list.LineValue(0), "Hello");
    EXPECT_EQ(list.LineName(1), "");
    EXPECT_EQ(list.LineValue(2), "");
    EXPECT_EQ(list.LineValue(3), "text/plain");
    EXPECT_EQ(list.LineValue(-1), "");
    EXPECT_EQ(list.LineValue(5), "");
    EXPECT_EQ(list.LineName(5), "");

    EXPECT_EQ(list.FindName("subject"), 0);
    EXPECT_EQ(list.FindName("no colon here"), -1);
    EXPECT_EQ(list.FindName(""), 1);  // only the empty name finds a line without ":"
    EXPECT_EQ(list.FindName("\xB3\xF3\x64\xBC"), 4);  // "łódź"
    EXPECT_EQ(list.FindName("Subjec"), -1);
    EXPECT_EQ(list.ValueOf("Missing"), "");

    const TIdHeaderList folded = ListOf({"X: a ", " ", "\t b\t", "Y:", " c", "", " d"});
    EXPECT_EQ(folded.ValueOf("X"), "a b");
    EXPECT_EQ(folded.ValueOf("Y"), "c");  // an empty line ends the continuation

    TIdHeaderList exact = ListOf({"Subject: x"});
    exact.MatchCase = true;
    EXPECT_EQ(exact.LineName(0), "Subject");
    EXPECT_EQ(exact.FindName("SUBJECT"), 0);  // finding ignores case anyway
}

TEST(HeaderListFolding, RandomValuesKeepTheListSound)
{
    std::mt19937 random(77);
    // Printable text with break points, quotes and commas; then the same with
    // everything a value should never hold.
    const std::string tame = "abc  ,,\"\"xyz:=?";
    for (int round = 0; round < 2000; ++round) {
        const bool wild = round % 2 == 1;
        std::string value(random() % 300, '\0');
        for (char& c : value)
            c = wild ? static_cast<char>(random() % 4 ? "\r\n\t ,\"a"[random() % 7] : random())
                     : tame[random() % tame.size()];
        if (!wild) {
            // Single spaces only, none at either end: then it reads back exactly.
            for (std::size_t at; (at = value.find("  ")) != std::string::npos;)
                value.erase(at, 1);
            while (!value.empty() && value.front() == ' ')
                value.erase(0, 1);
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
        }
        TIdHeaderList list = ListOf({"From: a@example.com", "Date: now"});
        list.FoldWidth = 20 + static_cast<int>(random() % 70);
        list.StoreValue("Subject", value);

        const Lines& lines = list.Lines();
        for (const std::string& line : lines)
            ASSERT_FALSE(line.empty()) << value;
        ASSERT_EQ(lines[1], "Date: now");
        if (!wild) {
            ASSERT_EQ(list.ValueOf("Subject"), value);
        }
        if (list.Count() > 2) {
            ASSERT_EQ(list.FindName("Subject"), 2);
            for (int i = 3; i < list.Count(); ++i)
                ASSERT_TRUE(lines[i][0] == ' ' || lines[i][0] == '\t') << value;
        }
        list.StoreValue("subject", "");
        ASSERT_EQ(list.Lines(), Lines({"From: a@example.com", "Date: now"})) << value;
    }
}

TEST(HeaderListFolding, WrapAtBreaksOnOddInput)
{
    // Any bytes, any width: never a crash or a hang, nothing lost.
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::string line(random() % 200, '\0');
        for (char& c : line)
            c = "\r\n\t ,\"ab\xFF"[random() % 9];
        const int width = static_cast<int>(random() % 90) - 5;
        std::string wrapped = TIdHeaderList::WrapAtBreaks(line, "\r\n ", "\t ,", width);
        for (std::size_t at; (at = wrapped.find("\r\n ")) != std::string::npos;) {
            // Take out inserted breaks; the ones the line had are put back below.
            wrapped.erase(at, 3);
        }
        std::string original = line;
        for (std::size_t at; (at = original.find("\r\n ")) != std::string::npos;)
            original.erase(at, 3);
        ASSERT_EQ(wrapped, original);
    }
}
