#pragma once
// Resume without duplicates. A mailing is known by a fingerprint of its
// message (sender, subject, body, attachment) and its recipients file (name
// and content); the fingerprint is part of the results file's name. When
// the newest results file of the same mailing leaves lines without a final
// fate (not reached, deferred, in doubt), the run stopped before its end and
// the next one can send only to the rest, appending to that same file
// (lines left deferred by a run that reached its end are not reason enough).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/Ustawienia.h"
#include "core/connection/WynikDostawy.h"
#include "core/results/LosyLinii.h"

struct TStanWznowienia {
    std::filesystem::path Plik;           // the results file to go on with
    TLosyLinii Losy;                      // line number: last fate recorded
    std::size_t Wyslano = 0;              // lines that got the message
    std::size_t Pozostalo = 0;            // lines still to send (in doubt included)
    std::vector<std::size_t> Niepewne;    // lines in doubt, in order
    // Every line has its fate (in doubt counting as one) but the run that
    // made the file never reached its end row: it was killed after its last
    // message. Or the last run reached its end row with lines still
    // deferred: they had all their tries in it. The same mailing is then
    // not sent again unasked, nor called interrupted.
    bool Ukonczona = false;
    std::string Kiedy;                    // when the file was last written, "2026-12-13 14:35"

    // The file's broken rows (CzytnikWynikow.h: a stray quote, a torn row,
    // NUL bytes, garbage, or a line the recipients file does not have), by
    // the file line each starts on: the first NajwiecejZepsutych of them,
    // and how many there are. A broken row's recipient line, when it can be
    // read, is in doubt.
    static constexpr std::size_t NajwiecejZepsutych = 100;
    std::vector<std::size_t> ZepsuteWiersze;
    std::size_t LiczbaZepsutych = 0;

    // Needs no new send: the message went out, was refused for good, or the
    // line names nobody.
    bool Zakonczona(std::size_t nr) const;
};

// 16 hexadecimal digits. The texts are UTF-8; the digits are those the
// program gave the same mailing when it held its text in Windows-1250.
std::string OdciskWysylki(const std::string& nadawca, const std::string& temat, const std::string& tresc,
                          const TDolaczData& dolacz, const std::string& nazwaPliku, const std::string& lista);

// The unfinished run of this mailing, if the newest results file of its
// fingerprint in katalog shows one for recipients on these file lines. The
// file is read row by row, whatever its length; what is kept is a byte for
// each line up to the last of numeryLinii.
std::optional<TStanWznowienia> ZnajdzNiedokonczona(const std::filesystem::path& katalog, const std::string& odcisk,
                                                   const std::vector<std::size_t>& numeryLinii);
