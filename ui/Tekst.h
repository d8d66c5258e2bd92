#pragma once
// The border between the window toolkit's Unicode text and the UTF-8 that
// everything below the user interface holds, and the editor's line ends. (How a loaded file's line ends are evened out is the core's
// TekstZPliku, shared with the command-line program.)

#include <QString>
#include <filesystem>
#include <string>

// The program's text (UTF-8) to Unicode; a byte that is not UTF-8 becomes
// U+FFFD.
QString ZUtf8(const std::string& bajty);
// Unicode to the program's text, every character kept.
std::string DoUtf8(const QString& tekst);

// A text file's bytes as the editors take them: line ends and a zero byte
// as TekstZPliku treats them; then UTF-8 when the bytes are valid UTF-8
// (a byte order mark in front is dropped), else Windows-1250 as always.
// The result has CR LF between lines.
QString TekstPliku(const std::string& bajty);

// Editor text (lines separated by "\n") to CR LF text and back.
QString DoCrLf(const QString& tekstEdytora);
QString ZCrLf(const QString& tekstCrLf);

// The whole file as bytes. Raises std::runtime_error with a readable text
// ("Cannot open file ...") when it cannot be read.
std::string CzytajCalyPlik(const QString& sciezka);
// Creates or replaces the file with the bytes. Raises std::runtime_error
// ("Cannot create file ...") on failure.
void ZapiszCalyPlik(const QString& sciezka, const std::string& bajty);

// A file name typed without an extension gets "." + rozszerzenie.
QString ZRozszerzeniem(const QString& sciezka, const QString& rozszerzenie);

// A path as the settings keep it (the program's text).
std::string SciezkaDoTekstu(const QString& sciezka);
// A path of the file system as Qt names it.
QString NaQString(const std::filesystem::path& sciezka);

// The characters of tekst that a message in the character set kodowanie
// ("ISO-8859-2", "Windows-1250", "US-ASCII", "UTF-8") cannot carry as they
// are, as the message writer decides it (ZnakiPozaKodowaniem), each listed
// once, in the order they first appear; none for UTF-8.
QString ZnakiZastepowane(const QString& tekst, const QString& kodowanie);
