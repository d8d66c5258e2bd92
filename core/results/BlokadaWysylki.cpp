#include "core/results/BlokadaWysylki.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TBlokadaWysylki::TStan TBlokadaWysylki::Wez(const std::filesystem::path& katalog, const std::string& odcisk)
{
    Zwolnij();
    const std::filesystem::path sciezka = Sciezka(katalog, odcisk);
    fd = ::open(sciezka.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        powod = std::strerror(errno);
        return TStan::Blad;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return TStan::Wzieta;
    const int blad = errno;
    ::close(fd);
    fd = -1;
    if (blad == EWOULDBLOCK)
        return TStan::Zajeta;
    powod = std::strerror(blad);
    return TStan::Blad;
}

void TBlokadaWysylki::Zwolnij()
{
    if (fd < 0)
        return;
    // The file stays: removing it could let a third run lock a new file
    // while a second still waits on the old one.
    ::close(fd);
    fd = -1;
}
