#pragma once
// core/run: the phases of a mailing run and its one loop over the recipients.
//
// The mailing run behind the send button, phase by phase: the checks, the
// message, the resume question, the connection, the pass over the recipient
// lines (TPrzebieg), and the end: the archive entry, the tally, disconnect
// and the end sound. Each step is a fixed Polish status line in the window;
// a failure line is followed by the reason in the server's own words. Every
// line's fate goes to the results file beside the archive as soon as it is
// known, and a run of the same mailing that stopped before its end can be
// taken up where it stopped.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Zegar.h"
#include "core/compose/ListyOsobiste.h"
#include "core/connection/KlientPoczty.h"
#include "core/connection/LaczenieZSerwerem.h"
#include "core/connection/WynikDostawy.h"
#include "core/recipients/ListaNieWysylac.h"
#include "core/recipients/Odbiorcy.h"
#include "core/run/Oczekiwanie.h"
#include "core/run/Przebieg.h"
#include "core/run/StatusWysylki.h"
#include "core/run/WidokWysylki.h"
#include "core/run/WynikWysylki.h"
#include "core/run/Zatrzymanie.h"
#include "core/settings/Ustawienia.h"

class TIdMessage;
class TBlokadaWysylki;
class TZapisWynikow;

class TWysylka {
public:
    // Everything is borrowed and must outlive the object. The records are
    // read live: settings saved while a run waits on the network take effect
    // for the steps that read them later (Logowanie, NazwaPliku, Archiwum,
    // Dzwiek). katalogProgramu holds Koniec.wav, katalogArchiwum (usually
    // KatalogUstawien) receives Archiwum.txt and the results files.
    TWysylka(TWidokWysylki& widok, TKlientPoczty& poczta, TIdMessage& list,
             const TKonfigData& konfig, const TGlownaData& glowna, const TDolaczData& dolacz,
             std::filesystem::path katalogProgramu, std::filesystem::path katalogArchiwum);

    // Runs one mailing and returns when it has ended, in any of its ways. A
    // call made while a run is in progress (from a window handler that ran
    // during a network wait) returns at once and does nothing. Only message
    // assembly may raise out of it (a sender address that cannot be parsed),
    // before anything has been disabled or connected.
    TWynikWysylki Wyslij();

    bool Trwa() const { return trwa; }
    // Asks the run in progress to stop after the message in flight. Safe
    // from a signal handler.
    void Zatrzymaj() noexcept { zatrzymanie.Popros(); }
    TZatrzymanie& Zatrzymanie() { return zatrzymanie; }
    // The clock and sleep of every later run (tests); the system's by default.
    void UstawZegar(TZegar& nowy)
    {
        zegar = &nowy;
        oczekiwanie.UstawZegar(nowy);
    }
    const TPodsumowanie& Podsumowanie() const { return podsumowanie; }
    // The results file of the last run; empty when it wrote none.
    const std::filesystem::path& PlikWynikow() const { return sciezkaWynikow; }

    // Send to each address once: an entry whose addresses were already sent
    // to in this run (compared as KluczOdbiorcy does) is skipped. Set by the
    // front end when the user chose it for the next run.
    bool RazNaAdres = false;
    // The do-not-send list's file; empty: NieWysylac.csv in katalogArchiwum
    // (the settings directory). Its addresses are passed over in every run.
    std::filesystem::path PlikNieWysylac;

private:
    // What a run is built from, as the window held it at the start.
    struct TStart {
        TKonfigData Konfig;
        TGlownaData Glowna;
        std::string Tresc;
        std::optional<TOdbiorcy> Tabela;          // read before sending (a personal mailing)
        std::optional<std::string> BajtyListy;    // the recipients file, once read
    };

    // The checks before anything is touched; false after showing a message.
    bool Sprawdz();
    // A personal mailing's table and fields; false after showing a message.
    bool PrzygotujOsobiste(TStart& start);
    // Connect and sign in: the one place that opens a usable connection.
    // False after its failure lines, with the connection closed again.
    bool Polacz();
    // Whether an earlier run of this mailing stopped before its end, and
    // what the user wants then: the file lines not to send again. Nothing
    // when the user cancels.
    std::optional<std::set<std::size_t>> Wznow(TStart& start);
    // The lines of the run from the recipients table (read now when it was
    // not before); false after saying that the file could not be read.
    bool Linie(TStart& start, std::set<std::size_t> pomin, TLinieWysylki& linie);
    // The status lines before the first recipient: what a resume leaves out,
    // what the do-not-send list holds back, the pace.
    void ZapowiedzPrzebieg(const TLinieWysylki& linie);
    // What the do-not-send list holds back of these lines (those not left
    // out by a resume), said on the status; how many.
    std::size_t ZapowiedzNieWysylac(const TLinieWysylki& linie);
    // Whether the do-not-send list holds back every line left to send
    // (there being one): then nothing connects.
    bool WszyscyNaLiscie(const TStart& start, const std::set<std::size_t>& pomin) const;
    // The end of a run with nobody to send to: each line's row, the lines
    // that say so, no connection.
    TZakonczenie BezPolaczenia(TStart& start, std::set<std::size_t> pomin);
    // Sets the message up for entry i; the line's fate when there is nothing
    // to send.
    std::optional<TWynikDostawy> PrzygotujLinie(std::size_t i, const std::string& linia);
    TZakonczenie Przebieg(const TLinieWysylki& linie);
    // Connect, the pass, the end: the run once its results file is ready.
    TZakonczenie Uruchom(TStart& start, std::set<std::size_t> pomin);
    // The end of a run that reached its last line.
    void Zakoncz(const TStart& start);
    // The end of a run that did not. The tally and the results file come
    // before the closing lines, which stay the last ones.
    void Przerwij();
    // QUIT and close, with their status lines.
    void Rozlacz();
    // The tally of the run and where its results file is.
    void PokazWyniki();

    TWidokWysylki& widok;
    TKlientPoczty& poczta;
    TIdMessage& list;
    const TKonfigData& konfig;
    const TGlownaData& glowna;
    const TDolaczData& dolacz;
    std::filesystem::path katalogProgramu;
    std::filesystem::path katalogArchiwum;
    TZegar* zegar = &ZegarSystemowy();
    TZatrzymanie zatrzymanie;
    TStatusWysylki status{widok};
    TOczekiwanie oczekiwanie{widok, zatrzymanie};
    bool trwa = false;
    std::string temat;   // this run's subject, for the results file's name
    TZapisWynikow* zapis = nullptr;   // this run's, while it lasts
    std::filesystem::path sciezkaWynikow;
    std::string odcisk;               // this mailing's fingerprint, part of the results file's name
    std::optional<std::filesystem::path> wznawiany;   // the results file a resumed mailing goes on with
    // Lines in doubt that the resumed run does not send again, by the user's
    // choice: recorded as passed over when it starts.
    std::vector<std::pair<std::size_t, std::string>> niepewneBezPonowienia;
    TPodsumowanie podsumowanie;
    TWynikLaczenia ostatniePolaczenie = TWynikLaczenia::Gotowe;
    // This run's hold on its mailing, while the resume phase takes it.
    TBlokadaWysylki* blokada = nullptr;
    // Why the run was refused before anything was sent (another run of the
    // same mailing, no lock to be had).
    std::optional<TZakonczenie> odmowa;
    // Takes the mailing's lock; false after saying why not.
    bool Zablokuj();
    std::optional<TListyOsobiste> osobiste;   // a personal mailing's texts, for this run
    TListaNieWysylac nieWysylac;              // as the check read it, for this run
    bool wszyscyNaLiscie = false;             // this run has nobody to send to
};
