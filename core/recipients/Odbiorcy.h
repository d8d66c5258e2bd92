#pragma once
// core/recipients: the recipients table, its fields and the look at it before a run.
//
// The recipients of a mailing as a table: one row per recipient, with the
// line of the file it comes from and the values of its fields.
//
// Two kinds of file are read:
//  - the plain list, one entry a line, as the program always read it (a
//    zero byte ending it), its text UTF-8 or Windows-1250 as a table's may
//    be; each line is one row,
//    blank lines included, and its fields are "nazwa" and "adres", the
//    display name and the address of the line's first address;
//  - a table in CSV (RFC 4180, comma or semicolon) whose header row names
//    the columns, one of them the address ("email", "e-mail" or "adres",
//    case and Polish letters aside). Its text may be UTF-8 (with or without
//    a byte-order mark) or Windows-1250 and becomes the program's text
//    (UTF-8).
//    Rows with every cell empty (spreadsheets leave them at the end) are
//    no recipients.

#include <cstddef>
#include <string>
#include <vector>

#include "core/recipients/CzytnikAdresow.h"

struct TOdbiorca {
    std::size_t Linia = 0;   // the file line the entry starts on (1-based)
    std::string Wpis;        // what is addressed: the plain line, or the address cell
    std::vector<std::string> Wartosci;   // a table's cells, one per column (CSV only)
};

class TOdbiorcy {
public:
    // Reads a recipients file's bytes in whichever of the two forms it has.
    static TOdbiorcy ZPliku(const std::string& bajty);

    bool Tabela() const { return tabela; }
    // The field names: the header row of a table, else "nazwa" and "adres".
    const std::vector<std::string>& Kolumny() const { return kolumny; }
    const std::vector<TOdbiorca>& Wiersze() const { return wiersze; }
    std::size_t Liczba() const { return wiersze.size(); }

    // The column a field name stands for (see TakaSamaNazwa), -1 when none.
    // In a table, "adres" also names the address column when no column
    // carries that name itself.
    int Kolumna(const std::string& nazwa) const;
    // The value of field kolumna for row wiersz ("" outside the table).
    std::string Wartosc(std::size_t wiersz, int kolumna) const;

    // The line of a table whose quoted value was never closed, 0 if none.
    std::size_t OtwartyCudzyslow() const { return otwartyCudzyslow; }

private:
    bool tabela = false;
    std::vector<std::string> kolumny;
    std::vector<TOdbiorca> wiersze;
    int kolumnaAdresu = -1;
    std::size_t otwartyCudzyslow = 0;
};

// Field and column names are the same when they are equal after blanks at
// either end are dropped, letters are made lower case and Polish letters
// lose their marks ("Imię" = "imie" = " IMIĘ "), in Windows-1250 or UTF-8.
std::string KluczNazwy(const std::string& nazwa);

// A text file's bytes as the program's (UTF-8) text: a UTF-8 byte-order
// mark is dropped; text that is valid UTF-8 is taken as it is, anything
// else as Windows-1250 and converted.
std::string TekstProgramu(const std::string& bajty);

// The addresses of an entry as the run reads them, names and texts in
// UTF-8 like the entry.
TAdresy AdresyWpisu(const std::string& wpis);
