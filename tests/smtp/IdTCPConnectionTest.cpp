// The command connection over an in-memory transport: lines, replies, reply
// codes, closing, failures and the gathering of written bytes.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "smtp/IdStack.h"
#include "smtp/IdTCPConnection.h"
#include "support/RecordingIOHandler.h"

namespace {

// Runs a connection over an in-memory handler that records what is sent and replays the script;
// the handler is attached before Activate. Members are destroyed in reverse order, so the
// connection goes before the handler it points to.
struct Wired {
    explicit Wired(const std::vector<std::string>& script = {}) : wire(script)
    {
        connection.SetIOHandler(&wire);
        wire.Activate();
    }
    RecordingIOHandler wire;
    TIdTCPConnection connection;
};

} // namespace

TEST(IdTCPConnection, RepliesAreParsedWholeAndInPieces)
{
    // Blank and whitespace-only lines are skipped; a line with another code such as 251 counts as
    // text, and the reply ends only at a line with the first code and a space; a bare "220" gives
    // one empty text line; the short line "25" ends the reply with empty text; a non-numeric code
    // gives 0 and matches case-insensitively; a lone LF ends a line.
    struct Case {
        std::string input, textCode;
        int numeric;
        std::vector<std::string> text;
    } cases[] = {
        {"250 OK\r\n", "250", 250, {"OK"}},
        {"250-first\r\n250-second\r\n250 last\r\n", "250", 250, {"first", "second", "last"}},
        {"250-first\r\n251 x\r\n250 last\r\n", "250", 250, {"first", "x", "last"}},
        {"\r\n   \r\n250-a\r\n\r\n \t \r\n250 b\r\n", "250", 250, {"a", "b"}},
        {"220\r\n", "220", 220, {""}},
        {"250-a\r\n25\r\n", "250", 250, {"a", ""}},
        {"abc word\r\n", "abc", 0, {"word"}},
        {"abc-x\r\nABC y\r\n", "abc", 0, {"x", "y"}},
        {"354 go ahead\n", "354", 354, {"go ahead"}},
    };
    for (const Case& c : cases) {
        // Each input is read whole and then one byte per read; both ways must give the same reply
        // and leave the input queue empty.
        for (bool bytewise : {false, true}) {
            SCOPED_TRACE(c.input + (bytewise ? " (one byte a read)" : ""));
            Wired w;
            if (bytewise)
                w.wire.FeedBytewise(c.input);
            else
                w.wire.Feed(c.input);
            w.connection.ReadReply();
            EXPECT_EQ(w.connection.LastReply.TextCode(), c.textCode);
            EXPECT_EQ(w.connection.LastReply.NumericCode(), c.numeric);
            EXPECT_EQ(w.connection.LastReply.Text, c.text);
            EXPECT_EQ(w.connection.InputQueue.Size(), 0);
        }
    }
}

TEST(IdTCPConnection, ReplyCodesAreChecked)
{
    Wired w({"C: RSET", "S: 500 no", "C: DATA", "S: 503 Bad sequence", "C: X", "S: abc word"});
    // Passing -1 accepts any code, so 500 is returned rather than raised.
    EXPECT_EQ(w.connection.IssueCommand("RSET", int16_t(-1)), 500);
    try {
        w.connection.IssueCommand("DATA", int16_t(354));
        FAIL() << "no exception";
    } catch (const EIdProtocolReplyError& e) {
        EXPECT_EQ(e.ReplyCode, 503);
        EXPECT_STREQ(e.what(), "Bad sequence\r\n");
    }
    try {
        w.connection.IssueCommand("X", TIdReplyCodes{220});
        FAIL() << "no exception";
    } catch (const EIdProtocolReplyError& e) {
        // A reply with a non-numeric code raises with code 0 and its text as the message.
        EXPECT_EQ(e.ReplyCode, 0);
        EXPECT_STREQ(e.what(), "word\r\n");
    }
    // Reply errors leave the connection open, and every command matched the script.
    EXPECT_TRUE(w.connection.IsOpen());
    EXPECT_TRUE(w.wire.Mismatches.empty());
}

