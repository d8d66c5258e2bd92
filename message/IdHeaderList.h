#pragma once
// An ordered list of header lines ("Name: value"), found by name regardless of
// case. StoreValue folds a long line at FoldWidth columns into a first line and
// continuation lines that begin with white space (RFC 5322, section 2.2.3);
// LineValue joins them again with single spaces. Lines added with the plain
// list operations are kept exactly as given and never folded.
//
// What StoreValue guarantees with FoldOnStore set (the default), whatever the
// bytes of name and value:
//  - no line it stores is empty or longer than 998 characters;
//  - every line after the first of one header begins with a space or a tab,
//    so a CR LF inside a value cannot start a header (or the body) of its own;
//  - for a name of printable bytes without white space or ":", a value of
//    printable bytes (none below 0x20, no DEL) without leading or trailing
//    spaces and without two spaces in a row reads back through ValueOf
//    exactly as stored, unless it holds a run of over 998 characters
//    without a blank (the cut at the line limit reads back as a space).

#include <string>
#include <vector>

class TIdHeaderList {
public:
    // Put between name and value by StoreValue; its text up to trailing white
    // space (":") ends the name of a line.
    std::string Separator = ": ";
    // When false, LineName works on the upper-cased line.
    bool MatchCase = false;
    // LineValue appends the continuation lines that follow a line.
    bool JoinFolded = true;
    // StoreValue folds the line it writes and removes the old continuation lines.
    bool FoldOnStore = true;
    // Column limit for folding.
    int FoldWidth = 78;

    // ---- Plain list operations: no folding, no name handling. Indices that do
    // not name a line raise std::out_of_range (Insert accepts Count()).
    int Count() const { return static_cast<int>(lines.size()); }
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    void Add(const std::string& line) { lines.push_back(line); }
    void Insert(int index, const std::string& line);
    void Put(int index, const std::string& line);
    void Delete(int index);
    void Clear() { lines.clear(); }
    // Copies the lines of another list (not its settings).
    void Assign(const TIdHeaderList& other) { lines = other.lines; }
    // Appends all lines of another list.
    void AddStrings(const TIdHeaderList& other);
    const std::vector<std::string>& Lines() const { return lines; }
    // Every line followed by CR LF.
    std::string Text() const;

    // ---- Names and values.
    // The name of line i: the text before the first ":" (upper-cased unless
    // MatchCase); empty for a line without ":" and for an index outside the list.
    std::string LineName(int index) const;
    // The value of line i after its ":", trimmed, with its continuation lines
    // joined by single spaces when JoinFolded; empty outside the list.
    std::string LineValue(int index) const;
    // Index of the first line whose name equals `name` ignoring case
    // (Windows-1250 letters included), -1 if none.
    int FindName(const std::string& name) const;
    // LineValue(FindName(name)): empty when there is no such line.
    std::string ValueOf(const std::string& name) const;
    // Sets the header `name` to `value`: replaces the first line of that name
    // in place (with its continuation lines) or appends one; an empty value
    // removes the line and its continuation lines.
    void StoreValue(const std::string& name, const std::string& value);

    // ---- Folding machinery used by StoreValue.
    // Deletes the continuation lines that follow line i.
    void DropContinuations(int index);
    // Replaces line i by the pieces of SplitFolded(line); with no pieces
    // (a line of white space only) line i is deleted.
    void InsertFolded(const std::string& line, int index);
    // The lines of `line` folded at FoldWidth: break points are spaces, tabs
    // and commas followed by white space, outside double quotes; a CR LF
    // followed by a space or a tab that is already in the line is kept as a
    // break. A piece still longer than FoldWidth is folded at its blanks,
    // quoted or not; one that has none and passes 998 characters (RFC 5322
    // 2.1.1) is cut there, between characters. Trailing white space is
    // removed from each piece, empty pieces are dropped, and a later piece
    // that does not begin with white space gets a leading space.
    std::vector<std::string> SplitFolded(const std::string& line) const;
    // Inserts breakText after the last break point before each column past
    // `width`; see SplitFolded. breakChars are the break characters.
    static std::string WrapAtBreaks(const std::string& line, const std::string& breakText,
                                    const std::string& breakChars, int width);

private:
    void CheckIndex(int index, int limit) const;
    bool IsContinuation(int index) const;

    std::vector<std::string> lines;
};
