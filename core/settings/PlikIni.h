#pragma once
// An INI file read and written the way profile files always were: every read
// goes to the file, every write changes the file at once. Section and key
// names match without regard to case; values are single lines of the
// program's text (UTF-8); the file has CR LF line ends.
//
// The file is read in its own encoding: valid UTF-8 as UTF-8 (a byte-order
// mark in front is dropped), anything else as Windows-1250, the encoding of
// every file the program wrote before it held its text in UTF-8. Every
// write replaces the whole file in UTF-8, so an older file's values come
// along converted and no character typed is lost. An older program that
// reads such a file sees its Polish letters wrongly, the settings
// themselves (keys, numbers, ASCII values) rightly.
//
// Each write replaces the whole file atomically and leaves it readable and
// writable by its owner only (0600): it holds the scrambled SMTP password.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// "Unable to write to <full path>".
class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One value to write: section, key, text.
struct TWpisIni {
    std::string Sekcja;
    std::string Klucz;
    std::string Wartosc;
};

// The file's lines as read once: the answers TPlikIni's reads give, for a
// load of many values that should not go to the file for each of them.
class TOdczytIni {
public:
    explicit TOdczytIni(const std::filesystem::path& sciezka);

    std::string ReadString(const std::string& sekcja, const std::string& klucz,
                           const std::string& domyslna) const;
    int ReadInteger(const std::string& sekcja, const std::string& klucz, int domyslna) const;
    bool ReadBool(const std::string& sekcja, const std::string& klucz, bool domyslna) const;

private:
    std::vector<std::string> linie;
};

class TPlikIni {
public:
    explicit TPlikIni(const std::filesystem::path& sciezka);

    const std::filesystem::path& FileName() const { return sciezka; }

    // The stored value cut to 2047 characters, or the default when the file, the
    // section or the key is missing.
    std::string ReadString(const std::string& sekcja, const std::string& klucz,
                           const std::string& domyslna) const;
    // Decimal with an optional sign, "$1F" or "0x1F" hexadecimal; anything
    // that does not convert whole gives the default.
    int ReadInteger(const std::string& sekcja, const std::string& klucz, int domyslna) const;
    // An integer, true when not 0.
    bool ReadBool(const std::string& sekcja, const std::string& klucz, bool domyslna) const;
    // The whole file read once, for several reads.
    TOdczytIni Odczyt() const { return TOdczytIni(sciezka); }

    // A key not yet in the file goes at the end of its section, a section
    // not yet in the file at the end of the file. Raises EIniFileException
    // when the file cannot be written (read-only file, unwritable directory).
    void WriteString(const std::string& sekcja, const std::string& klucz, const std::string& wartosc);
    void WriteInteger(const std::string& sekcja, const std::string& klucz, int wartosc);
    void WriteBool(const std::string& sekcja, const std::string& klucz, bool wartosc);

    // Several values in one replacement of the file, applied in order as
    // single writes would be: either all of them reach the file or none.
    // A whole save costs one flush to disk instead of one per key.
    void WriteValues(const std::vector<TWpisIni>& wpisy);

private:
    std::filesystem::path sciezka;
};

// The integer conversion of ReadInteger on a text already read.
int TekstNaLiczbe(const std::string& tekst, int domyslna);
