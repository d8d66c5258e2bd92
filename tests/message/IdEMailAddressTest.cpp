/*
 * Tests how TIdEMailAddressItem reads one mailbox from text with SetText and writes it back with
 * Text, and how TIdEMailAddressList splits text into items and is changed by Add, Delete and
 * Assign. Most tests run tables of cases through one of the three case structs. Before parsing,
 * the table loops fill the item or list with stale contents, which shows that parsing replaces
 * them. Two loops with fixed seeds feed random input: one checks that any bytes end parsing, the
 * other that the text of any item reads back as the same address.
 */
#include "message/IdEMailAddress.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One input text and the name and address that SetText must leave in the item.
struct ItemCase {
    std::string text;
    std::string name;
    std::string address;
};

// A name and address set directly on an item, and the exact text that Text() must produce; an
// empty text means the item has no form.
struct FormatCase {
    std::string name;
    std::string address;
    std::string text;
};

// The parsed addresses are compared as one whole vector, so a wrong count or order fails the case.
struct ListCase {
    std::string text;
    std::vector<std::string> addresses;
    std::vector<std::string> names;  // empty: not checked
};

// Gathers the Address of each item in index order, so that a failing list prints in full.
std::vector<std::string> Addresses(const TIdEMailAddressList& list)
{
    std::vector<std::string> result;
    for (int i = 0; i < list.Count(); ++i)
        result.push_back(list[i].Address);
    return result;
}

}  // namespace

// The reader itself is tried line by line in tests/core/AdresyTest.cpp;
// here, what the message's items make of it.
TEST(EMailAddressItem, ReadsOneMailboxOrNothing)
{
    // A quoted local part loses its quotes, a UTF-8 domain comes back in its punycode form, and
    // blank input gives an empty name and address.
    const std::vector<ItemCase> cases = {
        {"biuro@example.com", "", "biuro@example.com"},
        {"  Dzial Handlowy <biuro@example.com> ", "Dzial Handlowy", "biuro@example.com"},
        {"\"a\\\\b \\\"c\\\"\" <x@example.com>", "a\\b \"c\"", "x@example.com"},
        {"<\"a b\"@example.com>", "", "a b@example.com"},
        {"Ala <ala@\xC5\x82\xC3\xB3" "d\xC5\xBA.pl>", "Ala", "ala@xn--d-uga0v4h.pl"},
        {"", "", ""},
        {" \t ", "", ""},
    };
    for (const auto& c : cases) {
        TIdEMailAddressItem item;
        // The stale name and address show that SetText overwrites both fields, even when the text
        // holds nothing.
        item.Name = "stale";
        item.Address = "stale@example.com";
        item.SetText(c.text);
        EXPECT_EQ(item.Name, c.name) << c.text;
        EXPECT_EQ(item.Address, c.address) << c.text;
    }
    // Two mailboxes, or a bare word without "@", are not one mailbox: SetText throws, and the old
    // address must not survive the failure.
    for (const char* bad : {"Biuro <biuro@example.com> x@example.com", "a@example.com, b@example.com", "postmaster"}) {
        TIdEMailAddressItem item;
        item.Address = "stale@example.com";
        EXPECT_THROW(item.SetText(bad), EIdEmailParseError) << bad;
        EXPECT_EQ(item.Address, "") << bad;
    }
}

TEST(EMailAddressItem, FormatsTextAndHeaderAddress)
{
    // A name equal to the address apart from case is dropped; commas, quotes and backslashes in a
    // name force quoting; a local part with a blank or a quote is quoted and put in angle
    // brackets.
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
        {"biuro@example.com, kadry@example.com", {"biuro@example.com", "kadry@example.com"}, {}},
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
        {",,biuro@example.com,,", {"biuro@example.com"}, {}},
    };
    for (const auto& c : cases) {
        TIdEMailAddressList list;
        // The stale item shows that SetAddressesText replaces the list instead of appending to it;
        // empty text and stray commas add no items.
        list.Add().Address = "stale@example.com";
        list.SetAddressesText(c.text);
        EXPECT_EQ(Addresses(list), c.addresses) << c.text;
        // Names are compared only where both the case and the list have an entry, so a list that
        // is too short fails on the address check and is never indexed past its end.
        for (std::size_t i = 0; i < c.names.size() && i < static_cast<std::size_t>(list.Count());
             ++i)
            EXPECT_EQ(list[static_cast<int>(i)].Name, c.names[i]) << c.text;
    }
}