TEST(IdTCPConnection, LineEndsAndLongLines)
{
    const std::string k(16384, 'k');
    // LF and CR LF both end a line while a lone CR stays in the text; exactly 16384 characters
    // followed by CR LF come out as the full chunk and then an empty line, followed by LF alone as
    // the chunk only; 32868 characters split into two full chunks and the 100-character rest;
    // limit 0 with maException reads 49152 characters whole.
    struct Case {
        std::string input;
        TIdMaxLineAction action;
        int32_t maxLength;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\r\nc\r\r\n", maException, 16384, {"a", "b", "c\r"}},
        {k + "\r\n", maSplit, 16384, {k, ""}},
        {k + "\n", maSplit, 16384, {k}},
        {k + k + std::string(100, 'k') + "\n", maSplit, 16384, {k, k, std::string(100, 'k')}},
        {k + k + k + "\r\n", maException, 0, {k + k + k}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.size());
        Wired w;
        w.connection.MaxLineAction = c.action;
        w.connection.MaxLineLength = c.maxLength;
        w.wire.Feed(c.input);
        for (const std::string& expected : c.lines)
            EXPECT_EQ(w.connection.ReceiveLine(), expected);
        EXPECT_EQ(w.connection.InputQueue.Size(), 0);
    }

    Wired w;
    w.wire.Feed(k + "x\n");
    // With the settings as constructed, 16385 characters before the LF raise.
    EXPECT_THROW(w.connection.ReceiveLine(), EIdReadLnMaxLineLengthExceeded);
    w.wire.Feed(k);
    w.wire.Feed(k);
    // 32768 characters with no line end at all raise as well.
    EXPECT_THROW(w.connection.ReceiveLine(), EIdReadLnMaxLineLengthExceeded);
}

// RFC 5321 4.2.1: a reply is complete only at its last line, so a reply
// line past the limit is never cut in pieces (the rest would be read as the
// reply to the next command): the connection ends there, having taken at
// most the limit and one receive of it, however long the line goes on.
TEST(IdTCPConnection, ReplyLinePastTheLimitEndsTheConnection)
{
    const std::string tenMegabytes(10 * 1024 * 1024, 'x');
    struct Case {
        const char* name;
        std::string input;
        TIdMaxLineAction action;
        int replies;   // read whole before the long line
    } cases[] = {
        {"greeting, split set", "220 " + tenMegabytes + "\r\n", maSplit, 0},
        {"greeting, exception set", "220 " + tenMegabytes, maException, 0},
        {"second reply, a continuation line", "250 ok\r\n250-" + std::string(20000, 'y') + "\r\n250 end\r\n",
         maSplit, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wired w;
        w.connection.MaxLineAction = c.action;
        w.wire.Feed(c.input);
        w.wire.Feed("250 after it\r\n");
        for (int i = 0; i < c.replies; ++i)
            EXPECT_NO_THROW(w.connection.ReadReply());
        EXPECT_THROW(w.connection.ReadReply(), EIdReadLnMaxLineLengthExceeded);
        // The over-long line closes the connection and drops the queued input, so later reads and
        // sends raise EIdConnClosedGracefully instead of reaching "250 after it".
        EXPECT_FALSE(w.connection.IsOpen());
        EXPECT_EQ(w.connection.InputQueue.Size(), 0);
        // For the second case the bound is 6 + 7 + 16384 + 32768 = 49165 bytes.
        EXPECT_LE(w.wire.Delivered, std::size_t(6 + 7 * c.replies) + 16384 + 32768);
        EXPECT_THROW(w.connection.ReadReply(), EIdConnClosedGracefully);
        EXPECT_THROW(w.connection.SendLine("QUIT"), EIdConnClosedGracefully);
    }
}

namespace {

// A peer that is never silent for long: it hands out one byte of an endless
// multi-line reply, or takes one byte, every Pace ms. Waits shorter than
// that run out.
class Trickling : public TIdIOHandler {
public:
    static constexpr int32_t Pace = 20;
    bool WaitReadable(int32_t ms) override
    {
        // Sleeps for the smaller of ms and Pace, or for Pace when ms is negative, and reports data
        // only when a full Pace fit: ms 150 sleeps 20 and returns true, ms 5 sleeps 5 and returns
        // false.
        std::this_thread::sleep_for(std::chrono::milliseconds(ms >= 0 ? std::min(ms, Pace) : Pace));
        return ms < 0 || ms >= Pace;
    }
    int32_t ReceiveInto(void* buffer, int32_t) override
    {
        static const std::string reply = "250-more\r\n";
        *static_cast<char*>(buffer) = reply[FAt++ % reply.size()];
        return 1;
    }
    int32_t SendFrom(const void*, int32_t) override
    {
        // Without a send limit, or with one of at least Pace, each call sleeps Pace and takes one
        // byte; a shorter limit sleeps that long and fails with -1, which LastError reports as a
        // time-out.
        const bool roomInTime = FSendLimit == 0 || FSendLimit >= Pace;
        std::this_thread::sleep_for(std::chrono::milliseconds(roomInTime ? Pace : FSendLimit));
        return roomInTime ? 1 : -1;
    }
    void SetSendTimeout(int32_t ms) override { FSendLimit = ms; }
    int32_t LastError() override { return Id_WSAETIMEDOUT; }

private:
    std::size_t FAt = 0;
    int32_t FSendLimit = 0;
};

} // namespace

// A limit bounds the whole wait from its start, not each read or send in
// it: a peer that trickles would otherwise hold every per-read limit off.
TEST(IdTCPConnection, TricklingPeerRunsIntoTheLimitFromTheStart)
{
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point start) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    Trickling wire;
    TIdTCPConnection connection;
    connection.SetIOHandler(&wire);
    wire.Activate();
    connection.ReadTimeout = 150;
    auto start = Clock::now();
    // Every wait has room for a full Pace, so only the 150 ms counted from the start of ReadReply
    // ends it.
    EXPECT_THROW(connection.ReadReply(), EIdReadTimeout);
    EXPECT_GE(ms(start), 140);
    EXPECT_LT(ms(start), 1000);

    // Each send has room within its own limit; the text's deadline still ends
    // the write, and the connection with it.
    connection.WriteTimeout = 100;
    start = Clock::now();
    try {
        // Sends take one byte per 20 ms within the 100 ms per-send limit, so 1000 bytes would need
        // 20 s; the 150 ms deadline set here for the block ends the flush with the time-out code.
        TIdTCPConnection::TWaitDeadline deadline(connection, 150);
        connection.SendText(std::string(1000, 't'));
        connection.FlushOutput();
        FAIL() << "no exception";
    } catch (const EIdSocketError& e) {
        EXPECT_EQ(e.SocketErrorCode, Id_WSAETIMEDOUT);
    }
    EXPECT_GE(ms(start), 140);
    EXPECT_LT(ms(start), 1000);
    EXPECT_FALSE(connection.IsOpen());
}

