#pragma once
// Byte streams with read, write, position and size. Attachments are read
// through TIdFileStream, texts are encoded through TIdReadMemoryStream, and
// the attachment encoder writes into the connection through a stream too.

#include <cstdint>
#include <stdexcept>
#include <string>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// The platform's stream and file errors. They are not EIdException: an
// attachment that cannot be read fails with the file error, not a protocol one.
class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EReadError : public EStreamError {
public:
    EReadError() : EStreamError("Stream read error") {}
};
class EWriteError : public EStreamError {
public:
    EWriteError() : EStreamError("Stream write error") {}
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class TIdStream {
public:
    virtual ~TIdStream() = default;
    TIdStream() = default;
    TIdStream(const TIdStream&) = delete;
    TIdStream& operator=(const TIdStream&) = delete;

    // One read: the number of bytes actually copied (0 at the end).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // One write: the number of bytes accepted.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Moves the position; returns the new position, or -1 where the stream
    // cannot move.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size();

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

    // Exactly count bytes, or EReadError / EWriteError.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
};

// A file on disk. OpenRead shares the file with every other program (no lock),
// so an attachment that another program holds open can still be sent. Only a
// regular file opens for reading (EFOpenError for a directory, a FIFO or a
// device), and the open never waits.
class TIdFileStream : public TIdStream {
public:
    enum class Mode { OpenRead, Create };
    TIdFileStream(const std::string& path, Mode mode);
    ~TIdFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;

    const std::string& FileName() const { return fileName; }

private:
    std::string fileName;
    int fd = -1;
};

// A read-only view of a memory block that the caller owns. Setting the block
// rewinds the stream; writes accept nothing.
class TIdReadMemoryStream : public TIdStream {
public:
    TIdReadMemoryStream() = default;
    TIdReadMemoryStream(const void* block, int64_t size) { SetBlock(block, size); }

    void SetBlock(const void* block, int64_t size);

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return size; }

private:
    const unsigned char* data = nullptr;
    int64_t size = 0;
    int64_t position = 0;
};
