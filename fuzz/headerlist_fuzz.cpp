// Header line list: a sequence of StoreValue calls on one list, checked
// against a plain model of what the list should hold.
//
// Input: a byte choosing the fold width, then records of
//   [name byte] [value length] [value]
// where the name byte picks one of a few names (or, with its top bit set, a
// raw name taken from the input). After every call:
//  - no line is empty (an empty line would end the header block);
//  - every line that is not the first of a header begins with white space;
//  - with well-formed names, every stored value that is printable, on one
//    line and without runs of blanks reads back through ValueOf exactly;
//  - a line that is followed by a continuation line is no longer than the
//    fold width allows where it had a place to break (see FoldedTooLate).
//    The last line of a header is not checked: a rest of one character is
//    never moved to a line of its own.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzInput.h"
#include "message/IdHeaderList.h"

namespace {

const char* const kNames[] = {"To", "to", "Subject", "X-Mailer", "Content-Type", "Cc", "X-A", "x-a"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

// Printable, one line, no blank at either end, no two blanks in a row.
bool ReadsBack(const std::string& value)
{
    if (value.empty() || value.front() == ' ' || value.back() == ' ')
        return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == ' ' && value[i + 1] == ' ')
            return false;
    }
    return true;
}

bool IsBreakChar(char c) { return IsBlank(c) || c == ','; }

// Whether `line`, longer than `width` allows, had a place where the folding
// could have cut it: a blank, or a comma before a blank, within the width.
// A comma before anything else is no break point.
// The folding passes over the run of blanks and commas that follows the
// column where it breaks without counting it and without taking a break in
// it; that run stands at the start of the next line or after its first word,
// so both are passed over here too and their columns not counted.
bool FoldedTooLate(const std::string& line, std::size_t width)
{
    std::size_t lead = 0;
    while (lead < line.size() && IsBreakChar(line[lead]))
        ++lead;
    auto breakPoint = [&line](std::size_t k) {
        return IsBlank(line[k]) || (line[k] == ',' && k + 1 < line.size() && IsBlank(line[k + 1]));
    };
    std::size_t word = lead;
    while (word < line.size() && !breakPoint(word))
        ++word;
    std::size_t run = word;
    while (run < line.size() && IsBreakChar(line[run]))
        ++run;
    const std::size_t uncounted = lead + (run - word);
    if (line.size() <= width + 1 + uncounted)
        return false;
    for (std::size_t k = run; k + 1 < line.size() && k < width; ++k)
        if (breakPoint(k))
            return true;
    return false;
}

struct Entry {
    std::string name;
    std::string value;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    TIdHeaderList list;
    list.FoldWidth = 10 + in.Byte() % 120;

    std::vector<Entry> model;  // values as stored, in the order of first store
    bool rawNames = false;
    while (!in.Empty()) {
        const uint8_t pick = in.Byte();
        std::string name;
        if (pick & 0x80) {
            name = in.Text(16);
            rawNames = true;
        } else {
            name = kNames[pick % (sizeof kNames / sizeof kNames[0])];
        }
        const std::string value = in.Text(400);
        list.StoreValue(name, value);

        std::size_t found = 0;
        while (found < model.size() && !SameName(model[found].name, name))
            ++found;
        if (value.empty()) {
            if (found < model.size())
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(found));
        } else if (found < model.size()) {
            model[found] = {name, value};
        } else {
            model.push_back({name, value});
        }

        const std::vector<std::string>& lines = list.Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            LW_FUZZ_CHECK(!lines[i].empty());
        if (rawNames)
            continue;

        // One header line per stored name, continuation lines after it.
        std::size_t starts = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!IsBlank(lines[i][0]))
                ++starts;
        LW_FUZZ_CHECK(starts == model.size());
        LW_FUZZ_CHECK(lines.empty() || !IsBlank(lines[0][0]));

        // Quoted text is never broken, so the widths are only checked
        // without double quotes.
        bool plain = true;
        for (const Entry& e : model) {
            if (ReadsBack(e.value))
                LW_FUZZ_CHECK(list.ValueOf(e.name) == e.value);
            if (!ReadsBack(e.value) || e.value.find('"') != std::string::npos)
                plain = false;
        }
        if (plain)
            for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                if (IsBlank(lines[i + 1][0]))
                    LW_FUZZ_CHECK(!FoldedTooLate(lines[i], static_cast<std::size_t>(list.FoldWidth)));
    }
    return 0;
}
