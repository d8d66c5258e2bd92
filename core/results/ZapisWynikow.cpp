/*
 * Wraps TPlikWynikow for one run. A new file gets its name on the first Otworz, from the subject,
 * the clock and the fingerprint, unless Kontynuuj set a path first, and nowy records whether this
 * run made it. Failures reach status once, through blad. Zamknij removes a file this run made that
 * got no recipient rows.
 */
#include "core/results/ZapisWynikow.h"

#include <cstring>

#include "core/Komunikaty.h"

// nowy stays false, so the file gets no start row and is never removed.
void TZapisWynikow::Kontynuuj(const std::filesystem::path& istniejacy)
{
    sciezka = istniejacy;
    nazwa = istniejacy.filename().string();
}

bool TZapisWynikow::Otworz()
{
    if (sciezka.empty()) {
        nazwa = NazwaPlikuWynikow(temat, zegar.Kalendarz(), odcisk);
        sciezka = katalog / nazwa;
        std::error_code e;
        // A file already there under the new name counts as not made by this run.
        nowy = !std::filesystem::exists(sciezka, e);
    }
    // After one failure, blad stops any further open attempts.
    if (!plik.Otwarty() && !blad && !plik.Otworz(sciezka)) {
        blad = true;
        status(std::string(Komunikat::PlikWynikowNieudany) + nazwa);
        // The system's reason on a line of its own after that fixed one.
        if (plik.Blad() != 0)
            status(std::string(Komunikat::WynikiNieZapisane) + nazwa + ": " + std::strerror(plik.Blad()));
    }
    return plik.Otwarty();
}

bool TZapisWynikow::Utworz()
{
    if (!Otworz())
        return false;
    if (nowy)
        plik.DopiszZnacznik(TPlikWynikow::TZnacznik::Start);
    // True only when the flush succeeded and no open, write or flush has failed.
    if (plik.UtrwalTeraz() && plik.Blad() == 0)
        return true;
    SprawdzBlad();
    return false;
}

void TZapisWynikow::SprawdzBlad()
{
    if (blad || plik.Blad() == 0)
        return;
    blad = true;
    status(std::string(Komunikat::WynikiNieZapisane) + nazwa + ": " + std::strerror(plik.Blad()));
}

void TZapisWynikow::ZakonczWysylke()
{
    plik.DopiszZnacznik(TPlikWynikow::TZnacznik::Koniec);
    plik.UtrwalTeraz();
    Zamknij();
}

void TZapisWynikow::Zamknij()
{
    plik.Zamknij();
    // sciezka is cleared, so a later Otworz names a file again.
    if (nowy && plik.Wierszy() == 0 && !sciezka.empty()) {
        std::error_code e;
        std::filesystem::remove(sciezka, e);
        sciezka.clear();
    }
}

void TZapisWynikow::Zapisz(std::size_t nr, const std::string& linia, const TWynikDostawy& wynik)
{
    if (Otworz())
        plik.Dopisz(nr, linia, wynik);
    SprawdzBlad();
}

void TZapisWynikow::ZapiszWToku(std::size_t nr, const std::string& linia)
{
    if (Otworz())
        plik.DopiszWToku(nr, linia);
    SprawdzBlad();
}
