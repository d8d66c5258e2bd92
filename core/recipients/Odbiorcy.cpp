/*
 * Turns a recipients file's bytes into a TOdbiorcy and answers field lookups on it. TekstProgramu
 * decodes the bytes to UTF-8; ZPliku reads them as CSV and becomes a table only when the first
 * record names an address column by KluczNazwy, else keeps every line as a row. Kolumna maps a
 * field name to a column index with the same KluczNazwy comparison, and Wartosc returns a row's
 * cell, or for the plain list reads the line's first address again on each call.
 */
#include "core/recipients/Odbiorcy.h"

#include "core/files/Csv.h"
#include "core/files/Linie.h"
#include "core/files/PlikTekstowy.h"
#include "core/files/Utf8.h"

namespace {

bool Pusty(const TRekordCsv& rekord)
{
    for (const std::string& pole : rekord.Pola)
        if (!pole.empty())
            return false;
    return true;
}

bool NazwaKolumnyAdresu(const std::string& klucz)
{
    return klucz == "email" || klucz == "e-mail" || klucz == "adres" || klucz == "adres email"
           || klucz == "adres e-mail";
}

} // namespace

std::string TekstProgramu(const std::string& bajty)
{
    // One decoding for every text file the program reads.
    TTekstPliku tekst = TekstZBajtow(bajty);
    if (!tekst.Powod)
        return std::move(tekst.Tekst);
    // A zero byte: the table's own checks report the line; keep the text.
    std::string bez = bajty.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bajty.substr(3) : bajty;
    return PoprawneUtf8(bez) ? bez : W1250NaUtf8(bez);
}

std::string KluczNazwy(const std::string& nazwa)
{
    // Polish letters in UTF-8 (two bytes each) and in Windows-1250.
    struct TLitera { const char* utf8; unsigned char w1250; char baza; };
    static const TLitera litery[] = {
        {"\xC4\x85", 0xB9, 'a'}, {"\xC4\x84", 0xA5, 'a'}, {"\xC4\x87", 0xE6, 'c'},
        {"\xC4\x86", 0xC6, 'c'}, {"\xC4\x99", 0xEA, 'e'}, {"\xC4\x98", 0xCA, 'e'},
        {"\xC5\x82", 0xB3, 'l'}, {"\xC5\x81", 0xA3, 'l'}, {"\xC5\x84", 0xF1, 'n'},
        {"\xC5\x83", 0xD1, 'n'}, {"\xC3\xB3", 0xF3, 'o'}, {"\xC3\x93", 0xD3, 'o'},
        {"\xC5\x9B", 0x9C, 's'}, {"\xC5\x9A", 0x8C, 's'}, {"\xC5\xBA", 0x9F, 'z'},
        {"\xC5\xB9", 0x8F, 'z'}, {"\xC5\xBC", 0xBF, 'z'}, {"\xC5\xBB", 0xAF, 'z'},
    };
    // Only spaces and tabs are trimmed; a name that is blank throughout gives an empty key.
    std::size_t od = nazwa.find_first_not_of(" \t");
    std::size_t doKonca = nazwa.find_last_not_of(" \t");
    std::string klucz;
    if (od == std::string::npos)
        return klucz;
    for (std::size_t i = od; i <= doKonca; ++i) {
        unsigned char c = static_cast<unsigned char>(nazwa[i]);
        if (c >= 'A' && c <= 'Z') {
            klucz += static_cast<char>(c - 'A' + 'a');
            continue;
        }
        // Other ASCII bytes, digits and punctuation included, pass through unchanged, so "E-Mail"
        // gives "e-mail".
        if (c < 0x80) {
            klucz += static_cast<char>(c);
            continue;
        }
        char baza = 0;
        for (const TLitera& l : litery) {
            // A two-byte UTF-8 pair is tried first, and only when both bytes lie inside the
            // trimmed range; on a match both bytes are consumed and one base letter is written.
            if (i + 1 <= doKonca && nazwa.compare(i, 2, l.utf8) == 0) {
                baza = l.baza;
                ++i;
                break;
            }
        }
        // Failing that, the single byte is looked up as Windows-1250; a byte found in neither form
        // is copied as it is.
        if (baza == 0)
            for (const TLitera& l : litery)
                if (c == l.w1250)
                    baza = l.baza;
        klucz += baza != 0 ? baza : static_cast<char>(c);
    }
    return klucz;
}

