#include "core/recipients/SprawdzeniePrzedWysylka.h"

#include <filesystem>

#include "core/Komunikaty.h"
#include "core/files/PlikTekstowy.h"
#include "core/files/ZapisPliku.h"
#include "core/recipients/Odbiorcy.h"

namespace {

// The message for a recipients file that cannot be a list, or nothing; the
// bytes when it could be read. Looked at before it is opened, so that a
// FIFO or a device is never opened at all.
const char* SprawdzListe(const std::filesystem::path& sciezka, std::optional<std::string>& lista)
{
    if (auto powod = SprawdzZwyklyPlik(sciezka, NajwiekszaListaAdresatow))
        return *powod == TPowodOdmowy::ZaDuzy ? Komunikat::ListaZaDuza : Komunikat::BrakPliku;
    TBajtyPliku plik = CzytajZwyklyPlik(sciezka, NajwiekszaListaAdresatow);
    if (!plik.Powod) {
        // A zero byte would end a line of the list early, silently.
        if (plik.Bajty.find('\0') != std::string::npos)
            return Komunikat::ListaZBajtemZerowym;
        lista = std::move(plik.Bajty);
        return nullptr;
    }
    // The file changed between the look and the read.
    switch (*plik.Powod) {
    case TPowodOdmowy::NieIstnieje:
    case TPowodOdmowy::NieZwyklyPlik:
        return Komunikat::BrakPliku;
    case TPowodOdmowy::ZaDuzy:
        return Komunikat::ListaZaDuza;
    default:
        return nullptr;
    }
}

// The attachment dialog's own check, made again: the INI may have been
// edited by hand, or the file changed, since the dialog saw it. Any byte
// may be in it (it goes out in base64).
const char* SprawdzZalacznik(const TDolaczData& dolacz)
{
    auto powod = SprawdzZwyklyPlik(SciezkaPliku(dolacz.Sciezka), NajwiekszyZalacznik);
    if (!powod)
        return nullptr;
    return *powod == TPowodOdmowy::ZaDuzy ? Komunikat::ZalacznikZaDuzy : Komunikat::ZalacznikNieIstnieje;
}

} // namespace

std::vector<std::size_t> LinieNaLiscie(const TListaNieWysylac& lista, const std::string& bajtyListy)
{
    std::vector<std::size_t> linie;
    if (lista.Pusta())
        return linie;
    const TOdbiorcy odbiorcy = TOdbiorcy::ZPliku(bajtyListy);
    for (const TOdbiorca& odbiorca : odbiorcy.Wiersze())
        if (lista.ZawieraWpis(odbiorca.Wpis))
            linie.push_back(odbiorca.Linia);
    return linie;
}

TSprawdzeniePrzedWysylka SprawdzPrzedWysylka(const TKonfigData& konfig, const TDolaczData& dolacz,
                                             const std::filesystem::path& plikNieWysylac)
{
    TSprawdzeniePrzedWysylka wynik;
    if (konfig.NazwaPliku.empty()) {
        wynik.Blad = Komunikat::BrakSciezki;
        return wynik;
    }
    wynik.Blad = SprawdzListe(SciezkaPliku(konfig.NazwaPliku), wynik.Lista);
    // An attachment goes with any character set and content type (the body
    // part names its real type and charset), but only as a file the
    // attachment dialog would take.
    if (!wynik.Blad && dolacz.DolaczajZalacznik)
        wynik.Blad = SprawdzZalacznik(dolacz);
    // Never mail whoever asked not to be mailed because their list could
    // not be read: a list that is there must be read.
    if (!wynik.Blad && !plikNieWysylac.empty()) {
        if (std::optional<TListaNieWysylac> lista = TListaNieWysylac::Wczytaj(plikNieWysylac))
            wynik.NieWysylac = std::move(*lista);
        else
            wynik.Blad = Komunikat::NieWysylacNieodczytana;
    }
    if (wynik.Blad) {
        wynik.Lista.reset();
        return wynik;
    }
    if (wynik.Lista)
        wynik.NaLiscieNieWysylac = LinieNaLiscie(wynik.NieWysylac, *wynik.Lista);
    return wynik;
}
