/*
 * Adds a signature to a body according to its MIME type. HTML gets it before the last "</body>",
 * or at the end, as escaped lines joined by "<br>". Enriched text gets it as paragraphs with "<"
 * doubled. XML and SGML get it before the root element's end tag with entities escaped, and any
 * other type gets it after a line break. MaMiejsceNaSygnature tells beforehand whether a markup
 * body has that end tag; without one, DolaczSygnature returns the body unchanged.
 */
#include "core/compose/Sygnatura.h"

#include <string_view>

#include "core/files/Linie.h"

namespace {

bool Znacznikowy(const std::string& typMime)
{
    return typMime == "text/xml" || typMime == "text/sgml";
}

bool Bialy(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the end tag of the root element starts, or npos. What may follow
// the root element is white space, comments and processing instructions.
std::size_t KoniecElementuGlownego(const std::string& tresc)
{
    std::size_t koniec = tresc.size();
    for (;;) {
        // Trailing white space, comments and processing instructions are peeled off the end one at
        // a time. For "<a>x</a> <!-- c -->" the scan stops just after "</a>".
        while (koniec > 0 && Bialy(tresc[koniec - 1]))
            --koniec;
        const std::string_view przed(tresc.data(), koniec);
        std::size_t poczatek = std::string::npos;
        if (przed.ends_with("-->"))
            poczatek = przed.rfind("<!--", koniec - 3);
        else if (przed.ends_with("?>"))
            poczatek = przed.rfind("<?", koniec - 2);
        if (poczatek == std::string::npos)
            break;
        koniec = poczatek;
    }
    // What is left must end with an end tag. A self-closing root such as "<a/>", or a body ending
    // in text, gives npos.
    if (koniec == 0 || tresc[koniec - 1] != '>')
        return std::string::npos;
    const std::size_t znacznik = tresc.rfind('<', koniec - 1);
    if (znacznik == std::string::npos || tresc.compare(znacznik, 2, "</") != 0)
        return std::string::npos;
    return znacznik;
}

// The last "</body" in any case of letters, or npos.
std::size_t KoniecBody(const std::string& tresc)
{
    static const std::string znacznik = "</body";
    // Start positions run from the last one that fits down to zero, so the first match found is
    // the last occurrence. A text shorter than the tag has no start position at all.
    for (std::size_t i = tresc.size() >= znacznik.size() ? tresc.size() - znacznik.size() + 1 : 0; i-- > 0;) {
        bool rowne = true;
        for (std::size_t k = 0; k < znacznik.size() && rowne; ++k) {
            char c = tresc[i + k];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            rowne = c == znacznik[k];
        }
        if (rowne)
            return i;
    }
    return std::string::npos;
}

std::string Wstaw(const std::string& tresc, std::size_t miejsce, const std::string& wstawka)
{
    return tresc.substr(0, miejsce) + wstawka + tresc.substr(miejsce);
}

// The lines of the signature, each made fit by zamien, joined by lacznik.
template <class F>
std::string Linie(const std::string& sygnatura, const std::string& lacznik, F zamien)
{
    std::string wynik;
    bool pierwsza = true;
    for (const std::string& linia : PodzielNaLinie(sygnatura, false)) {
        if (!pierwsza)
            wynik += lacznik;
        wynik += zamien(linia);
        pierwsza = false;
    }
    return wynik;
}

} // namespace

std::string TekstHtml(const std::string& tekst)
{
    std::string wynik;
    wynik.reserve(tekst.size() + 16);
    for (char c : tekst) {
        switch (c) {
        case '&': wynik += "&amp;"; break;
        case '<': wynik += "&lt;"; break;
        case '>': wynik += "&gt;"; break;
        case '"': wynik += "&quot;"; break;
        default: wynik += c;
        }
    }
    return wynik;
}

std::string TekstXml(const std::string& tekst)
{
    std::string wynik = TekstHtml(tekst);
    // After each replacement p jumps past the five-character entity, so the search never revisits
    // it.
    for (std::size_t p = 0; (p = wynik.find('\'', p)) != std::string::npos; p += 5)
        wynik.replace(p, 1, "&#39;");
    return wynik;
}

bool MaMiejsceNaSygnature(const std::string& tresc, const std::string& typMime)
{
    return !Znacznikowy(typMime) || KoniecElementuGlownego(tresc) != std::string::npos;
}

std::string DolaczSygnature(const std::string& tresc, const std::string& sygnatura, const std::string& typMime)
{
    if (typMime == "text/html") {
        // Each line is escaped separately, and a leading "<br>" separates the signature from the
        // body.
        const std::string wstawka = "<br>\r\n" + Linie(sygnatura, "<br>\r\n", TekstHtml) + "\r\n";
        const std::size_t miejsce = KoniecBody(tresc);
        return miejsce == std::string::npos ? tresc + "\r\n" + wstawka : Wstaw(tresc, miejsce, wstawka);
    }
    if (typMime == "text/enriched") {
        const auto tekst = [](const std::string& linia) {
            std::string wynik;
            for (char c : linia)
                wynik += c == '<' ? std::string("<<") : std::string(1, c);
            return wynik;
        };
        return tresc + "\r\n\r\n" + Linie(sygnatura, "\r\n\r\n", tekst);
    }
    if (Znacznikowy(typMime)) {
        const std::size_t miejsce = KoniecElementuGlownego(tresc);
        if (miejsce == std::string::npos)
            return tresc;
        return Wstaw(tresc, miejsce, "\r\n" + Linie(sygnatura, "\r\n", TekstXml) + "\r\n");
    }
    return tresc + "\r\n" + sygnatura;
}
