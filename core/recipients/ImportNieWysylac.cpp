/*
 * Reads addresses in bulk into a TListaNieWysylac and tallies the outcome in a TWynikImportu.
 * ImportujNieWysylac decodes the bytes, reads them as CSV and lets KolumnaAdresow pick the address
 * column and decide whether the first row is a header; with no column it falls back to one entry a
 * line. WklejNieWysylac reads pasted text line by line, retrying a failing line with its blanks
 * turned into commas. Both end in Dodaj, which splits a line or cell into addresses and adds each
 * with the caller's reason, date and source.
 */
#include "core/recipients/ImportNieWysylac.h"

#include <optional>

#include "core/files/Csv.h"
#include "core/files/Linie.h"
#include "core/recipients/Odbiorcy.h"

namespace {

bool NazwaKolumnyAdresu(const std::string& klucz)
{
    return klucz == "adres" || klucz == "email" || klucz == "e-mail" || klucz == "address" || klucz == "adres email"
           || klucz == "adres e-mail" || klucz == "email address" || klucz == "e-mail address" || klucz == "mail";
}

bool Pusty(const std::string& tekst)
{
    return tekst.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A cell counts as an address only when it is not blank and AdresyWpisu reads it without an error;
// KolumnaAdresow uses this both to find the column and to decide the header.
bool MaAdres(const std::string& tekst)
{
    return !Pusty(tekst) && !AdresyWpisu(tekst).Blad;
}

// One line (or cell) of addresses: each added, or the line counted as
// unreadable.
void Dodaj(TListaNieWysylac& lista, std::size_t linia, const std::string& tekst, const TWpisNieWysylac& opis,
           TWynikImportu& wynik)
{
    // Blank text returns before parsing, so a blank line is neither added nor reported.
    if (Pusty(tekst))
        return;
    const TAdresy adresy = AdresyWpisu(tekst);
    if (adresy.Blad) {
        wynik.Nieczytelne.push_back(linia);
        return;
    }
    for (const TAdres& adres : adresy.Lista) {
        TWpisNieWysylac wpis = opis;
        wpis.Adres = AdresNaLiscie(adres);
        // Every false from lista.Dodaj counts as JuzByly, so an address seen twice in one import
        // is counted there too.
        if (lista.Dodaj(std::move(wpis)))
            ++wynik.Dodano;
        else
            ++wynik.JuzByly;
    }
}

// The column that holds the addresses, and whether the first row is a
// header; nothing when no row has more than one cell.
struct TKolumna {
    std::size_t Numer = 0;
    bool Naglowek = false;
};

std::optional<TKolumna> KolumnaAdresow(const std::vector<TRekordCsv>& rekordy)
{
    if (rekordy.empty())
        return std::nullopt;
    const std::vector<std::string>& pierwszy = rekordy.front().Pola;
    for (std::size_t k = 0; k < pierwszy.size(); ++k)
        if (NazwaKolumnyAdresu(KluczNazwy(pierwszy[k])))
            return TKolumna{k, true};
    // Reached only when no header cell names the column; a file where no row has more than one
    // cell is left to be read as a text file.
    bool tabela = false;
    for (const TRekordCsv& r : rekordy)
        tabela = tabela || r.Pola.size() > 1;
    if (!tabela)
        return std::nullopt;
    bool pierwszyMaAdres = false;
    for (const std::string& pole : pierwszy)
        pierwszyMaAdres = pierwszyMaAdres || MaAdres(pole);
    std::optional<std::size_t> numer;
    // Keeps the smallest column index that holds an address in any row, since the inner loop stops
    // before the column already found. Example: an address in column 2 of row 1 and in column 0 of
    // row 3 gives 0.
    for (const TRekordCsv& r : rekordy)
        for (std::size_t k = 0; k < r.Pola.size() && (!numer || k < *numer); ++k)
            if (MaAdres(r.Pola[k]))
                numer = k;
    // With no address anywhere the column is 0; the first row is a header exactly when it holds no
    // address.
    return TKolumna{numer.value_or(0), !pierwszyMaAdres};
}

} // namespace

TWynikImportu ImportujNieWysylac(TListaNieWysylac& lista, const std::string& bajty, const TWpisNieWysylac& opis)
{
    TWynikImportu wynik;
    const std::string tekst = TekstProgramu(bajty);
    const TTabelaCsv tabela = CzytajCsv(tekst, WykryjSeparator(tekst));
    const std::optional<TKolumna> kolumna = KolumnaAdresow(tabela.Rekordy);
    if (!kolumna) {
        // A text file: a line an address, read as written (quotes included).
        const std::vector<std::string> linie = PodzielNaLinie(tekst, true);
        for (std::size_t i = 0; i < linie.size(); ++i)
            Dodaj(lista, i + 1, linie[i], opis, wynik);
        return wynik;
    }
    for (std::size_t r = kolumna->Naglowek ? 1 : 0; r < tabela.Rekordy.size(); ++r) {
        const TRekordCsv& rekord = tabela.Rekordy[r];
        const std::string pole = kolumna->Numer < rekord.Pola.size() ? rekord.Pola[kolumna->Numer] : std::string();
        bool pustyRekord = true;
        for (const std::string& p : rekord.Pola)
            pustyRekord = pustyRekord && Pusty(p);
        // A row blank throughout goes to Dodaj, which ignores it; a row with other cells but an
        // empty or missing address cell is named by its line.
        if (Pusty(pole) && !pustyRekord)
            wynik.Nieczytelne.push_back(rekord.Linia);   // a row without its address
        else
            Dodaj(lista, rekord.Linia, pole, opis, wynik);
    }
    return wynik;
}

TWynikImportu WklejNieWysylac(TListaNieWysylac& lista, const std::string& tekst, const TWpisNieWysylac& opis)
{
    TWynikImportu wynik;
    const std::vector<std::string> linie = PodzielNaLinie(tekst, true);
    for (std::size_t i = 0; i < linie.size(); ++i) {
        // Only a line that fails and is not blank gets the blank-to-comma retry, so a line that
        // already reads is never split. Example: "a@x b@y" becomes "a@x,b@y"; if that still fails,
        // Dodaj names the line.
        if (!AdresyWpisu(linie[i]).Blad || Pusty(linie[i])) {
            Dodaj(lista, i + 1, linie[i], opis, wynik);
            continue;
        }
        // Addresses separated by blanks only ("a@x b@y"): each word its own.
        std::string slowa = linie[i];
        for (char& c : slowa)
            if (c == ' ' || c == '\t')
                c = ',';
        Dodaj(lista, i + 1, slowa, opis, wynik);
    }
    return wynik;
}