TEST(IdTCPConnection, PeerCloseAfterCompleteAndPartialLines)
{
    // Once with nothing after the reply and once with a partial line.
    for (const std::string& tail : {std::string(), std::string("25")}) {
        Wired w;
        int disconnected = 0;
        w.connection.OnDisconnected = [&](TIdTCPConnection&) { ++disconnected; };
        w.wire.Feed("250 OK\r\n" + tail);
        w.wire.FeedClose();
        w.connection.ReadReply();
        EXPECT_EQ(w.connection.LastReply.NumericCode(), 250);
        EXPECT_THROW(w.connection.ReadReply(), EIdConnClosedGracefully);
        // The partial bytes stay queued after the close, and OnDisconnected fires exactly once.
        EXPECT_EQ(w.connection.InputQueue.Size(), static_cast<int32_t>(tail.size()));
        EXPECT_FALSE(w.connection.IsOpen());
        EXPECT_EQ(disconnected, 1);
        EXPECT_THROW(w.connection.SendLine("QUIT"), EIdConnClosedGracefully);
    }
}

TEST(IdTCPConnection, SocketFailures)
{
    {   // a reset during a read raises at once
        Wired w;
        w.wire.Feed("250-a\r\n");
        w.wire.FeedError(10054);
        try {
            w.connection.ReadReply();
            FAIL() << "no exception";
        } catch (const EIdSocketError& e) {
            EXPECT_EQ(e.SocketErrorCode, 10054);
            EXPECT_STREQ(e.what(), "Socket Error # 10054\r\nConnection reset by peer.");
        }
    }
    {   // a reset while sending drops the socket, another failure does not
        Wired w;
        // A 10055 on a send raises but keeps the connection and drops the pending output; the
        // 10054 below closes it.
        w.wire.SendError = 10055;
        w.connection.SendLine("A");
        EXPECT_THROW(w.connection.FlushOutput(), EIdSocketError);
        EXPECT_TRUE(w.connection.IsOpen());
        EXPECT_EQ(w.connection.PendingOutput(), 0u);
        w.wire.SendError = 10054;
        EXPECT_THROW(w.connection.SendBytes("B", 1, true), EIdSocketError);
        EXPECT_FALSE(w.connection.IsOpen());
    }
    {   // no handler, and a read time-out
        TIdTCPConnection bare;
        // Without a handler, sending and reading both raise EIdNotConnected.
        EXPECT_THROW(bare.SendLine("X"), EIdNotConnected);
        EXPECT_THROW(bare.ReadReply(), EIdNotConnected);
        Wired w;
        w.connection.ReadTimeout = 50;
        EXPECT_THROW(w.connection.ReadReply(), EIdReadTimeout);
        // What is left of the reply's 50 ms when the wait starts.
        EXPECT_LE(w.wire.LastWaitMs, 50);
        EXPECT_GT(w.wire.LastWaitMs, 0);
        // ReceiveLine with its own 20 ms limit returns an empty string and sets LastLineTimedOut
        // instead of raising.
        EXPECT_EQ(w.connection.ReceiveLine("\n", 20), "");
        EXPECT_TRUE(w.connection.LastLineTimedOut);
    }
}

