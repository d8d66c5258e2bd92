#include "core/results/CzytnikWynikow.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "core/results/PlikWynikow.h"

namespace {

constexpr std::string_view Naglowek = "nr,wiersz,wynik,kod,odpowiedz,czas";
constexpr std::size_t NajwiecejCyfrNumeru = 12;

bool Cyfry(std::string_view s, std::size_t najwiecej)
{
    return !s.empty() && s.size() <= najwiecej
           && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The recipient line a field names; 0 when it names none.
std::size_t NumerLinii(std::string_view pole)
{
    if (!Cyfry(pole, NajwiecejCyfrNumeru))
        return 0;
    std::size_t nr = 0;
    for (char c : pole)
        nr = nr * 10 + static_cast<std::size_t>(c - '0');
    return nr;
}

struct TRekord {
    bool Poprawny = false;       // a row as the program writes them
    std::size_t Dlugosc = 0;     // its bytes, its line end included
    std::size_t Linie = 1;       // the file lines it spans
    bool KonczyCR = false;       // its line end is a CR that is the last byte there was
    std::size_t Nr = 0;
    TLos Los = TLos::WWatpliwosci;
};

// Steps over the quoted value at tekst[i] (RFC 4180 2.7: '""' stands for a
// quote), up to the byte after its closing quote; false when it is not
// closed within n bytes or holds a NUL. The lines starting inside it are
// counted in r and their offsets added to wnetrza.
bool PrzejdzCytat(const char* tekst, std::size_t n, std::size_t& i, TRekord& r, std::vector<std::size_t>* wnetrza)
{
    for (++i; i < n;) {
        const char c = tekst[i++];
        if (c == '"') {
            if (i < n && tekst[i] == '"') {
                ++i;
                continue;
            }
            return true;
        }
        if (c == '\0')
            return false;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i < n && tekst[i] == '\n')
                ++i;
            ++r.Linie;
            if (wnetrza)
                wnetrza->push_back(i);
        }
    }
    return false;
}

// The row at the start of tekst[0, n), read strictly: what follows a closing
// quote is the comma or the line end, a plain value holds no quote, no
// value a NUL, and the row ends with its line end within n bytes.
TRekord CzytajRekord(const char* tekst, std::size_t n, std::vector<std::size_t>* wnetrza)
{
    TRekord r;
    std::string_view pola[6];
    bool cytowane[6] = {};
    std::size_t ile = 0;
    std::size_t i = 0;
    for (;;) {
        const std::size_t start = i;
        const bool cytat = i < n && tekst[i] == '"';
        if (cytat) {
            if (!PrzejdzCytat(tekst, n, i, r, wnetrza))
                return {};
        } else {
            while (i < n && tekst[i] != ',' && tekst[i] != '\r' && tekst[i] != '\n') {
                if (tekst[i] == '"' || tekst[i] == '\0')
                    return {};
                ++i;
            }
        }
        if (i >= n || ile == 6 || (tekst[i] != ',' && tekst[i] != '\r' && tekst[i] != '\n'))
            return {};   // cut short, a seventh value, or text after a closing quote
        pola[ile] = std::string_view(tekst + start, i - start);
        cytowane[ile++] = cytat;
        if (tekst[i++] == ',')
            continue;
        if (tekst[i - 1] == '\r') {
            if (i < n && tekst[i] == '\n')
                ++i;
            else
                r.KonczyCR = i == n;
        }
        break;
    }
    // The number, the outcome and the code are never quoted by the writer.
    if (ile != 6 || cytowane[0] || cytowane[2] || cytowane[3])
        return {};
    // The start and end rows of a run name no line (TPlikWynikow::TZnacznik).
    if (pola[0].empty() && pola[1].empty() && (pola[2] == "start" || pola[2] == "koniec")) {
        r.Dlugosc = i;
        r.Poprawny = true;
        return r;
    }
    const std::optional<TLos> los = LosZNazwy(pola[2]);
    r.Nr = NumerLinii(pola[0]);
    if (r.Nr == 0 || !los || !(pola[3].empty() || Cyfry(pola[3], 9)))
        return {};
    r.Los = *los;
    r.Dlugosc = i;
    r.Poprawny = true;
    return r;
}

