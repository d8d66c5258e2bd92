#pragma once
// The one look at the files a mailing needs, taken before anything is built
// or sent: the recipients file the settings name, when one goes with the
// message the attachment, and the do-not-send list. The run, the window's preview and the
// command line's dry run and preview all ask it, so that none of them takes
// a file that another refuses.
//
//     const TSprawdzeniePrzedWysylka s = SprawdzPrzedWysylka(konfig, dolacz);
//     if (s.Blad) pokaz(s.Blad);
//     else if (s.Lista) zbuduj(*s.Lista);
//     else ...   // there, but unreadable: each front end says so its own way

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/recipients/ListaNieWysylac.h"
#include "core/settings/Ustawienia.h"

struct TSprawdzeniePrzedWysylka {
    // The run's fixed message (core/Komunikaty.h) for the first thing
    // wrong, in the order the run always checked: no path, a recipients
    // file that cannot be a list, an attachment the attachment dialog would
    // not take, a do-not-send list that is there but cannot be read.
    // nullptr when nothing is.
    const char* Blad = nullptr;
    // The recipients file's bytes as the check read them; nothing when it
    // is refused or is there but cannot be read (a run reports that after
    // connecting, as it always did).
    std::optional<std::string> Lista;
    // The do-not-send list (empty without its file) and the recipient
    // lines (file lines, in order) it passes over: an entry any of whose
    // addresses is on it.
    TListaNieWysylac NieWysylac;
    std::vector<std::size_t> NaLiscieNieWysylac;
};

// plikNieWysylac: the do-not-send list's file; empty for none.
TSprawdzeniePrzedWysylka SprawdzPrzedWysylka(const TKonfigData& konfig, const TDolaczData& dolacz,
                                             const std::filesystem::path& plikNieWysylac = {});

// The recipient lines (file lines) of a recipients file's bytes that a
// do-not-send list passes over.
std::vector<std::size_t> LinieNaLiscie(const TListaNieWysylac& lista, const std::string& bajtyListy);
