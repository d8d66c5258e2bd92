#pragma once
// The mailing run behind the send button: checks, one assembled message,
// connect, optional AUTH LOGIN, one send per line of the recipients file,
// the archive entry, disconnect and the end sound. Each step is a fixed
// Polish status line in the window; the first failure ends the run.

#include <filesystem>
#include <string>

#include "core/KlientPoczty.h"
#include "core/Ustawienia.h"
#include "core/WidokWysylki.h"

class TIdMessage;

class TWysylka {
public:
    // Everything is borrowed and must outlive the object. The records are
    // read live: settings saved while a run waits on the network take effect
    // for the steps that read them later (Logowanie, NazwaPliku, Archiwum,
    // Dzwiek). katalogProgramu holds Koniec.wav, katalogArchiwum (usually
    // KatalogUstawien) receives Archiwum.txt.
    TWysylka(TWidokWysylki& widok, TKlientPoczty& poczta, TIdMessage& list,
             const TKonfigData& konfig, const TGlownaData& glowna, const TDolaczData& dolacz,
             std::filesystem::path katalogProgramu, std::filesystem::path katalogArchiwum);

    // Runs one mailing and returns when it has ended, in any of its ways.
    // A call made while a run is in progress (from a window handler that ran
    // during a network wait) returns at once and does nothing. Only message
    // assembly may raise out of it (a sender address that cannot be parsed),
    // before anything has been disabled or connected.
    void WyslijClick();

    bool Trwa() const { return trwa; }

    // Send to each address once: an entry whose addresses were already sent
    // to in this run (compared as KluczOdbiorcy does) is skipped. Set by the
    // front end when the user chose it for the next run.
    bool RazNaAdres = false;

private:
    // Appends this run's entry to Archiwum.txt; false when it cannot.
    bool DopiszDoArchiwum(const std::string& temat, const std::string& tresc);

    TWidokWysylki& widok;
    TKlientPoczty& poczta;
    TIdMessage& list;
    const TKonfigData& konfig;
    const TGlownaData& glowna;
    const TDolaczData& dolacz;
    std::filesystem::path katalogProgramu;
    std::filesystem::path katalogArchiwum;
    bool trwa = false;
};
