#pragma once
// Mail addresses as users type them: "biuro@example.com",
// "Dzial Handlowy <biuro@example.com>", "\"Handlowy, Dzial\" <biuro@example.com>",
// "biuro@example.com (comment)", and lists of them separated by commas or
// semicolons, optionally inside an RFC 822 group ("Znajomi: a@x, b@y;").
//
// The parser is deliberately forgiving: unbalanced quotes, brackets and
// parentheses never fail, they only leave the parser in that mode until the
// text ends. The one rejected shape is an "@" after the closing ">" of the
// same address.
//
// Every function here accepts arbitrary bytes (NULs included) and runs in
// time linear in the input for one item.

#include <memory>
#include <string>
#include <vector>

#include "coders/IdException.h"

LW_DECLARE_EXCEPTION(EIdEmailParseError, EIdException, "@ Outside address")

// One display name with its address. A plain value: copying an item copies
// Address and Name. It lives inside a TIdEMailAddressList or on its own
// (TIdMessage::From, Sender, ReceiptRecipient).
class TIdEMailAddressItem {
public:
    std::string Address;  // "biuro@example.com"; may be empty
    std::string Name;     // display name; may be empty

    // The address in the form written after a display name:
    //   ""                       no address, no name
    //   "<>"                     no address (or no "@" in it) but a name
    //   "biuro@example.com"      no name
    //   "<biuro@example.com>"    with a name
    //   "<\"a b\"@example.com>"  a local part that needs quoting, with or
    //                            without a name (the brackets keep it parseable)
    // An address without "@" has no form of its own: "" (or "<>" with a name).
    std::string HeaderAddress() const;

    // The combined form: HeaderAddress() alone when Name is empty or is the
    // address in upper case; Name + " " + HeaderAddress() when Name has only
    // atom characters and spaces; otherwise Name in double quotes with "\" and
    // "\"" escaped, then " " + HeaderAddress().
    //
    // SetText(Text()) gives back the same Address whenever it holds an "@",
    // its local part has no control bytes and no blank at either end, and
    // its domain has no byte up to the space and none of ( ) < > " \.
    // It gives back the same Name unless that is the address in capitals,
    // has blanks or control bytes at its ends, or (unquoted) a run of blanks.
    std::string Text() const;

    // Parses one address text into Name and Address (both emptied first).
    // Throws EIdEmailParseError("@ Outside address") for an "@" after the
    // closing ">"; Name and Address then hold what was parsed up to there.
    void SetText(const std::string& text);
};

// An ordered list of items, owned by the list. References returned by Add()
// and Items() stay valid until that item is deleted or the list is cleared.
class TIdEMailAddressList {
public:
    TIdEMailAddressList() = default;
    TIdEMailAddressList(const TIdEMailAddressList&) = delete;
    TIdEMailAddressList& operator=(const TIdEMailAddressList&) = delete;

    // Appends a new empty item and returns it.
    TIdEMailAddressItem& Add();
    TIdEMailAddressItem& Items(int index) { return *items.at(static_cast<std::size_t>(index)); }
    const TIdEMailAddressItem& Items(int index) const
    {
        return *items.at(static_cast<std::size_t>(index));
    }
    TIdEMailAddressItem& operator[](int index) { return Items(index); }
    const TIdEMailAddressItem& operator[](int index) const { return Items(index); }
    int Count() const { return static_cast<int>(items.size()); }
    void Delete(int index);
    void Clear() { items.clear(); }
    // Replaces the contents with copies of another list's items.
    void Assign(const TIdEMailAddressList& source);

    // Write-only: clears the list, then parses a text of addresses separated
    // by "," or ";" (a group name before ":" is dropped). Entries whose Text
    // reads back empty or "<>" are dropped when a comma or the end of the text
    // closes them ("postmaster, biuro@example.com" gives one item), but a
    // text with no separator at all always gives its one item ("postmaster").
    // On EIdEmailParseError the items added so far stay in the list, the
    // failing one included.
    void SetAddressesText(const std::string& text);

private:
    // Adds an item for one entry, parses it, and removes it again when it
    // reads back as nothing.
    void AddParsed(const std::string& entry, bool dropEmpty);

    std::vector<std::unique_ptr<TIdEMailAddressItem>> items;
};
