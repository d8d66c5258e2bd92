#include "core/compose/Sygnatura.h"

#include "core/files/Linie.h"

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

std::string DolaczSygnature(const std::string& tresc, const std::string& sygnatura, bool html)
{
    if (!html)
        return tresc + "\r\n" + sygnatura;

    std::string wstawka = "<br>\r\n";
    bool pierwsza = true;
    for (const std::string& linia : PodzielNaLinie(sygnatura, false)) {
        if (!pierwsza)
            wstawka += "<br>\r\n";
        wstawka += TekstHtml(linia);
        pierwsza = false;
    }
    wstawka += "\r\n";

    // The last "</body" in any case of letters.
    std::size_t miejsce = std::string::npos;
    static const std::string znacznik = "</body";
    for (std::size_t i = tresc.size() >= znacznik.size() ? tresc.size() - znacznik.size() + 1 : 0; i-- > 0;) {
        bool rowne = true;
        for (std::size_t k = 0; k < znacznik.size() && rowne; ++k) {
            char c = tresc[i + k];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            rowne = c == znacznik[k];
        }
        if (rowne) {
            miejsce = i;
            break;
        }
    }
    if (miejsce == std::string::npos)
        return tresc + "\r\n" + wstawka;
    return tresc.substr(0, miejsce) + wstawka + tresc.substr(miejsce);
}
