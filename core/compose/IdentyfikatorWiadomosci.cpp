/*
 * Builds Message-ID values from four base-36 parts joined by dots: microseconds since the epoch,
 * the process id, a process-wide counter and random bits. The right-hand side is the sender's
 * domain, used only when it passes a dot-atom check.
 */
#include "core/compose/IdentyfikatorWiadomosci.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <sys/random.h>
#include <unistd.h>

namespace {

// RFC 5322 3.2.3: atext, the characters a dot-atom may hold besides dots.
bool Atext(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    for (char z : std::string("!#$%&'*+-/=?^_`{|}~"))
        if (c == z)
            return true;
    return false;
}

bool DotAtom(const std::string& tekst)
{
    if (tekst.empty() || tekst.front() == '.' || tekst.back() == '.')
        return false;
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        if (tekst[i] == '.') {
            // The last character was checked not to be a dot, so i + 1 stays inside the string
            // here.
            if (tekst[i + 1] == '.')
                return false;
        } else if (!Atext(tekst[i])) {
            return false;
        }
    }
    return true;
}

std::string Base36(uint64_t liczba)
{
    static const char cyfry[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string wynik;
    do {
        // Digits are prepended, so 72 gives "0" and then "2", making "20". Zero still yields "0"
        // because the loop body runs once.
        wynik.insert(wynik.begin(), cyfry[liczba % 36]);
        liczba /= 36;
    } while (liczba != 0);
    return wynik;
}

uint64_t LosoweBity()
{
    uint64_t bity = 0;
    // This is a non-blocking getrandom. A short read or an error falls back to two random_device
    // draws, one shifted into the high half.
    if (::getrandom(&bity, sizeof bity, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bity))
        return bity;
    std::random_device urzadzenie;
    return (static_cast<uint64_t>(urzadzenie()) << 32) ^ urzadzenie();
}

} // namespace

std::string DomenaIdentyfikatora(const std::string& adresNadawcy)
{
    const std::size_t malpa = adresNadawcy.rfind('@');
    if (malpa != std::string::npos && DotAtom(adresNadawcy.substr(malpa + 1)))
        return adresNadawcy.substr(malpa + 1);
    return "localhost";
}

std::string NowyIdentyfikatorWiadomosci(const std::string& adresNadawcy)
{
    static std::atomic<uint64_t> licznik{0};
    const auto mikrosekundy = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    return "<" + Base36(static_cast<uint64_t>(mikrosekundy)) + "." + Base36(static_cast<uint64_t>(::getpid()))
           + "." + Base36(++licznik) + "." + Base36(LosoweBity()) + "@" + DomenaIdentyfikatora(adresNadawcy)
           + ">";
}
