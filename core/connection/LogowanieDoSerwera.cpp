#include "core/connection/LogowanieDoSerwera.h"

#include <algorithm>
#include <arpa/inet.h>
#include <exception>

#include "core/Komunikaty.h"
#include "core/KomunikatyPolaczenia.h"
#include "core/connection/PolecenieTokenu.h"
#include "core/connection/WynikDostawy.h"

namespace {

std::string MaleLitery(std::string tekst)
{
    for (char& c : tekst)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return tekst;
}

bool Oferuje(const TKlientPoczty& poczta, const std::string& mechanizm)
{
    const std::vector<std::string> oferowane = poczta.Mechanizmy();
    return std::find(oferowane.begin(), oferowane.end(), mechanizm) != oferowane.end();
}

} // namespace

bool AdresPetli(const std::string& serwer)
{
    std::string nazwa = MaleLitery(serwer);
    if (!nazwa.empty() && nazwa.back() == '.')
        nazwa.pop_back();
    // Only the one name the resolver itself answers from /etc/hosts: other
    // names under .localhost may go out to DNS (RFC 6761 6.3 asks resolvers
    // not to, but glibc does not enforce it).
    if (nazwa == "localhost")
        return true;
    if (nazwa.size() > 2 && nazwa.front() == '[' && nazwa.back() == ']')
        nazwa = nazwa.substr(1, nazwa.size() - 2);
    in_addr v4{};
    if (::inet_pton(AF_INET, nazwa.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, nazwa.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

bool ZalogujDoSerwera(TKlientPoczty& poczta, const TKonfigData& konfig,
                      const std::function<void(const std::string&)>& status)
{
    // A secret crosses the network only encrypted, unless the server is on
    // this machine or the user allowed it; settings from before this rule
    // keep working but are told once per connection.
    if (!poczta.StanSzyfrowania().Szyfrowane && !AdresPetli(konfig.Serwer)) {
        if (!konfig.HasloBezSzyfrowania) {
            status(Komunikat::HasloBezSzyfrowaniaOdmowa);
            return false;
        }
        if (konfig.ZUstawienStarych)
            status(Komunikat::UwagaHasloBezSzyfrowania);
    }

    status(Komunikat::TrwaAutoryzacja);
    TMetodaLogowania metoda = konfig.MetodaLogowania;
    if (metoda == TMetodaLogowania::Automatyczna)
        metoda = Oferuje(poczta, "PLAIN") ? TMetodaLogowania::Plain : TMetodaLogowania::Login;
    // LOGIN keeps the lines the program always showed.
    if (metoda != TMetodaLogowania::Login)
        status(Komunikat::MetodaLogowania + NazwaMechanizmu(metoda));

    std::string sekret = konfig.Haslo;
    if (MetodaZTokenem(metoda)) {
        status(Komunikat::TrwaPobieranieTokenu);
        const int limitMs = konfig.LimitCzasu > 0 ? std::min(konfig.LimitCzasu, 3600) * 1000 : LimitPoleceniaTokenuMs;
        const TWynikPolecenia wynik = UruchomPolecenieTokenu(konfig.PolecenieTokenu, limitMs);
        if (!wynik.Udane) {
            status(Komunikat::TokenNieudany + wynik.Blad);
            status(Komunikat::AutoryzacjaNieudana);
            return false;
        }
        sekret = wynik.Token;
    }

    try {
        poczta.Zaloguj(metoda, sekret);
    } catch (...) {
        const TWynikDostawy wynik = poczta.OpiszBlad(std::current_exception());
        status(Komunikat::AutoryzacjaNieudana);
        for (const std::string& powod : LiniePowodu(wynik))
            status(powod);
        return false;
    }
    status(Komunikat::AutoryzacjaUdana);
    return true;
}
