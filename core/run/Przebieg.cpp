#include "core/run/Przebieg.h"

#include <algorithm>

#include "core/Komunikaty.h"
#include "core/connection/Polaczenia.h"
#include "core/run/PolitykaPonowien.h"
#include "message/IdMessage.h"

namespace {

// A message of which nothing could be written (its attachment became
// unreadable, say) is refused on a connection that stays as it was; its
// line says why.
TWynikDostawy NieNapisany(std::exception_ptr blad)
{
    const TWynikDostawy opis = OpiszPorazke(blad, TSmtpWait::None, 0);
    return {TLos::Odrzucono, opis.Kod, opis.Tekst, false};
}

bool Porazka(TLos los)
{
    return los != TLos::Wyslano && los != TLos::Pominieto;
}

} // namespace

TPrzebieg::TPrzebieg(const TLinieWysylki& linie, TUstawienia ustawienia, TWspolpraca w, TPodsumowanie& podsumowanie)
    : linie(linie), ustawienia(ustawienia), w(std::move(w)), podsumowanie(podsumowanie), tempo(ustawienia.Tempo)
{
}

TKoniecPrzebiegu TPrzebieg::Wykonaj()
{
    TPolaczenia pula(w.Poczta);
    this->pula = &pula;
    // The line whose text leaves is recorded in doubt at once: should the
    // program die before the server's answer, the next run will not send it
    // again unasked.
    pula.SetOnQueuedTextSent([this](uint64_t i) { w.Zapis.ZapiszWToku(linie.Nr(i), linie.Wpisy[i]); });
    // A paced run goes one message at a time: the pace spaces them anyway.
    if (!tempo.Wlaczony() && ustawienia.Polaczen > 1)
        pula.Otworz(ustawienia.Polaczen, ustawienia.Logowanie);

    while (!koniec) {
        w.Czas.ObsluzZdarzenia();
        if (w.Zatrzymanie.Zadano()) {
            Zakoncz(TKoniecPrzebiegu::Zatrzymany);
            break;
        }
        // No send without its record.
        if (w.Zapis.Blad()) {
            Zakoncz(TKoniecPrzebiegu::BladZapisu);
            break;
        }
        if (std::optional<TPonowienie> krok = Nastepny())
            Sprobuj(*krok);
        else if (!koniec)
            koniec = TKoniecPrzebiegu::Gotowy;
    }
    // What is under way finishes and gets its fate; what waited for a try
    // later stays deferred.
    Odbierz(pula.Zamknij());
    for (const TPonowienie& p : harmonogram.Zabierz()) {
        if (p.Zapowiedziane)
            ++podsumowanie.Odroczono;
        else
            Rozstrzygnij(p, *p.Wynik);
    }
    this->pula = nullptr;
    return *koniec;
}

void TPrzebieg::Zakoncz(TKoniecPrzebiegu jak)
{
    if (jak == TKoniecPrzebiegu::Zatrzymany)
        podsumowanie.Przerwano = true;
    if (!koniec)
        koniec = jak;
}

void TPrzebieg::Gotowa()
{
    w.Postep(++gotowe);
}

std::optional<TPonowienie> TPrzebieg::Nastepny()
{
    if (std::optional<TPonowienie> p = harmonogram.Wymagalne(w.Czas.Zegar().Teraz()))
        return p;
    if (std::optional<TPonowienie> p = NastepnaLinia())
        return p;
    if (koniec)
        return std::nullopt;
    // Nothing new to start: what is under way comes in first (a pipelined
    // server waits for the text of the last message), and may bring tries
    // of its own.
    Odbierz(pula->Dokoncz());
    if (koniec)
        return std::nullopt;
    std::optional<TPonowienie> p = harmonogram.Nastepne();
    if (p && !w.Czas.Czekaj(p->Kiedy)) {
        harmonogram.Dodaj(*p);
        Zakoncz(TKoniecPrzebiegu::Zatrzymany);
        return std::nullopt;
    }
    return p;
}

