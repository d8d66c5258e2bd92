/*
 * Turns the connection settings into the words written to the INI file and the command line, and
 * turns those words back into settings. It also gives the port proposed for each security mode and
 * the upper-case SASL mechanism name. Each reader tries every value's name in turn, so the words
 * are spelled only in the Nazwa functions.
 */
#include "core/settings/UstawieniaPolaczenia.h"

// Brak falls to the default branch and gets 25.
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

// On an unknown word it returns false and leaves tryb as it was. Matching is exact and
// case-sensitive, so "TLS" is refused.
bool CzytajBezpieczenstwo(const std::string& nazwa, TBezpieczenstwo& tryb)
{
    for (TBezpieczenstwo t : {TBezpieczenstwo::Brak, TBezpieczenstwo::StartTls, TBezpieczenstwo::Tls}) {
        if (nazwa == NazwaBezpieczenstwa(t)) {
            tryb = t;
            return true;
        }
    }
    return false;
}

namespace {

// CzytajMetode walks only this list, so a method left out of it could be written but never read
// back.
constexpr TMetodaLogowania WszystkieMetody[] = {TMetodaLogowania::Automatyczna, TMetodaLogowania::Plain,
                                               TMetodaLogowania::Login, TMetodaLogowania::XOAuth2,
                                               TMetodaLogowania::OAuthBearer};

} // namespace

std::string NazwaMetody(TMetodaLogowania metoda)
{
    switch (metoda) {
    case TMetodaLogowania::Plain:
        return "plain";
    case TMetodaLogowania::Login:
        return "login";
    case TMetodaLogowania::XOAuth2:
        return "xoauth2";
    case TMetodaLogowania::OAuthBearer:
        return "oauthbearer";
    default:
        return "auto";
    }
}

bool CzytajMetode(const std::string& nazwa, TMetodaLogowania& metoda)
{
    for (TMetodaLogowania m : WszystkieMetody) {
        if (nazwa == NazwaMetody(m)) {
            metoda = m;
            return true;
        }
    }
    return false;
}

std::string NazwaMechanizmu(TMetodaLogowania metoda)
{
    // For example, XOAuth2 gives "xoauth2", which becomes "XOAUTH2". Automatyczna gives "AUTO".
    std::string nazwa = NazwaMetody(metoda);
    for (char& c : nazwa)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return nazwa;
}

bool MetodaZTokenem(TMetodaLogowania metoda)
{
    return metoda == TMetodaLogowania::XOAuth2 || metoda == TMetodaLogowania::OAuthBearer;
}
