#pragma once
// core/run: the phases of a mailing run and its one loop over the recipients.
//
// The mailing run behind the send button: checks, one assembled message,
// connect, optional AUTH LOGIN, one send per line of the recipients file,
// the archive entry, disconnect and the end sound. Each step is a fixed
// Polish status line in the window; a failure line is followed by the
// reason in the server's own words. The first failure ends the run, unless
// the settings say to pass over refused addresses; then "try later" is tried
// again after growing pauses, reconnecting when the connection is gone. Every
// line's fate goes to the results file beside the archive as soon as it is
// known, and a run of the same mailing that stopped before its end can be
// taken up where it stopped. An optional pace limit spaces the messages.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/connection/KlientPoczty.h"
#include "core/compose/ListyOsobiste.h"
#include "core/recipients/Odbiorcy.h"
#include "core/results/PlikWynikow.h"
#include "core/settings/Ustawienia.h"
#include "core/run/WidokWysylki.h"
#include "core/connection/WynikDostawy.h"
#include "core/run/Zatrzymanie.h"
#include "core/Zegar.h"

class TIdMessage;
class TOgranicznikTempa;

// How the last run ended, for a front end's exit status.
struct TPodsumowanie {
    std::size_t Wyslano = 0;
    std::size_t Odrzucono = 0;
    std::size_t Odroczono = 0;
    std::size_t Niepewne = 0;
    std::size_t Pominieto = 0;     // blank or malformed lines passed over
    bool Przerwano = false;        // stopped on request before the end
    // Lines that did not get the message (refused, deferred, in doubt).
    std::size_t Niedostarczone() const { return Odrzucono + Odroczono + Niepewne; }
};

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

    // Runs one mailing and returns when it has ended, in any of its ways.
    // A call made while a run is in progress (from a window handler that ran
    // during a network wait) returns at once and does nothing. Only message
    // assembly may raise out of it (a sender address that cannot be parsed),
    // before anything has been disabled or connected.
    void WyslijClick();

    bool Trwa() const { return trwa; }
    // Asks the run in progress to stop after the message in flight. Safe
    // from a signal handler.
    void Zatrzymaj() noexcept { zatrzymanie.Popros(); }
    TZatrzymanie& Zatrzymanie() { return zatrzymanie; }
    // The clock and sleep of every later run (tests); the system's by default.
    void UstawZegar(TZegar& nowy) { zegar = &nowy; }
    const TPodsumowanie& Podsumowanie() const { return podsumowanie; }
    // The results file of the last run; empty when it wrote none.
    const std::filesystem::path& PlikWynikow() const { return sciezkaWynikow; }

    // Send to each address once: an entry whose addresses were already sent
    // to in this run (compared as KluczOdbiorcy does) is skipped. Set by the
    // front end when the user chose it for the next run.
    bool RazNaAdres = false;

private:
    // The checks before anything is touched; false after showing a message.
    bool Sprawdz();
    // Connect and sign in: the one place that opens a usable connection.
    // False after its failure lines, with the connection closed again.
    bool Polacz();
    // How the run goes on after a line's fate.
    enum class TDalej {
        Tak,          // with the next line
        Zatrzymano,   // a stop was asked for: the closing lines and how to resume
        Koniec        // the run ends here on a failure
    };
    // Sets the message up for line i (its index, for a personal mailing's
    // own texts); the line's fate when there is nothing to send.
    std::optional<TWynikDostawy> PrzygotujLinie(std::size_t i, const std::string& linia);
    // One recipient line, start to end: its outcome as a value.
    TWynikDostawy Dostarcz(std::size_t i, const std::string& linia);
    // Line i from try number proba on: the pace, the delivery, its row in
    // the results file, and the tries again on "try later" that the policy
    // allows, reconnecting when the connection is gone. nieDotarto: stopped
    // or cut off before the line was tried.
    TWynikDostawy Probuj(std::size_t i, const std::string& linia, int proba, TOgranicznikTempa& tempo,
                         bool& polaczony, bool& nieDotarto);
    // The failure lines and when the next try comes.
    void ZapowiedzPonowienie(const TWynikDostawy& wynik, std::chrono::seconds przerwa);
    // Shows and counts the final fate of a line and says how the run goes on.
    TDalej Rozstrzygnij(const TWynikDostawy& wynik);
    // The lines with several deliveries under way at once (pipelined, or
    // over several connections); "try later" is tried again after the pass.
    TDalej WyslijNaraz(const std::vector<std::string>& odbiorcy, const std::set<std::size_t>& pomin,
                       const std::vector<bool>& powtorzony, int polaczen, TOgranicznikTempa& tempo,
                       bool& polaczony);
    // Whether an earlier run of this mailing stopped before its end, and
    // what the user wants then: fills pomin with the lines not to send
    // again. False when the user cancels.
    // A personal mailing hands over the file and table it has read already;
    // otherwise the file is read here, and an unreadable one is left for the
    // run to report after connecting.
    bool Wznow(const std::string& tresc, std::optional<std::string>& bajtyListy,
               const std::optional<TOdbiorcy>& tabela, std::set<std::size_t>& pomin);
    // Waits until doKiedy, handling input and flushing the results file;
    // false as soon as a stop is requested.
    bool Czekaj(TZegar::Chwila doKiedy);
    // "14:35:07" for a moment that lies od from now.
    std::string GodzinaZa(std::chrono::steady_clock::duration od);
    // Opens the results file with the first row; false when there is none.
    bool OtworzWyniki();
    // Records the outcome of line nr (1-based) in the results file.
    void Zapisz(std::size_t nr, const std::string& linia, const TWynikDostawy& wynik);
    void ZapiszWToku(std::size_t nr, const std::string& linia);
    // The row of line i, passed over as an address already sent to.
    void ZapiszPowtorzony(std::size_t i, const std::string& linia);
    // The fixed line, then the reason in the server's words.
    void Porazka(const char* linia, const TWynikDostawy& wynik);
    void Status(const std::string& tekst);
    // QUIT and close, with their status lines.
    void Rozlacz();
    // Lets the front end handle input when the last time is long enough ago.
    void ObsluzZdarzenia(bool teraz = false);
    // The tally of the run and where its results file is.
    void PokazWyniki();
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
    TZegar* zegar = &ZegarSystemowy();
    TZatrzymanie zatrzymanie;
    bool trwa = false;
    bool czas = false;   // time stamps, as the run found the setting at its start
    std::string temat;   // this run's subject, for the results file's name
    TPlikWynikow* wyniki = nullptr;   // this run's, while it lasts
    std::filesystem::path sciezkaWynikow;
    std::string nazwaWynikow;         // its name, Windows-1250
    std::string odcisk;               // this mailing's fingerprint, part of the name
    bool bladWynikow = false;         // the results file could not be opened
    // The file line each recipient of this run starts on: the results file
    // and a later resume name recipients by it.
    std::vector<std::size_t> numeryLinii;
    // Lines in doubt that the resumed run does not send again, by the user's
    // choice: recorded as passed over when it starts.
    std::vector<std::pair<std::size_t, std::string>> niepewneBezPonowienia;
    std::size_t NrLinii(std::size_t i) const { return i < numeryLinii.size() ? numeryLinii[i] : i + 1; }
    std::size_t biezacyNr = 0;        // the line whose message is on the way
    const std::string* biezacaLinia = nullptr;
    TPodsumowanie podsumowanie;
    std::optional<TListyOsobiste> osobiste;   // a personal mailing's texts, for this run
    TZegar::Chwila ostatnieZdarzenia{};
};
