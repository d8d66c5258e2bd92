#include "core/recipients/SprawdzenieOdbiorcow.h"

#include <map>

#include "coders/IdException.h"
#include "core/recipients/Odbiorcy.h"
#include "message/IdEMailAddress.h"

namespace {

bool Pusty(const std::string& wpis)
{
    return wpis.find_first_not_of(" \t\r\n") == std::string::npos;
}

// local-part@domain with both sides present and no blank or control byte
// (RFC 5321 4.1.2 has no room for them outside quotes, which a list of
// addresses does not use).
bool PoprawnyAdres(const std::string& adres)
{
    const std::size_t malpa = adres.rfind('@');
    if (malpa == std::string::npos || malpa == 0 || malpa + 1 == adres.size())
        return false;
    for (char c : adres)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            return false;
    const std::string domena = adres.substr(malpa + 1);
    return domena.front() != '.' && domena.back() != '.' && domena.find("..") == std::string::npos;
}

std::string MaleLitery(std::string tekst)
{
    for (char& c : tekst)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return tekst;
}

} // namespace

std::string KluczOdbiorcy(const std::string& wpis)
{
    if (Pusty(wpis))
        return {};
    TIdEMailAddressList lista;
    try {
        lista.SetAddressesText(wpis);
    } catch (const EIdException&) {
        return {};
    }
    std::string klucz;
    for (int i = 0; i < lista.Count(); ++i) {
        const std::string& adres = lista[i].Address;
        if (!PoprawnyAdres(adres))
            return {};
        klucz += (i ? "," : "") + MaleLitery(adres);
    }
    return klucz;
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
        const std::string klucz = KluczOdbiorcy(wiersz.Wpis);
        if (klucz.empty()) {
            wynik.BledneLinie.push_back(wiersz.Linia);
            continue;
        }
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
