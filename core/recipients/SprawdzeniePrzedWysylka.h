#pragma once
// The one look at the files a mailing needs, taken before anything is built
// or sent: the recipients file the settings name and, when one goes with
// the message, the attachment. The run, the window's preview and the
// command line's dry run and preview all ask it, so that none of them takes
// a file that another refuses.
//
//     const TSprawdzeniePrzedWysylka s = SprawdzPrzedWysylka(konfig, dolacz);
//     if (s.Blad) pokaz(s.Blad);
//     else if (s.Lista) zbuduj(*s.Lista);
//     else ...   // there, but unreadable: each front end says so its own way

#include <optional>
#include <string>

#include "core/settings/Ustawienia.h"

struct TSprawdzeniePrzedWysylka {
    // The run's fixed message (core/Komunikaty.h) for the first thing
    // wrong, in the order the run always checked: no path, a recipients
    // file that cannot be a list, an attachment the attachment dialog would
    // not take. nullptr when nothing is.
    const char* Blad = nullptr;
    // The recipients file's bytes as the check read them; nothing when it
    // is refused or is there but cannot be read (a run reports that after
    // connecting, as it always did).
    std::optional<std::string> Lista;
};

TSprawdzeniePrzedWysylka SprawdzPrzedWysylka(const TKonfigData& konfig, const TDolaczData& dolacz);
