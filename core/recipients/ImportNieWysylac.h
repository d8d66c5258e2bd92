#pragma once
// Addresses brought to the do-not-send list in bulk: a file of them (a web
// form's export in CSV, a text file with one address a line) or a text
// pasted into the window.
//
// In a CSV file the address is in the column whose header says so ("adres",
// "email", "e-mail", "address"), else in the first column that holds an
// address; a first row with no address in it is then the header. A file
// without separators is a text file, a line an address. A cell or line may
// hold several addresses ("a@x, b@y"). Blank lines are no addresses and no
// faults; anything else that is no list of addresses is named by its line.

#include <cstddef>
#include <string>
#include <vector>

#include "core/recipients/ListaNieWysylac.h"

struct TWynikImportu {
    std::size_t Dodano = 0;
    std::size_t JuzByly = 0;                 // on the list before (or twice in the input)
    std::vector<std::size_t> Nieczytelne;    // lines that hold no address, in order
};

// The entries of a file's bytes added to lista, each with these reason,
// date and source.
TWynikImportu ImportujNieWysylac(TListaNieWysylac& lista, const std::string& bajty, const TWpisNieWysylac& opis);
// The addresses of a pasted text (one or more a line, separated by commas,
// semicolons or blanks) added to lista.
TWynikImportu WklejNieWysylac(TListaNieWysylac& lista, const std::string& tekst, const TWpisNieWysylac& opis);
