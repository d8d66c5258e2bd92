// Servers that misbehave: closing at every stage, 421 in the middle of a
// transaction, replies in single bytes, endless lines and bytes that are no
// reply. The client must end in an exception (never crash or hang), close
// the socket where the dialogue says so, and leave no descriptor behind.

#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>

#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "smtp/IdStack.h"
#include "support/ScriptedServer.h"

namespace {

int OpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

enum class Outcome { Fine, ClosedGracefully, ReplyError, SocketError, LineTooLong };

const char* Name(Outcome o)
{
    switch (o) {
    case Outcome::Fine: return "no exception";
    case Outcome::ClosedGracefully: return "EIdConnClosedGracefully";
    case Outcome::ReplyError: return "EIdProtocolReplyError";
    case Outcome::SocketError: return "EIdSocketError";
    case Outcome::LineTooLong: return "EIdReadLnMaxLineLengthExceeded";
    }
    return "?";
}

Outcome Attempt(const std::function<void()>& action, int& code)
{
    code = 0;
    try {
        action();
    } catch (const EIdConnClosedGracefully&) {
        return Outcome::ClosedGracefully;
    } catch (const EIdProtocolReplyError& e) {
        code = e.ReplyCode;
        return Outcome::ReplyError;
    } catch (const EIdSocketError& e) {
        code = e.SocketErrorCode;
        return Outcome::SocketError;
    } catch (const EIdReadLnMaxLineLengthExceeded&) {
        return Outcome::LineTooLong;
    }
    return Outcome::Fine;
}

const std::vector<std::string> Ehlo = {"S: 220 hi", "C: EHLO klient", "S: 250 AUTH LOGIN"};
const std::vector<std::string> Mail = {"C: RSET", "S: 250 ok", "C: MAIL FROM:<ala@example.com>"};
const std::vector<std::string> Rcpt = {"S: 250 ok", "C: RCPT TO:<ola@example.com>"};
const std::string Long(100000, 'x');

enum class Step { Open, Deliver };

struct Case {
    const char* name;
    std::vector<std::string> script;
    Step failsAt;         // the step that raises (or the last one run)
    Outcome outcome;
    int code;             // reply code for ReplyError
    bool openAfter;       // the socket is still open after the failure
    bool quitExpected;    // the conversation ends with the client's QUIT
    TIdMaxLineAction lines = maSplit;
    int bodyLines = 20;
};

class Hostile : public ::testing::TestWithParam<Case> {};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<Case> Cases = {
    {"CloseAfterGreeting", {"S: 220 hi", "CLOSE"}, Step::Open, Outcome::ClosedGracefully, 0, false, false},
    {"CloseAfterEhlo", {"S: 220 hi", "C: EHLO klient", "CLOSE"}, Step::Open, Outcome::ClosedGracefully, 0,
     false, false},
    {"ResetAfterEhlo", {"S: 220 hi", "C: EHLO klient", "RESET"}, Step::Open, Outcome::SocketError, -1,
     false, false},
    {"CloseAfterMail", JoinScript({Ehlo, Mail, {"CLOSE"}}), Step::Deliver, Outcome::ClosedGracefully, 0, false,
     false},
    {"CloseAfterDataReply", JoinScript({Ehlo, Mail, Rcpt, {"S: 250 ok", "C: DATA", "S: 354 go", "CLOSE"}}),
     Step::Deliver, Outcome::ClosedGracefully, 0, false, false},
    // 200,000 body lines (several flushes of gathered output) and a server
    // that aborts after reading a few of them: the next send fails.
    {"ResetInTheMiddleOfTheMessage",
     JoinScript({Ehlo, Mail, Rcpt, {"S: 250 ok", "C: DATA", "S: 354 go", "C: *", "C: *", "RESET"}}),
     Step::Deliver, Outcome::SocketError, -1, false, false, maSplit, 200000},
    {"Reply421ToMail", JoinScript({Ehlo, Mail, {"S: 421 shutting down", "CLOSE"}}), Step::Deliver,
     Outcome::ReplyError, 421, true, true},
    {"Reply421ToRcpt", JoinScript({Ehlo, Mail, Rcpt, {"S: 421 shutting down", "CLOSE"}}), Step::Deliver,
     Outcome::ReplyError, 421, true, true},
    {"Reply421AfterDot",
     JoinScript({Ehlo, Mail, Rcpt, {"S: 250 ok", "C: DATA", "S: 354 go", "UNTIL: .", "S: 421 gone", "CLOSE"}}),
     Step::Deliver, Outcome::ReplyError, 421, true, true},
    {"RepliesOneByteAtATime",
     {"S1: 220-slow", "S1: 220 server", "C: EHLO klient", "S1: 250-x", "S1: 250 AUTH LOGIN", "C: RSET",
      "RAW1: 250 ok\r\n", "C: MAIL FROM:<ala@example.com>", "S1: 250 ok", "C: RCPT TO:<ola@example.com>",
      "S1: 251 fwd", "C: DATA", "S1: 354 go", "UNTIL: .", "S1: 250 ok", "C: QUIT"},
     Step::Deliver, Outcome::Fine, 0, true, true},
    // A reply line past the line limit is never cut in pieces (whatever
    // MaxLineAction says): the rest would be read as the replies to the
    // commands after it. The connection ends there, without QUIT: nothing
    // after that line can be read in step.
    {"LongContinuationLine",
     {"S: 220 hi", "C: EHLO klient", "S: 250-" + Long.substr(0, 60000), "S: 250 AUTH LOGIN"}, Step::Open,
     Outcome::LineTooLong, 0, false, false},
    {"LongGreeting", {"S: 220 " + Long}, Step::Open, Outcome::LineTooLong, 0, false, false},
    {"LongGreetingWithoutSplit", {"S: 220 " + Long}, Step::Open, Outcome::LineTooLong, 0, false, false,
     maException},
    {"NoReplyAtAll", {"RAW: HTTP/1.1 400 Bad Request\r\n\r\n", "C: QUIT"}, Step::Open, Outcome::ReplyError, 0,
     false, true},
    {"BinaryGreeting", {std::string("RAW: \x01\x02\xff\xfe\x00x", 11) + "\r\n", "C: QUIT"}, Step::Open,
     Outcome::ReplyError, 0, false, true},
    {"BytesWithoutLineEndThenClose", {"RAW: \x16\x03\x01 not smtp", "CLOSE"}, Step::Open,
     Outcome::ClosedGracefully, 0, false, false},
};

} // namespace

