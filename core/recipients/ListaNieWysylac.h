#pragma once
// The do-not-send list: addresses that never get a mailing again, whoever
// asked (an unsubscribe, a complaint, a person who said so on the phone).
// It lives beside the settings as NieWysylac.csv, shared by the window and
// listowiec-cli:
//
//     adres,powod,data,zrodlo
//     jan@example.com,wypisał się,2026-12-14T06:30:00+01:00,formularz.csv
//
// UTF-8, CR LF, comma separated (a semicolon read too, as spreadsheets in
// Polish locales save it), written whole and atomically with mode 0600: it
// lists addresses. Every address is read with the program's one address
// reader; two addresses are the same when their local parts are equal as
// written and their domains are equal without regard to case, an
// internationalised domain being equal to its A-label form.
//
//     std::optional<TListaNieWysylac> lista = TListaNieWysylac::Wczytaj(sciezka);
//     if (lista && lista->Zawiera(adres)) pomin();

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/PlikTekstowy.h"
#include "core/recipients/CzytnikAdresow.h"

inline constexpr const char* NazwaPlikuNieWysylac = "NieWysylac.csv";
// The list is no place for a mailing's worth of data.
inline constexpr std::size_t NajwiekszaListaNieWysylac = 64 * 1024 * 1024;

struct TWpisNieWysylac {
    std::string Adres;    // as kept in the file (UTF-8)
    std::string Powod;    // why, in the user's words
    std::string Data;     // when it was added, ISO 8601
    std::string Zrodlo;   // where it came from (a file's name, "okno")
};

// A row of the file that holds no address the list can compare.
struct TBlednyWpis {
    std::size_t Linia = 0;   // the file line it starts on (1-based)
    std::string Powod;       // why (Polish, UTF-8)
};

class TListaNieWysylac {
public:
    // The list in a file's bytes (see above). A first row whose first cell
    // is "adres" is the header; without one the columns are taken in the
    // header's order. Rows whose address cannot be read are kept as they
    // are (saved again unchanged) and named in Bledne.
    static TListaNieWysylac ZTekstu(const std::string& bajty);
    // The list in a file: empty when there is no such file; nothing (and
    // powod says why) when it is there but cannot be read.
    static std::optional<TListaNieWysylac> Wczytaj(const std::filesystem::path& sciezka,
                                                   TPowodOdmowy* powod = nullptr);

    const std::vector<TWpisNieWysylac>& Wpisy() const { return wpisy; }
    const std::vector<TBlednyWpis>& Bledne() const { return bledne; }
    bool Pusta() const { return klucze.empty(); }

    bool Zawiera(const TAdres& adres) const;
    // Whether any address of a recipient entry (a plain line, a table's
    // address cell) is on the list: its message would reach or name it.
    bool ZawieraWpis(const std::string& wpis) const;

    // Adds the entry whose Adres is one address; false when the address
    // is on the list already or is no address (see JedenAdres).
    bool Dodaj(TWpisNieWysylac wpis);
    // Removes the entries at these positions of Wpisy().
    void Usun(const std::set<std::size_t>& pozycje);

    // The file's bytes: the header and every row, CR LF.
    std::string Tekst() const;
    // Writes the file atomically, mode 0600; false when it could not.
    bool Zapisz(const std::filesystem::path& sciezka) const;

private:
    void Przelicz();

    std::vector<TWpisNieWysylac> wpisy;
    std::vector<TBlednyWpis> bledne;
    std::set<std::string> klucze;
};

// The one address a text holds ("jan@example.com", "Jan <jan@example.com>"),
// or the reader's reason why it holds none.
TAdresy JedenAdres(std::string_view tekst);
// The address as the list keeps it: local@domain, the local part quoted
// when it must be, the domain as typed.
std::string AdresNaLiscie(const TAdres& adres);
// What the list compares: the local part as written, "@", the domain in
// A-labels in lower case.
std::string KluczNieWysylac(const TAdres& adres);
// A moment as the list's data column has it: local time with its offset,
// "2026-12-14T06:30:00+01:00".
std::string DataNieWysylac(std::time_t kiedy);
