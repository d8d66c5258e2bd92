#include "core/results/ZapisWynikow.h"

#include "core/Komunikaty.h"
#include "core/files/Utf8.h"

void TZapisWynikow::Kontynuuj(const std::filesystem::path& istniejacy)
{
    sciezka = istniejacy;
    nazwa = istniejacy.filename().string();
}

bool TZapisWynikow::Otworz()
{
    if (sciezka.empty()) {
        nazwa = NazwaPlikuWynikow(temat, zegar.Kalendarz(), odcisk);
        sciezka = katalog / W1250NaUtf8(nazwa);
    }
    if (!plik.Otwarty() && !blad && !plik.Otworz(sciezka)) {
        blad = true;
        status(std::string(Komunikat::PlikWynikowNieudany) + nazwa);
    }
    return plik.Otwarty();
}

void TZapisWynikow::Zapisz(std::size_t nr, const std::string& linia, const TWynikDostawy& wynik)
{
    if (Otworz())
        plik.Dopisz(nr, linia, wynik);
}

void TZapisWynikow::ZapiszWToku(std::size_t nr, const std::string& linia)
{
    if (Otworz())
        plik.DopiszWToku(nr, linia);
}
