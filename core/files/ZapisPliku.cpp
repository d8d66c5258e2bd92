/*
 * Reads whole files and descriptors into byte strings, replaces whole files by writing a temporary
 * sibling and renaming it over the target, and maps a UTF-8 path text to the bytes the system
 * should open. WczytajPlik opens without blocking, checks the type with fstat on the same
 * descriptor, then drains it through CzytajDoKonca. ZapiszPlikAtomowo relies on ZapiszWszystko to
 * push every byte before fsync, close and rename.
 */
#include "core/files/ZapisPliku.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/KodowanieZnakow.h"
#include "core/files/PlikTekstowy.h"
#include "core/files/Utf8.h"

std::optional<std::string> CzytajDoKonca(int fd)
{
    std::string bajty;
    char bufor[65536];
    for (;;) {
        ssize_t n = ::read(fd, bufor, sizeof bufor);
        if (n < 0) {
            // EINTR means a signal arrived before any byte was read, so the read is retried rather
            // than reported as a failure.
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
    // fstat works on the descriptor already open, not on the path again, so the file checked is
    // the very one that is read.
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
    // The pattern lies in the target's own directory so the rename stays within one filesystem:
    // /a/b.txt gives /a/.b.txt.XXXXXX, whose X's mkostemp replaces.
    std::string wzor = (katalog / ("." + sciezka.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(wzor.data(), O_CLOEXEC);   // created 0600
    if (fd < 0)
        return false;
    bool dobrze = ::fchmod(fd, tryb) == 0 && ZapiszWszystko(fd, bajty) && ::fsync(fd) == 0;
    // close runs even after an earlier failure, and its own error counts too, since a failed write
    // may surface only at close.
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

std::filesystem::path SciezkaPliku(const std::string& tekst)
{
    const std::filesystem::path sciezka(tekst);
    if (PoprawneUtf8(tekst) && !std::all_of(tekst.begin(), tekst.end(), [](char c) { return (c & 0x80) == 0; })) {
        // A file named in Windows-1250 bytes by an older system keeps being
        // found under the name the user sees.
        std::error_code blad;
        if (!std::filesystem::exists(sciezka, blad)) {
            const std::string w1250 = Utf8NaWindows1250(tekst);
            // The Windows-1250 form is used only when it converts back to exactly the same text,
            // so a name holding characters outside the code page is never swapped for an altered
            // one.
            if (W1250NaUtf8(w1250) == tekst && std::filesystem::exists(w1250, blad))
                return std::filesystem::path(w1250);
        }
    }
    return sciezka;
}
