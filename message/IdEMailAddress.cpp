#include "message/IdEMailAddress.h"

#include <algorithm>
#include <string_view>

#include "coders/IdGlobal.h"

namespace {

constexpr std::string_view kAtomSpecials = "!#$%&'*+-/=?_{}|~`";

bool IsAtomChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kAtomSpecials.find(c) != std::string_view::npos;
}

bool IsNameChar(char c) { return c == ' ' || IsAtomChar(c); }

bool IsEscapedChar(char c) { return c == '\\' || c == '"'; }

std::size_t FirstNonAtom(std::string_view s)
{
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!IsAtomChar(s[i]))
            return i;
    return std::string_view::npos;
}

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
    if (Address.empty())
        return Name.empty() ? std::string() : std::string("<>");

    // The domain may not hold an "@", the local part may (quoted), so the
    // last one separates them.
    const std::size_t at = Address.rfind('@');
    std::string_view local;
    std::string_view domain;
    if (at != npos) {
        local = std::string_view(Address).substr(0, at);
        domain = std::string_view(Address).substr(at);
    }

    // Dots separate the atoms of a dot-atom (RFC 5322 3.4.1) and need no
    // quoting; any other character does, wherever it stands, or the text
    // would read back as a different address ("a.b c@x" as the name "a.b"
    // and the address "c@x").
    std::size_t i = FirstNonAtom(local);
    const bool dotAtom =
        std::all_of(local.begin(), local.end(), [](char c) { return c == '.' || IsAtomChar(c); });
    if (dotAtom) {
        std::string plain = std::string(local) + std::string(domain);
        return Name.empty() ? plain : "<" + plain + ">";
    }

    // RFC 5322 3.2.4: a local part with other characters is a quoted string,
    // with backslash and double quote escaped inside it.
    std::string quoted = "\"";
    while (i != npos) {
        quoted.append(local.substr(0, i));
        if (IsEscapedChar(local[i]))
            quoted += '\\';
        quoted += local[i];
        local.remove_prefix(i + 1);
        i = FirstNonAtom(local);
    }
    // Brackets even without a name: a bare quoted local part would read back
    // as a display name.
    return "<" + quoted + std::string(local) + "\"" + std::string(domain) + ">";
}

std::string TIdEMailAddressItem::Text() const
{
    if (Name.empty() || Name == UpperAscii(Address))
        return HeaderAddress();

    if (std::all_of(Name.begin(), Name.end(), IsNameChar))
        return Name + " " + HeaderAddress();

    std::string result = "\"";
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

    std::string_view rest = TrimBlanks(text);
    if (rest.empty())
        return;

    constexpr std::string_view kOutside = "(\"< @\t";
    std::size_t p = rest.find_first_of(kOutside);
    if (p == npos) {
        Address = rest;
        return;
    }

    int depth = 0;  // nesting of RFC 822 comments
    bool quoted = false;
    bool inAddress = false;
    bool angleSeen = false;
    bool atSeen = false;
    bool pairInQuotes = false;  // a quoted pair was read since the quote opened

    while (p != npos) {
        const std::string_view before = rest.substr(0, p);
        const std::string_view through = rest.substr(0, p + 1);
        const char c = rest[p];
        // Most steps consume the text up to and including the character found.
        std::size_t consumed = p + 1;

        switch (c) {
        case ' ':
        case '\t':
            if (p > 0) {
                if (atSeen)
                    Address += TrimBlanks(before);
                else
                    Name += through;
            }
            break;
        case '(':
            ++depth;
            if (p > 0) {
                if (inAddress)
                    Address += TrimBlanks(before);
                else if (depth == 1)
                    Name += before;
            }
            break;
        case ')':
            // Only searched for inside a comment, so depth stays >= 0; the
            // comment text itself is dropped.
            --depth;
            break;
        case '"':
            if (quoted) {
                // Blanks inside the quotes are trimmed, but not those right
                // after a quoted pair: "a\" b" is a, quote, blank, b.
                std::string_view piece = TrimBlanks(before);
                if (pairInQuotes)
                    piece = TrimRightBlanks(before);
                (angleSeen ? Address : Name) += piece;
                quoted = false;
            } else {
                // Text glued to the opening quote (abc"def") is kept where
                // the parser is writing, and the quote opens quoted mode.
                if (p > 0)
                    (inAddress ? Address : Name) += before;
                quoted = true;
                pairInQuotes = false;
            }
            break;
        case '<':
            Name += before;
            Name = TrimBlanks(Name);
            angleSeen = true;
            inAddress = true;
            break;
        case '>':
            inAddress = false;
            atSeen = false;
            Address += TrimBlanks(before);
            break;
        case '@':
            atSeen = true;
            if (!inAddress) {
                if (angleSeen)
                    throw EIdEmailParseError("@ Outside address");
                inAddress = true;
            }
            Address += through;
            break;
        case '.':
            if (angleSeen) {
                // Blanks around the dots of a bracketed address are dropped
                // (RFC 822 allows them there).
                Address += TrimBlanks(before);
                Address += '.';
            } else {
                Address += through;
            }
            break;
        case '\\':
            // A quoted pair: the next character stands for itself. Outside
            // quotes (in a comment) both are dropped.
            if (quoted) {
                std::string& target = inAddress ? Address : Name;
                target += before;
                if (p + 1 < rest.size())
                    target += rest[p + 1];
                pairInQuotes = true;
            }
            consumed = std::min(p + 2, rest.size());
            break;
        default:
            break;  // not reachable: p always points at a searched character
        }

        rest.remove_prefix(consumed);
        if (c == '.' && angleSeen)
            rest = TrimLeftBlanks(rest);

        std::string_view next;
        if (depth > 0)
            next = "()\\";
        else if (quoted)
            next = "\"\\";
        else if (atSeen)
            next = angleSeen ? std::string_view(".>(") : std::string_view(".( ");
        else if (inAddress)
            next = "\"(@>";
        else
            next = kOutside;
        p = rest.find_first_of(next);
    }

    if (inAddress && !angleSeen)
        Address += TrimBlanks(rest);
}

