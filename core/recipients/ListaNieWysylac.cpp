/*
 * Keeps the do-not-send list as three pieces of state: wpisy holds every row as written, klucze
 * the comparison keys of the rows whose address reads, and bledne the rows whose address does not.
 * ZTekstu and Wczytaj build all three from a file; Dodaj appends to wpisy and klucze together;
 * Usun rebuilds klucze and empties bledne through Przelicz. Zawiera and ZawieraWpis look only at
 * klucze, while Tekst and Zapisz write only wpisy.
 */
#include "core/recipients/ListaNieWysylac.h"

#include <sys/stat.h>

#include "core/files/Csv.h"
#include "core/files/ZapisPliku.h"
#include "core/recipients/Odbiorcy.h"
#include "core/results/PlikWynikow.h"

namespace {

constexpr const char* Naglowek = "adres,powod,data,zrodlo\r\n";

std::string MaleLitery(std::string tekst)
{
    for (char& c : tekst)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return tekst;
}

std::string Pole(const std::vector<std::string>& pola, std::size_t i)
{
    return i < pola.size() ? pola[i] : std::string();
}

bool PustyRekord(const TRekordCsv& rekord)
{
    for (const std::string& pole : rekord.Pola)
        if (!pole.empty())
            return false;
    return true;
}

} // namespace

TAdresy JedenAdres(std::string_view tekst)
{
    return TCzytnikAdresow::Jeden(tekst);
}

std::string AdresNaLiscie(const TAdres& adres)
{
    return ZapisAdresu(adres.Lokalna + "@" + adres.Domena);
}

std::string KluczNieWysylac(const TAdres& adres)
{
    // RFC 5321 2.4: the local part may be case-sensitive, the domain is not.
    return adres.Lokalna + "@" + MaleLitery(adres.DomenaAscii);
}

std::string DataNieWysylac(std::time_t kiedy)
{
    std::tm t{};
    ::localtime_r(&kiedy, &t);
    char bufor[40];
    std::strftime(bufor, sizeof bufor, "%Y-%m-%dT%H:%M:%S", &t);
    // ISO 8601's extended form of the offset ("+01:00"); strftime's %z
    // gives the basic one.
    const long minuty = t.tm_gmtoff / 60;
    const long bez = minuty < 0 ? -minuty : minuty;
    char strefa[32];
    std::snprintf(strefa, sizeof strefa, "%c%02ld:%02ld", minuty < 0 ? '-' : '+', bez / 60, bez % 60);
    return std::string(bufor) + strefa;
}

TListaNieWysylac TListaNieWysylac::ZTekstu(const std::string& bajty)
{
    TListaNieWysylac lista;
    const std::string tekst = TekstProgramu(bajty);
    const TTabelaCsv tabela = CzytajCsv(tekst, WykryjSeparator(tekst));
    bool pierwszy = true;
    for (const TRekordCsv& rekord : tabela.Rekordy) {
        // Only the very first record may be the header, and only when its first cell's key is
        // "adres"; any later such row is data.
        if (pierwszy && KluczNazwy(rekord.Pola.front()) == "adres") {
            pierwszy = false;
            continue;
        }
        pierwszy = false;
        // Rows whose cells are all empty strings are dropped and not saved again; a row holding
        // only blanks is kept.
        if (PustyRekord(rekord))
            continue;
        // Missing cells read as empty. The row is kept even when its address fails, so saving
        // writes it back unchanged; only a readable address gets a key.
        lista.wpisy.push_back(
            {Pole(rekord.Pola, 0), Pole(rekord.Pola, 1), Pole(rekord.Pola, 2), Pole(rekord.Pola, 3)});
        const TAdresy adres = JedenAdres(lista.wpisy.back().Adres);
        if (adres.Blad)
            lista.bledne.push_back({rekord.Linia, OpisBledu(*adres.Blad)});
        else
            lista.klucze.insert(KluczNieWysylac(adres.Lista.front()));
    }
    return lista;
}

std::optional<TListaNieWysylac> TListaNieWysylac::Wczytaj(const std::filesystem::path& sciezka, TPowodOdmowy* powod)
{
    TBajtyPliku plik = CzytajZwyklyPlik(sciezka, NajwiekszaListaNieWysylac);
    // A missing file is an empty list, not a failure; any other refusal, or a zero byte in the
    // bytes read, yields nothing and reports the reason through powod when one is given.
    if (plik.Powod == TPowodOdmowy::NieIstnieje)
        return TListaNieWysylac{};
    if (!plik.Powod && plik.Bajty.find('\0') != std::string::npos)
        plik.Powod = TPowodOdmowy::BajtZerowy;
    if (plik.Powod) {
        if (powod)
            *powod = *plik.Powod;
        return std::nullopt;
    }
    return ZTekstu(plik.Bajty);
}

bool TListaNieWysylac::Zawiera(const TAdres& adres) const
{
    return klucze.count(KluczNieWysylac(adres)) > 0;
}

bool TListaNieWysylac::ZawieraWpis(const std::string& wpis) const
{
    // An empty list answers without reading the entry's addresses.
    if (klucze.empty())
        return false;
    for (const TAdres& adres : AdresyWpisu(wpis).Lista)
        if (Zawiera(adres))
            return true;
    return false;
}

bool TListaNieWysylac::Dodaj(TWpisNieWysylac wpis)
{
    const TAdresy adres = JedenAdres(wpis.Adres);
    // The key is inserted before the entry is stored; a failed read or an existing key leaves both
    // wpisy and klucze unchanged. The stored Adres is then rewritten into the list's form.
    if (adres.Blad || !klucze.insert(KluczNieWysylac(adres.Lista.front())).second)
        return false;
    wpis.Adres = AdresNaLiscie(adres.Lista.front());
    wpisy.push_back(std::move(wpis));
    return true;
}

void TListaNieWysylac::Usun(const std::set<std::size_t>& pozycje)
{
    std::vector<TWpisNieWysylac> zostaja;
    for (std::size_t i = 0; i < wpisy.size(); ++i)
        if (pozycje.count(i) == 0)
            zostaja.push_back(std::move(wpisy[i]));
    wpisy = std::move(zostaja);
    Przelicz();
}

void TListaNieWysylac::Przelicz()
{
    // Lines of the file no longer match positions once rows are gone; the
    // unreadable rows are named again by the file they are saved to.
    klucze.clear();
    bledne.clear();
    for (const TWpisNieWysylac& wpis : wpisy) {
        const TAdresy adres = JedenAdres(wpis.Adres);
        if (!adres.Blad)
            klucze.insert(KluczNieWysylac(adres.Lista.front()));
    }
}

std::string TListaNieWysylac::Tekst() const
{
    // The header is written even for an empty list.
    std::string tekst = Naglowek;
    for (const TWpisNieWysylac& w : wpisy)
        tekst += PoleCsv(w.Adres) + "," + PoleCsv(w.Powod) + "," + PoleCsv(w.Data) + "," + PoleCsv(w.Zrodlo) + "\r\n";
    return tekst;
}

bool TListaNieWysylac::Zapisz(const std::filesystem::path& sciezka) const
{
    return ZapiszPlikAtomowo(sciezka, Tekst(), S_IRUSR | S_IWUSR);
}
