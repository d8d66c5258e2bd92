#pragma once
// The pass over a mailing's recipient lines: one loop for every kind of run.
//
//     while (a step: a try later now due, else the next line, else the
//            earliest try later once what is under way is in)
//         wait for the pace; a stop asked ends the loop
//         nothing to send for the line (no address, a repeat, ...)?
//                                        -> its fate
//         otherwise hand it to the pool of connections; take the fates
//         that have come back
//         one connection that answers each command before the next, or a
//         paced run: this line's fate before the next line
//     finish what is under way; decide the fates it hands back
//
// Every fate is decided in one place (Rozstrzygnij): recorded, shown,
// counted, tried later, or the end of the run. One connection command by
// command is the pool of one whose deliveries come back at once; pipelining
// and several connections only have more under way.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/connection/KlientPoczty.h"
#include "core/connection/WynikDostawy.h"
#include "core/results/ZapisWynikow.h"
#include "core/run/HarmonogramPonowien.h"
#include "core/run/Oczekiwanie.h"
#include "core/run/OgranicznikTempa.h"
#include "core/run/StatusWysylki.h"
#include "core/run/WynikWysylki.h"
#include "core/run/Zatrzymanie.h"

class TIdMessage;
class TPolaczenia;

// The lines of one run.
struct TLinieWysylki {
    std::vector<std::string> Wpisy;      // the entries addressed, in file order
    std::vector<std::size_t> Numery;     // the file line each starts on
    std::set<std::size_t> Pomin;         // file lines an earlier run finished
    std::vector<bool> Powtorzony;        // addresses an earlier entry of this run has (send once)
    std::vector<bool> NaLiscie;          // entries the do-not-send list holds back
    // Entries no run sends to (blank, or no valid list of addresses): the
    // text their row and status line give, by index.
    std::map<std::size_t, std::string> BezAdresu;
    std::size_t Nr(std::size_t i) const { return i < Numery.size() ? Numery[i] : i + 1; }
};

enum class TKoniecPrzebiegu {
    Gotowy,          // every line has its fate
    Zatrzymany,      // a stop was asked for
    Porazka,         // a failure ended it (refusals are not passed over)
    BrakPolaczenia,  // a new connection could not be opened
    BladZapisu       // a row of the results file could not be written: nothing more is sent
};

class TPrzebieg {
public:
    struct TUstawienia {
        bool PomijajOdrzucone = false;   // keep going past refusals, and try "try later" again
        int Polaczen = 1;
        bool Logowanie = false;
        int Tempo = 0;                   // messages a minute; 0: no limit
    };
    // Sets the message up for entry i; its fate when there is nothing to send.
    using TPrzygotuj = std::function<std::optional<TWynikDostawy>(std::size_t i)>;
    // Opens the run's own connection again, with its status lines.
    using TPolacz = std::function<bool()>;

    struct TWspolpraca {
        TKlientPoczty& Poczta;
        TIdMessage& List;
        TStatusWysylki& Status;
        TOczekiwanie& Czas;
        TZapisWynikow& Zapis;
        TZatrzymanie& Zatrzymanie;
        std::function<void(std::size_t gotowe)> Postep;
        TPrzygotuj Przygotuj;
        TPolacz Polacz;
    };

    TPrzebieg(const TLinieWysylki& linie, TUstawienia ustawienia, TWspolpraca w, TPodsumowanie& podsumowanie);

    TKoniecPrzebiegu Wykonaj();

private:
    // The next step, waiting for a try later when nothing else is left;
    // nothing when the pass is over or has ended.
    std::optional<TPonowienie> Nastepny();
    // The lines up to the next one to send that need no delivery.
    std::optional<TPonowienie> NastepnaLinia();
    void Sprobuj(const TPonowienie& krok);
    bool PoKolei() const;
    bool ZapewnijPolaczenie();
    // Whether the pace lets the line go (after waiting for it).
    bool Tempo();
    void Odbierz(std::vector<TDeliveryOutcome> wyniki);
    // The one place a line's fate is decided.
    void Rozstrzygnij(const TPonowienie& krok, const TWynikDostawy& wynik, bool zapisz = true);
    bool ZapowiedzPonowienie(const TPonowienie& krok, const TWynikDostawy& wynik);
    void Pokaz(const TWynikDostawy& wynik);
    // A step that could not be tried (stopped, no connection): a first try
    // leaves the line to a later run, a later one keeps the fate it had.
    void NieDotarto(const TPonowienie& krok);
    void Zakoncz(TKoniecPrzebiegu jak);
    void Gotowa();

    const TLinieWysylki& linie;
    TUstawienia ustawienia;
    TWspolpraca w;
    TPodsumowanie& podsumowanie;
    TOgranicznikTempa tempo;
    THarmonogramPonowien harmonogram;
    TPolaczenia* pula = nullptr;
    std::optional<TKoniecPrzebiegu> koniec;
    std::size_t nastepna = 0;        // the next entry not yet started
    std::size_t gotowe = 0;          // entries with their final fate, for the progress bar
    std::map<std::size_t, int> proby;        // entries under way: the number of their try
    std::set<std::size_t> numerPokazany;     // entries under way whose number is on the status
    std::set<std::size_t> ponowione;         // entries sent again once after losing their connection
};