TIdEMailAddressItem& TIdEMailAddressList::Add()
{
    items.push_back(std::make_unique<TIdEMailAddressItem>());
    return *items.back();
}

void TIdEMailAddressList::Delete(int index)
{
    items.at(static_cast<std::size_t>(index));  // range check, throws std::out_of_range
    items.erase(items.begin() + index);
}

void TIdEMailAddressList::Assign(const TIdEMailAddressList& source)
{
    if (&source == this)
        return;
    Clear();
    for (const auto& item : source.items)
        Add() = *item;
}

void TIdEMailAddressList::AddParsed(const std::string& entry, bool dropEmpty)
{
    // The item joins the list before parsing so that a parse error leaves it
    // there with what it had read.
    TIdEMailAddressItem& item = Add();
    item.SetText(entry);
    if (dropEmpty) {
        const std::string text = item.Text();
        const std::string_view shown = TrimBlanks(text);
        if (shown.empty() || shown == "<>")
            items.pop_back();
    }
}

void TIdEMailAddressList::SetAddressesText(const std::string& text)
{
    Clear();
    if (TrimBlanks(text).empty())
        return;

    constexpr std::string_view kSeparators = ":;(\", \t";
    std::string_view rest = text;
    std::size_t p = rest.find_first_of(kSeparators);
    if (p == npos) {
        AddParsed(std::string(TrimLeftBlanks(rest)), false);
        return;
    }

    std::string pending;
    int depth = 0;
    bool quoted = false;

    while (p != npos) {
        const std::string_view before = rest.substr(0, p);
        const std::string_view through = rest.substr(0, p + 1);
        std::size_t consumed = p + 1;

        switch (rest[p]) {
        case ' ':
        case '\t':
        case '(':
        case ')':
        case '"':
            if (rest[p] == '(')
                ++depth;
            else if (rest[p] == ')')
                --depth;
            else if (rest[p] == '"')
                quoted = !quoted;
            pending += through;
            break;
        case ':':
            // RFC 822 group syntax: the group's name is not an address.
            pending.clear();
            break;
        case ';':
            pending += before;
            if (!TrimBlanks(pending).empty()) {
                AddParsed(std::string(TrimLeftBlanks(pending)), false);
                pending.clear();
            }
            break;
        case ',':
            pending += before;
            AddParsed(pending, true);
            pending.clear();
            break;
        case '\\':
            consumed = std::min(p + 2, rest.size());
            pending += rest.substr(0, consumed);
            break;
        default:
            break;
        }

        rest.remove_prefix(consumed);
        std::string_view next;
        if (depth > 0)
            next = "(\\)";
        else if (quoted)
            next = "\"\\";
        else
            next = kSeparators;
        p = rest.find_first_of(next);
    }

    if (TrimBlanks(pending).empty() && TrimBlanks(rest).empty())
        return;
    pending += rest;
    AddParsed(std::string(TrimLeftBlanks(pending)), true);
}
