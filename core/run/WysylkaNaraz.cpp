#include "core/run/WysylkaNaraz.h"

#include <deque>
#include <map>
#include <set>
#include <vector>

#include "core/connection/KlientPoczty.h"
#include "core/connection/Polaczenia.h"

bool TWysylkaNaraz::TylkoZerwane(const TDeliveryOutcome& wynik)
{
    if (wynik.Recipients.empty())
        return false;
    for (const TRecipientOutcome& r : wynik.Recipients)
        if (r.Fate != TRecipientFate::Deferred || (r.Code != 0 && r.Code != 421))
            return false;
    return true;
}

void TWysylkaNaraz::Wyslij(std::size_t liczba, int n, bool logowanie, const TPrzygotuj& przygotuj,
                           const TZglos& zglos, const TWToku& wToku)
{
    TPolaczenia polaczenia(poczta);
    if (wToku)
        polaczenia.SetOnQueuedTextSent([&wToku](uint64_t numer) { wToku(static_cast<std::size_t>(numer)); });
    if (n > 1)
        polaczenia.Otworz(n, logowanie);

    bool dalej = true;
    std::deque<std::size_t> ponownie;   // lines whose connection went away under them
    std::map<std::size_t, TDeliveryOutcome> zerwane;   // what each of them got there
    std::set<std::size_t> ponowione;    // each is tried again once only
    auto odbierz = [&](std::vector<TDeliveryOutcome> wyniki) {
        for (const TDeliveryOutcome& wynik : wyniki) {
            const std::size_t i = static_cast<std::size_t>(wynik.Tag);
            // Another connection may still take it; the run's own one, once
            // broken, takes nothing more (and its failure is the run's).
            if (dalej && TylkoZerwane(wynik) && ponowione.count(i) == 0 && polaczenia.Liczba() > 1) {
                ponowione.insert(i);
                ponownie.push_back(i);
                zerwane[i] = wynik;
                continue;
            }
            if (!zglos(i, &wynik, nullptr))
                dalej = false;
        }
    };
    auto zlec = [&](std::size_t i) {
        try {
            przygotuj(i);
            odbierz(polaczenia.Zlec(list, i));
        } catch (...) {
            // Nothing of it was written. What is under way is reported
            // first, so that a stop leaves no line unaccounted for.
            const std::exception_ptr blad = std::current_exception();
            odbierz(polaczenia.Dokoncz());
            if (!zglos(i, nullptr, blad))
                dalej = false;
        }
    };

    for (std::size_t i = 0; i < liczba && dalej; ++i) {
        zlec(i);
        while (!ponownie.empty() && dalej) {
            const std::size_t j = ponownie.front();
            ponownie.pop_front();
            zlec(j);
        }
    }
    odbierz(polaczenia.Zamknij());
    // What came back only at the end goes out on what is left: the run's
    // own connection, which reports every outcome it has.
    while (!ponownie.empty()) {
        const std::size_t j = ponownie.front();
        ponownie.pop_front();
        if (dalej) {
            zlec(j);
            odbierz(poczta.Dokoncz());
        } else {
            // The run ended before another connection took it: it stays
            // with what the end of its own connection told of it.
            zglos(j, &zerwane[j], nullptr);
        }
    }
}
