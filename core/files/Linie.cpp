/*
 * Splits text into lines, and normalises a file's bytes into CR LF text for an editor; both stop
 * at the first zero byte.
 */
#include "core/files/Linie.h"

std::vector<std::string> PodzielNaLinie(const std::string& tekst, bool zeroKonczy)
{
    std::size_t koniec = tekst.size();
    if (zeroKonczy) {
        std::size_t zero = tekst.find('\0');
        if (zero != std::string::npos)
            koniec = zero;
    }
    std::vector<std::string> linie;
    std::size_t poczatek = 0;
    std::size_t i = 0;
    while (i < koniec) {
        char c = tekst[i];
        if (c == '\r' || c == '\n') {
            linie.emplace_back(tekst, poczatek, i - poczatek);
            ++i;
            // Only CR followed by LF counts as one break. LF CR counts as two breaks with an empty
            // line between them.
            if (c == '\r' && i < koniec && tekst[i] == '\n')
                ++i;
            poczatek = i;
        } else {
            ++i;
        }
    }
    // This keeps a last line that has no break after it.
    if (poczatek < koniec)
        linie.emplace_back(tekst, poczatek, koniec - poczatek);
    return linie;
}

std::string TekstZPliku(const std::string& bajty)
{
    std::size_t koniec = bajty.find('\0');
    if (koniec == std::string::npos)
        koniec = bajty.size();
    std::string wynik;
    // The extra room is for lone CRs or LFs that each grow to two bytes.
    wynik.reserve(koniec + koniec / 16);
    for (std::size_t i = 0; i < koniec; ++i) {
        char c = bajty[i];
        if (c != '\r' && c != '\n') {
            wynik += c;
            continue;
        }
        // CR LF and LF CR are one break each (files from old Macs and odd
        // converters); any other CR or LF stands alone.
        char para = c == '\r' ? '\n' : '\r';
        // "a\n\rb" becomes "a\r\nb", but "a\n\nb" keeps both breaks, since two LFs never pair.
        if (i + 1 < koniec && bajty[i + 1] == para)
            ++i;
        wynik += "\r\n";
    }
    return wynik;
}
