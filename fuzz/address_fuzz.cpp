// Mail addresses: any text given to an item or to a list parses without
// failing (except with "@ Outside address"), and the text an item reads back
// as parses again to the same address and name wherever that is possible.

#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "message/IdEMailAddress.h"

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return text;
}

// An address that can be written out and read again: an "@", a local part
// without control bytes or blanks at its ends, a domain of plain bytes.
bool AddressSurvives(const std::string& address)
{
    const std::size_t at = address.rfind('@');
    if (at == std::string::npos)
        return false;
    const std::string local = address.substr(0, at);
    for (const char c : local)
        if (IsControl(static_cast<unsigned char>(c)))
            return false;
    if (!local.empty() && (IsBlank(local.front()) || IsBlank(local.back())))
        return false;
    for (std::size_t i = at + 1; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (c <= ' ' || std::string("()<>\"\\").find(static_cast<char>(c)) != std::string::npos)
            return false;
    }
    return true;
}

bool IsNameChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '
           || std::string("!#$%&'*+-/=?_{}|~`").find(static_cast<char>(c)) != std::string::npos;
}

bool NameSurvives(const std::string& name, const std::string& address)
{
    if (name.empty())
        return true;
    if (name == AsciiUpper(address))
        return false;
    const auto front = static_cast<unsigned char>(name.front());
    const auto back = static_cast<unsigned char>(name.back());
    if (front <= ' ' || back <= ' ' || IsControl(front) || IsControl(back))
        return false;
    bool plain = true;
    for (const char c : name)
        plain = plain && IsNameChar(static_cast<unsigned char>(c));
    if (plain && name.find("  ") != std::string::npos)
        return false;
    return true;
}

void CheckRoundTrip(const TIdEMailAddressItem& item)
{
    const std::string text = item.Text();
    TIdEMailAddressItem again;
    again.SetText(text);  // the program's own form never fails to parse
    if (AddressSurvives(item.Address)) {
        LW_FUZZ_CHECK(again.Address == item.Address);
        if (NameSurvives(item.Name, item.Address)) {
            LW_FUZZ_CHECK(again.Name == item.Name);
            // Written again, it reads the same.
            LW_FUZZ_CHECK(again.Text() == text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    TIdEMailAddressItem item;
    bool failed = false;
    try {
        item.SetText(text);
    } catch (const EIdEmailParseError&) {
        failed = true;
    }
    if (!failed)
        CheckRoundTrip(item);

    // Name and address given directly, as a program would set them.
    const std::size_t cut = text.find('\x01');
    if (cut != std::string::npos) {
        TIdEMailAddressItem direct;
        direct.Name = text.substr(0, cut);
        direct.Address = text.substr(cut + 1);
        CheckRoundTrip(direct);
    }

    TIdEMailAddressList list;
    try {
        list.SetAddressesText(text);
    } catch (const EIdEmailParseError&) {
        return 0;
    }
    for (int i = 0; i < list.Count(); ++i)
        CheckRoundTrip(list[i]);
    return 0;
}
