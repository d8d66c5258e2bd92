/*
 * Writes and reads a run's results CSV. TPlikWynikow holds one descriptor opened for appending.
 * Otworz writes the header into an empty file and ends a torn last row. Dopisz, DopiszWToku and
 * DopiszZnacznik each build a whole CRLF row and hand it to ZapiszWszystko. Utrwal limits
 * fdatasync to once a second through nieutrwalone and ostatnieUtrwalenie, while UtrwalTeraz and
 * Zamknij flush at once. The static Znaczniki looks only at the file's first and last 256 bytes;
 * Wczytaj leaves parsing to TCzytnikWynikow and keeps each line's last fate.
 */
#include "core/results/PlikWynikow.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "core/results/CzytnikWynikow.h"
#include "core/files/KodowanieZnakow.h"
#include "core/files/Utf8.h"
#include "core/files/ZapisPliku.h"

namespace {

// Znaczniki skips exactly this many bytes to find the start row, so the two must stay in step.
constexpr const char* Naglowek = "nr,wiersz,wynik,kod,odpowiedz,czas\r\n";
constexpr const char* WToku = "w toku";
// A marker row has an empty nr and wiersz: DopiszZnacznik writes ",,start," + ",," + time, six
// fields like every other row, and Znaczniki matches these prefixes at a row's start.
constexpr const char* ZnacznikStart = ",,start,";
constexpr const char* ZnacznikKoniec = ",,koniec,";

struct TNazwaLosu {
    TLos los;
    const char* nazwa;
};
// NazwaLosu and LosZNazwy share this table, so a word written for a TLos reads back as the same
// TLos. Splitting the literals stops a \x escape from taking the hex letters after it.
constexpr TNazwaLosu NazwyLosow[] = {
    {TLos::Wyslano, "wys\xC5\x82" "ano"},
    {TLos::Odrzucono, "odrzucono"},
    {TLos::Odroczono, "odroczono"},
    {TLos::WWatpliwosci, "niepewne"},
    {TLos::Pominieto, "pomini\xC4\x99to"},
};

// Local time to the second with no zone offset; 19 characters fit the 32-byte buffer.
std::string CzasIso(std::time_t kiedy)
{
    std::tm t{};
    ::localtime_r(&kiedy, &t);
    char bufor[32];
    std::strftime(bufor, sizeof bufor, "%Y-%m-%dT%H:%M:%S", &t);
    return bufor;
}

// Whether the file ends inside a quoted value, the quotes read as RFC 4180
// 2.5-2.7 has them (one opens only at the start of a value), through a small
// buffer whatever the file's length.
bool KonczySieWCudzyslowie(int fd)
{
    // A quote opens a quoted value only at PoczatekPola; inside unquoted text such as a"b it is an
    // ordinary character.
    enum class TStan { PoczatekPola, Zwykle, Cytat, CudzyslowWCytacie } stan = TStan::PoczatekPola;
    char bufor[64 * 1024];
    off_t gdzie = 0;
    for (;;) {
        // pread from an explicit offset leaves the appending descriptor's position alone; EINTR
        // retries, and an error or end of file ends the scan with the state reached so far.
        const ssize_t n = ::pread(fd, bufor, sizeof bufor, gdzie);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        gdzie += n;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = bufor[i];
            const bool granica = c == ',' || c == '\r' || c == '\n';
            switch (stan) {
            case TStan::PoczatekPola:
                stan = c == '"' ? TStan::Cytat : granica ? TStan::PoczatekPola : TStan::Zwykle;
                break;
            case TStan::Zwykle:
                stan = granica ? TStan::PoczatekPola : TStan::Zwykle;
                break;
            case TStan::Cytat:
                stan = c == '"' ? TStan::CudzyslowWCytacie : TStan::Cytat;
                break;
            case TStan::CudzyslowWCytacie:   // '""' stands for one quote
                stan = c == '"' ? TStan::Cytat : granica ? TStan::PoczatekPola : TStan::Zwykle;
                break;
            }
        }
    }
    // Only Cytat counts, because CudzyslowWCytacie means the last quote may have closed the value:
    // a file ending in 3,"ab gives true, 3,"ab" gives false.
    return stan == TStan::Cytat;
}

} // namespace

const char* NazwaLosu(TLos los)
{
    for (const TNazwaLosu& n : NazwyLosow)
        if (n.los == los)
            return n.nazwa;
    // A fate that is not in the table gets an empty wynik field.
    return "";
}

