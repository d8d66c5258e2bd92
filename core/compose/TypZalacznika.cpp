/*
 * Gives an attachment's MIME type from its file name. Wczytaj reads a mime.types-style list into a
 * map from lower-cased extension to type, and Typ looks up the text after the name's last dot,
 * falling back to TypNieznany. The one-argument overload reads /etc/mime.types once; the other
 * rereads its file at every call.
 */
#include "core/compose/TypZalacznika.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

using TMapaTypow = std::map<std::string, std::string>;

// Only ASCII letters are lowered, so bytes above 0x7F in a UTF-8 extension must match exactly.
std::string MaleLitery(std::string tekst)
{
    for (char& c : tekst)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return tekst;
}

// "type/subtype" of token characters (RFC 2045 5.1) only: the value goes
// into a header line, so nothing in the file may add to it.
bool PoprawnyTyp(const std::string& typ)
{
    static const std::string znaki = "!#$%&'*+-.^_`|~";
    const std::size_t ukosnik = typ.find('/');
    // Exactly one slash with text on both sides: "text/", "/plain" and "a/b/c" are rejected.
    if (ukosnik == std::string::npos || ukosnik == 0 || ukosnik + 1 == typ.size()
        || typ.find('/', ukosnik + 1) != std::string::npos)
        return false;
    for (std::size_t i = 0; i < typ.size(); ++i) {
        const auto c = static_cast<unsigned char>(typ[i]);
        const bool litera = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (i != ukosnik && !litera && znaki.find(static_cast<char>(c)) == std::string::npos)
            return false;
    }
    return true;
}

// Lines "type/subtype ext ext ...", "#" comments; the first type named for
// an extension counts.
TMapaTypow Wczytaj(const std::filesystem::path& plik)
{
    TMapaTypow mapa;
    // A missing or unreadable file yields no lines, so an empty map and TypNieznany for every
    // name.
    std::ifstream wejscie(plik);
    for (std::string linia; std::getline(wejscie, linia);) {
        if (const std::size_t hasz = linia.find('#'); hasz != std::string::npos)
            linia.resize(hasz);
        std::istringstream slowa(linia);
        std::string typ, rozszerzenie;
        if (!(slowa >> typ) || !PoprawnyTyp(typ))
            continue;
        // emplace leaves an existing key alone, which is why the first type named for an extension
        // wins.
        while (slowa >> rozszerzenie)
            mapa.emplace(MaleLitery(rozszerzenie), typ);
    }
    return mapa;
}

std::string Typ(const std::string& nazwa, const TMapaTypow& mapa)
{
    const std::size_t kropka = nazwa.rfind('.');
    // "a." gives an empty extension, which no map key matches, since >> never reads an empty word.
    if (kropka == std::string::npos || kropka == 0)
        return TypNieznany;
    const auto znaleziony = mapa.find(MaleLitery(nazwa.substr(kropka + 1)));
    return znaleziony == mapa.end() ? std::string(TypNieznany) : znaleziony->second;
}

} // namespace

std::string TypZalacznika(const std::string& nazwa, const std::filesystem::path& plikTypow)
{
    return Typ(nazwa, Wczytaj(plikTypow));
}

std::string TypZalacznika(const std::string& nazwa)
{
    // A function-local static is built once, on the first call; later changes to the file are not
    // seen.
    static const TMapaTypow mapa = Wczytaj("/etc/mime.types");
    return Typ(nazwa, mapa);
}
