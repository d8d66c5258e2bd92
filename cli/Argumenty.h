#pragma once
// The command line of listowiec-cli:
//   listowiec-cli [--dir DIR] [--body FILE] [--subject TEXT] [--port N]
//                 [--dry-run DIR] [--preview N] [--connections N]
//                 [--timeout SECONDS] [--keep-going] [--rate N] [--all]
//                 [--resend-in-doubt] [--text-body FILE]
//                 [--security none|starttls|tls] [--trust-fingerprint SHA256]
//                 [--auth auto|plain|login|xoauth2|oauthbearer] [--allow-clear-password]
//                 [--token-command CMD] [--do-not-send FILE]
//   listowiec-cli [--dir DIR] [--do-not-send FILE] --add-do-not-send FILE
//   listowiec-cli --help | --version
// Every option also takes its value as --option=value; a later option of
// the same name wins.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/UstawieniaPolaczenia.h"

struct TArgumentyCli {
    bool Pomoc = false;
    bool Wersja = false;
    std::optional<std::string> Katalog;   // bytes as given
    std::optional<std::string> Tresc;     // a file path, or "-" for standard input
    std::optional<std::string> TekstObok; // --text-body: the HTML body's text version, a file path
    std::optional<std::string> Temat;     // in the terminal's encoding
    std::optional<std::string> KatalogProby;   // --dry-run: write the messages here, send nothing
    std::optional<std::size_t> Podglad;        // --preview: print recipient N's message (1-based)
    std::optional<int> Polaczenia;             // --connections: connections at once, else the setting's
    std::optional<int> LimitCzasu;        // seconds, 0-3600; unset: the INI's
    bool Kontynuuj = false;               // pass over refused addresses whatever the INI says
    std::optional<int> Tempo;             // messages a minute, 0-100000; unset: the INI's
    bool Wszyscy = false;                 // never resume: send to every line again
    bool NiepewnymPonownie = false;       // on resuming, send again to lines left in doubt
    std::optional<int> Port;              // over the INI's port (25 when neither)
    std::optional<TBezpieczenstwo> Bezpieczenstwo;
    std::optional<std::string> ZaufanyOdcisk;   // normalised "AB:CD:..."
    std::optional<TMetodaLogowania> MetodaLogowania;   // over the INI's
    std::optional<std::string> PolecenieTokenu;   // over the INI's; bytes as given, split when run
    bool HasloBezSzyfrowania = false;     // the password may go in clear to another machine
    std::optional<std::string> NieWysylac;       // the do-not-send list's file, over the one beside the INI
    std::optional<std::string> DodajNieWysylac;  // a file of addresses to add to that list, instead of a run
};

// Why a command line was refused: a text (UTF-8) and the offending
// piece of the command line as it was typed (possibly empty).
struct TBladArgumentow {
    std::string Tekst;
    std::string Fragment;
};

// argumenty excludes the program name. Exactly one of the two is set.
struct TWynikArgumentow {
    std::optional<TArgumentyCli> Argumenty;
    std::optional<TBladArgumentow> Blad;
};

TWynikArgumentow CzytajArgumenty(const std::vector<std::string>& argumenty);
