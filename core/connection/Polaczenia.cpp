#include "core/connection/Polaczenia.h"

#include <iterator>
#include <utility>

#include "core/connection/ZadaniaNaraz.h"

namespace {

void Dopisz(std::vector<TDeliveryOutcome>& do_, std::vector<TDeliveryOutcome>&& z)
{
    do_.insert(do_.end(), std::make_move_iterator(z.begin()), std::make_move_iterator(z.end()));
}

// Connects, greets, secures and signs in one further connection; false
// (and the connection closed again) when any of it fails.
bool OtworzJedno(TKlientPoczty& p, bool logowanie, bool tls)
{
    try {
        p.SetAuthenticationType(logowanie ? atLogin : atNone);
        p.OpenLink(-1);
        // No connection less secure than the run's own: where that one
        // went over to TLS with STARTTLS (RFC 3207), so does this one,
        // before anything else is sent; a failure leaves it out.
        if (tls && !p.StanSzyfrowania().Szyfrowane)
            p.StartTls();
        if (logowanie)
            p.SignIn();
        return true;
    } catch (...) {
        // The server takes no more connections from us: fewer it is.
        try {
            p.CloseLink();
        } catch (...) {
        }
        return false;
    }
}

} // namespace

bool TylkoZerwane(const TDeliveryOutcome& wynik)
{
    if (wynik.Recipients.empty())
        return false;
    for (const TRecipientOutcome& r : wynik.Recipients)
        if (r.Fate != TRecipientFate::Deferred || (r.Code != 0 && r.Code != 421))
            return false;
    return true;
}

TPolaczenia::TPolaczenia(TKlientPoczty& glowny) : glowny(glowny)
{
}

TPolaczenia::~TPolaczenia()
{
    if (poWyslaniu)
        glowny.SetOnQueuedTextSent({});
    for (auto& p : dodatkowe) {
        try {
            p->CloseLink();
        } catch (...) {
            // Closing anyway; nothing to report from a destructor.
        }
    }
}

int TPolaczenia::Otworz(int n, bool logowanie)
{
    // Made here, one after another: Kolejny reads the run's own client.
    std::vector<std::unique_ptr<TKlientPoczty>> nowe;
    for (int i = 1; i < n; ++i) {
        std::unique_ptr<TKlientPoczty> p = glowny.Kolejny();
        if (!p)
            break;
        p->SetOnQueuedTextSent(poWyslaniu);
        nowe.push_back(std::move(p));
    }
    // Each waits on the server for a few round trips (connect, greeting,
    // EHLO, TLS, sign-in): all of them at once, each client on a thread of
    // its own, cost what one does. A client shares nothing with another.
    const bool tls = glowny.StanSzyfrowania().Szyfrowane;
    std::vector<char> otwarte(nowe.size(), 0);
    std::vector<std::function<void()>> zadania;
    for (std::size_t i = 0; i < nowe.size(); ++i)
        zadania.push_back([&, i] { otwarte[i] = OtworzJedno(*nowe[i], logowanie, tls); });
    WykonajNaraz(zadania);
    // In the order they were made, whichever was ready first, so that the
    // connections take their turns alike in every run.
    for (std::size_t i = 0; i < nowe.size(); ++i)
        if (otwarte[i])
            dodatkowe.push_back(std::move(nowe[i]));
    return Liczba();
}

void TPolaczenia::SetOnQueuedTextSent(std::function<void(uint64_t numer)> handler)
{
    poWyslaniu = std::move(handler);
    glowny.SetOnQueuedTextSent(poWyslaniu);
    for (auto& p : dodatkowe)
        p->SetOnQueuedTextSent(poWyslaniu);
}

TKlientPoczty& TPolaczenia::Nastepny()
{
    const std::size_t liczba = dodatkowe.size() + 1;
    kolej = (kolej + 1) % liczba;
    return kolej == 0 ? glowny : *dodatkowe[kolej - 1];
}

std::vector<TDeliveryOutcome> TPolaczenia::Zlec(TIdMessage& message, uint64_t numer)
{
    std::vector<TDeliveryOutcome> wyniki = Nastepny().Zlec(message, numer);
    Odrzuc(wyniki);
    return wyniki;
}

std::vector<TDeliveryOutcome> TPolaczenia::Dokoncz()
{
    std::vector<TDeliveryOutcome> wyniki = glowny.Wypchnij();
    for (auto& p : dodatkowe)
        Dopisz(wyniki, p->Wypchnij());
    Dopisz(wyniki, glowny.Dokoncz());
    for (auto& p : dodatkowe)
        Dopisz(wyniki, p->Dokoncz());
    Odrzuc(wyniki);
    return wyniki;
}

std::vector<TDeliveryOutcome> TPolaczenia::Zamknij()
{
    std::vector<TDeliveryOutcome> wyniki = Dokoncz();
    for (auto& p : dodatkowe) {
        try {
            p->CloseLink();
        } catch (...) {
        }
    }
    dodatkowe.clear();
    kolej = 0;
    return wyniki;
}

void TPolaczenia::Odrzuc(std::vector<TDeliveryOutcome>& wyniki)
{
    for (std::size_t i = 0; i < dodatkowe.size();) {
        if (dodatkowe[i]->Sprawny()) {
            ++i;
            continue;
        }
        // Whatever it still had under way is reported before it goes.
        Dopisz(wyniki, dodatkowe[i]->Dokoncz());
        try {
            dodatkowe[i]->CloseLink();
        } catch (...) {
        }
        dodatkowe.erase(dodatkowe.begin() + static_cast<std::ptrdiff_t>(i));
        if (kolej > i)
            --kolej;
    }
    if (kolej > dodatkowe.size())
        kolej = 0;
}
