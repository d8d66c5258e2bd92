#include "core/files/PlikTekstowy.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/Utf8.h"

namespace {

// Reads until the end or until one byte more than the limit has come, so
// that a file which grows while it is read is still caught.
TBajtyPliku CzytajDoLimitu(int fd, std::size_t limit, std::size_t spodziewany)
{
    TBajtyPliku wynik;
    wynik.Bajty.reserve(std::min(spodziewany, limit) + 1);
    char bufor[65536];
    for (;;) {
        const std::size_t zostalo = limit + 1 - wynik.Bajty.size();
        ssize_t n = ::read(fd, bufor, std::min(sizeof bufor, zostalo));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {{}, TPowodOdmowy::BladOdczytu};
        }
        if (n == 0)
            return wynik;
        wynik.Bajty.append(bufor, static_cast<std::size_t>(n));
        if (wynik.Bajty.size() > limit)
            return {{}, TPowodOdmowy::ZaDuzy};
    }
}

std::string Rozmiar(std::size_t bajty)
{
    constexpr std::size_t KB = 1024, MB = 1024 * 1024;
    if (bajty >= MB && bajty % MB == 0)
        return std::to_string(bajty / MB) + " MB";
    if (bajty >= KB && bajty % KB == 0)
        return std::to_string(bajty / KB) + " KB";
    return std::to_string(bajty) + " B";
}

} // namespace

std::string OpisPowodu(TPowodOdmowy powod, std::size_t limit)
{
    switch (powod) {
    case TPowodOdmowy::NieIstnieje:
        return "plik nie istnieje";
    case TPowodOdmowy::NieZwyklyPlik:
        // to nie jest zwykły plik
        return "to nie jest zwykły plik";
    case TPowodOdmowy::ZaDuzy:
        return "rozmiar przekracza " + Rozmiar(limit);
    case TPowodOdmowy::BladOdczytu:
        // błąd odczytu
        return "błąd odczytu";
    case TPowodOdmowy::BajtZerowy:
        // plik zawiera bajt zerowy, więc nie jest plikiem tekstowym
        return "plik zawiera bajt zerowy, więc nie jest plikiem tekstowym";
    }
    return {};
}

std::optional<TPowodOdmowy> SprawdzZwyklyPlik(const std::filesystem::path& sciezka, std::size_t limit)
{
    struct stat st {};
    if (::stat(sciezka.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? TPowodOdmowy::NieIstnieje : TPowodOdmowy::BladOdczytu;
    if (!S_ISREG(st.st_mode))
        return TPowodOdmowy::NieZwyklyPlik;
    if (static_cast<unsigned long long>(st.st_size) > limit)
        return TPowodOdmowy::ZaDuzy;
    return std::nullopt;
}

TBajtyPliku CzytajZwyklyPlik(const std::filesystem::path& sciezka, std::size_t limit)
{
    // Looked at before opening: opening a device can act on it (rewind a
    // tape, take a terminal), and opening a FIFO waits for its writer.
    if (auto powod = SprawdzZwyklyPlik(sciezka, limit))
        return {{}, powod};

    // The name may have been pointed elsewhere since: O_NONBLOCK keeps the
    // open from waiting, and the descriptor is checked again.
    int fd = ::open(sciezka.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {{}, errno == ENOENT ? TPowodOdmowy::NieIstnieje : TPowodOdmowy::BladOdczytu};
    TBajtyPliku wynik;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        wynik.Powod = TPowodOdmowy::BladOdczytu;
    else if (!S_ISREG(st.st_mode))
        wynik.Powod = TPowodOdmowy::NieZwyklyPlik;
    else
        wynik = CzytajDoLimitu(fd, limit, static_cast<std::size_t>(st.st_size));
    ::close(fd);
    return wynik;
}

TBajtyPliku CzytajDeskryptor(int fd, std::size_t limit)
{
    return CzytajDoLimitu(fd, limit, 0);
}

bool PoprawneUtf8(const std::string& bajty)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bajty.data());
    const std::size_t n = bajty.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t dl;
        unsigned char min = 0x80, max = 0xBF;   // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            dl = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            dl = 3;
            if (c == 0xE0)
                min = 0xA0;   // overlong
            else if (c == 0xED)
                max = 0x9F;   // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            dl = 4;
            if (c == 0xF0)
                min = 0x90;   // overlong
            else if (c == 0xF4)
                max = 0x8F;   // above U+10FFFF
        } else {
            return false;
        }
        if (n - i < dl || p[i + 1] < min || p[i + 1] > max)
            return false;
        for (std::size_t k = 2; k < dl; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += dl;
    }
    return true;
}

TTekstPliku TekstZBajtow(std::string bajty)
{
    TTekstPliku wynik;
    // A zero byte would cut the text short further on, silently (and has no
    // place in a message: RFC 5322, section 2.3).
    if (bajty.find('\0') != std::string::npos) {
        wynik.Powod = TPowodOdmowy::BajtZerowy;
        return wynik;
    }
    const bool bom = bajty.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (bom)
        bajty.erase(0, 3);
    const bool ascii = std::all_of(bajty.begin(), bajty.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || !PoprawneUtf8(bajty)) {
        // Windows-1250 text (or plain ASCII, the same either way). Windows-1250
        // text of Polish words practically never forms valid UTF-8 by chance.
        wynik.Utf8 = bom && ascii;
        wynik.Tekst = ascii ? std::move(bajty) : W1250NaUtf8(bajty);
        return wynik;
    }
    wynik.Utf8 = true;
    wynik.Tekst = std::move(bajty);
    return wynik;
}

TTekstPliku CzytajPlikTekstowy(const std::filesystem::path& sciezka, std::size_t limit)
{
    TBajtyPliku plik = CzytajZwyklyPlik(sciezka, limit);
    if (plik.Powod) {
        TTekstPliku wynik;
        wynik.Powod = plik.Powod;
        return wynik;
    }
    return TekstZBajtow(std::move(plik.Bajty));
}