TOdbiorcy TOdbiorcy::ZPliku(const std::string& bajty)
{
    TOdbiorcy odbiorcy;

    // A table announces itself by its header row naming an address column;
    // no line of a plain list ever reads just "email" or "adres".
    std::string tekst = TekstProgramu(bajty);
    char separator = WykryjSeparator(tekst);
    TTabelaCsv csv = CzytajCsv(tekst, separator);
    int adres = -1;
    if (!csv.Rekordy.empty()) {
        const std::vector<std::string>& naglowek = csv.Rekordy.front().Pola;
        // The first header cell that names an address column wins.
        for (std::size_t k = 0; k < naglowek.size() && adres < 0; ++k)
            if (NazwaKolumnyAdresu(KluczNazwy(naglowek[k])))
                adres = static_cast<int>(k);
    }

    if (adres < 0) {
        // The plain list: the lines the program always sent to, as the
        // program's text (a UTF-8 file converted as a table is).
        std::vector<std::string> linie = PodzielNaLinie(tekst, true);
        odbiorcy.kolumny = {"nazwa", "adres"};
        odbiorcy.wiersze.reserve(linie.size());
        for (std::size_t i = 0; i < linie.size(); ++i)
            odbiorcy.wiersze.push_back({i + 1, std::move(linie[i]), {}});
        return odbiorcy;
    }

    odbiorcy.tabela = true;
    odbiorcy.kolumnaAdresu = adres;
    odbiorcy.otwartyCudzyslow = csv.OtwartyCudzyslow;
    odbiorcy.kolumny = std::move(csv.Rekordy.front().Pola);
    const std::size_t szerokosc = odbiorcy.kolumny.size();
    for (std::size_t r = 1; r < csv.Rekordy.size(); ++r) {
        TRekordCsv& rekord = csv.Rekordy[r];
        if (Pusty(rekord))
            continue;
        // adres is below the header's width, so after resizing the address cell always exists.
        rekord.Pola.resize(szerokosc);   // short rows have empty cells; extra cells have no name
        TOdbiorca odbiorca;
        odbiorca.Linia = rekord.Linia;
        odbiorca.Wpis = rekord.Pola[static_cast<std::size_t>(adres)];
        odbiorca.Wartosci = std::move(rekord.Pola);
        odbiorcy.wiersze.push_back(std::move(odbiorca));
    }
    return odbiorcy;
}

int TOdbiorcy::Kolumna(const std::string& nazwa) const
{
    const std::string klucz = KluczNazwy(nazwa);
    for (std::size_t k = 0; k < kolumny.size(); ++k)
        if (KluczNazwy(kolumny[k]) == klucz)
            return static_cast<int>(k);
    // A column whose own key is "adres" wins over this fallback. Example: header "E-mail,Imie" and
    // field name "Adres" give column 0 through kolumnaAdresu.
    if (tabela && klucz == "adres")
        return kolumnaAdresu;
    return -1;
}

std::string TOdbiorcy::Wartosc(std::size_t wiersz, int kolumna) const
{
    if (wiersz >= wiersze.size() || kolumna < 0)
        return {};
    const TOdbiorca& odbiorca = wiersze[wiersz];
    // A column beyond the row's Wartosci reads as empty.
    if (tabela)
        return static_cast<std::size_t>(kolumna) < odbiorca.Wartosci.size()
                   ? odbiorca.Wartosci[static_cast<std::size_t>(kolumna)]
                   : std::string();
    // The plain list: the line's first address, as the run reads it.
    const TAdresy adresy = AdresyWpisu(odbiorca.Wpis);
    // A line with no address, a blank one included, has empty fields, as do columns other than 0
    // and 1.
    if (adresy.Lista.empty())
        return {};
    const TAdres& pierwszy = adresy.Lista.front();
    if (kolumna == 0)
        return pierwszy.Nazwa;
    if (kolumna == 1)
        return ZapisAdresu(pierwszy.Lokalna + "@" + pierwszy.Domena);
    return {};
}

TAdresy AdresyWpisu(const std::string& wpis)
{
    return TCzytnikAdresow::Lista(wpis);
}
