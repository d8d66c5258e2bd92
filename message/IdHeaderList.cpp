#include "message/IdHeaderList.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "coders/IdGlobal.h"

namespace {

void TrimRightInPlace(std::string& text)
{
    text.resize(TrimRightBlanks(text).size());
}

// Appends text[from..] without the white space at either end.
void AppendTrimmed(std::string& out, std::string_view text, std::size_t from)
{
    if (from < text.size())
        out += TrimBlanks(text.substr(from));
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

unsigned char AsciiUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// Upper case in Windows-1250, the code page of all text below the window.
unsigned char Cp1250Upper(unsigned char c)
{
    switch (c) {
    case 0x9A: case 0x9C: case 0x9D: case 0x9E: case 0x9F:  // š ś ť ž ź
        return c - 0x10;
    case 0xB3: return 0xA3;  // ł
    case 0xB9: return 0xA5;  // ą
    case 0xBA: return 0xAA;  // ş
    case 0xBE: return 0xBC;  // ľ
    case 0xBF: return 0xAF;  // ż
    default:
        if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            return c - 0x20;
        return AsciiUpper(c);
    }
}

bool SameTextCp1250(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Cp1250Upper(static_cast<unsigned char>(a[i]))
            != Cp1250Upper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// True when line[at..] starts with breakText, ignoring case. A blank that ends
// breakText also matches a tab: CR LF TAB is how encoded header words and
// parameters are continued, and taking it for a break keeps the column count
// right and leaves no line of white space behind.
bool StartsWithBreak(const std::string& line, std::size_t at, const std::string& breakText)
{
    if (breakText.empty() || line.size() - at < breakText.size())
        return false;
    for (std::size_t k = 0; k < breakText.size(); ++k) {
        const auto want = static_cast<unsigned char>(breakText[k]);
        const auto have = static_cast<unsigned char>(line[at + k]);
        if (AsciiUpper(want) == AsciiUpper(have))
            continue;
        if (k + 1 == breakText.size() && want == ' ' && have == '\t')
            continue;
        return false;
    }
    return true;
}

const char kFoldBreak[] = "\r\n ";
const char kFoldChars[] = "\t ,";

// RFC 5322 2.1.1: no line of a message may pass 998 characters.
constexpr std::size_t kMaxLine = 998;

// Where a piece longer than width is cut: before the blank run that starts
// last within width, else before the first one after it; a continuation's
// own leading blank is no break. Past the line limit with no blank at all,
// a cut at the limit, never inside a UTF-8 character.
std::size_t CutOf(const std::string& piece, std::size_t width, bool& blank)
{
    const std::size_t start = piece.find_first_not_of(" \t");
    std::size_t cut = std::string::npos;
    for (std::size_t i = start == std::string::npos ? piece.size() : start + 1; i < piece.size(); ++i) {
        if (!IsBlank(static_cast<unsigned char>(piece[i])) || IsBlank(static_cast<unsigned char>(piece[i - 1])))
            continue;
        if (i > width && cut != std::string::npos)
            break;
        cut = i;
        if (i > width)
            break;
    }
    blank = cut != std::string::npos && cut <= kMaxLine;
    if (blank)
        return cut;
    // Within the line limit a piece without a blank to fold at stays whole.
    if (piece.size() <= kMaxLine)
        return piece.size();
    cut = kMaxLine;
    while (cut > 1 && (static_cast<unsigned char>(piece[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// Appends the piece, folded further where it is still longer than width:
// at blanks inside double quotes too (RFC 5322 allows folding white space
// in a quoted string, and a lone quote in a subject must not keep a whole
// line from folding), and as a last resort cut at the line limit.
void AppendWithinWidth(std::vector<std::string>& pieces, std::string piece, std::size_t width)
{
    while (piece.size() > width) {
        bool blank = false;
        const std::size_t cut = CutOf(piece, width, blank);
        if (!blank && piece.size() <= kMaxLine)
            break;
        std::string line = piece.substr(0, cut);
        TrimRightInPlace(line);
        pieces.push_back(std::move(line));
        piece = (blank ? "" : " ") + piece.substr(cut);
    }
    pieces.push_back(std::move(piece));
}

}  // namespace

// ---------------------------------------------------------------- plain list

void TIdHeaderList::CheckIndex(int index, int limit) const
{
    if (index < 0 || index >= limit)
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TIdHeaderList::Strings(int index) const
{
    CheckIndex(index, Count());
    return lines[static_cast<std::size_t>(index)];
}

void TIdHeaderList::Insert(int index, const std::string& line)
{
    CheckIndex(index, Count() + 1);
    lines.insert(lines.begin() + index, line);
}

void TIdHeaderList::Put(int index, const std::string& line)
{
    CheckIndex(index, Count());
    lines[static_cast<std::size_t>(index)] = line;
}

void TIdHeaderList::Delete(int index)
{
    CheckIndex(index, Count());
    lines.erase(lines.begin() + index);
}

void TIdHeaderList::AddStrings(const TIdHeaderList& other)
{
    const std::vector<std::string> copy = other.lines;  // other may be *this
    lines.insert(lines.end(), copy.begin(), copy.end());
}

std::string TIdHeaderList::Text() const
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// ---------------------------------------------------------- names and values

bool TIdHeaderList::IsContinuation(int index) const
{
    const std::string& line = lines[static_cast<std::size_t>(index)];
    return !line.empty() && IsBlank(static_cast<unsigned char>(line[0]));
}

std::string TIdHeaderList::LineName(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    std::string line = lines[static_cast<std::size_t>(index)];
    if (!MatchCase)
        for (char& c : line)
            c = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
    const std::string delimiter(TrimRightBlanks(Separator));
    const std::size_t at = delimiter.empty() ? std::string::npos : line.find(delimiter);
    return at == std::string::npos ? std::string() : line.substr(0, at);
}

std::string TIdHeaderList::LineValue(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const std::string& line = lines[static_cast<std::size_t>(index)];
    // Skip the name and the colon after it. Values are built by appending so
    // that a header of many continuation lines costs linear time.
    std::string value;
    AppendTrimmed(value, line, LineName(index).size() + 1);
    if (JoinFolded)
        for (int next = index + 1; next < Count() && IsContinuation(next); ++next) {
            TrimRightInPlace(value);
            value += ' ';
            AppendTrimmed(value, lines[static_cast<std::size_t>(next)], 0);
        }
    TrimRightInPlace(value);
    return value.erase(0, value.size() - TrimLeftBlanks(value).size());
}

int TIdHeaderList::FindName(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameTextCp1250(LineName(i), name))
            return i;
    return -1;
}

std::string TIdHeaderList::ValueOf(const std::string& name) const
{
    return LineValue(FindName(name));
}

void TIdHeaderList::StoreValue(const std::string& name, const std::string& value)
{
    int index = FindName(name);
    if (!value.empty()) {
        if (index < 0) {
            lines.emplace_back();
            index = Count() - 1;
        }
        if (FoldOnStore) {
            DropContinuations(index);
            InsertFolded(name + Separator + value, index);
        } else {
            Put(index, name + Separator + value);
        }
    } else if (index >= 0) {
        if (FoldOnStore)
            DropContinuations(index);
        Delete(index);
    }
}

// --------------------------------------------------------------------- folding

void TIdHeaderList::DropContinuations(int index)
{
    if (index < 0)
        return;
    int end = index + 1;
    while (end < Count() && IsContinuation(end))
        ++end;
    lines.erase(lines.begin() + index + 1, lines.begin() + std::max(end, index + 1));
}

void TIdHeaderList::InsertFolded(const std::string& line, int index)
{
    CheckIndex(index, Count());
    const std::vector<std::string> pieces = SplitFolded(line);
    if (pieces.empty()) {
        Delete(index);
        return;
    }
    lines[static_cast<std::size_t>(index)] = pieces.back();
    lines.insert(lines.begin() + index, pieces.begin(), pieces.end() - 1);
}

std::vector<std::string> TIdHeaderList::SplitFolded(const std::string& line) const
{
    const std::string folded = WrapAtBreaks(line, kFoldBreak, kFoldChars, FoldWidth);
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from < folded.size()) {
        std::size_t end = folded.find("\r\n", from);
        if (end == std::string::npos)
            end = folded.size();
        std::string piece(TrimRightBlanks(std::string_view(folded).substr(from, end - from)));
        from = end + 2;
        // A piece of white space only would end the header block; a piece
        // that starts a line of its own (a CR LF in the value not followed by
        // white space) would become a header, or the body, of its own.
        if (piece.empty())
            continue;
        if (!pieces.empty() && !IsBlank(static_cast<unsigned char>(piece[0])))
            piece.insert(0, 1, ' ');
        AppendWithinWidth(pieces, std::move(piece), static_cast<std::size_t>(std::max(FoldWidth, 1)));
    }
    return pieces;
}

std::string TIdHeaderList::WrapAtBreaks(const std::string& line, const std::string& breakText,
                                        const std::string& breakChars, int width)
{
    // Positions are 1-based; line[p - 1] is the character at p. Windows-1250
    // has no double-byte characters, so every byte is one column.
    const std::size_t length = line.size();
    auto at = [&line](std::size_t p) { return static_cast<unsigned char>(line[p - 1]); };
    auto isBreakChar = [&breakChars](unsigned char c) {
        return breakChars.find(static_cast<char>(c)) != std::string::npos;
    };

    std::string result;
    long long column = 1;
    std::size_t pos = 1;
    std::size_t lineStart = 1;
    std::size_t breakPos = 0;
    bool inQuotes = false;
    bool existingBreak = false;
    while (pos <= length) {
        const unsigned char c = at(pos);
        if (!breakText.empty() && c == static_cast<unsigned char>(breakText[0])) {
            if (!inQuotes) {
                existingBreak = StartsWithBreak(line, pos - 1, breakText);
                if (existingBreak) {
                    pos += breakText.size() - 1;
                    breakPos = pos;
                }
            }
        } else if (isBreakChar(c)) {
            // A break after a comma that is not followed by white space would
            // put a space into the value when the line is unfolded (and split
            // an encoded word), so such a comma is no break point.
            if (!inQuotes && (IsBlank(c) || (pos < length && IsBlank(at(pos + 1)))))
                breakPos = pos;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        }
        ++pos;
        ++column;

        if (!inQuotes && (existingBreak || (column > width && breakPos > lineStart))) {
            column = static_cast<long long>(pos) - static_cast<long long>(breakPos);
            result.append(line, lineStart - 1, breakPos - lineStart + 1);
            // The white space after the break stays in the next piece; it is
            // only passed over so that it cannot be taken as a break again.
            if (c != '"')
                while (pos <= length && (isBreakChar(at(pos)) || at(pos) == '\r' || at(pos) == '\n'))
                    ++pos;
            if (!existingBreak && pos < length)
                result += breakText;
            lineStart = ++breakPos;
            existingBreak = false;
        }
    }
    if (lineStart <= length)
        result.append(line, lineStart - 1, std::string::npos);
    return result;
}