std::string PoleCsv(const std::string& utf8)
{
    // Text without a comma, quote, CR or LF passes unchanged; a"b becomes "a""b".
    if (utf8.find_first_of(",\"\r\n") == std::string::npos)
        return utf8;
    std::string wynik = "\"";
    for (char c : utf8) {
        if (c == '"')
            wynik += '"';
        wynik += c;
    }
    return wynik + "\"";
}

std::string NazwaPlikuWynikow(const std::string& temat, std::time_t kiedy, const std::string& odcisk)
{
    std::tm t{};
    ::localtime_r(&kiedy, &t);
    char data[32];
    std::strftime(data, sizeof data, "%Y-%m-%d %H-%M-%S", &t);
    // Letters, digits, spaces and a few harmless marks of the subject; the
    // rest (path separators, control bytes, wildcards) becomes "_".
    // The subject counts in its Windows-1250 form, as it always did, so
    // that names keep their length and letters.
    std::string czesc;
    // The check goes byte by byte on the Windows-1250 form, so bytes from 0x80 up are kept as they
    // are; the cap is checked after each append, so at most 60 bytes are kept.
    for (char c : Utf8NaWindows1250(temat)) {
        const auto b = static_cast<unsigned char>(c);
        const bool bezpieczny = b >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')
                                || (c >= 'a' && c <= 'z') || c == ' ' || c == '-' || c == '_' || c == '.'
                                || c == ',' || c == '(' || c == ')';
        czesc += bezpieczny ? c : '_';
        if (czesc.size() >= 60)
            break;
    }
    // Trailing spaces and dots are trimmed after the cut, so a cut that ends in one leaves none.
    while (!czesc.empty() && (czesc.back() == ' ' || czesc.back() == '.'))
        czesc.pop_back();
    std::string nazwa = std::string("Wyniki ") + data;
    if (!czesc.empty())
        nazwa += " " + czesc;
    return W1250NaUtf8(nazwa + " [" + odcisk + "].csv");
}

TPlikWynikow::~TPlikWynikow()
{
    Zamknij();
}

bool TPlikWynikow::Otworz(const std::filesystem::path& nowa)
{
    Zamknij();
    sciezka = nowa;
    // O_APPEND sends every write to the current end; O_NOFOLLOW refuses a symbolic link as the
    // last path part; mode 0600 applies only when the file is created.
    fd = ::open(sciezka.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        blad = errno;
        return false;
    }
    const off_t koniec = ::lseek(fd, 0, SEEK_END);
    if (koniec == 0 && !ZapiszWszystko(fd, Naglowek)) {
        blad = errno;
        Zamknij();
        return false;
    }
    // A file taken up again may end in a row a kill cut short: it is ended
    // (its quote closed, should it stop inside one), so that the rows of
    // this run are not read as the rest of it (nor shown so by a
    // spreadsheet). Read back, that row is broken: its line is in doubt.
    char ostatni = '\n';
    // Cases: a last byte of '\n' needs nothing; a lone '\r' outside a quote gets just "\n"; a row
    // cut inside a quote gets "\"\r\n"; any other ending gets "\r\n".
    if (koniec > 0 && ::pread(fd, &ostatni, 1, koniec - 1) == 1 && ostatni != '\n') {
        const bool cudzyslow = KonczySieWCudzyslowie(fd);
        if (!ZapiszWszystko(fd, std::string(cudzyslow ? "\"" : "") + (ostatni == '\r' && !cudzyslow ? "\n" : "\r\n"))) {
            Zamknij();
            return false;
        }
    }
    // Starts the one-second flush window from the open.
    ostatnieUtrwalenie = zegar.Teraz();
    return true;
}

void TPlikWynikow::Dopisz(std::size_t nr, const std::string& linia, const TWynikDostawy& wynik)
{
    if (fd < 0)
        return;
    // A Kod of 0 or less leaves the kod field empty; only the line and the outcome text can hold
    // separators, so only they go through PoleCsv.
    std::string wiersz = std::to_string(nr) + "," + PoleCsv(linia) + "," + NazwaLosu(wynik.Los) + ","
                         + (wynik.Kod > 0 ? std::to_string(wynik.Kod) : std::string()) + ","
                         + PoleCsv(TekstDoWynikow(wynik)) + "," + CzasIso(zegar.Kalendarz()) + "\r\n";
    if (!ZapiszWszystko(fd, wiersz)) {
        blad = errno;
        ++bledy;
    }
    ++wierszy;
    nieutrwalone = true;
    // Flushes only if a second has passed since the last flush.
    Utrwal();
}

void TPlikWynikow::DopiszZnacznik(TZnacznik znacznik)
{
    if (fd < 0)
        return;
    const std::string wiersz = std::string(znacznik == TZnacznik::Start ? ZnacznikStart : ZnacznikKoniec) + ",,"
                               + CzasIso(zegar.Kalendarz()) + "\r\n";
    if (!ZapiszWszystko(fd, wiersz)) {
        blad = errno;
        ++bledy;
    }
    // Does not call Utrwal, so a marker row reaches the disk at the next flush.
    nieutrwalone = true;
}

