// Mail addresses: any text given to an item or to a list is read or refused
// (EIdEmailParseError) and nothing else; whatever is read writes out as text
// that reads back as the same address, and the same name wherever the
// written form can keep it.

#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "message/IdEMailAddress.h"

namespace {

std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return text;
}

bool IsNameChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '
           || std::string("!#$%&'*+-/=?_{}|~`").find(static_cast<char>(c)) != std::string::npos;
}

// A name written without quotes reads back with its runs of blanks shrunk,
// and one that looks like an encoded word reads back decoded.
bool NameSurvives(const std::string& name, const std::string& address)
{
    if (name.empty())
        return true;
    if (name == AsciiUpper(address) || name.front() == ' ' || name.back() == ' ')
        return false;
    bool plain = true;
    for (const char c : name)
        plain = plain && IsNameChar(static_cast<unsigned char>(c));
    return !(plain && (name.find("  ") != std::string::npos || name.find("=?") != std::string::npos));
}

void CheckRoundTrip(const TIdEMailAddressItem& item)
{
    const std::string text = item.Text();
    TIdEMailAddressItem again;
    again.SetText(text);  // what was read always reads again
    LW_FUZZ_CHECK(again.Address == item.Address);
    if (NameSurvives(item.Name, item.Address)) {
        LW_FUZZ_CHECK(again.Name == item.Name);
        LW_FUZZ_CHECK(again.Text() == text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    TIdEMailAddressItem item;
    try {
        item.SetText(text);
        CheckRoundTrip(item);
    } catch (const EIdEmailParseError&) {
        LW_FUZZ_CHECK(item.Address.empty() && item.Name.empty());
    }

    TIdEMailAddressList list;
    try {
        list.SetAddressesText(text);
    } catch (const EIdEmailParseError&) {
        LW_FUZZ_CHECK(list.Count() == 0);
        return 0;
    }
    for (int i = 0; i < list.Count(); ++i)
        CheckRoundTrip(list[i]);
    return 0;
}
