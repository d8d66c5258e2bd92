/*
 * Sorts recipient entries into blank, invalid and valid, and gives each valid entry a key made
 * from its addresses. SprawdzOdbiorcow runs OcenWpis over every row of a TOdbiorcy table. It
 * collects blank and invalid lines, counts valid entries and groups entries that share a key to
 * find repeats. The text helpers then turn that result into short Polish messages.
 */
#include "core/recipients/SprawdzenieOdbiorcow.h"

#include <map>

#include "core/recipients/Odbiorcy.h"

namespace {

bool Pusty(const std::string& wpis)
{
    // Only space, tab, CR and LF count as blank, so an empty entry is blank too.
    return wpis.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string MaleLitery(std::string tekst)
{
    // Lowercases ASCII letters only; bytes of multibyte UTF-8 characters are left as they are.
    for (char& c : tekst)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return tekst;
}

std::string Klucz(const TAdresy& adresy)
{
    std::string klucz;
    for (const TAdres& adres : adresy.Lista)
        klucz += (klucz.empty() ? "" : ",") + MaleLitery(adres.Adres());
    return klucz;
}

} // namespace

TOcenaWpisu OcenWpis(const std::string& wpis)
{
    TOcenaWpisu ocena;
    // The default ocena is Pusty with an empty key.
    if (Pusty(wpis))
        return ocena;
    const TAdresy adresy = AdresyWpisu(wpis);
    if (adresy.Blad) {
        ocena.Rodzaj = TOcenaWpisu::Bledny;
        ocena.Powod = OpisBledu(*adresy.Blad);
        return ocena;
    }
    ocena.Rodzaj = TOcenaWpisu::Dobry;
    ocena.Klucz = Klucz(adresy);
    return ocena;
}

std::string KluczOdbiorcy(const std::string& wpis)
{
    return OcenWpis(wpis).Klucz;
}

std::size_t TSprawdzenieOdbiorcow::Nadmiarowych() const
{
    std::size_t n = 0;
    for (const TPowtorzenie& p : Powtorzenia)
        n += p.Linie.size() - 1;
    return n;
}

TSprawdzenieOdbiorcow SprawdzOdbiorcow(const TOdbiorcy& odbiorcy)
{
    TSprawdzenieOdbiorcow wynik;
    std::map<std::string, std::size_t> miejsca;   // key -> index in Powtorzenia or npos
    std::vector<TPowtorzenie> wszystkie;
    for (std::size_t i = 0; i < odbiorcy.Liczba(); ++i) {
        const TOdbiorca& wiersz = odbiorcy.Wiersze()[i];
        TOcenaWpisu ocena = OcenWpis(wiersz.Wpis);
        if (ocena.Rodzaj == TOcenaWpisu::Pusty) {
            wynik.PusteLinie.push_back(wiersz.Linia);
            continue;
        }
        if (ocena.Rodzaj == TOcenaWpisu::Bledny) {
            wynik.BledneLinie.push_back(wiersz.Linia);
            wynik.Powody.push_back(std::move(ocena.Powod));
            continue;
        }
        ++wynik.Odbiorcow;
        // The first entry with a key stores its group's index in wszystkie, and later entries with
        // that key find the index there.
        auto [it, nowy] = miejsca.emplace(std::move(ocena.Klucz), wszystkie.size());
        if (nowy) {
            wszystkie.push_back({wiersz.Wpis, {wiersz.Linia}});
            // This stores i, the index into the table, rather than the file line.
            wynik.Adresaci.push_back(i);
        } else {
            wszystkie[it->second].Linie.push_back(wiersz.Linia);
        }
    }
    // Groups are in order of first appearance, and only those seen on more than one line are kept.
    for (TPowtorzenie& p : wszystkie)
        if (p.Linie.size() > 1)
            wynik.Powtorzenia.push_back(std::move(p));
    return wynik;
}

std::string ListaLinii(const std::vector<std::size_t>& linie, std::size_t ile)
{
    std::string tekst;
    for (std::size_t i = 0; i < linie.size() && i < ile; ++i)
        tekst += (i ? ", " : "") + std::to_string(linie[i]);
    // For linie {3, 7, 12} and ile 2 this gives "3, 7, ...".
    if (linie.size() > ile)
        tekst += ", ...";
    return tekst;
}

std::vector<std::string> OpisBlednychLinii(const TSprawdzenieOdbiorcow& wynik, std::size_t ile)
{
    std::vector<std::string> linie;
    for (std::size_t i = 0; i < wynik.BledneLinie.size() && i < ile; ++i)
        linie.push_back("Wiersz " + std::to_string(wynik.BledneLinie[i]) + ": " + wynik.Powody[i]);
    if (wynik.BledneLinie.size() > ile)
        linie.push_back("...");
    return linie;
}

std::string OpisLiczbyOdbiorcow(const TSprawdzenieOdbiorcow& wynik)
{
    std::string tekst = "Odbiorców w pliku: " + std::to_string(wynik.Adresaci.size());
    if (wynik.Pominietych() > 0)
        tekst += ", pominięte wiersze: " + std::to_string(wynik.Pominietych());
    return tekst;
}
