/*
 * Streams over a file descriptor and over a memory block the caller owns. The base class builds
 * exact-count ReadBuffer and WriteBuffer on top of each stream's single-shot Read and Write, and
 * raises when a step moves nothing. The file stream reports its own errors as zero counts, so they
 * end in those exceptions too. The base Size seeks to find the end, while the overrides ask fstat
 * or the block length.
 */
#include "coders/IdStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int64_t TIdStream::Size()
{
    // The position is put back afterwards, so a caller in the middle of reading loses nothing; the
    // end offset is the size.
    const int64_t here = Seek(0, TSeekOrigin::soCurrent);
    const int64_t end = Seek(0, TSeekOrigin::soEnd);
    Seek(here, TSeekOrigin::soBeginning);
    return end;
}

void TIdStream::ReadBuffer(void* buffer, int64_t count)
{
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        const int64_t got = Read(out, count);
        // A zero count means either the end of the data or a failed read, since the file Read
        // reports errors as 0; either way count bytes cannot be had.
        if (got <= 0)
            throw EReadError();
        out += got;
        count -= got;
    }
}

void TIdStream::WriteBuffer(const void* buffer, int64_t count)
{
    const auto* in = static_cast<const unsigned char*>(buffer);
    while (count > 0) {
        const int64_t put = Write(in, count);
        if (put <= 0)
            throw EWriteError();
        in += put;
        count -= put;
    }
}

TIdFileStream::TIdFileStream(const std::string& path, Mode mode) : fileName(path)
{
    if (mode == Mode::OpenRead) {
        // Without O_NONBLOCK a FIFO would hold the open until some writer
        // came; a FIFO or a device is no file to read whole in any case.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
            ::close(fd);
            fd = -1;
            // Setting errno after the close makes the strerror text below give the reason: a
            // directory, or no such device.
            errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        }
        if (fd < 0)
            throw EFOpenError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    } else {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            throw EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(errno));
    }
}

TIdFileStream::~TIdFileStream()
{
    if (fd >= 0)
        ::close(fd);
}

int64_t TIdFileStream::Read(void* buffer, int64_t count)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, static_cast<size_t>(count));
        // An interrupted call is retried; any other error becomes 0, which ReadBuffer then reports
        // as EReadError.
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 ? 0 : got;
    }
}

int64_t TIdFileStream::Write(const void* buffer, int64_t count)
{
    for (;;) {
        const ssize_t put = ::write(fd, buffer, static_cast<size_t>(count));
        if (put < 0 && errno == EINTR)
            continue;
        return put < 0 ? 0 : put;
    }
}

int64_t TIdFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : origin == TSeekOrigin::soCurrent   ? SEEK_CUR
                                                          : SEEK_END;
    return ::lseek(fd, offset, whence);
}

int64_t TIdFileStream::Size()
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return 0;
    return st.st_size;
}

void TIdReadMemoryStream::SetBlock(const void* block, int64_t blockSize)
{
    data = static_cast<const unsigned char*>(block);
    size = blockSize < 0 ? 0 : blockSize;
    position = 0;
}

int64_t TIdReadMemoryStream::Read(void* buffer, int64_t count)
{
    if (count <= 0 || position >= size)
        return 0;
    // Copies only what remains: size 10, position 8, count 5 copies 2 bytes.
    const int64_t n = count < size - position ? count : size - position;
    std::memcpy(buffer, data + position, static_cast<size_t>(n));
    position += n;
    return n;
}

int64_t TIdReadMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                       : origin == TSeekOrigin::soCurrent   ? position
                                                            : size;
    const int64_t target = base + offset;
    // Only the start is clamped; a position past the end is kept, and reads then return 0. soEnd
    // with -3 on a 10-byte block gives 7.
    position = target < 0 ? 0 : target;
    return position;
}