bool TPlikWynikow::UtrwalTeraz()
{
    if (fd < 0)
        return false;
    // On failure nieutrwalone stays set, so a later Utrwal or Zamknij flushes again.
    if (::fdatasync(fd) != 0) {
        blad = errno;
        return false;
    }
    nieutrwalone = false;
    ostatnieUtrwalenie = zegar.Teraz();
    return true;
}

TPlikWynikow::TZnaczniki TPlikWynikow::Znaczniki(const std::filesystem::path& sciezka)
{
    TZnaczniki z;
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO.
    const int plik = ::open(sciezka.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (plik < 0)
        return z;
    char bufor[256];
    const std::size_t naglowek = std::strlen(Naglowek);
    const ssize_t poczatek = ::pread(plik, bufor, sizeof bufor, 0);
    if (poczatek > 0) {
        const std::string_view p(bufor, static_cast<std::size_t>(poczatek));
        // The start row must follow the header directly, within the first 256 bytes.
        z.Start = p.size() > naglowek && p.substr(naglowek).rfind(ZnacznikStart, 0) == 0;
    }
    struct stat st {};
    if (::fstat(plik, &st) == 0 && st.st_size > 0) {
        // The trailing CRLF is dropped, then the text after the previous CRLF is the last row.
        const off_t od = st.st_size > static_cast<off_t>(sizeof bufor) ? st.st_size - static_cast<off_t>(sizeof bufor) : 0;
        const ssize_t n = ::pread(plik, bufor, sizeof bufor, od);
        if (n > 0) {
            std::string_view k(bufor, static_cast<std::size_t>(n));
            if (k.size() >= 2 && k.substr(k.size() - 2) == "\r\n")
                k.remove_suffix(2);
            const std::size_t wiersz = k.rfind("\r\n");
            const std::string_view ostatni = wiersz == std::string_view::npos ? k : k.substr(wiersz + 2);
            z.Koniec = ostatni.rfind(ZnacznikKoniec, 0) == 0;
        }
    }
    ::close(plik);
    return z;
}

void TPlikWynikow::DopiszWToku(std::size_t nr, const std::string& linia)
{
    if (fd < 0)
        return;
    // Same six fields as Dopisz, with "w toku" as wynik and empty kod and odpowiedz.
    if (!ZapiszWszystko(fd, std::to_string(nr) + "," + PoleCsv(linia) + "," + WToku + ",,,"
                                + CzasIso(zegar.Kalendarz()) + "\r\n")) {
        blad = errno;
        ++bledy;
    }
    ++wierszy;
    nieutrwalone = true;
    Utrwal();
}

void TPlikWynikow::Utrwal()
{
    if (fd < 0 || !nieutrwalone)
        return;
    const TZegar::Chwila teraz = zegar.Teraz();
    // Example: flush at 0 s, a row at 0.4 s does not sync, a row at 1.2 s does; nieutrwalone
    // covers rows in between until Zamknij.
    if (teraz - ostatnieUtrwalenie < std::chrono::seconds(1))
        return;
    ::fdatasync(fd);
    nieutrwalone = false;
    ostatnieUtrwalenie = teraz;
}

void TPlikWynikow::Zamknij()
{
    if (fd < 0)
        return;
    if (nieutrwalone)
        ::fdatasync(fd);
    ::close(fd);
    fd = -1;
    nieutrwalone = false;
}

std::optional<TLos> LosZNazwy(std::string_view slowo)
{
    for (const TNazwaLosu& n : NazwyLosow)
        if (slowo == n.nazwa)
            return n.los;
    // A "w toku" row read back makes its line in doubt.
    if (slowo == WToku)
        return TLos::WWatpliwosci;
    return std::nullopt;
}

std::optional<std::map<std::size_t, TLos>> TPlikWynikow::Wczytaj(const std::filesystem::path& sciezka)
{
    TCzytnikWynikow czytnik;
    if (!czytnik.Otworz(sciezka))
        return std::nullopt;
    std::map<std::size_t, TLos> losy;
    // Assignment keeps each line's last row; rows numbered 0 are skipped.
    while (const std::optional<TWierszWynikow> wiersz = czytnik.Nastepny())
        if (wiersz->Nr != 0)
            losy[wiersz->Nr] = wiersz->Los;
    // A read error discards everything, even rows already read.
    if (czytnik.Blad())
        return std::nullopt;
    return losy;
}