std::optional<TPonowienie> TPrzebieg::NastepnaLinia()
{
    while (nastepna < linie.Wpisy.size()) {
        const std::size_t i = nastepna++;
        if (linie.Pomin.count(linie.Nr(i)) > 0) {
            Gotowa();
            continue;
        }
        if (i < linie.NaLiscie.size() && linie.NaLiscie[i]) {
            // Never carried by any connection, whatever the mode: the row
            // makes it a fate, so a resume counts it as settled.
            w.Status.Odbiorca(i, linie.Wpisy[i]);
            w.Status(Komunikat::NieWysylacLinia);
            ++podsumowanie.Pominieto;
            w.Zapis.Zapisz(linie.Nr(i), linie.Wpisy[i], {TLos::Pominieto, 0, Komunikat::NieWysylacWyniki, false});
            Gotowa();
            continue;
        }
        // Passed over whatever the settings: the check before the run named
        // the line, and the user chose to send to everyone else.
        if (const auto bez = linie.BezAdresu.find(i); bez != linie.BezAdresu.end()) {
            TPonowienie krok;
            krok.Linia = i;
            krok.Proba = 1;
            krok.Zapowiedziane = false;
            Rozstrzygnij(krok, {TLos::Pominieto, 0, bez->second, false});
            continue;
        }
        if (i < linie.Powtorzony.size() && linie.Powtorzony[i]) {
            // Not a failure (the user chose it), but a fate: a later resume
            // must not count the line as still to send.
            w.Status.Odbiorca(i, linie.Wpisy[i]);
            w.Status(Komunikat::PowtorzonyPominiety);
            ++podsumowanie.Pominieto;
            ++podsumowanie.Powtorzenia;
            w.Zapis.Zapisz(linie.Nr(i), linie.Wpisy[i], {TLos::Pominieto, 0, Komunikat::PowtorzonyWyniki, false});
            Gotowa();
            continue;
        }
        TPonowienie krok;
        krok.Linia = i;
        krok.Proba = 1;
        krok.Zapowiedziane = false;
        return krok;
    }
    return std::nullopt;
}

bool TPrzebieg::PoKolei() const
{
    return tempo.Wlaczony() || (pula->Liczba() == 1 && !w.Poczta.Potokowo());
}

void TPrzebieg::Sprobuj(const TPonowienie& krok)
{
    const std::size_t i = krok.Linia;
    // Where each line finishes before the next, its number comes before its
    // try, as it always did; a later try says again whose it is.
    if (PoKolei() || krok.Proba > 1) {
        w.Status.Odbiorca(i, linie.Wpisy[i]);
        numerPokazany.insert(i);
    }
    if (!ZapewnijPolaczenie()) {
        Zakoncz(TKoniecPrzebiegu::BrakPolaczenia);
        NieDotarto(krok);
        return;
    }
    if (!Tempo()) {
        Zakoncz(TKoniecPrzebiegu::Zatrzymany);
        NieDotarto(krok);
        return;
    }
    if (std::optional<TWynikDostawy> wynik = w.Przygotuj(i)) {
        Rozstrzygnij(krok, *wynik);
        return;
    }
    proby[i] = krok.Proba;
    try {
        Odbierz(pula->Zlec(w.List, i));
    } catch (...) {
        // Nothing of it was written. What is under way is decided first.
        const std::exception_ptr blad = std::current_exception();
        Odbierz(pula->Dokoncz());
        proby.erase(i);
        Rozstrzygnij(krok, NieNapisany(blad));
        return;
    }
    if (PoKolei())
        Odbierz(pula->Dokoncz());
}

bool TPrzebieg::ZapewnijPolaczenie()
{
    // 421 or a broken connection: a new one, signed in again, before the
    // run's own connection takes another line.
    if (w.Poczta.Sprawny())
        return true;
    Odbierz(pula->Dokoncz());
    try {
        w.Poczta.CloseLink();
    } catch (...) {
    }
    return w.Polacz();
}

bool TPrzebieg::Tempo()
{
    if (!tempo.Wlaczony())
        return true;
    const TZegar::Chwila kiedy = tempo.Nastepna(w.Czas.Zegar().Teraz());
    if (!w.Czas.Czekaj(kiedy))
        return false;
    tempo.Start(std::max(kiedy, w.Czas.Zegar().Teraz()));
    return true;
}

void TPrzebieg::NieDotarto(const TPonowienie& krok)
{
    if (!krok.Wynik) {
        numerPokazany.erase(krok.Linia);
        return;
    }
    // A later try that never came: the line keeps what the last one got
    // (recorded already when it was announced as a try later).
    Rozstrzygnij(krok, *krok.Wynik, !krok.Zapowiedziane);
}

