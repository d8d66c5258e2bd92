#pragma once
// The program's Windows-1250 text made fit for the character set a message
// is sent in, and the question which characters of a text a character set
// cannot carry (for a warning before a run).

#include <string>
#include <vector>

// Windows-1250 text to ISO-8859-2: every character both code pages share
// gets its ISO-8859-2 byte, every other one a plain ASCII look-alike (so the
// result may be longer than the input).
std::string ZamienNaIso(const std::string& tekst);

// Windows-1250 text to US-ASCII: every letter outside ASCII becomes its
// plain look-alike ("ą" "a", "„" ",,", "€" "EUR"), anything without one "?".
std::string ZamienNaAscii(const std::string& tekst);

// Windows-1250 text to UTF-8, character for character; the five bytes
// Windows-1250 leaves undefined become "?".
std::string Windows1250NaUtf8(const std::string& tekst);

// UTF-8 text to Windows-1250; a character Windows-1250 lacks (and a byte
// that is not UTF-8) becomes "?".
std::string Utf8NaWindows1250(const std::string& tekst);

// The characters of a UTF-8 text that the character set of the given index
// (see NazwaKodowania) cannot carry as typed, each once, in the order they
// first appear, each as its UTF-8 bytes. Texts go through Windows-1250 on
// their way to the three 8-bit sets, so for those this also names what
// Windows-1250 lacks; UTF-8 carries everything. An index outside the list
// counts as its first entry.
std::vector<std::string> ZnakiPozaKodowaniem(const std::string& tekstUtf8, int kodowanie);
