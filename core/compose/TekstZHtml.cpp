#include "core/compose/TekstZHtml.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Deeper than this the tree is read as plain text: the walk recurses, and a
// page of nested elements must not exhaust the stack.
constexpr int NajglebszeZagniezdzenie = 256;

bool Bialy(char c)
{
    // HTML's ASCII white space; the no-break space is none.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Characters, not bytes: every UTF-8 byte but a continuation byte.
std::size_t Szerokosc(std::string_view tekst)
{
    return static_cast<std::size_t>(
        std::count_if(tekst.begin(), tekst.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool ZaczynaSieOd(std::string_view tekst, std::string_view poczatek)
{
    if (tekst.size() < poczatek.size())
        return false;
    for (std::size_t i = 0; i < poczatek.size(); ++i)
        if ((tekst[i] | 0x20) != poczatek[i])
            return false;
    return true;
}

std::string Przyciety(std::string_view tekst)
{
    while (!tekst.empty() && Bialy(tekst.front()))
        tekst.remove_prefix(1);
    while (!tekst.empty() && Bialy(tekst.back()))
        tekst.remove_suffix(1);
    return std::string(tekst);
}

std::string Atrybut(const xmlNode* w, const char* nazwa)
{
    xmlChar* wartosc = xmlGetProp(w, reinterpret_cast<const xmlChar*>(nazwa));
    if (!wartosc)
        return {};
    std::string wynik(reinterpret_cast<const char*>(wartosc));
    xmlFree(wartosc);
    return wynik;
}

enum class TRodzaj { Tekstowy, Pominiety, Akapit, Wiersz, Przejscie, Odnosnik, Obraz, Komorka, Lista, Punkt,
                     Cytat, Preformatowany };

TRodzaj Rodzaj(std::string_view n)
{
    for (const char* p : {"head", "script", "style", "title", "template", "select", "button", "textarea"})
        if (n == p)
            return TRodzaj::Pominiety;
    for (const char* p : {"p", "h1", "h2", "h3", "h4", "h5", "h6", "table", "dl", "hr", "address", "figure",
                          "fieldset"})
        if (n == p)
            return TRodzaj::Akapit;
    for (const char* p : {"div", "tr", "dt", "dd", "section", "article", "header", "footer", "nav", "main",
                          "aside", "center", "caption", "body", "html", "form", "details", "summary",
                          "figcaption", "legend"})
        if (n == p)
            return TRodzaj::Wiersz;
    if (n == "br")
        return TRodzaj::Przejscie;
    if (n == "a")
        return TRodzaj::Odnosnik;
    if (n == "img")
        return TRodzaj::Obraz;
    if (n == "td" || n == "th")
        return TRodzaj::Komorka;
    if (n == "ul" || n == "ol" || n == "menu")
        return TRodzaj::Lista;
    if (n == "li")
        return TRodzaj::Punkt;
    if (n == "blockquote")
        return TRodzaj::Cytat;
    if (n == "pre" || n == "listing" || n == "xmp" || n == "plaintext")
        return TRodzaj::Preformatowany;
    return TRodzaj::Tekstowy;
}

// Lays out one parsed page as lines of text.
class TUklad {
public:
    void Dzieci(const xmlNode* w, int glebokosc)
    {
        for (const xmlNode* d = w->children; d; d = d->next)
            Wezel(d, glebokosc + 1);
    }

    std::string Wynik()
    {
        Zamknij(0);
        std::string wynik;
        for (const std::string& w : wiersze)
            wynik += w + "\r\n";
        return wynik;
    }

private:
    // The start of a line inside a list item or quotation: the first line
    // gets the marker, the following ones the indent under it.
    struct TWciecie {
        std::string pierwsze, dalsze;
        bool punkt;           // a list item's marker, not a quotation's
        int przerwa;          // the break before the item's marker
        bool uzyte = false;
    };
    struct TLista {
        bool numerowana;
        long numer;
    };

    std::vector<std::string> wiersze;
    std::string akapit;       // inline text of the open block; "\n" for <br>
    bool spacja = false;      // collapsed white space before the next visible character
    int przerwa = 0;          // before the next text: 1 a new line, 2 a blank line too
    int preformatowany = 0;
    std::size_t zamkniete = 0;   // blocks ended so far
    std::vector<TWciecie> wciecia;
    std::vector<TLista> listy;

    void Wezel(const xmlNode* w, int glebokosc)
    {
        if (w->type == XML_TEXT_NODE || w->type == XML_CDATA_SECTION_NODE) {
            if (w->content)
                Tekst(reinterpret_cast<const char*>(w->content));
            return;
        }
        if (w->type != XML_ELEMENT_NODE)
            return;
        if (glebokosc > NajglebszeZagniezdzenie) {
            xmlChar* tresc = xmlNodeGetContent(w);
            if (tresc)
                Tekst(reinterpret_cast<const char*>(tresc));
            xmlFree(tresc);
            return;
        }
        Element(w, Rodzaj(reinterpret_cast<const char*>(w->name)), glebokosc);
    }

    void Element(const xmlNode* w, TRodzaj rodzaj, int glebokosc)
    {
        switch (rodzaj) {
        case TRodzaj::Pominiety:
            return;
        case TRodzaj::Tekstowy:
            Dzieci(w, glebokosc);
            return;
        case TRodzaj::Akapit:
        case TRodzaj::Wiersz: {
            const int odstep = rodzaj == TRodzaj::Akapit ? 2 : 1;
            Zamknij(odstep);
            Dzieci(w, glebokosc);
            Zamknij(odstep);
            return;
        }
        case TRodzaj::Przejscie:
            while (!preformatowany && !akapit.empty() && akapit.back() == ' ')
                akapit.pop_back();
            akapit += '\n';
            spacja = false;
            return;
        case TRodzaj::Odnosnik:
            Odnosnik(w, glebokosc);
            return;
        case TRodzaj::Obraz:
            Tekst(Atrybut(w, "alt"));
            return;
        case TRodzaj::Komorka:
            if (!akapit.empty() && akapit.back() != '\n')
                spacja = true;
            Dzieci(w, glebokosc);
            spacja = spacja || (!akapit.empty() && akapit.back() != '\n');
            return;
        case TRodzaj::Lista:
            Lista(w, glebokosc);
            return;
        case TRodzaj::Punkt:
            Punkt(w, glebokosc);
            return;
        case TRodzaj::Cytat:
            Zamknij(2);
            wciecia.push_back({"> ", "> ", false, 2});
            Dzieci(w, glebokosc);
            Zamknij(2);
            wciecia.pop_back();
            return;
        case TRodzaj::Preformatowany:
            Zamknij(2);
            ++preformatowany;
            Dzieci(w, glebokosc);
            Zamknij(2);
            --preformatowany;
            return;
        }
    }

    void Odnosnik(const xmlNode* w, int glebokosc)
    {
        std::size_t poczatek = akapit.size();
        const std::size_t bloki = zamkniete;
        Dzieci(w, glebokosc);
        // A block inside the link: its text so far is the link's text too.
        if (zamkniete != bloki)
            poczatek = 0;
        poczatek = std::min(poczatek, akapit.size());
        const std::string adres = Przyciety(Atrybut(w, "href"));
        if (adres.empty() || adres.front() == '#' || ZaczynaSieOd(adres, "javascript:"))
            return;
        std::string pokazany = adres;
        if (ZaczynaSieOd(adres, "mailto:") && adres.find('?') == std::string::npos)
            pokazany = adres.substr(7);
        const std::string tekst = Przyciety(std::string_view(akapit).substr(poczatek));
        if (tekst == adres || tekst == pokazany)
            return;
        if (tekst.empty()) {
            Tekst(pokazany);
            return;
        }
        // The address sticks to the text it explains: no line break, no
        // paragraph may come between (the link's text may end with a <br>).
        while (!akapit.empty() && (akapit.back() == ' ' || akapit.back() == '\n'))
            akapit.pop_back();
        akapit += " (" + pokazany + ")";
        spacja = false;
    }

    void Lista(const xmlNode* w, int glebokosc)
    {
        const bool zewnetrzna = listy.empty();
        Zamknij(zewnetrzna ? 2 : 1);
        long start = 1;
        if (const std::string s = Przyciety(Atrybut(w, "start")); !s.empty()) {
            char* koniec = nullptr;
            const long n = std::strtol(s.c_str(), &koniec, 10);
            if (koniec && *koniec == '\0' && n > LONG_MIN / 2 && n < LONG_MAX / 2)
                start = n;
        }
        listy.push_back({w->name && std::string_view(reinterpret_cast<const char*>(w->name)) == "ol", start});
        Dzieci(w, glebokosc);
        listy.pop_back();
        Zamknij(zewnetrzna ? 2 : 1);
    }

    void Punkt(const xmlNode* w, int glebokosc)
    {
        Zamknij(1);
        std::string znacznik = "- ";
        if (!listy.empty() && listy.back().numerowana)
            znacznik = std::to_string(listy.back().numer++) + ". ";
        wciecia.push_back({znacznik, std::string(znacznik.size(), ' '), true, przerwa});
        Dzieci(w, glebokosc);
        Zamknij(1);
        wciecia.pop_back();
    }

    void Tekst(std::string_view tekst)
    {
        if (preformatowany) {
            for (char c : tekst)
                if (c != '\r')
                    akapit += c;
            return;
        }
        for (char c : tekst) {
            if (Bialy(c)) {
                spacja = true;
                continue;
            }
            if (spacja && !akapit.empty() && akapit.back() != '\n')
                akapit += ' ';
            spacja = false;
            akapit += c;
        }
    }

    // Ends the open block and asks for a break of `odstep` before the next
    // text (the larger of the breaks asked for wins).
    void Zamknij(int odstep)
    {
        Wypisz();
        ++zamkniete;
        spacja = false;
        przerwa = std::max(przerwa, odstep);
    }

    void Wypisz()
    {
        std::string tekst;
        tekst.swap(akapit);
        if (!preformatowany)
            while (!tekst.empty() && tekst.back() == ' ')
                tekst.pop_back();
        // A <br> at the very end of a block adds no line of its own, in a
        // browser as here.
        if (!tekst.empty() && tekst.back() == '\n')
            tekst.pop_back();
        if (preformatowany && !tekst.empty() && tekst.front() == '\n')
            tekst.erase(0, 1);
        if (tekst.empty())
            return;
        // An item's first line follows the break before its marker, never
        // a blank line of a paragraph the item starts with.
        if (!wciecia.empty() && wciecia.back().punkt && !wciecia.back().uzyte)
            przerwa = std::min(przerwa, wciecia.back().przerwa);
        if (!wiersze.empty() && przerwa == 2)
            Dodaj(PrefiksDalszy());
        przerwa = 0;
        for (std::size_t poczatek = 0;;) {
            const std::size_t koniec = tekst.find('\n', poczatek);
            const std::string_view wiersz =
                std::string_view(tekst).substr(poczatek, koniec == std::string::npos ? std::string::npos : koniec - poczatek);
            if (preformatowany)
                Dodaj(Prefiks() + std::string(wiersz));
            else
                Zawin(wiersz);
            if (koniec == std::string::npos)
                break;
            poczatek = koniec + 1;
        }
    }

    // Words of one line of text (single spaces between them) on as many
    // lines as SzerokoscTekstu needs.
    void Zawin(std::string_view tekst)
    {
        std::string wiersz = Prefiks();
        std::size_t szerokosc = Szerokosc(wiersz);
        bool slowa = false;
        while (!tekst.empty()) {
            const std::size_t koniec = std::min(tekst.find(' '), tekst.size());
            const std::string_view slowo = tekst.substr(0, koniec);
            tekst.remove_prefix(std::min(koniec + 1, tekst.size()));
            if (slowo.empty())
                continue;
            const std::size_t s = Szerokosc(slowo);
            if (slowa && szerokosc + 1 + s > SzerokoscTekstu) {
                Dodaj(wiersz);
                wiersz = Prefiks();
                szerokosc = Szerokosc(wiersz);
                slowa = false;
            }
            if (slowa) {
                wiersz += ' ';
                ++szerokosc;
            }
            wiersz += slowo;
            szerokosc += s;
            slowa = true;
        }
        Dodaj(wiersz);
    }

    // The start of the next line of text; list markers are given once.
    std::string Prefiks()
    {
        std::string p;
        for (TWciecie& w : wciecia) {
            p += w.uzyte ? w.dalsze : w.pierwsze;
            w.uzyte = true;
        }
        return p;
    }

    // The start of a blank line: only what the lines before it had (a
    // quotation opening after it does not reach back).
    std::string PrefiksDalszy() const
    {
        std::string p;
        for (const TWciecie& w : wciecia)
            if (w.uzyte)
                p += w.dalsze;
        return p;
    }

    // A finished line: a no-break space has kept its words together and is
    // a space now; a soft hyphen is a place a word may break, never shown.
    void Dodaj(std::string wiersz)
    {
        std::string wynik;
        for (std::size_t i = 0; i < wiersz.size(); ++i) {
            if (wiersz.compare(i, 2, "\xC2\xA0") == 0) {
                wynik += ' ';
                ++i;
            } else if (wiersz.compare(i, 2, "\xC2\xAD") == 0) {
                ++i;
            } else {
                wynik += wiersz[i];
            }
        }
        while (!wynik.empty() && wynik.back() == ' ')
            wynik.pop_back();
        wiersze.push_back(std::move(wynik));
    }
};

struct TZwolnijDokument {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

} // namespace

std::string TekstZHtml(const std::string& html)
{
    if (html.empty() || html.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    // The text is the program's UTF-8 whatever the page's own <meta> says;
    // nothing is fetched and nothing is reported.
    const int opcje = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
                      | HTML_PARSE_IGNORE_ENC | HTML_PARSE_NODEFDTD;
    const std::unique_ptr<xmlDoc, TZwolnijDokument> dokument(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", opcje));
    if (!dokument)
        return {};
    TUklad uklad;
    uklad.Dzieci(reinterpret_cast<const xmlNode*>(dokument.get()), 0);
    return uklad.Wynik();
}
