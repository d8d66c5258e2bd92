/*
 * Turns a typed domain into the ASCII form that goes out, or into nothing. A bracketed literal
 * must parse as an IPv4 or IPv6 address and comes back unchanged. An all-ASCII name must pass the
 * letter, digit and hyphen label check. Anything else goes through libidn2 and must pass the same
 * check afterwards.
 */
#include "core/recipients/DomenaAscii.h"

#include <arpa/inet.h>
#include <idn2.h>

#include <algorithm>
#include <cstdlib>

namespace {

bool LiteraLubCyfra(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 5321 4.1.2: sub-domain = Let-dig [Ldh-str]; RFC 1035 2.3.4: a label
// holds at most 63 octets.
bool EtykietyLdh(std::string_view domena)
{
    std::size_t od = 0;
    while (true) {
        // find gives npos on the last label, which is clamped to the end. "a..b" yields an empty
        // label and fails, as do "-a.b" and a label of 64 characters.
        const std::size_t kropka = std::min(domena.find('.', od), domena.size());
        const std::string_view etykieta = domena.substr(od, kropka - od);
        if (etykieta.empty() || etykieta.size() > 63 || !LiteraLubCyfra(etykieta.front())
            || !LiteraLubCyfra(etykieta.back()))
            return false;
        if (!std::all_of(etykieta.begin(), etykieta.end(), [](char c) { return LiteraLubCyfra(c) || c == '-'; }))
            return false;
        if (kropka == domena.size())
            return true;
        od = kropka + 1;
    }
}

// RFC 5321 4.1.3: IPv4-address-literal or IPv6-address-literal.
bool AdresDoslowny(std::string_view literal)
{
    // The caller has checked the brackets. Inside them, an "IPv6:" prefix sends the rest to
    // inet_pton as IPv6; otherwise the whole is read as dotted IPv4.
    const std::string wnetrze(literal.substr(1, literal.size() - 2));
    unsigned char bufor[16];
    if (wnetrze.rfind("IPv6:", 0) == 0)
        return inet_pton(AF_INET6, wnetrze.c_str() + 5, bufor) == 1;
    return inet_pton(AF_INET, wnetrze.c_str(), bufor) == 1;
}

} // namespace

std::optional<std::string> DomenaAscii(std::string_view domena)
{
    if (domena.size() >= 2 && domena.front() == '[' && domena.back() == ']')
        return AdresDoslowny(domena) ? std::optional<std::string>(domena) : std::nullopt;
    if (std::all_of(domena.begin(), domena.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return EtykietyLdh(domena) ? std::optional<std::string>(domena) : std::nullopt;

    const std::string wejscie(domena);
    char* wyjscie = nullptr;
    const int kod = idn2_to_ascii_8z(wejscie.c_str(), &wyjscie, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    std::optional<std::string> wynik;
    if (kod == IDN2_OK && wyjscie && EtykietyLdh(wyjscie))
        wynik = std::string(wyjscie);
    // wyjscie is released with free whatever the outcome, since libidn2 allocates its result with
    // malloc.
    std::free(wyjscie);
    return wynik;
}
