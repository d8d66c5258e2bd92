#include "core/results/StanWznowienia.h"

#include <cstdint>
#include <cstdio>

#include "core/results/PlikWynikow.h"
#include "core/files/ZapisPliku.h"

namespace {

// FNV-1a, 64 bits: enough to tell mailings apart, not a security measure.
class TSkrot {
public:
    void Dodaj(const std::string& dane)
    {
        for (char c : dane) {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3ULL;
        }
        // A separator, so that ("ab", "c") and ("a", "bc") differ.
        h ^= 0xFF;
        h *= 0x100000001b3ULL;
    }
    std::string Hex() const
    {
        char bufor[17];
        std::snprintf(bufor, sizeof bufor, "%016llx", static_cast<unsigned long long>(h));
        return bufor;
    }

private:
    uint64_t h = 0xcbf29ce484222325ULL;
};

} // namespace

bool TStanWznowienia::Zakonczona(std::size_t nr) const
{
    const auto los = Losy.find(nr);
    return los != Losy.end()
           && (los->second == TLos::Wyslano || los->second == TLos::Odrzucono || los->second == TLos::Pominieto);
}

std::string OdciskWysylki(const std::string& nadawca, const std::string& temat, const std::string& tresc,
                          const TDolaczData& dolacz, const std::string& nazwaPliku, const std::string& lista)
{
    TSkrot s;
    s.Dodaj(nadawca);
    s.Dodaj(temat);
    s.Dodaj(tresc);
    s.Dodaj(dolacz.DolaczajZalacznik ? dolacz.Sciezka : std::string());
    if (dolacz.DolaczajZalacznik)
        s.Dodaj(WczytajPlik(SciezkaPliku(dolacz.Sciezka)).value_or(std::string()));
    s.Dodaj(nazwaPliku);
    s.Dodaj(lista);
    return s.Hex();
}

std::optional<TStanWznowienia> ZnajdzNiedokonczona(const std::filesystem::path& katalog, const std::string& odcisk,
                                                   const std::vector<std::size_t>& numeryLinii)
{
    // The names start with the date and time, so the greatest is the newest.
    const std::string koncowka = " [" + odcisk + "].csv";
    std::filesystem::path najnowszy;
    std::error_code blad;
    for (const auto& wpis : std::filesystem::directory_iterator(katalog, blad)) {
        const std::string nazwa = wpis.path().filename().string();
        if (nazwa.rfind("Wyniki ", 0) == 0 && nazwa.size() > koncowka.size()
            && nazwa.compare(nazwa.size() - koncowka.size(), koncowka.size(), koncowka) == 0
            && (najnowszy.empty() || nazwa > najnowszy.filename().string()))
            najnowszy = wpis.path();
    }
    if (najnowszy.empty())
        return std::nullopt;
    auto losy = TPlikWynikow::Wczytaj(najnowszy);
    if (!losy)
        return std::nullopt;
    TStanWznowienia stan;
    stan.Plik = najnowszy;
    stan.Losy = std::move(*losy);
    for (std::size_t nr : numeryLinii) {
        const auto los = stan.Losy.find(nr);
        if (los != stan.Losy.end() && los->second == TLos::Wyslano)
            ++stan.Wyslano;
        else if (!stan.Zakonczona(nr))
            ++stan.Pozostalo;
        if (los != stan.Losy.end() && los->second == TLos::WWatpliwosci)
            stan.Niepewne.push_back(nr);
    }
    if (stan.Pozostalo == 0)
        return std::nullopt;   // that run reached its end
    return stan;
}