void TPrzebieg::Odbierz(std::vector<TDeliveryOutcome> wyniki)
{
    for (const TDeliveryOutcome& wynik : wyniki) {
        const std::size_t i = static_cast<std::size_t>(wynik.Tag);
        TPonowienie krok;
        krok.Linia = i;
        krok.Proba = proby.count(i) ? proby[i] : 1;
        krok.Zapowiedziane = false;
        proby.erase(i);
        krok.Wynik = w.Poczta.OpiszWynik(wynik);
        // Its connection went away before anything decided it: another
        // connection takes it at once (the run's own, once broken, is opened
        // again before it takes more).
        if (!koniec && TylkoZerwane(wynik) && pula->Liczba() > 1 && ponowione.insert(i).second) {
            krok.Kiedy = w.Czas.Zegar().Teraz();
            numerPokazany.erase(i);
            harmonogram.Dodaj(krok);
            continue;
        }
        Rozstrzygnij(krok, *krok.Wynik);
    }
}

void TPrzebieg::Rozstrzygnij(const TPonowienie& krok, const TWynikDostawy& wynik, bool zapisz)
{
    const std::size_t i = krok.Linia;
    if (zapisz)
        w.Zapis.Zapisz(linie.Nr(i), linie.Wpisy[i], wynik);
    // The line's number, address and fate together, whatever order the
    // connections report in.
    if (numerPokazany.erase(i) == 0)
        w.Status.Odbiorca(i, linie.Wpisy[i]);
    if (ZapowiedzPonowienie(krok, wynik))
        return;
    Pokaz(wynik);
    Gotowa();
    if (!Porazka(wynik.Los))
        return;
    // The wait of the message in flight was given up on request.
    if (w.Zatrzymanie.Zadano())
        Zakoncz(TKoniecPrzebiegu::Zatrzymany);
    // Passing over refusals passes over what stays deferred or in doubt as
    // well: the results file lists them, and a later run takes them up. A
    // refusal of the sender or the session would only repeat for everyone.
    else if (wynik.OdmowaNadawcy) {
        w.Status(Komunikat::OdmowaNadawcy);
        Zakoncz(TKoniecPrzebiegu::Porazka);
    } else if (!ustawienia.PomijajOdrzucone) {
        Zakoncz(TKoniecPrzebiegu::Porazka);
    }
}

bool TPrzebieg::ZapowiedzPonowienie(const TPonowienie& krok, const TWynikDostawy& wynik)
{
    if (koniec || !ustawienia.PomijajOdrzucone || !TPolitykaPonowien::Ponowic(wynik) || w.Zatrzymanie.Zadano())
        return false;
    const std::optional<std::chrono::seconds> przerwa = TPolitykaPonowien::Przerwa(krok.Proba + 1);
    if (!przerwa)
        return false;
    w.Status.Porazka(Komunikat::WiadomoscNieWyslana, wynik);
    w.Status(std::string(Komunikat::PonownaProba) + std::to_string(przerwa->count()) + Komunikat::PonownaProbaO
             + w.Czas.GodzinaZa(*przerwa) + ")");
    TPonowienie ponowienie = krok;
    ponowienie.Proba = krok.Proba + 1;
    ponowienie.Kiedy = w.Czas.Zegar().Teraz() + *przerwa;
    ponowienie.Wynik = wynik;
    ponowienie.Zapowiedziane = true;
    harmonogram.Dodaj(std::move(ponowienie));
    return true;
}

void TPrzebieg::Pokaz(const TWynikDostawy& wynik)
{
    switch (wynik.Los) {
    case TLos::Wyslano:
        ++podsumowanie.Wyslano;
        w.Status(Komunikat::WiadomoscWyslana);
        return;
    case TLos::Pominieto:
        ++podsumowanie.Pominieto;
        w.Status(wynik.Tekst == Komunikat::PominietoWiersz
                     ? std::string(Komunikat::PominietoWiersz)
                     : std::string(Komunikat::PominietoWiersz) + " (" + wynik.Tekst + ")");
        return;
    case TLos::Odrzucono:
        ++podsumowanie.Odrzucono;
        break;
    case TLos::Odroczono:
        ++podsumowanie.Odroczono;
        break;
    case TLos::WWatpliwosci:
        ++podsumowanie.Niepewne;
        break;
    }
    w.Status.Porazka(Komunikat::WiadomoscNieWyslana, wynik);
}
