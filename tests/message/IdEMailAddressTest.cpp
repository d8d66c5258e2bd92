#include "message/IdEMailAddress.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct ItemCase {
    std::string text;
    std::string name;
    std::string address;
};

struct FormatCase {
    std::string name;
    std::string address;
    std::string text;
};

struct ListCase {
    std::string text;
    std::vector<std::string> addresses;
    std::vector<std::string> names;  // empty: not checked
};

std::vector<std::string> Addresses(const TIdEMailAddressList& list)
{
    std::vector<std::string> result;
    for (int i = 0; i < list.Count(); ++i)
        result.push_back(list[i].Address);
    return result;
}

}  // namespace

TEST(EMailAddressItem, ParsesTheUsualShapes)
{
    const std::vector<ItemCase> cases = {
        {"biuro@example.com", "", "biuro@example.com"},
        {"  biuro@example.com \t", "", "biuro@example.com"},
        {"Dzial Handlowy <biuro@example.com>", "Dzial Handlowy", "biuro@example.com"},
        {"\"Handlowy, Dzial\" <biuro@example.com>", "Handlowy, Dzial", "biuro@example.com"},
        {"biuro@example.com (Dzial Handlowy)", "", "biuro@example.com"},
        {"<biuro@example.com>", "", "biuro@example.com"},
        {"<biuro@example . com>", "", "biuro@example.com"},
        {"Biuro <>", "Biuro", ""},
        {"<>", "", ""},
        {"postmaster", "", "postmaster"},
        {"<\"a\\\"b\"@example.com>", "", "a\"b@example.com"},
        {"<\"a b\"@example.com>", "", "a b@example.com"},
        {"\"a\\\\b \\\"c\\\"\" <x@example.com>", "a\\b \"c\"", "x@example.com"},
        {"\"a\\\" b\" <x@example.com>", "a\" b", "x@example.com"},
        {"<\"a\\\" b\"@example.com>", "", "a\" b@example.com"},
        {"Jan (szef) Kowalski <jan@example.com>", "Jan Kowalski", "jan@example.com"},
        {"<jan@example.com (domowy)>", "", "jan@example.com"},
        // Unbalanced marks only leave the parser in their mode until the
        // text ends; what that mode had not yet stored is lost.
        {"\"Bez konca <a@example.com>", "", ""},
        {"Nawias (bez konca <a@example.com>", "Nawias ", ""},
        {"Biuro <biuro@example.com", "Biuro", "biuro@example."},
        {"", "", ""},
        {" \r\n ", "", ""},
    };
    for (const auto& c : cases) {
        TIdEMailAddressItem item;
        item.Name = "stale";
        item.Address = "stale@example.com";
        item.SetText(c.text);
        EXPECT_EQ(item.Name, c.name) << c.text;
        EXPECT_EQ(item.Address, c.address) << c.text;
    }
}

TEST(EMailAddressItem, AtAfterClosingBracketFailsKeepingWhatWasRead)
{
    TIdEMailAddressItem item;
    try {
        item.SetText("Biuro <biuro@example.com> x@example.com");
        FAIL() << "no exception";
    } catch (const EIdEmailParseError& e) {
        EXPECT_STREQ(e.what(), "@ Outside address");
    }
    EXPECT_EQ(item.Name, "Biuro");
    EXPECT_EQ(item.Address, "biuro@example.com");
}

TEST(EMailAddressItem, FormatsTextAndHeaderAddress)
{
    const std::vector<FormatCase> cases = {
        {"", "biuro@example.com", "biuro@example.com"},
        {"", "", ""},
        {"Dzial Handlowy", "biuro@example.com", "Dzial Handlowy <biuro@example.com>"},
        {"Handlowy, Dzial", "biuro@example.com", "\"Handlowy, Dzial\" <biuro@example.com>"},
        {"Ma\"rek\\", "m@example.com", "\"Ma\\\"rek\\\\\" <m@example.com>"},
        {"\xa3\xf3" "d\x9f", "l@example.com", "\"\xa3\xf3" "d\x9f\" <l@example.com>"},
        {"BIURO@EXAMPLE.COM", "biuro@example.com", "<biuro@example.com>"},
        {"Biuro", "", "Biuro <>"},
        {"", "a\"b@example.com", "<\"a\\\"b\"@example.com>"},
        {"", "a b@example.com", "<\"a b\"@example.com>"},
        {"X", "a b@example.com", "X <\"a b\"@example.com>"},
        {"", "a.b@example.com", "a.b@example.com"},
        {"", "\"@x\"@example.com", "<\"\\\"@x\\\"\"@example.com>"},
        // Without "@" an address has no form of its own.
        {"", "postmaster", ""},
        {"Poczta", "postmaster", "Poczta <>"},
        {"POSTMASTER", "postmaster", "<>"},
    };
    for (const auto& c : cases) {
        TIdEMailAddressItem item;
        item.Name = c.name;
        item.Address = c.address;
        EXPECT_EQ(item.Text(), c.text) << c.name << " / " << c.address;
    }
}

TEST(EMailAddressItem, DottedLocalPartWithBlankIsQuoted)
{
    // The text must read back as the same address; unquoted, "a.b c@x"
    // would come back as the name "a.b" and the address "c@x".
    TIdEMailAddressItem item;
    item.Address = "a.b c@example.com";
    EXPECT_EQ(item.Text(), "<\"a.b c\"@example.com>");
    TIdEMailAddressItem back;
    back.SetText(item.Text());
    EXPECT_EQ(back.Address, item.Address);
}

