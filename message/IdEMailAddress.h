#pragma once
// Mail addresses as the message holds them: a display name and an address
// (its local part unquoted, its domain in A-labels), read from text by the
// program's one address reader (core/recipients/CzytnikAdresow.h, RFC 5322)
// and written back in the form headers need.
//
// Text that is no valid address (or list of addresses) is refused whole with
// EIdEmailParseError, its text saying why in Polish (UTF-8): nothing is
// guessed from it.

#include <memory>
#include <string>
#include <vector>

#include "coders/IdException.h"

LW_DECLARE_EXCEPTION(EIdEmailParseError, EIdException, "brak adresu")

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
    // SetText(Text()) gives back the same Address and Name for whatever
    // SetText read (a name in capitals equal to the address aside).
    std::string Text() const;

    // Reads one mailbox ("a@x", "Name <a@x>") into Name and Address (both
    // emptied first; blank text leaves them so). Throws EIdEmailParseError,
    // saying why, for anything else; both are then empty.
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

    // Write-only: clears the list, then reads a list of addresses (RFC 5322
    // 3.4: mailboxes and groups, separated by commas; a group's name is
    // dropped). Blank text gives no item. Throws EIdEmailParseError, saying
    // why, for text that is no valid list; the list then stays empty.
    void SetAddressesText(const std::string& text);

private:
    std::vector<std::unique_ptr<TIdEMailAddressItem>> items;
};
