#pragma once
// A few connections at once for one run: the run's own client, open and
// signed in, and up to n - 1 more like it, each signed in once and each
// with its own pipeline. Messages go to the connections in turn, so that
// while one waits for its replies the others write; the outcomes come back
// as the connections report them, each with its number.
//
// A connection that the server refuses (a failed connect, greeting or
// sign-in: servers cap the connections of one client) or that later breaks
// (421, a lost connection) is left out from then on: the run carries on with
// fewer, down to its own client, whose failures are the run's to handle.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/connection/KlientPoczty.h"

// Whether a delivery's outcome only says that its connection went away
// before anything decided it: nothing refused it and no text is in doubt, so
// another connection may take it.
bool TylkoZerwane(const TDeliveryOutcome& wynik);

class TPolaczenia {
public:
    // glowny must outlive the object.
    explicit TPolaczenia(TKlientPoczty& glowny);
    ~TPolaczenia();
    TPolaczenia(const TPolaczenia&) = delete;
    TPolaczenia& operator=(const TPolaczenia&) = delete;

    // Opens up to n - 1 more connections (signing each in when logowanie),
    // all at once (see WykonajNaraz: the calling thread pumps meanwhile, and
    // a stop cuts them short); returns how many connections there are now,
    // the run's own included. Those that opened keep the order they were
    // made in, whichever was ready first.
    int Otworz(int n, bool logowanie);
    // The next connection in turn that still works takes the message.
    std::vector<TDeliveryOutcome> Zlec(TIdMessage& message, uint64_t numer);
    // Every connection sends what waits, then every one finishes.
    std::vector<TDeliveryOutcome> Dokoncz();
    // Finishes and closes the further connections (never the run's own).
    std::vector<TDeliveryOutcome> Zamknij();
    // Every connection, present and later, reports the texts it sends (see
    // TKlientPoczty::SetOnQueuedTextSent); removed from all when the object goes.
    void SetOnQueuedTextSent(std::function<void(uint64_t numer)> handler);
    int Liczba() const { return static_cast<int>(dodatkowe.size()) + 1; }

private:
    TKlientPoczty& Nastepny();
    // Leaves out the further connections that no longer work.
    void Odrzuc(std::vector<TDeliveryOutcome>& wyniki);

    TKlientPoczty& glowny;
    std::vector<std::unique_ptr<TKlientPoczty>> dodatkowe;
    std::size_t kolej = 0;
    std::function<void(uint64_t)> poWyslaniu;
};
