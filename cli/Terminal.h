#pragma once
// Text between the run (Windows-1250 bytes) and the terminal, whose encoding
// is the locale's (setlocale(LC_ALL, "") must have run).

#include <optional>
#include <string>
#include <vector>

// The locale's character set as iconv names it ("UTF-8", "ANSI_X3.4-1968").
std::string KodowanieTerminala();

// Windows-1250 to the terminal's encoding, for showing. Never fails: what
// the terminal cannot show becomes a look-alike or "?", and every control
// byte but TAB becomes "?" so that a recipients line cannot move the cursor
// or recolour the terminal.
std::string NaTerminal(const std::string& w1250);

// The terminal's encoding to Windows-1250, exactly; nothing when a byte
// sequence is invalid or a character has no Windows-1250 form.
std::optional<std::string> ZTerminala(const std::string& tekst);
// The same to UTF-8, keeping every character; nothing when a byte sequence
// is invalid.
std::optional<std::string> ZTerminalaDoUtf8(const std::string& tekst);

// A byte string taken from the command line shown as it came, with every
// control byte but TAB as "?".
std::string BezSterujacych(std::string tekst);

// Characters given in UTF-8 (as a file held them) listed for the terminal:
// "☺ (U+263A), ✓ (U+2713)", each character shown only where the terminal
// can show it exactly and it is no control character.
std::string ZnakiNaTerminal(const std::vector<std::string>& znakiUtf8);