// A quoted value running over several lines swallows a row whole when one
// of those lines is a row on its own: a quote opened by mistake, closed by
// chance further on. The row, not the mistake, is taken then. Each line is
// tried on its own, so that the work stays that of reading the value once.
bool WchlaniaWiersz(const char* tekst, std::size_t n, const std::vector<std::size_t>& wnetrza)
{
    return std::any_of(wnetrza.begin(), wnetrza.end(), [&](std::size_t od) {
        const char* koniecLinii
            = std::find_if(tekst + od, tekst + n, [](char c) { return c == '\r' || c == '\n'; });
        const std::size_t dlugosc = static_cast<std::size_t>(koniecLinii - (tekst + od)) + (koniecLinii < tekst + n);
        return CzytajRekord(tekst + od, dlugosc, nullptr).Poprawny;
    });
}

} // namespace

TCzytnikWynikow::~TCzytnikWynikow()
{
    if (fd >= 0)
        ::close(fd);
}

bool TCzytnikWynikow::Otworz(const std::filesystem::path& sciezka)
{
    // Only a regular file: a FIFO put in its place must not block the open,
    // a device must not be read without end.
    fd = ::open(sciezka.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        return false;
    }
    bufor.resize(2 * NajdluzszyWiersz);
    return true;
}

std::optional<TWierszWynikow> TCzytnikWynikow::Nastepny()
{
    for (;;) {
        if (fd < 0 || !Uzupelnij())
            return std::nullopt;
        if (poCR) {
            poCR = false;
            if (poczatek < koniec && bufor[poczatek] == '\n') {
                ++poczatek;
                continue;
            }
        }
        if (poczatek == koniec)
            return std::nullopt;
        if (linia == 1 && PoczatekToNaglowek()) {
            PominLinie();
            continue;
        }
        const char* tekst = bufor.data() + poczatek;
        const std::size_t n = std::min(koniec - poczatek, NajdluzszyWiersz);
        wnetrza.clear();
        const TRekord r = CzytajRekord(tekst, n, &wnetrza);
        if (!r.Poprawny || WchlaniaWiersz(tekst, n, wnetrza))
            return Zepsuty();
        const TWierszWynikow wiersz{linia, r.Nr, r.Los, false};
        poczatek += r.Dlugosc;
        linia += r.Linie;
        poCR = r.KonczyCR;
        return wiersz;
    }
}

// At least NajdluzszyWiersz bytes from poczatek on, or all there are.
bool TCzytnikWynikow::Uzupelnij()
{
    if (blad)
        return false;
    if (koniecPliku || koniec - poczatek >= NajdluzszyWiersz)
        return true;
    std::memmove(bufor.data(), bufor.data() + poczatek, koniec - poczatek);
    koniec -= poczatek;
    poczatek = 0;
    while (koniec < bufor.size()) {
        const ssize_t n = ::read(fd, bufor.data() + koniec, bufor.size() - koniec);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            blad = true;
            return false;
        }
        if (n == 0) {
            koniecPliku = true;
            break;
        }
        koniec += static_cast<std::size_t>(n);
    }
    return true;
}

bool TCzytnikWynikow::PoczatekToNaglowek() const
{
    const std::size_t n = koniec - poczatek;
    if (n < Naglowek.size() || std::memcmp(bufor.data() + poczatek, Naglowek.data(), Naglowek.size()) != 0)
        return false;
    if (n == Naglowek.size())
        return true;
    const char po = bufor[poczatek + Naglowek.size()];
    return po == '\r' || po == '\n';
}

// The broken row at poczatek: its first line only. Its recipient line is
// the number before its first comma, when there is one.
TWierszWynikow TCzytnikWynikow::Zepsuty()
{
    TWierszWynikow wiersz;
    wiersz.Wiersz = linia;
    wiersz.Zepsuty = true;
    const char* tekst = bufor.data() + poczatek;
    const std::size_t n = std::min(koniec - poczatek, NajwiecejCyfrNumeru + 1);
    if (const void* przecinek = std::memchr(tekst, ',', n))
        wiersz.Nr = NumerLinii(std::string_view(tekst, static_cast<const char*>(przecinek) - tekst));
    PominLinie();
    return wiersz;
}

// Past the end of the line at poczatek, however long it is.
void TCzytnikWynikow::PominLinie()
{
    ++linia;
    for (;;) {
        const char* tekst = bufor.data() + poczatek;
        const char* koniecLinii
            = std::find_if(tekst, static_cast<const char*>(bufor.data() + koniec), [](char c) { return c == '\r' || c == '\n'; });
        poczatek = static_cast<std::size_t>(koniecLinii - bufor.data());
        if (poczatek < koniec) {
            ++poczatek;
            poCR = *koniecLinii == '\r';
            return;
        }
        if (koniecPliku || !Uzupelnij() || poczatek == koniec)
            return;
    }
}
