#pragma once
// core/results: the results file of a run, and what an interrupted mailing still owes.
//
// The results file of a mailing run: a CSV (RFC 4180, UTF-8, CR LF) beside
// the archive, one row per try of a recipient line as soon as its outcome is
// known:
//
//     nr,wiersz,wynik,kod,odpowiedz,czas
//     3,jan@example.com,wysłano,250,OK queued as 1234,2026-12-13T14:35:07
//
// Rows are appended with one write each, so a killed program loses at most
// the row it was writing; the file is flushed to disk at least once a second
// while rows come (Dopisz, Utrwal) and when it is closed. The last row of a
// line is its fate; the next run of the same mailing reads them back.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/connection/WynikDostawy.h"
#include "core/Zegar.h"

class TPlikWynikow {
public:
    explicit TPlikWynikow(TZegar& zegar) : zegar(zegar) {}
    ~TPlikWynikow();
    TPlikWynikow(const TPlikWynikow&) = delete;
    TPlikWynikow& operator=(const TPlikWynikow&) = delete;

    // Opens the file for appending, creating it (mode 0600, it lists
    // addresses) with the header row when it is new. False when it cannot.
    bool Otworz(const std::filesystem::path& sciezka);
    bool Otwarty() const { return fd >= 0; }
    const std::filesystem::path& Sciezka() const { return sciezka; }

    // One row; linia and the outcome's text are UTF-8. A row that
    // cannot be written is dropped (the run goes on; the status says so at
    // the end through Bledy()).
    void Dopisz(std::size_t nr, const std::string& linia, const TWynikDostawy& wynik);
    // The row "w toku" (on the way) of a line whose text has left before the
    // server's verdict: read back, it counts as in doubt.
    void DopiszWToku(std::size_t nr, const std::string& linia);
    // The first row of a file this program makes, and the last of a run
    // that reached its end: a run killed after its last message (during
    // QUIT, say) leaves a file with every line's fate and no end row.
    enum class TZnacznik { Start, Koniec };
    void DopiszZnacznik(TZnacznik znacznik);
    // Flushes to disk when the last flush is a second old or more.
    void Utrwal();
    // Flushes to disk now; false when the disk refuses.
    bool UtrwalTeraz();
    // errno of the last open, write or flush that failed; 0 while none has.
    int Blad() const { return blad; }
    // Rows of recipient lines this object has written.
    std::size_t Wierszy() const { return wierszy; }
    // Flushes and closes.
    void Zamknij();
    // Rows that could not be written.
    std::size_t Bledy() const { return bledy; }

    // The fate of every line in an existing file: line number to the last
    // outcome recorded for it, a broken row's line in doubt (CzytnikWynikow.h).
    // A map entry a line: for files of a modest size; a resume keeps less
    // (StanWznowienia.h).
    static std::optional<std::map<std::size_t, TLos>> Wczytaj(const std::filesystem::path& sciezka);
    // Whether a file begins with the start row (this program made it) and
    // ends with the end row (its last run reached its end).
    struct TZnaczniki {
        bool Start = false;
        bool Koniec = false;
    };
    static TZnaczniki Znaczniki(const std::filesystem::path& sciezka);

private:
    TZegar& zegar;
    std::filesystem::path sciezka;
    int fd = -1;
    bool nieutrwalone = false;
    TZegar::Chwila ostatnieUtrwalenie{};
    std::size_t bledy = 0;
    int blad = 0;
    std::size_t wierszy = 0;
};

// "Wyniki 2026-12-13 14-35-07 Temat [0123456789abcdef].csv": the date and
// time of the run, as much of the subject as a file name can safely hold
// (taken from its Windows-1250 form, as always, and given in UTF-8) and the
// mailing's fingerprint, by which a later run finds it.
std::string NazwaPlikuWynikow(const std::string& temat, std::time_t kiedy, const std::string& odcisk);

// One CSV field (RFC 4180 2.6, 2.7): quoted when it holds a comma, a quote
// or a line break, with quotes doubled.
std::string PoleCsv(const std::string& utf8);

// The word the results file uses for an outcome, UTF-8.
const char* NazwaLosu(TLos los);
// The outcome a word of the results file stands for ("w toku" is in
// doubt); nothing for any other text.
std::optional<TLos> LosZNazwy(std::string_view slowo);