TEST(EMailAddressList, TextThatIsNoListGivesNoItemAndSaysWhy)
{
    TIdEMailAddressList list;
    list.Add().Address = "stale@example.com";
    try {
        list.SetAddressesText("a@example.com, Biuro <b@example.com> c@example.com");
        FAIL() << "no exception";
    } catch (const EIdEmailParseError& e) {
        EXPECT_STREQ(e.what(), "nieoczekiwany znak \xE2\x80\x9E" "c\xE2\x80\x9D (znak 38)");
    }
    // After the throw the list is empty: it holds neither the stale item nor the address parsed
    // before the error.
    EXPECT_EQ(list.Count(), 0);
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
    // Clearing the source afterwards shows that the copy keeps items of its own.
    copy.Assign(list);
    list.Clear();
    EXPECT_EQ(Addresses(copy), (std::vector<std::string> {"a@example.com", "c@example.com"}));
}

// Any bytes at all: the parsers must end without reading past the text.
TEST(EMailAddressItem, ArbitraryBytesParseSafely)
{
    const char bytes[] = "ab.@<>()\"\\ \t,;:\r\x80\xff";
    // sizeof counts the terminator, which is dropped here; a NUL is then appended as an ordinary
    // character, so zero bytes inside the text are tried too.
    const std::string alphabet = std::string(bytes, sizeof bytes - 1) + '\0';
    std::mt19937 random(1234);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        // Texts are 0 to 23 characters long, drawn from bytes that steer the parser into quotes,
        // comments, groups and brackets.
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        TIdEMailAddressList list;
        try {
            list.SetAddressesText(text);
        } catch (const EIdEmailParseError&) {
        }
        // Text() runs on every item that parsing produced, so writing must also cope with whatever
        // the parser accepted.
        for (int i = 0; i < list.Count(); ++i)
            (void)list[i].Text();
    }
}

// The text of an item reads back as the same address, and as the same name
// unless the name is the address in capitals or holds a run of blanks. Local
// parts and names here hold any printable character, UTF-8 ones included,
// and no blank at their ends.
TEST(EMailAddressItem, TextReadsBackAsTheSameItem)
{
    const std::vector<std::string> printable = {"a", "Z", "0", "9", ".", "!", "#", "~", " ", "\"", "\\", "(",
                                                ")", ",", ":", ";", "<", ">", "@", "[", "]", "\xC4\x85",
                                                "\xC5\xBC", "\xE2\x86\x92"};
    std::mt19937 random(99);
    auto pick = [&](std::size_t maxLength) {
        std::string s;
        // The count is in tokens, not bytes; the UTF-8 tokens are two or three bytes long.
        const std::size_t n = random() % (maxLength + 1);
        for (std::size_t i = 0; i < n; ++i)
            s += printable[random() % printable.size()];
        while (!s.empty() && s.front() == ' ')
            s.erase(0, 1);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        TIdEMailAddressItem item;
        std::string local = pick(8);
        // An address needs a local part, so an empty draw becomes "x".
        if (local.empty())
            local = "x";
        item.Address = local + "@d" + std::to_string(random() % 1000) + ".example.com";
        item.Name = pick(8);

        TIdEMailAddressItem back;
        // ASSERT ends the test at the first text that cannot be read back, instead of reporting it
        // again in later rounds.
        ASSERT_NO_THROW(back.SetText(item.Text())) << item.Text();
        EXPECT_EQ(back.Address, item.Address) << item.Text();
        // Runs of blanks in an unquoted name shrink to one.
        if (item.Name != item.Address && item.Name.find("  ") == std::string::npos) {
            EXPECT_EQ(back.Name, item.Name) << item.Text();
        }
    }
}
