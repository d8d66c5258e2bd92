#include "cli/Terminal.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <langinfo.h>

namespace {

// One conversion with iconv. With zastepuj an input byte that cannot be
// converted becomes "?" and the conversion goes on; without it the whole
// conversion fails.
std::optional<std::string> Konwertuj(const std::string& tekst, const std::string& do_,
                                     const std::string& z, bool zastepuj)
{
    iconv_t cd = ::iconv_open(do_.c_str(), z.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string wynik;
    char* wej = const_cast<char*>(tekst.data());
    std::size_t wejDl = tekst.size();
    char bufor[1024];
    for (;;) {
        char* wyj = bufor;
        std::size_t wyjDl = sizeof bufor;
        // A final call with no input flushes any shift state.
        std::size_t r = wejDl ? ::iconv(cd, &wej, &wejDl, &wyj, &wyjDl)
                              : ::iconv(cd, nullptr, nullptr, &wyj, &wyjDl);
        wynik.append(bufor, sizeof bufor - wyjDl);
        if (r != static_cast<std::size_t>(-1)) {
            if (wejDl == 0 && wyj == bufor)
                break;
            continue;
        }
        if (errno == E2BIG)
            continue;
        if (!zastepuj || wejDl == 0) {
            ::iconv_close(cd);
            return std::nullopt;
        }
        // EILSEQ or EINVAL: skip the byte that does not convert.
        wynik += '?';
        ++wej;
        --wejDl;
    }
    ::iconv_close(cd);
    return wynik;
}

} // namespace

std::string KodowanieTerminala()
{
    const char* nazwa = ::nl_langinfo(CODESET);
    return nazwa && *nazwa ? nazwa : "ANSI_X3.4-1968";
}

std::string BezSterujacych(std::string tekst)
{
    for (char& c : tekst) {
        unsigned char b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F)
            c = '?';
    }
    return tekst;
}

std::string NaTerminal(const std::string& utf8)
{
    // The C0 controls and DEL, and the C1 controls as UTF-8 writes them
    // (U+0080 to U+009F: C2 80 to C2 9F), which a terminal obeys as well.
    std::string czysty;
    czysty.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0
            && static_cast<unsigned char>(utf8[i + 1]) >= 0x80) {
            czysty += '?';
            ++i;
        } else {
            czysty += (b < 0x20 && b != '\t') || b == 0x7F ? '?' : utf8[i];
        }
    }
    if (auto wynik = Konwertuj(czysty, KodowanieTerminala() + "//TRANSLIT", "UTF-8", true))
        return *wynik;
    // No converter at all: plain ASCII survives, the rest is unknown.
    for (char& c : czysty)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    return czysty;
}

std::string ZnakiNaTerminal(const std::vector<std::string>& znakiUtf8)
{
    std::string wynik;
    for (const std::string& znak : znakiUtf8) {
        if (znak.empty())
            continue;
        // The code point of one well-formed UTF-8 sequence.
        const auto pierwszy = static_cast<unsigned char>(znak[0]);
        unsigned long kod = znak.size() == 1 ? pierwszy : pierwszy & (0x7Fu >> znak.size());
        for (std::size_t i = 1; i < znak.size(); ++i)
            kod = (kod << 6) | (static_cast<unsigned char>(znak[i]) & 0x3Fu);
        char numer[16];
        std::snprintf(numer, sizeof numer, "U+%04lX", kod);
        if (!wynik.empty())
            wynik += ", ";
        auto pokazany = kod >= 0xA0 ? Konwertuj(znak, KodowanieTerminala(), "UTF-8", false) : std::nullopt;
        wynik += pokazany ? *pokazany + " (" + numer + ")" : std::string(numer);
    }
    return wynik;
}

std::optional<std::string> ZTerminalaDoUtf8(const std::string& tekst)
{
    return Konwertuj(tekst, "UTF-8", KodowanieTerminala(), false);
}
