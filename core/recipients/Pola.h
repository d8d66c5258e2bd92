#pragma once
// Fields in the subject, the body and the signature: "{{kolumna}}" is
// replaced, for each recipient, by the value of that column of the
// recipients table (see TOdbiorcy). The name between the braces may have
// blanks around it and matches its column whatever the case and the Polish
// marks. A text without any "{{" is never touched.

#include <cstddef>
#include <string>
#include <vector>

#include "core/recipients/Odbiorcy.h"

// How a value is put into the text around it. Values are always text:
// markup is written so that it shows as typed, and a header gets one line.
enum class TWstawianie {
    Tekst,      // as it stands (line breaks become lines of the body)
    Znaczniki,  // HTML content: & < > " escaped, a line break as "<br>"
    Xml,        // SGML or XML content: & < > " ' escaped, line breaks kept as lines
    Naglowek,   // a header: every run of CR and LF becomes one blank (no value can add a header line)
};

class TSzablon {
public:
    TSzablon() = default;
    explicit TSzablon(const std::string& tekst);

    const std::string& Tekst() const { return tekst; }
    bool MaPola() const { return !pola.empty(); }
    // Every field name as written, each once, in order of first use.
    std::vector<std::string> Nazwy() const;

    // Finds the column of every field in the table; returns the names it
    // lacks (each once). Until then, and for those, fields are empty.
    std::vector<std::string> Powiaz(const TOdbiorcy& odbiorcy);
    // The column each field was bound to, in order of use (-1: none).
    std::vector<int> Kolumny() const;

    // The text for one recipient (row wiersz of the table last bound).
    std::string Wypelnij(const TOdbiorcy& odbiorcy, std::size_t wiersz, TWstawianie sposob) const;

private:
    struct TPole {
        std::size_t poczatek;   // of "{{" in tekst
        std::size_t koniec;     // just past "}}"
        std::string nazwa;      // without the blanks around it
        int kolumna = -1;
    };
    std::string tekst;
    std::vector<TPole> pola;
};

// A value made fit for where it goes (see TWstawianie). Zero bytes are
// dropped everywhere: no message may hold one.
std::string WartoscPola(const std::string& wartosc, TWstawianie sposob);

// What the check before a run finds wrong with the fields.
struct TBladPola {
    enum TRodzaj { NieznanePole, PustaWartosc } Rodzaj;
    std::string Nazwa;        // the field
    std::size_t Linia = 0;    // the recipients file line, for values
};

// Every field of the texts must name a column, and every recipient must
// have a value for each field used. A line without a valid address is no
// recipient (every run passes it over, see OcenWpis). The texts must have
// been bound to odbiorcy already.
std::vector<TBladPola> SprawdzPola(const std::vector<const TSzablon*>& szablony,
                                   const TOdbiorcy& odbiorcy);

// The findings as Polish lines for the user, at most
// limit of them followed by one line saying how many more there are.
std::vector<std::string> OpiszBledyPol(const std::vector<TBladPola>& bledy, std::size_t limit = 10);
