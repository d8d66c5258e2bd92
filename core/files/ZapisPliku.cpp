#include "core/files/ZapisPliku.h"

#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::string> CzytajDoKonca(int fd)
{
    std::string bajty;
    char bufor[65536];
    for (;;) {
        ssize_t n = ::read(fd, bufor, sizeof bufor);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;   // also a directory (EISDIR)
        }
        if (n == 0)
            return bajty;
        bajty.append(bufor, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> WczytajPlik(const std::filesystem::path& sciezka)
{
    // Only a regular file: a FIFO put in its place must not block the open,
    // a device must not be read without end.
    int fd = ::open(sciezka.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::optional<std::string> bajty = CzytajDoKonca(fd);
    ::close(fd);
    return bajty;
}

bool ZapiszWszystko(int fd, const std::string& bajty)
{
    std::size_t zapisano = 0;
    while (zapisano < bajty.size()) {
        ssize_t n = ::write(fd, bajty.data() + zapisano, bajty.size() - zapisano);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        zapisano += static_cast<std::size_t>(n);
    }
    return true;
}

bool ZapiszPlikAtomowo(const std::filesystem::path& sciezka, const std::string& bajty, mode_t tryb)
{
    std::filesystem::path katalog = sciezka.parent_path();
    if (katalog.empty())
        katalog = ".";
    std::string wzor = (katalog / ("." + sciezka.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(wzor.data(), O_CLOEXEC);   // created 0600
    if (fd < 0)
        return false;
    bool dobrze = ::fchmod(fd, tryb) == 0 && ZapiszWszystko(fd, bajty) && ::fsync(fd) == 0;
    dobrze = ::close(fd) == 0 && dobrze;
    if (dobrze)
        dobrze = ::rename(wzor.c_str(), sciezka.c_str()) == 0;
    if (!dobrze) {
        ::unlink(wzor.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    int katalogFd = ::open(katalog.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (katalogFd >= 0) {
        ::fsync(katalogFd);
        ::close(katalogFd);
    }
    return true;
}

namespace {
std::optional<std::string> Utf8ZWindows1250(const std::string& tekst)
{
    iconv_t cd = ::iconv_open("UTF-8", "WINDOWS-1250");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string wynik(tekst.size() * 3 + 4, '\0');
    char* wej = const_cast<char*>(tekst.data());
    std::size_t wejDl = tekst.size();
    char* wyj = wynik.data();
    std::size_t wyjDl = wynik.size();
    std::size_t r = ::iconv(cd, &wej, &wejDl, &wyj, &wyjDl);
    ::iconv_close(cd);
    if (r == static_cast<std::size_t>(-1))
        return std::nullopt;
    wynik.resize(wynik.size() - wyjDl);
    return wynik;
}
} // namespace

std::filesystem::path SciezkaPliku(const std::string& tekst)
{
    bool ascii = true;
    for (unsigned char c : tekst)
        ascii = ascii && c < 0x80;
    if (!ascii) {
        if (auto utf8 = Utf8ZWindows1250(tekst)) {
            std::error_code blad;
            if (std::filesystem::exists(*utf8, blad))
                return std::filesystem::path(*utf8);
        }
    }
    return std::filesystem::path(tekst);
}
