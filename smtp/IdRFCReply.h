#pragma once
// One numeric reply of a line protocol (RFC 5321 section 4.2): a three-digit
// code and the text lines without their code prefix.

#include <cstdint>
#include <string>
#include <vector>

class TIdRFCReply {
public:
    // The reply lines without "250-" / "250 " (published; plain copy).
    std::vector<std::string> Text;

    int32_t NumericCode() const { return FNumericCode; }
    // A value above 0 also sets TextCode to its decimal text.
    void SetNumericCode(int32_t code);
    const std::string& TextCode() const { return FTextCode; }
    // A non-empty text also sets NumericCode to its integer value, 0 when it
    // is not an integer.
    void SetTextCode(const std::string& code);

    // Code 0, no text lines, empty TextCode.
    void ClearReply();
    // Takes the code from the first line (a trailing "-" of a continuation
    // mark is cut) and the text of every line from its 5th character on.
    void ParseLines(const std::vector<std::string>& lines);

private:
    int32_t FNumericCode = 0;
    std::string FTextCode;
};
