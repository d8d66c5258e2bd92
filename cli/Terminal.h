#pragma once
// Text between the run (UTF-8) and the terminal, whose encoding
// is the locale's (setlocale(LC_ALL, "") must have run).

#include <optional>
#include <string>
#include <vector>

// The locale's character set as iconv names it ("UTF-8", "ANSI_X3.4-1968").
std::string KodowanieTerminala();

// The program's text (UTF-8) in the terminal's encoding, for showing.
// Never fails: what the terminal cannot show becomes a look-alike or "?",
// a byte that is not UTF-8 "?", and every control character but TAB (C0,
// DEL and C1) becomes "?" so that a recipients line cannot move the cursor
// or recolour the terminal.
std::string NaTerminal(const std::string& utf8);

// The terminal's encoding to UTF-8, keeping every character; nothing when a
// byte sequence is invalid.
std::optional<std::string> ZTerminalaDoUtf8(const std::string& tekst);

// A byte string taken from the command line shown as it came, with every
// control byte but TAB as "?".
std::string BezSterujacych(std::string tekst);

// Characters given in UTF-8 (as a file held them) listed for the terminal:
// "☺ (U+263A), ✓ (U+2713)", each character shown only where the terminal
// can show it exactly and it is no control character.
std::string ZnakiNaTerminal(const std::vector<std::string>& znakiUtf8);
