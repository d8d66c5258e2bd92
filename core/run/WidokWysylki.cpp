/*
 * Helpers every front end shares: the time-stamp prefix of status lines, and local-time fallbacks
 * for the long date and time formats.
 */
#include "core/run/WidokWysylki.h"

#include <ctime>


std::string PrzedrostekCzasu(const std::string& czasDlugi)
{
    return "[" + czasDlugi + "] ";
}

std::string LiniaStatusu(const std::string& tekst, bool czas, const std::string& czasDlugi)
{
    return czas ? PrzedrostekCzasu(czasDlugi) + tekst : tekst;
}

namespace {
std::string FormatujTeraz(const char* format)
{
    std::time_t teraz = std::time(nullptr);
    std::tm czesci{};
    localtime_r(&teraz, &czesci);
    char bufor[64];
    // strftime returns 0 when the result does not fit in 64 bytes, so the string is then empty
    // rather than built from unfinished bytes.
    std::size_t dlugosc = std::strftime(bufor, sizeof bufor, format, &czesci);
    return std::string(bufor, dlugosc);
}
} // namespace

std::string DomyslnaDataDluga()
{
    return FormatujTeraz("%Y-%m-%d");
}

std::string DomyslnyCzasDlugi()
{
    return FormatujTeraz("%H:%M:%S");
}