TEST(EMailAddressList, SplitsTextsIntoItems)
{
    const std::vector<ListCase> cases = {
        {"  biuro@example.com   ", {"biuro@example.com"}, {""}},
        {"biuro@example.com, kadry@example.com", {"biuro@example.com", "kadry@example.com"}, {}},
        {"biuro@example.com; kadry@example.com", {"biuro@example.com", "kadry@example.com"}, {}},
        {"\"Handlowy, Dzial\" <biuro@example.com>, kadry@example.com",
         {"biuro@example.com", "kadry@example.com"},
         {"Handlowy, Dzial", ""}},
        {"Znajomi: biuro@example.com, kadry@example.com;",
         {"biuro@example.com", "kadry@example.com"},
         {"", ""}},
        {"Dzial Handlowy <biuro@example.com>;Kadry <kadry@example.com>",
         {"biuro@example.com", "kadry@example.com"},
         {"Dzial Handlowy", "Kadry"}},
        {"", {}, {}},
        {" \t ", {}, {}},
        {"postmaster, biuro@example.com", {"biuro@example.com"}, {}},
        {"postmaster", {"postmaster"}, {}},
        {"biuro@example.com,", {"biuro@example.com"}, {}},
        {"<>, biuro@example.com, <>", {"biuro@example.com"}, {}},
        {",,biuro@example.com,,", {"biuro@example.com"}, {}},
        {"a@example.com (Nowak, Jan), b@example.com", {"a@example.com", "b@example.com"}, {}},
        {"<\"a\\\"b\"@example.com>, c@example.com", {"a\"b@example.com", "c@example.com"}, {}},
        {"\"x\\\",y\" <a@example.com>", {"a@example.com"}, {"x\",y"}},
    };
    for (const auto& c : cases) {
        TIdEMailAddressList list;
        list.Add().Address = "stale@example.com";
        list.SetAddressesText(c.text);
        EXPECT_EQ(Addresses(list), c.addresses) << c.text;
        for (std::size_t i = 0; i < c.names.size() && i < static_cast<std::size_t>(list.Count());
             ++i)
            EXPECT_EQ(list[static_cast<int>(i)].Name, c.names[i]) << c.text;
    }
}

TEST(EMailAddressList, ParseErrorKeepsItemsSoFar)
{
    TIdEMailAddressList list;
    EXPECT_THROW(list.SetAddressesText("a@example.com, Biuro <b@example.com> c@example.com, d@x"),
                 EIdEmailParseError);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].Address, "a@example.com");
    EXPECT_EQ(list[1].Name, "Biuro");
    EXPECT_EQ(list[1].Address, "b@example.com");
}

TEST(EMailAddressList, AddDeleteAssign)
{
    TIdEMailAddressList list;
    TIdEMailAddressItem& first = list.Add();
    first.Address = "a@example.com";
    list.Add().Address = "b@example.com";
    list.Add().Address = "c@example.com";
    list.Delete(1);
    EXPECT_EQ(Addresses(list), (std::vector<std::string> {"a@example.com", "c@example.com"}));
    EXPECT_EQ(&first, &list[0]);  // items do not move
    EXPECT_THROW(list.Delete(2), std::out_of_range);

    TIdEMailAddressList copy;
    copy.Assign(list);
    list.Clear();
    EXPECT_EQ(Addresses(copy), (std::vector<std::string> {"a@example.com", "c@example.com"}));
}

// Any bytes at all: the parsers must end without reading past the text.
TEST(EMailAddressItem, ArbitraryBytesParseSafely)
{
    const char bytes[] = "ab.@<>()\"\\ \t,;:\r\x80\xff";
    const std::string alphabet = std::string(bytes, sizeof bytes - 1) + '\0';
    std::mt19937 random(1234);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        TIdEMailAddressList list;
        try {
            list.SetAddressesText(text);
        } catch (const EIdEmailParseError&) {
        }
        for (int i = 0; i < list.Count(); ++i)
            (void)list[i].Text();
    }
}

// The text of an item reads back as the same address, and as the same name
// unless the name is the address in capitals or holds a run of blanks. Local parts and names here
// hold any printable byte and no blank at their ends (the parser trims those);
// domains are dot-separated atoms.
TEST(EMailAddressItem, TextReadsBackAsTheSameItem)
{
    const std::string printable = "aZ09.!#~ \"\\(),:;<>@[]\x80\xb9\xff";
    const std::string atom = "abc-09";
    std::mt19937 random(99);
    auto pick = [&](const std::string& from, std::size_t maxLength) {
        std::string s;
        const std::size_t n = random() % (maxLength + 1);
        for (std::size_t i = 0; i < n; ++i)
            s += from[random() % from.size()];
        while (!s.empty() && s.front() == ' ')
            s.erase(0, 1);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        TIdEMailAddressItem item;
        std::string local = pick(printable, 8);
        if (local.empty())
            local = "x";
        item.Address = local + "@" + pick(atom, 4) + "." + pick(atom, 3);
        item.Name = pick(printable, 8);

        TIdEMailAddressItem back;
        ASSERT_NO_THROW(back.SetText(item.Text())) << item.Text();
        EXPECT_EQ(back.Address, item.Address) << item.Text();
        // Runs of blanks in an unquoted name shrink to one.
        if (item.Name != item.Address && item.Name.find("  ") == std::string::npos) {
            EXPECT_EQ(back.Name, item.Name) << item.Text();
        }
    }
}
