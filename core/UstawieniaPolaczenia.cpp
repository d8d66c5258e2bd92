/*
 * Maps each security mode to its usual port and its INI word, and reads a word back into a mode by
 * comparing it against NazwaBezpieczenstwa's output, so both directions share one spelling.
 */
#include "core/UstawieniaPolaczenia.h"

int ZwyklyPort(TBezpieczenstwo tryb)
{
    switch (tryb) {
    case TBezpieczenstwo::StartTls:
        return 587;   // RFC 6409 submission
    case TBezpieczenstwo::Tls:
        return 465;   // RFC 8314 3.3 submissions
    default:
        return 25;
    }
}

std::string NazwaBezpieczenstwa(TBezpieczenstwo tryb)
{
    switch (tryb) {
    case TBezpieczenstwo::StartTls:
        return "starttls";
    case TBezpieczenstwo::Tls:
        return "tls";
    default:
        return "brak";
    }
}

bool CzytajBezpieczenstwo(const std::string& nazwa, TBezpieczenstwo& tryb)
{
    // Matching is exact and case-sensitive, so "TLS" fails, and tryb is left unchanged when
    // nothing matches.
    for (TBezpieczenstwo t : {TBezpieczenstwo::Brak, TBezpieczenstwo::StartTls, TBezpieczenstwo::Tls}) {
        if (nazwa == NazwaBezpieczenstwa(t)) {
            tryb = t;
            return true;
        }
    }
    return false;
}
