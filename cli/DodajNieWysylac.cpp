/*
 * Brings the addresses of one file into the do-not-send list and reports the outcome in one line.
 * The file is read whole and refused with exit 2 if it cannot be read or holds a NUL byte; the
 * list is then loaded and refused the same way. The file's bytes are imported with an entry dated
 * now whose source is the file's bare name, and the list is written back only when something was
 * added. Exit 1 when that write fails or any line held no address, otherwise 0.
 */
#include "cli/DodajNieWysylac.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "cli/TekstCli.h"
#include "cli/Terminal.h"
#include "core/files/PlikTekstowy.h"
#include "core/recipients/ImportNieWysylac.h"
#include "core/recipients/ListaNieWysylac.h"
#include "core/recipients/SprawdzenieOdbiorcow.h"

namespace {

// Prints the message followed by the path and returns kod, so callers can return its result
// directly. The path is passed through BezSterujacych, not NaTerminal, so it appears as given
// apart from control bytes. The reason in brackets is added only when it is neither NieIstnieje
// nor BladOdczytu; nullopt adds nothing.
int Odmowa(const char* tekst, const std::string& sciezka, std::optional<TPowodOdmowy> powod, int kod)
{
    std::string linia = "listowiec-cli: " + NaTerminal(tekst) + BezSterujacych(sciezka);
    if (powod && *powod != TPowodOdmowy::NieIstnieje && *powod != TPowodOdmowy::BladOdczytu)
        linia += " (" + NaTerminal(OpisPowodu(*powod, NajwiekszaListaAdresatow)) + ")";
    std::fputs((linia + "\n").c_str(), stderr);
    return kod;
}

} // namespace

int DodajNieWysylac(const std::string& plik, const std::filesystem::path& sciezkaListy)
{
    const TBajtyPliku bajty = CzytajZwyklyPlik(std::filesystem::path(plik), NajwiekszaListaAdresatow);
    if (bajty.Powod)
        return Odmowa(TekstCli::ImportNieodczytany, plik, bajty.Powod, 2);
    // A NUL byte refuses the file before the list is even opened, so a binary file never touches
    // the list.
    if (bajty.Bajty.find('\0') != std::string::npos)
        return Odmowa(TekstCli::ImportNieodczytany, plik, TPowodOdmowy::BajtZerowy, 2);
    TPowodOdmowy powod{};
    // powod is read only when Wczytaj returns nothing.
    std::optional<TListaNieWysylac> lista = TListaNieWysylac::Wczytaj(sciezkaListy, &powod);
    if (!lista)
        return Odmowa(TekstCli::NieWysylacNieodczytana, sciezkaListy.string(), powod, 2);

    TWpisNieWysylac opis;
    opis.Data = DataNieWysylac(std::time(nullptr));
    opis.Zrodlo = std::filesystem::path(plik).filename().string();
    const TWynikImportu wynik = ImportujNieWysylac(*lista, bajty.Bajty, opis);
    // With nothing added, the list file is left untouched. A failure of create_directories is
    // ignored here; Zapisz then reports it.
    if (wynik.Dodano > 0) {
        // The settings directory may not be there yet when the window never ran.
        std::error_code blad;
        if (sciezkaListy.has_parent_path())
            std::filesystem::create_directories(sciezkaListy.parent_path(), blad);
        if (!lista->Zapisz(sciezkaListy))
            return Odmowa(TekstCli::NieWysylacNiezapisana, sciezkaListy.string(), std::nullopt, 1);
    }
    std::string linia = NaTerminal(TekstCli::NieWysylacDodano) + std::to_string(wynik.Dodano)
                        + NaTerminal(TekstCli::NieWysylacJuzByly) + std::to_string(wynik.JuzByly)
                        + NaTerminal(TekstCli::NieWysylacNieczytelne) + std::to_string(wynik.Nieczytelne.size());
    if (!wynik.Nieczytelne.empty())
        linia += " (" + ListaLinii(wynik.Nieczytelne, 100) + ")";
    std::fputs((linia + "\n").c_str(), stdout);
    std::fflush(stdout);
    // Added addresses stay saved even when the exit status is 1 because of unreadable lines.
    return wynik.Nieczytelne.empty() ? 0 : 1;
}
