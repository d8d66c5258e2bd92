/*
 * Mailbox items, and ordered lists of them, read through TCzytnikAdresow and written back in
 * header form. SetText and SetAddressesText clear first, then either fill from the reader's result
 * or throw EIdEmailParseError with the reader's description, so a failure leaves them empty. Text
 * builds on HeaderAddress, putting the name before it bare, quoted, or not at all. The list owns
 * its items through unique_ptr, so a reference from Add stays valid when the vector grows.
 */
#include "message/IdEMailAddress.h"

#include <algorithm>
#include <string_view>

#include "coders/IdGlobal.h"
#include "core/recipients/CzytnikAdresow.h"

namespace {

constexpr std::string_view kAtomSpecials = "!#$%&'*+-/=?_{}|~`";

bool IsAtomChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kAtomSpecials.find(c) != std::string_view::npos;
}

// The dot is not included, so a name such as "J. Nowak" gets quoted.
bool IsNameChar(char c) { return c == ' ' || IsAtomChar(c); }

bool IsEscapedChar(char c) { return c == '\\' || c == '"'; }

// Only ASCII letters change; other bytes pass through and no locale is consulted.
std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

constexpr std::size_t npos = std::string_view::npos;

}  // namespace

std::string TIdEMailAddressItem::HeaderAddress() const
{
    // Address "biuro" gives "" with no name and "<>" with name "Biuro".
    if (Address.find('@') == npos)
        return Name.empty() ? std::string() : std::string("<>");
    const std::string written = ZapisAdresu(Address);
    // Brackets even without a name for a quoted local part: bare, it would
    // read back as a display name.
    return Name.empty() && written.front() != '"' ? written : "<" + written + ">";
}

std::string TIdEMailAddressItem::Text() const
{
    if (Name.empty() || Name == UpperAscii(Address))
        return HeaderAddress();

    if (std::all_of(Name.begin(), Name.end(), IsNameChar))
        return Name + " " + HeaderAddress();

    std::string result = "\"";
    // Name "Nowak, Jan" has a comma, so Text gives "\"Nowak, Jan\" " followed by the address; each
    // backslash or quote inside gains a backslash.
    for (char c : Name) {
        if (IsEscapedChar(c))
            result += '\\';
        result += c;
    }
    return result + "\" " + HeaderAddress();
}

void TIdEMailAddressItem::SetText(const std::string& text)
{
    Address.clear();
    Name.clear();
    if (TrimBlanks(text).empty())
        return;
    const TAdresy read = TCzytnikAdresow::Jeden(text);
    // The throw comes after both fields were cleared, so they stay empty.
    if (read.Blad)
        throw EIdEmailParseError(OpisBledu(*read.Blad));
    Name = read.Lista.front().Nazwa;
    Address = read.Lista.front().Adres();
}

TIdEMailAddressItem& TIdEMailAddressList::Add()
{
    items.push_back(std::make_unique<TIdEMailAddressItem>());
    return *items.back();
}

void TIdEMailAddressList::Delete(int index)
{
    // A negative index becomes a huge size_t here and is refused too, before erase sees it.
    items.at(static_cast<std::size_t>(index));  // range check, throws std::out_of_range
    items.erase(items.begin() + index);
}

void TIdEMailAddressList::Assign(const TIdEMailAddressList& source)
{
    // Without this check, Clear would empty the source before anything was copied.
    if (&source == this)
        return;
    Clear();
    for (const auto& item : source.items)
        Add() = *item;
}

void TIdEMailAddressList::SetAddressesText(const std::string& text)
{
    Clear();
    if (TrimBlanks(text).empty())
        return;
    const TAdresy read = TCzytnikAdresow::Lista(text);
    if (read.Blad)
        throw EIdEmailParseError(OpisBledu(*read.Blad));
    // Items are appended in the reader's order; the group names it dropped do not appear.
    for (const TAdres& address : read.Lista) {
        TIdEMailAddressItem& item = Add();
        item.Name = address.Nazwa;
        item.Address = address.Adres();
    }
}
