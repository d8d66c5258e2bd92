#pragma once
// Reading a results file (PlikWynikow.h) back row by row, through a buffer
// of a fixed size whatever the file's length.
//
// A row is taken as written only when it is one as this program writes it:
// six fields (nr,wiersz,wynik,kod,odpowiedz,czas), each plain or quoted as
// RFC 4180 2.5-2.7 says (a closing quote followed by the comma or the line
// end), a line number, a known outcome, a code of digits or none, no NUL
// byte, at most NajdluzszyWiersz bytes. Anything else a crash, a full disk
// or a hand left there (a stray quote, a torn row, NUL bytes, garbage) is a
// broken row, and only its own file line is: the reader goes on at the next
// line, so a quote opened by mistake does not swallow the rows after it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/connection/WynikDostawy.h"

struct TWierszWynikow {
    std::size_t Wiersz = 0;          // the file line it starts on (1-based: the header is line 1)
    std::size_t Nr = 0;              // the recipient line it records; 0 when that cannot be read
    TLos Los = TLos::WWatpliwosci;   // its outcome ("w toku" is in doubt); in doubt for a broken row
    bool Zepsuty = false;            // not a row as this program writes them
};

class TCzytnikWynikow {
public:
    // Longer than any row the program writes: the recipient line it quotes
    // and a server's text cut to a few hundred bytes.
    static constexpr std::size_t NajdluzszyWiersz = 1024 * 1024;

    TCzytnikWynikow() = default;
    ~TCzytnikWynikow();
    TCzytnikWynikow(const TCzytnikWynikow&) = delete;
    TCzytnikWynikow& operator=(const TCzytnikWynikow&) = delete;

    // False when the file cannot be opened or is not a regular file.
    bool Otworz(const std::filesystem::path& sciezka);
    // The next row after the header; nothing at the end of the file, or
    // when reading fails (then Blad()).
    std::optional<TWierszWynikow> Nastepny();
    bool Blad() const { return blad; }

private:
    bool Uzupelnij();
    bool PoczatekToNaglowek() const;
    TWierszWynikow Zepsuty();
    void PominLinie();

    int fd = -1;
    // Twice the longest row, so that the rows read between two refills
    // make up at least NajdluzszyWiersz bytes.
    std::vector<char> bufor;
    std::size_t poczatek = 0;   // the unread bytes are [poczatek, koniec)
    std::size_t koniec = 0;
    bool koniecPliku = false;
    bool blad = false;
    bool poCR = false;          // the last line end read was a CR: an LF next belongs to it
    std::size_t linia = 1;      // the file line at poczatek
    // Where the lines inside the quoted values of the row just read begin.
    std::vector<std::size_t> wnetrza;
};
