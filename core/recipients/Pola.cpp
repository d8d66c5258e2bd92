/*
 * Replaces {{name}} fields in a text with values from a TOdbiorcy. The TSzablon constructor finds
 * the fields once, as byte ranges in ascending, non-overlapping order; Powiaz then stores each
 * field's column, and Wypelnij splices the values between the ranges, passing each through
 * WartoscPola for its destination. SprawdzPola relies on Powiaz having run, as it reads the bound
 * columns through Kolumny, and OpiszBledyPol turns its findings into lines for the user.
 */
#include "core/recipients/Pola.h"

#include <algorithm>

#include "core/recipients/SprawdzenieOdbiorcow.h"

TSzablon::TSzablon(const std::string& tekst) : tekst(tekst)
{
    std::size_t od = 0;
    while ((od = this->tekst.find("{{", od)) != std::string::npos) {
        // With no "}}" after this point no later field can close, so the scan stops.
        std::size_t zamkniecie = this->tekst.find("}}", od + 2);
        if (zamkniecie == std::string::npos)
            break;
        std::string wnetrze = this->tekst.substr(od + 2, zamkniecie - od - 2);
        std::size_t a = wnetrze.find_first_not_of(" \t");
        std::size_t b = wnetrze.find_last_not_of(" \t");
        // Braces or a line break inside, or nothing at all: plain text
        // that happens to hold "{{" (the search goes on one byte further).
        if (a == std::string::npos || wnetrze.find_first_of("{}\r\n") != std::string::npos) {
            // Example: for "{{{imie}}}" the try at 0 closes at 7 with "{imie" inside and is
            // rejected; the retry at 1 gives a field over 1 to 9 named "imie", the outer braces
            // staying text.
            ++od;
            continue;
        }
        pola.push_back({od, zamkniecie + 2, wnetrze.substr(a, b - a + 1), -1});
        // Scanning resumes past the closing braces, which keeps the ranges ascending and apart, as
        // Wypelnij needs.
        od = zamkniecie + 2;
    }
}

std::vector<std::string> TSzablon::Nazwy() const
{
    std::vector<std::string> nazwy;
    // Names compare as written, so "Imie" and "imie" are listed separately.
    for (const TPole& pole : pola)
        if (std::find(nazwy.begin(), nazwy.end(), pole.nazwa) == nazwy.end())
            nazwy.push_back(pole.nazwa);
    return nazwy;
}

std::vector<std::string> TSzablon::Powiaz(const TOdbiorcy& odbiorcy)
{
    std::vector<std::string> nieznane;
    for (TPole& pole : pola) {
        // A name matching no column keeps -1, and Wartosc returns an empty value for it.
        pole.kolumna = odbiorcy.Kolumna(pole.nazwa);
        if (pole.kolumna < 0 && std::find(nieznane.begin(), nieznane.end(), pole.nazwa) == nieznane.end())
            nieznane.push_back(pole.nazwa);
    }
    return nieznane;
}

std::vector<int> TSzablon::Kolumny() const
{
    std::vector<int> kolumny;
    for (const TPole& pole : pola)
        kolumny.push_back(pole.kolumna);
    return kolumny;
}

std::string TSzablon::Wypelnij(const TOdbiorcy& odbiorcy, std::size_t wiersz, TWstawianie sposob) const
{
    if (pola.empty())
        return tekst;
    std::string wynik;
    wynik.reserve(tekst.size() + 16 * pola.size());
    std::size_t od = 0;
    for (const TPole& pole : pola) {
        // Copies the text before this field, then its value; an unbound field gets an empty value.
        wynik.append(tekst, od, pole.poczatek - od);
        wynik += WartoscPola(odbiorcy.Wartosc(wiersz, pole.kolumna), sposob);
        od = pole.koniec;
    }
    wynik.append(tekst, od, std::string::npos);
    return wynik;
}

