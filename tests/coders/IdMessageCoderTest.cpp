/*
 * Tests the message-level MIME encoder, the encoder registry and the TCP stream adapter. Sources
 * are encoded into RecordingStream, which keeps each Write apart so the tests can check that each
 * write is one Base64 line plus CR LF. Sources that shrink and files that cannot open must raise.
 * Registry lookups must ignore case and choose the multipart content type. TIdTCPStream must carry
 * encoded lines to a recording IO handler and read exact counts from what it is fed.
 */
#include "coders/IdMessageCoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "coders/IdMessageCoderMIME.h"
#include "coders/IdTCPStream.h"
#include "message/IdMessage.h"
#include "smtp/IdTCPConnection.h"
#include "support/RecordingIOHandler.h"

namespace {

// Keeps every write apart, so a test sees how the encoder cut its output.
class RecordingStream : public TIdStream {
public:
    std::vector<std::string> writes;
    std::string All() const
    {
        std::string all;
        for (const auto& w : writes)
            all += w;
        return all;
    }
    // Read yields nothing and Seek reports -1, so this stream serves only as output.
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void* buffer, int64_t count) override
    {
        writes.emplace_back(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
        return count;
    }
    int64_t Seek(int64_t, TSeekOrigin) override { return -1; }
};

// A temporary file of n bytes 0, 1, 2, ... (mod 256).
class TempFile {
public:
    explicit TempFile(std::size_t n)
    {
        // mkstemp replaces the six X characters with a unique name and opens the file; the
        // destructor deletes it.
        char name[] = "/tmp/lw-coder-XXXXXX";
        const int fd = mkstemp(name);
        path = name;
        std::string bytes(n, '\0');
        for (std::size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<char>(i);
        if (fd < 0 || write(fd, bytes.data(), n) != static_cast<ssize_t>(n))
            ADD_FAILURE() << "cannot write " << path;
        close(fd);
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

struct SizeCase {
    std::size_t bytes;
    std::size_t lines;
    // Counts every character written, CR LF included.
    std::size_t total;
    std::string lastLine;  // without CR LF; empty: not checked
};

}  // namespace

TEST(MessageEncoderMIME, WritesOneBase64LinePerWrite)
{
    // One write per 57 input bytes: 57 give 76 characters plus CR LF, 78; one byte gives 6; 102400
    // give 1796 lines of 78 and one of 42, 140130 in all.
    const std::vector<SizeCase> cases = {
        {0, 0, 0, ""},
        {1, 1, 6, "AA=="},
        {57, 1, 78, ""},
        {58, 2, 84, "OQ=="},
        {102400, 1797, 140130, ""},
    };
    for (const auto& c : cases) {
        TempFile file(c.bytes);
        TIdMessageEncoderMIME encoder;
        RecordingStream out;
        encoder.EncodeFile(file.path, out);

        ASSERT_EQ(out.writes.size(), c.lines) << c.bytes;
        EXPECT_EQ(out.All().size(), c.total) << c.bytes;
        for (std::size_t i = 0; i < out.writes.size(); ++i) {
            const std::string& line = out.writes[i];
            ASSERT_GE(line.size(), 2u);
            EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
            // Only the last line may be short or padded; every earlier one must carry exactly 57
            // bytes.
            if (i + 1 < out.writes.size()) {
                EXPECT_EQ(line.size(), 78u) << c.bytes << " line " << i;
                EXPECT_EQ(line.find('='), std::string::npos);
            }
        }
        if (!c.lastLine.empty()) {
            EXPECT_EQ(out.writes.back(), c.lastLine + "\r\n");
        }
    }

    // 102,400 = 1,796 x 57 + 28: the last line holds 40 characters, "==" at the end.
    TempFile big(102400);
    TIdMessageEncoderMIME encoder;
    RecordingStream out;
    encoder.EncodeFile(big.path, out);
    EXPECT_EQ(out.writes.back().size(), 42u);
    EXPECT_EQ(out.writes.back().substr(38), "==\r\n");
}

TEST(MessageEncoderMIME, EncodesTheKnownText)
{
    const std::string text =
        "Cennik na marzec 2002\r\nKsiazka A 25,00\r\nKsiazka B 32,50\r\nKsiazka C 12,99\r\n";
    TIdReadMemoryStream source(text.data(), static_cast<int64_t>(text.size()));
    source.Seek(0, TSeekOrigin::soEnd);  // rewound by the encoder
    TIdMessageEncoderMIME encoder;
    RecordingStream out;
    encoder.EncodeStream(source, out);
    // The text is 74 bytes: 57 fill the first line, and the other 17 are five groups plus two
    // bytes, 24 characters ending in one "=".
    EXPECT_EQ(out.All(),
              "Q2VubmlrIG5hIG1hcnplYyAyMDAyDQpLc2lhemthIEEgMjUsMDANCktzaWF6a2EgQiAzMiw1MA0K\r\n"
              "S3NpYXprYSBDIDEyLDk5DQo=\r\n");
}

TEST(MessageEncoderMIME, ASourceShorterThanItsSizeFails)
{
    // Reports 100 bytes but has only 60, like a file cut while it is read.
    static const char sixty[60] = {};
    class Shrinking : public TIdReadMemoryStream {
    public:
        Shrinking() : TIdReadMemoryStream(sixty, 60) {}
        // The first Size call answers 100 and every later one 60, so the 40 bytes promised at
        // first never arrive; sizeReads counts the calls.
        int64_t Size() override { return sizeReads++ == 0 ? 100 : 60; }
        int sizeReads = 0;
    } source;
    TIdMessageEncoderMIME encoder;
    RecordingStream out;
    EXPECT_THROW(encoder.EncodeStream(source, out), EReadError);
}

TEST(MessageEncoderMIME, MissingFileNamesIt)
{
    TIdMessageEncoderMIME encoder;
    RecordingStream out;
    try {
        encoder.EncodeFile("/nonexistent/brak.txt", out);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/brak.txt"), std::string::npos);
    }
    // The open failure must come before any write, so the output stays empty.
    EXPECT_TRUE(out.writes.empty());
}

TEST(MessageEncoderRegistry, FindsNamesWithoutRegardToCase)
{
    TIdMessageEncoderInfo& mime = FindEncoder("mime");
    EXPECT_EQ(&mime, &FindEncoder("MIME"));
    ASSERT_NE(dynamic_cast<TIdMessageEncoderInfoMIME*>(&mime), nullptr);
    // EncoderClass hands back a MIME encoder through a smart pointer, with PermissionCode at 660.
    auto encoder = mime.EncoderClass();
    EXPECT_NE(dynamic_cast<TIdMessageEncoderMIME*>(encoder.get()), nullptr);
    EXPECT_EQ(encoder->PermissionCode, 660);

    try {
        FindEncoder("UUE");
        FAIL() << "no exception";
    } catch (const EIdException& e) {
        EXPECT_STREQ(e.what(), "Message encoder not found: UUE");
    }

    // The first of two equal names wins.
    auto first = std::make_unique<TIdMessageEncoderInfo>();
    TIdMessageEncoderInfo* firstEntry = first.get();
    RegisterEncoder("Test", std::move(first));
    RegisterEncoder("TEST", std::make_unique<TIdMessageEncoderInfo>());
    // Names differing only in case count as equal, so the later registration does not replace the
    // first.
    EXPECT_EQ(&FindEncoder("test"), firstEntry);
}

TEST(MessageEncoderRegistry, MimeEntryPicksTheMultipartType)
{
    struct Case {
        int related, attachments, texts;
        std::string contentType;
    };
    // Related parts win and give multipart/related with an alternative type. Next, attachments
    // give multipart/mixed, and two text parts give multipart/alternative. With none, the type is
    // left alone, and the boundary is always quoted.
    const std::vector<Case> cases = {
        {1, 1, 1, "multipart/related; type=\"multipart/alternative\"; boundary=\"=_b\""},
        {0, 1, 1, "multipart/mixed; boundary=\"=_b\""},
        {0, 0, 2, "multipart/alternative; boundary=\"=_b\""},
        {0, 0, 0, "text/plain"},
    };
    for (const auto& c : cases) {
        TIdMessage m;
        m.Boundary = "=_b";
        m.ContentType = "text/plain";
        m.Parts.NumRelatedParts = c.related;
        m.Parts.NumAttachments = c.attachments;
        m.Parts.NumTextParts = c.texts;
        FindEncoder("MIME").PrepareHeaders(m);
        EXPECT_EQ(m.ContentType, c.contentType);

        m.ContentType = "text/plain";
        TIdMessageEncoderInfo plain;
        // The base entry's PrepareHeaders leaves the content type unchanged in every case.
        plain.PrepareHeaders(m);
        EXPECT_EQ(m.ContentType, "text/plain");
    }
}

TEST(TCPStream, WritesIntoTheConnectionAndReadsExactCounts)
{
    RecordingIOHandler wire;  // outlives the connection, which drops it on destruction
    TIdTCPConnection connection;
    connection.SetIOHandler(&wire);
    wire.Activate();

    TIdTCPStream stream(connection);
    // 58 bytes: 19 groups fill the first 76-character line, and the last byte becomes a padded
    // group on a second line.
    const std::string text = std::string(58, 'x');
    TIdReadMemoryStream source(text.data(), static_cast<int64_t>(text.size()));
    TIdMessageEncoderMIME encoder;
    encoder.EncodeStream(source, stream);
    connection.FlushOutput();
    std::string expected;
    for (int i = 0; i < 19; ++i)
        expected += "eHh4";  // "xxx"
    EXPECT_EQ(wire.Sent, expected + "\r\neA==\r\n");

    // The TCP stream cannot seek: Seek and Position both report -1.
    EXPECT_EQ(stream.Seek(10, TSeekOrigin::soBeginning), -1);
    EXPECT_EQ(stream.Position(), -1);

    wire.Feed("ab");
    wire.Feed("cdef");
    char in[5] = {};
    // The five bytes are gathered across two feeds; the sixth stays in the connection's
    // InputQueue.
    stream.ReadBuffer(in, 5);
    EXPECT_EQ(std::string(in, 5), "abcde");
    EXPECT_EQ(connection.InputQueue.Size(), 1);
    wire.FeedClose();
    // After the peer closes, bytes already queued are still delivered; only a read past them
    // throws.
    stream.ReadBuffer(in, 1);
    EXPECT_EQ(in[0], 'f');
    EXPECT_THROW(stream.ReadBuffer(in, 1), EIdException);
}
