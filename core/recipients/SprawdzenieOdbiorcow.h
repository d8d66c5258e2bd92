#pragma once
// The look at a recipients list before a mailing starts, so that the user
// learns in one question what would otherwise show only halfway through the
// run: how many recipients there are, which lines are blank, which hold no
// address a server would take, and which addresses come more than once.

#include <cstddef>
#include <string>
#include <vector>

class TOdbiorcy;

// What becomes of one entry in every run, whatever the settings: a blank
// entry and one that is no valid list of addresses are passed over (with
// their row in the results file), the others are sent to. The check before
// a run, the preview and the run all ask this, so they count alike.
struct TOcenaWpisu {
    enum TRodzaj { Pusty, Bledny, Dobry } Rodzaj = Pusty;
    std::string Powod;   // Bledny: why (Polish, UTF-8)
    std::string Klucz;   // Dobry: its addresses, as KluczOdbiorcy gives them
};
TOcenaWpisu OcenWpis(const std::string& wpis);

struct TPowtorzenie {
    std::string Adres;                // as first written
    std::vector<std::size_t> Linie;   // every line it is on, the first first
};

struct TSprawdzenieOdbiorcow {
    std::size_t Odbiorcow = 0;               // entries with valid addresses, repeats included
    // The rows (indices into the table) of the recipients: an entry with
    // valid addresses, on the first row its addresses are on.
    std::vector<std::size_t> Adresaci;
    std::vector<std::size_t> PusteLinie;     // blank entries
    std::vector<std::size_t> BledneLinie;    // entries that are no valid list of addresses
    std::vector<std::string> Powody;         // why, for each of BledneLinie (Polish, UTF-8)
    std::vector<TPowtorzenie> Powtorzenia;   // in the order of their first line

    // Nothing to say beyond the count.
    bool BezUwag() const { return PusteLinie.empty() && BledneLinie.empty() && Powtorzenia.empty(); }
    // How many messages sending to each address once saves.
    std::size_t Nadmiarowych() const;
    // The lines every run passes over: blank ones and those without a valid address.
    std::size_t Pominietych() const { return PusteLinie.size() + BledneLinie.size(); }
};

TSprawdzenieOdbiorcow SprawdzOdbiorcow(const TOdbiorcy& odbiorcy);

// What makes two entries the same recipient: their addresses, compared
// without regard to case, in order. Empty when the entry is no valid list of
// addresses (see TCzytnikAdresow).
std::string KluczOdbiorcy(const std::string& wpis);

// Line numbers as a short list: "3, 7, 12", the first `ile` of them and
// "..." after when there are more.
std::string ListaLinii(const std::vector<std::size_t>& linie, std::size_t ile = 10);

// The refused entries, one line each ("Wiersz 3: brak domeny po znaku @
// (znak 5)"), at most `ile` of them and "..." after when there are more
// (Polish, UTF-8).
std::vector<std::string> OpisBlednychLinii(const TSprawdzenieOdbiorcow& wynik, std::size_t ile = 10);

// How many recipients a mailing has (Adresaci), said the same way wherever
// it is counted: "Odbiorców w pliku: 300, pominięte wiersze: 2" (the second
// part only when some line is passed over; Polish, UTF-8).
std::string OpisLiczbyOdbiorcow(const TSprawdzenieOdbiorcow& wynik);