std::string WartoscPola(const std::string& wartosc, TWstawianie sposob)
{
    std::string wynik;
    wynik.reserve(wartosc.size());
    for (std::size_t i = 0; i < wartosc.size(); ++i) {
        char c = wartosc[i];
        if (c == '\0')
            continue;
        const bool koniecLinii = c == '\r' || c == '\n';
        if (koniecLinii && sposob != TWstawianie::Tekst && sposob != TWstawianie::Xml) {
            // One break (CR LF, LF CR, CR or LF) in markup, any run of them
            // in a header.
            std::size_t j = i + 1;
            // In a header every run of CR and LF becomes one space: "a", CR LF CR LF, "b" gives "a
            // b".
            if (sposob == TWstawianie::Naglowek) {
                while (j < wartosc.size() && (wartosc[j] == '\r' || wartosc[j] == '\n'))
                    ++j;
                wynik += ' ';
            } else {
                // In markup a pair of two different break bytes counts as one break: CR LF and LF
                // CR each give one "<br>", CR CR gives two.
                if (j < wartosc.size() && (wartosc[j] == '\r' || wartosc[j] == '\n') && wartosc[j] != c)
                    ++j;
                wynik += "<br>\r\n";
            }
            // i lands on the last byte consumed; the loop's increment moves past it.
            i = j - 1;
            continue;
        }
        if (sposob == TWstawianie::Znaczniki || sposob == TWstawianie::Xml) {
            switch (c) {
            case '&': wynik += "&amp;"; continue;
            case '<': wynik += "&lt;"; continue;
            case '>': wynik += "&gt;"; continue;
            case '"': wynik += "&quot;"; continue;
            case '\'':
                // Apostrophes are escaped only for Xml; Tekst and Naglowek values are never
                // escaped.
                if (sposob == TWstawianie::Xml) {
                    wynik += "&#39;";
                    continue;
                }
                break;
            default: break;
            }
        }
        wynik += c;
    }
    return wynik;
}

std::vector<TBladPola> SprawdzPola(const std::vector<const TSzablon*>& szablony,
                                   const TOdbiorcy& odbiorcy)
{
    std::vector<TBladPola> bledy;
    std::vector<std::string> nieznane;
    std::vector<int> kolumny;
    for (const TSzablon* szablon : szablony) {
        std::vector<std::string> nazwy = szablon->Nazwy();
        // Columns come from the earlier binding while names are looked up afresh, so an unbound
        // text still reports its unknown fields but adds no column to check.
        std::vector<int> k = szablon->Kolumny();
        for (std::size_t i = 0; i < k.size(); ++i)
            if (k[i] >= 0 && std::find(kolumny.begin(), kolumny.end(), k[i]) == kolumny.end())
                kolumny.push_back(k[i]);
        for (const std::string& nazwa : nazwy)
            if (odbiorcy.Kolumna(nazwa) < 0
                && std::find(nieznane.begin(), nieznane.end(), nazwa) == nieznane.end())
                nieznane.push_back(nazwa);
    }
    // Unknown fields come first, each once across all texts, in order of first use.
    for (const std::string& nazwa : nieznane)
        bledy.push_back({TBladPola::NieznanePole, nazwa, 0});

    // With no bound column there is no value to check.
    if (kolumny.empty())
        return bledy;
    for (std::size_t w = 0; w < odbiorcy.Liczba(); ++w) {
        const TOdbiorca& odbiorca = odbiorcy.Wiersze()[w];
        // A line without a valid address is passed over: nothing of it is filled.
        if (OcenWpis(odbiorca.Wpis).Rodzaj != TOcenaWpisu::Dobry)
            continue;
        // A value of only spaces and tabs counts as empty. Findings run row by row, and within a
        // row in order of first use of the column; the name reported is the column's header, not
        // the field as written.
        for (int k : kolumny)
            if (odbiorcy.Wartosc(w, k).find_first_not_of(" \t") == std::string::npos)
                bledy.push_back({TBladPola::PustaWartosc, odbiorcy.Kolumny()[static_cast<std::size_t>(k)],
                                 odbiorca.Linia});
    }
    return bledy;
}

std::vector<std::string> OpiszBledyPol(const std::vector<TBladPola>& bledy, std::size_t limit)
{
    // „ and ” in Windows-1250.
    auto cytat = [](const std::string& nazwa) { return "„" + nazwa + "”"; };
    std::vector<std::string> linie;
    for (std::size_t i = 0; i < bledy.size() && i < limit; ++i) {
        const TBladPola& b = bledy[i];
        switch (b.Rodzaj) {
        case TBladPola::NieznanePole:
            // Nieznane pole {{…}}: plik odbiorców nie ma takiej kolumny
            linie.push_back("Nieznane pole {{" + b.Nazwa
                            + "}}: plik odbiorców nie ma takiej kolumny");
            break;
        case TBladPola::PustaWartosc:
            // Linia N: puste pole „…”
            linie.push_back("Linia " + std::to_string(b.Linia) + ": puste pole " + cytat(b.Nazwa));
            break;
        }
    }
    // Example: 13 findings with limit 10 give ten lines and "... i jeszcze 3".
    if (bledy.size() > limit)
        // ... i jeszcze N
        linie.push_back("... i jeszcze " + std::to_string(bledy.size() - limit));
    return linie;
}
