/*
 * Builds the recurring status shapes on operator(): a recipient numbered from 1, and a failure
 * line followed by each of its reason lines.
 */
#include "core/run/StatusWysylki.h"

#include "core/Komunikaty.h"

void TStatusWysylki::Odbiorca(std::size_t i, const std::string& wpis)
{
    (*this)(std::string(Komunikat::OdbiorcaNr) + std::to_string(i + 1) + "  (" + wpis + ")");
}

void TStatusWysylki::Porazka(const char* linia, const TWynikDostawy& wynik)
{
    (*this)(linia);
    for (const std::string& powod : LiniePowodu(wynik))
        (*this)(powod);
}