TEST_P(Hostile, EndsInAnException)
{
    const Case& c = GetParam();
    const int before = OpenDescriptors();
    {
        ScriptedServer server(c.script, 3000);
        TIdSMTP smtp;
        smtp.Host = "127.0.0.1";
        smtp.Port = server.Port();
        // No read limit, as in the program: the server's own 3 s limit ends
        // a stalled conversation with a close, which the client must notice.
        smtp.ReadTimeout = 0;
        smtp.MaxLineAction = c.lines;
        smtp.HeloName = "klient";
        TIdMessage message;
        message.From.Address = "ala@example.com";
        message.Recipients.Add().Address = "ola@example.com";
        for (int i = 0; i < c.bodyLines; ++i)
            message.Body.push_back("Linia " + std::to_string(i) + " tresci wiadomosci, ktora ma okolo 50 znakow");

        int code = 0;
        Outcome outcome = Attempt([&] { smtp.OpenLink(); }, code);
        if (c.failsAt == Step::Deliver) {
            ASSERT_EQ(outcome, Outcome::Fine) << Name(outcome);
            outcome = Attempt([&] { smtp.DeliverMessage(message); }, code);
        }
        EXPECT_EQ(outcome, c.outcome) << Name(outcome);
        if (c.code >= 0) {
            EXPECT_EQ(code, c.code);
        }
        EXPECT_EQ(smtp.IsOpen(), c.openAfter);
        if (c.failsAt == Step::Open && c.outcome != Outcome::Fine) {
            EXPECT_EQ(smtp.IOHandler(), nullptr); // closed and freed inside OpenLink
        }

        // The run's closing call after a failure: never raises on a socket
        // that is already gone, and sends QUIT only on one still open.
        EXPECT_NO_THROW(smtp.CloseLink());
        EXPECT_FALSE(smtp.IsOpen());
        ASSERT_TRUE(server.WaitFinished());
        const std::string received = server.Received();
        EXPECT_EQ(received.ends_with("QUIT\r\n"), c.quitExpected) << received.substr(0, 200);
        EXPECT_EQ(server.Mismatches(), std::vector<std::string>{});
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

INSTANTIATE_TEST_SUITE_P(IdSMTP, Hostile, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });
