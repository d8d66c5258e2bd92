#pragma once
// The program's text (UTF-8) made fit for the character set a message is
// sent in, and the question which characters of a text a character set
// cannot carry (for a warning before a run). Only the message writer
// converts: everywhere else the text stays UTF-8.

#include <string>
#include <vector>

// The character sets a message may be sent in, by the index the settings
// hold.
inline constexpr int LiczbaKodowan = 4;
inline constexpr int KodowanieIso = 0;
inline constexpr int KodowanieWindows1250 = 1;
inline constexpr int KodowanieAscii = 2;
inline constexpr int KodowanieUtf8 = 3;
// "ISO-8859-2", "Windows-1250", "US-ASCII", "UTF-8"; "" for -1 or anything
// outside.
std::string NazwaKodowania(int indeks);

// Windows-1250 text to ISO-8859-2: every character both code pages share
// gets its ISO-8859-2 byte, every other one a plain ASCII look-alike (so the
// result may be longer than the input).
std::string ZamienNaIso(const std::string& tekst);

// Windows-1250 text to US-ASCII: every letter outside ASCII becomes its
// plain look-alike ("ą" "a", "„" ",,", "€" "EUR"), anything without one "?".
std::string ZamienNaAscii(const std::string& tekst);

// UTF-8 text to Windows-1250; a character Windows-1250 lacks (and a byte
// that is not UTF-8) becomes "?".
std::string Utf8NaWindows1250(const std::string& tekst);

// The program's text as the body of a message in the character set of the
// given index (see NazwaKodowania): unchanged for UTF-8; for the three 8-bit
// sets through Windows-1250 (a character it lacks becomes "?"), then, for
// ISO-8859-2 and US-ASCII, with the look-alikes above. These are the bytes
// the program always sent for those sets.
std::string TekstWKodowaniu(const std::string& tekstUtf8, int kodowanie);

// The program's text for a header of such a message: unchanged for UTF-8;
// Windows-1250 for the 8-bit sets, whose header words have always been
// labelled windows-1250 (RFC 2047 lets a header name its own set).
std::string NaglowekWKodowaniu(const std::string& tekstUtf8, int kodowanie);

// The characters of a UTF-8 text that the character set of the given index
// (see NazwaKodowania) cannot carry as typed, each once, in the order they
// first appear, each as its UTF-8 bytes. Texts go through Windows-1250 on
// their way to the three 8-bit sets, so for those this also names what
// Windows-1250 lacks; UTF-8 carries everything. An index outside the list
// counts as its first entry.
std::vector<std::string> ZnakiPozaKodowaniem(const std::string& tekstUtf8, int kodowanie);
