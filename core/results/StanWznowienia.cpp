#include "core/results/StanWznowienia.h"

#include "core/files/KodowanieZnakow.h"

#include "core/results/PlikWynikow.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

#include "core/results/CzytnikWynikow.h"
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

// The fates of the lines up to the last of numeryLinii, and the broken rows,
// from the results file; false when it cannot be read.
bool Odczytaj(const std::filesystem::path& plik, const std::vector<std::size_t>& numeryLinii, TStanWznowienia& stan)
{
    // A row naming a line past the recipients file's last is not of this
    // mailing; keeping it would let one number make the table any size.
    const std::size_t ostatnia = numeryLinii.empty() ? 0 : *std::max_element(numeryLinii.begin(), numeryLinii.end());
    TCzytnikWynikow czytnik;
    if (!czytnik.Otworz(plik))
        return false;
    while (const std::optional<TWierszWynikow> wiersz = czytnik.Nastepny()) {
        if (wiersz->Zepsuty || wiersz->Nr > ostatnia) {
            if (stan.ZepsuteWiersze.size() < TStanWznowienia::NajwiecejZepsutych)
                stan.ZepsuteWiersze.push_back(wiersz->Wiersz);
            ++stan.LiczbaZepsutych;
        }
        if (wiersz->Nr != 0 && wiersz->Nr <= ostatnia)
            stan.Losy.Ustaw(wiersz->Nr, wiersz->Los);
    }
    return !czytnik.Blad();
}

std::string CzasZmiany(const std::filesystem::path& sciezka)
{
    struct stat st {};
    if (::stat(sciezka.c_str(), &st) != 0)
        return {};
    std::tm t{};
    ::localtime_r(&st.st_mtime, &t);
    char bufor[32];
    std::strftime(bufor, sizeof bufor, "%Y-%m-%d %H:%M", &t);
    return bufor;
}

} // namespace

bool TStanWznowienia::Zakonczona(std::size_t nr) const
{
    const std::optional<TLos> los = Losy.Los(nr);
    return los == TLos::Wyslano || los == TLos::Odrzucono || los == TLos::Pominieto;
}

std::string OdciskWysylki(const std::string& nadawca, const std::string& temat, const std::string& tresc,
                          const TDolaczData& dolacz, const std::string& nazwaPliku, const std::string& lista)
{
    // The texts count in their Windows-1250 form ("?" for what it lacks):
    // that is how the program held them when older results files were
    // named, and a resume must still find those.
    TSkrot s;
    s.Dodaj(Utf8NaWindows1250(nadawca));
    s.Dodaj(Utf8NaWindows1250(temat));
    s.Dodaj(Utf8NaWindows1250(tresc));
    s.Dodaj(dolacz.DolaczajZalacznik ? Utf8NaWindows1250(dolacz.Sciezka) : std::string());
    if (dolacz.DolaczajZalacznik)
        s.Dodaj(WczytajPlik(SciezkaPliku(dolacz.Sciezka)).value_or(std::string()));
    s.Dodaj(Utf8NaWindows1250(nazwaPliku));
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
    TStanWznowienia stan;
    stan.Plik = najnowszy;
    if (!Odczytaj(najnowszy, numeryLinii, stan))
        return std::nullopt;
    std::size_t odroczone = 0;
    for (std::size_t nr : numeryLinii) {
        const std::optional<TLos> los = stan.Losy.Los(nr);
        if (los == TLos::Wyslano)
            ++stan.Wyslano;
        else if (!stan.Zakonczona(nr))
            ++stan.Pozostalo;
        if (los == TLos::WWatpliwosci)
            stan.Niepewne.push_back(nr);
        if (los == TLos::Odroczono)
            ++odroczone;
    }
    const TPlikWynikow::TZnaczniki znaczniki = TPlikWynikow::Znaczniki(najnowszy);
    const bool ostateczne = stan.Pozostalo == stan.Niepewne.size();
    // A run that reached its end row gave its deferred lines all their
    // tries: it was finished, not stopped.
    const bool odroczonePoKoncu = znaczniki.Koniec && stan.Pozostalo > 0 && stan.Pozostalo == odroczone;
    if ((znaczniki.Start && !znaczniki.Koniec && ostateczne) || odroczonePoKoncu) {
        stan.Ukonczona = true;
        stan.Kiedy = CzasZmiany(najnowszy);
        return stan;
    }
    if (stan.Pozostalo == 0)
        return std::nullopt;   // that run reached its end
    return stan;
}
