/*
 * Turns a server reply's lines into one code and its text: ParseLines clears the reply and passes
 * the first line's code to SetTextCode, which derives the numeric code.
 */
#include "smtp/IdRFCReply.h"

#include <charconv>

#include "coders/IdGlobal.h"

void TIdRFCReply::SetNumericCode(int32_t code)
{
    FNumericCode = code;
    if (code > 0)
        FTextCode = std::to_string(code);
}

void TIdRFCReply::SetTextCode(const std::string& code)
{
    FTextCode = code;
    if (code.empty())
        return;
    const char* begin = code.data();
    const char* end = begin + code.size();
    if (*begin == '+' && code.size() > 1)
        ++begin;
    int32_t value = 0;
    auto [next, error] = std::from_chars(begin, end, value);
    // The whole text must be an integer: "+250" gives 250, but "25x" stops early and gives 0.
    FNumericCode = (error == std::errc() && next == end) ? value : 0;
}

void TIdRFCReply::ClearReply()
{
    FNumericCode = 0;
    FTextCode.clear();
    Text.clear();
}

void TIdRFCReply::ParseLines(const std::vector<std::string>& lines)
{
    ClearReply();
    if (lines.empty())
        return;
    std::string code(TrimBlanks(std::string_view(lines.front()).substr(0, 4)));
    // "250-" stays four characters after trimming and is cut to "250", while "250 " trims itself.
    if (code.size() == 4 && code[3] == '-')
        code.resize(3);
    SetTextCode(code);
    for (const std::string& line : lines)
        Text.push_back(line.size() > 4 ? line.substr(4) : std::string());
}
