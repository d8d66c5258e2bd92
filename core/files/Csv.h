#pragma once
// Reading comma-separated values as RFC 4180 describes them, with the
// leniency spreadsheets need: a semicolon instead of the comma (what
// spreadsheets in Polish locales write, where the comma is the decimal
// mark), and any of CR LF, LF or CR ending a record.
//
// The reader works on bytes. Every byte it gives a meaning to (the
// separator, the double quote, CR and LF) is ASCII and means the same in
// UTF-8 and in Windows-1250, so the text may be in either; decoding is the
// caller's business.

#include <cstddef>
#include <string>
#include <vector>

struct TRekordCsv {
    std::size_t Linia = 0;             // the file line the record starts on (1-based)
    std::vector<std::string> Pola;     // at least one, possibly empty
};

struct TTabelaCsv {
    std::vector<TRekordCsv> Rekordy;
    // A quoted value was still open at the end of the text (it then runs
    // to the end); the line its record starts on, 0 when none was.
    std::size_t OtwartyCudzyslow = 0;
};

// RFC 4180 2: fields between separators; a field starting with '"' is
// quoted, may hold the separator, line breaks and '""' for one '"', and
// ends at the lone '"' (anything up to the next separator after it is kept
// as it stands). Line breaks inside quoted values are kept as written. A
// break at the very end makes no empty last record.
TTabelaCsv CzytajCsv(const std::string& tekst, char separator);

// The separator the first record (the header row) uses: ';' when it holds
// more semicolons than commas outside quotes, else ','.
char WykryjSeparator(const std::string& tekst);
