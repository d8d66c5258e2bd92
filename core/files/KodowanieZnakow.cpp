#include "core/files/KodowanieZnakow.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>


namespace {

// Owns one iconv descriptor.
class TKonwerter {
public:
    TKonwerter(const char* do_, const char* z) : cd(::iconv_open(do_, z)) {}
    ~TKonwerter()
    {
        if (Dziala())
            ::iconv_close(cd);
    }
    TKonwerter(const TKonwerter&) = delete;
    TKonwerter& operator=(const TKonwerter&) = delete;
    bool Dziala() const { return cd != reinterpret_cast<iconv_t>(-1); }

    // The whole text converted; each input sequence iconv refuses becomes
    // "?" (a whole UTF-8 character when the input is UTF-8).
    std::string Zamien(const std::string& tekst, bool wejscieUtf8)
    {
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::string wynik;
        wynik.reserve(tekst.size() + 16);
        char* wej = const_cast<char*>(tekst.data());
        std::size_t wejDl = tekst.size();
        char bufor[4096];
        while (wejDl > 0) {
            char* wyj = bufor;
            std::size_t wyjDl = sizeof bufor;
            std::size_t r = ::iconv(cd, &wej, &wejDl, &wyj, &wyjDl);
            int blad = errno;
            wynik.append(bufor, static_cast<std::size_t>(wyj - bufor));
            if (r != static_cast<std::size_t>(-1) || blad == E2BIG)
                continue;
            if (blad != EILSEQ && blad != EINVAL)
                break;   // anything else: keep what was converted
            wynik += '?';
            std::size_t krok = wejscieUtf8 ? DlugoscZnaku(wej, wejDl) : 1;
            wej += krok;
            wejDl -= krok;
        }
        return wynik;
    }

    // Bytes of the UTF-8 character at p (1 for a byte that starts none).
    static std::size_t DlugoscZnaku(const char* p, std::size_t dostepne)
    {
        const auto c = static_cast<unsigned char>(*p);
        std::size_t n = c < 0xC2 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 1;
        if (n > dostepne)
            return 1;
        for (std::size_t i = 1; i < n; ++i)
            if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80)
                return 1;
        return n;
    }

private:
    iconv_t cd;
};

std::string Zamien(const std::string& tekst, const char* do_, const char* z)
{
    TKonwerter konwerter(do_, z);
    if (!konwerter.Dziala())
        return tekst;
    return konwerter.Zamien(tekst, std::string(z) == "UTF-8");
}

} // namespace

std::string ZamienNaIso(const std::string& tekst)
{
    // The body goes out labelled ISO-8859-2, so no byte may stay that means
    // something else there: the letters both code pages share get their
    // ISO-8859-2 byte, the rest (typographic quotes, dashes, the euro sign)
    // a plain look-alike, and the five bytes Windows-1250 leaves undefined
    // a question mark.
    return Zamien(tekst, "ISO-8859-2//TRANSLIT", "WINDOWS-1250");
}

std::string ZamienNaAscii(const std::string& tekst)
{
    // A text labelled US-ASCII must hold nothing but ASCII, or readers show
    // the wrong letters (and filters call the label fake). A table of its
    // own rather than iconv's transliteration, which knows the letters with
    // diacritics only under some locales.
    static const char* const gorna[128] = {
        "EUR", "?", ",", "?", ",,", "...", "+", "+", "?", "o/oo", "S", "<", "S", "T", "Z", "Z",  // 80
        "?", "'", "'", "\"", "\"", "o", "-", "--", "?", "(TM)", "s", ">", "s", "t", "z", "z",  // 90
        " ", "^", "^", "L", "?", "A", "|", "S", "\"", "(C)", "S", "<<", "-", "-", "(R)", "Z",   // A0
        "o", "+-", ",", "l", "'", "u", "P", ".", ",", "a", "s", ">>", "L", "\"", "l", "z",      // B0
        "R", "A", "A", "A", "A", "L", "C", "C", "C", "E", "E", "E", "E", "I", "I", "D",         // C0
        "D", "N", "N", "O", "O", "O", "O", "x", "R", "U", "U", "U", "U", "Y", "T", "ss",        // D0
        "r", "a", "a", "a", "a", "l", "c", "c", "c", "e", "e", "e", "e", "i", "i", "d",         // E0
        "d", "n", "n", "o", "o", "o", "o", ":", "r", "u", "u", "u", "u", "y", "t", "'",         // F0
    };
    std::string wynik;
    wynik.reserve(tekst.size() + 16);
    for (char c : tekst) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            wynik += c;
        else
            wynik += gorna[b - 0x80];
    }
    return wynik;
}

std::string Utf8NaWindows1250(const std::string& tekst)
{
    return Zamien(tekst, "WINDOWS-1250", "UTF-8");
}

std::string TekstWKodowaniu(const std::string& tekstUtf8, int kodowanie)
{
    if (kodowanie == KodowanieUtf8)
        return tekstUtf8;
    const std::string w1250 = Utf8NaWindows1250(tekstUtf8);
    if (kodowanie == KodowanieAscii)
        return ZamienNaAscii(w1250);
    if (kodowanie == KodowanieWindows1250)
        return w1250;
    return ZamienNaIso(w1250);
}

std::string NaglowekWKodowaniu(const std::string& tekstUtf8, int kodowanie)
{
    return kodowanie == KodowanieUtf8 ? tekstUtf8 : Utf8NaWindows1250(tekstUtf8);
}

std::vector<std::string> ZnakiPozaKodowaniem(const std::string& tekstUtf8, int kodowanie)
{
    std::vector<std::string> wynik;
    if (kodowanie == KodowanieUtf8)
        return wynik;
    // Every character that does not come back unchanged after the way to
    // the target set and back is one the set cannot carry.
    TKonwerter doW1250("WINDOWS-1250", "UTF-8");
    TKonwerter doIso("ISO-8859-2", "WINDOWS-1250");
    for (std::size_t i = 0; i < tekstUtf8.size();) {
        std::size_t n = TKonwerter::DlugoscZnaku(tekstUtf8.data() + i, tekstUtf8.size() - i);
        const std::string znak = tekstUtf8.substr(i, n);
        i += n;
        if (static_cast<unsigned char>(znak[0]) < 0x80)
            continue;
        bool niesiony = false;
        if (kodowanie != KodowanieAscii) {
            std::string w1250 = doW1250.Zamien(znak, true);
            niesiony = w1250 != "?";
            if (niesiony && kodowanie != KodowanieWindows1250)
                niesiony = doIso.Zamien(w1250, false) != "?";
        }
        if (!niesiony && std::find(wynik.begin(), wynik.end(), znak) == wynik.end())
            wynik.push_back(znak);
    }
    return wynik;
}

std::string NazwaKodowania(int indeks)
{
    static constexpr std::array<const char*, LiczbaKodowan> Nazwy = {"ISO-8859-2", "Windows-1250", "US-ASCII",
                                                                     "UTF-8"};
    return indeks >= 0 && indeks < LiczbaKodowan ? Nazwy[static_cast<std::size_t>(indeks)] : "";
}