TEST(IdTCPConnection, WritesAreGatheredUntilAReplyIsAwaited)
{
    // The script expects three commands before any reply.
    Wired w({"C: MAIL FROM:<a@b>", "C: RCPT TO:<c@d>", "C: DATA", "S: 250 ok", "S: 250 ok", "S: 354 go",
             "UNTIL: .", "S: 250 sent", "C: QUIT"});
    // Empty text adds nothing to the output.
    w.connection.SendText("");
    w.connection.SendLine("MAIL FROM:<a@b>");
    w.connection.SendLine("RCPT TO:<c@d>");
    w.connection.SendLine("DATA");
    // Lines are gathered until the first reply is awaited, then go out in a single send call.
    EXPECT_TRUE(w.wire.SendCalls.empty());
    EXPECT_EQ(w.connection.AwaitReply({250}), 250);
    EXPECT_EQ(w.wire.SendCalls.size(), 1u);
    EXPECT_EQ(w.connection.AwaitReply({250}), 250);
    EXPECT_EQ(w.connection.AwaitReply({354}), 354);

    // A long body goes out in big pieces before the reply is awaited.
    const std::string line(76, 'Q');
    for (int i = 0; i < 2000; ++i)
        w.connection.SendLine(line);
    w.connection.SendLine("");
    EXPECT_EQ(w.connection.IssueCommand(".", int16_t(250)), 250);
    // 2000 lines of 78 bytes are 156000 bytes, and 156000 / 32768 is 4 in integer division, so
    // there are at most 1 + 4 + 2 = 7 send calls in all.
    EXPECT_LE(w.wire.SendCalls.size(), 1u + 2000 * 78 / 32768 + 2);

    // The handler now takes at most 3 bytes per call; QUIT's 6 bytes stay pending until CloseLink
    // sends them in repeated calls.
    w.wire.MaxAccept = 3; // short sends are completed
    w.connection.SendLine("QUIT");
    EXPECT_EQ(w.connection.PendingOutput(), 6u);
    w.connection.CloseLink();
    EXPECT_EQ(w.wire.Sent.substr(w.wire.Sent.size() - 6), "QUIT\r\n");
    EXPECT_TRUE(w.wire.ScriptDone());
    EXPECT_TRUE(w.wire.Mismatches.empty()) << w.wire.Mismatches.front();
}

TEST(IdTCPConnection, BuffersCompactLazily)
{
    TIdManagedBuffer queue;
    int32_t consumed = 0;
    queue.OnConsumed = [&](TIdSimpleBuffer&, int32_t n) { consumed += n; };
    queue.Append(std::string(40000, 'a') + "tail");
    queue.Discard(30000);
    // The first discard only moves ReadOffset, with no compaction.
    EXPECT_EQ(queue.ReadOffset, 30000);
    queue.Discard(3000);
    // The second discard compacts: 33000 of the 40004 bytes are gone, the offset returns to 0 and
    // 7004 bytes remain.
    EXPECT_EQ(queue.ReadOffset, 0);
    EXPECT_EQ(queue.Size(), 7004);
    EXPECT_EQ(queue.TakeText(7000), std::string(7000, 'a'));
    // Asking for 5 of the 4 remaining bytes raises and takes nothing.
    EXPECT_THROW(queue.TakeText(5), EIdNotEnoughDataInBuffer);
    EXPECT_EQ(queue.TakeText(4), "tail");
    // OnConsumed saw every byte discarded or taken: 30000 + 3000 + 7000 + 4 = 40004.
    EXPECT_EQ(consumed, 40004);
}
