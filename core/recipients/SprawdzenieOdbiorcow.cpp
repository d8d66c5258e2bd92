#include "core/recipients/SprawdzenieOdbiorcow.h"

#include <map>

#include "core/recipients/Odbiorcy.h"

namespace {

bool Pusty(const std::string& wpis)
{
    return wpis.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string MaleLitery(std::string tekst)
{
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

std::string KluczOdbiorcy(const std::string& wpis)
{
    if (Pusty(wpis))
        return {};
    return Klucz(AdresyWpisu(wpis));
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
    for (const TOdbiorca& wiersz : odbiorcy.Wiersze()) {
        if (Pusty(wiersz.Wpis)) {
            wynik.PusteLinie.push_back(wiersz.Linia);
            continue;
        }
        const TAdresy adresy = AdresyWpisu(wiersz.Wpis);
        if (adresy.Blad) {
            wynik.BledneLinie.push_back(wiersz.Linia);
            wynik.Powody.push_back(OpisBledu(*adresy.Blad));
            continue;
        }
        const std::string klucz = Klucz(adresy);
        ++wynik.Odbiorcow;
        auto [it, nowy] = miejsca.emplace(klucz, wszystkie.size());
        if (nowy)
            wszystkie.push_back({wiersz.Wpis, {wiersz.Linia}});
        else
            wszystkie[it->second].Linie.push_back(wiersz.Linia);
    }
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
