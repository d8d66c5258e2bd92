/*
 * Checks a memory stream over a caller's buffer, which reads, tracks its position, refuses writes
 * and restarts at zero on SetBlock. Also checks a file stream that two readers open together, that
 * seeks and sizes, and that raises EFOpenError for a missing file or a directory.
 */
#include "coders/IdStream.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(ReadMemoryStream, ReadsSeeksAndRefusesWrites)
{
    const char text[] = "hello";
    TIdReadMemoryStream stream(text, 5);
    char out[8] = {};
    EXPECT_EQ(stream.Read(out, 3), 3);
    EXPECT_EQ(stream.Position(), 3);
    // Three of the five bytes are already read, so asking for eight gives the last two, then
    // nothing.
    EXPECT_EQ(stream.Read(out, 8), 2);
    EXPECT_EQ(stream.Read(out, 8), 0);
    EXPECT_EQ(stream.Write("x", 1), 0);
    EXPECT_EQ(stream.Size(), 5);
    stream.SetBlock(text, 2);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_THROW(stream.ReadBuffer(out, 3), EReadError);
}

TEST(FileStream, OpensSharedAndReportsMissingFiles)
{
    char path[] = "/tmp/lw-stream-XXXXXX";
    // mkstemp rewrites the X's in path itself, so that one name serves the readers, the unlink and
    // the error-message check.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "abcdef", 6), 6);
    {
        TIdFileStream reader(path, TIdFileStream::Mode::OpenRead);
        TIdFileStream second(path, TIdFileStream::Mode::OpenRead);  // no lock between readers
        reader.Seek(0, TSeekOrigin::soEnd);
        EXPECT_EQ(reader.Size(), 6);
        reader.SetPosition(2);
        char out[4];
        reader.ReadBuffer(out, 4);
        EXPECT_EQ(std::string(out, 4), "cdef");
    }
    close(fd);
    unlink(path);
    try {
        TIdFileStream missing(path, TIdFileStream::Mode::OpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
    EXPECT_THROW(TIdFileStream("/tmp", TIdFileStream::Mode::OpenRead), EFOpenError);
}
