// Pipelined mail transactions (RFC 2920) with DATA and with BDAT (RFC 3030)
// against a scripted loopback server, one conversation per table row: what
// the client must write, what the server answers, and the outcome reported
// for every recipient.

#include <gtest/gtest.h>

#include <set>

#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "smtp/PipelinedSender.h"
#include "support/RecordingIOHandler.h"
#include "support/ScriptedServer.h"

namespace {

using TState = TPipelinedSender::TState;

// Builds the opening of every script: the server's 220 greeting, the client's EHLO, and a
// multiline 250 reply that lists the extensions. Every reply line but the last uses "250-" and the
// last uses "250 ". So {"PIPELINING", "8BITMIME"} gives "250-smtp.example", "250-PIPELINING", "250
// 8BITMIME", while no extensions give the single line "250 smtp.example".
std::vector<std::string> Greeting(const std::vector<std::string>& extensions)
{
    std::vector<std::string> lines = {"S: 220 smtp.example ESMTP", "C: EHLO klient"};
    // The host line closes the reply only when no extension follows it.
    lines.push_back(std::string(extensions.empty() ? "S: 250 " : "S: 250-") + "smtp.example");
    for (std::size_t i = 0; i < extensions.size(); ++i)
        lines.push_back((i + 1 < extensions.size() ? "S: 250-" : "S: 250 ") + extensions[i]);
    return lines;
}

// The two advertised sets. Each case's extensions are compared with Chunking by value to decide
// whether BDAT is expected, and Chunking also lists PIPELINING because every row relies on
// pipelining.
const std::vector<std::string> Pipelining = {"PIPELINING", "8BITMIME"};
const std::vector<std::string> Chunking = {"PIPELINING", "CHUNKING", "SIZE 1000000"};

// The envelope of one message as the client writes it.
std::vector<std::string> Envelope(const std::vector<std::string>& to)
{
    // Each message starts with RSET before MAIL FROM, and each recipient gets its own RCPT line in
    // the order the message lists them. The server therefore owes two replies plus one per
    // recipient before the DATA or BDAT reply.
    std::vector<std::string> lines = {"C: RSET", "C: MAIL FROM:<ala@example.com>"};
    for (const std::string& address : to)
        lines.push_back("C: RCPT TO:<" + address + ">");
    return lines;
}
// A DATA group puts the whole envelope and DATA before any reply in the script. For one recipient,
// the four replies that follow answer RSET, MAIL, RCPT and DATA in that order.
std::vector<std::string> Group(const std::vector<std::string>& to)
{
    return JoinScript({Envelope(to), {"C: DATA"}});
}
// BDAT carries the text undotted; its last line is the body's last line.
std::vector<std::string> Chunk(const std::vector<std::string>& to)
{
    // BDAT gets no 354. ChunksAllAccepted shows both messages' envelopes and chunks written before
    // the server replies at all, with four replies per one-recipient message.
    return JoinScript({Envelope(to), {"C: BDAT *", "UNTIL: Dzien dobry"}});
}
// DATA text is read up to its lone "." line.
const std::vector<std::string> Text = {"UNTIL: ."};

const std::vector<std::string> A = {"a@example.com"};
const std::vector<std::string> B = {"b@example.com"};
const std::vector<std::string> ABC = {"a@example.com", "b@example.com", "c@example.com"};

// One scripted conversation and what the sender must report from it.
struct Case {
    const char* name;
    std::vector<std::string> extensions;
    std::vector<std::vector<std::string>> messages; // the recipients of each
    std::vector<std::string> script;                // after EHLO
    // One line per outcome: "tag: address fate code, ...".
    std::vector<std::string> outcomes;
    // The state the sender must end in. Rows where the stream is closed, lost or out of step
    // override Open.
    TState state = TState::Open;
};

// Lets gtest name a failing parameter by its case name instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Turns a fate into the word used in the expected outcome lines; "?" is returned only for a value
// outside the four handled.
const char* FateName(TRecipientFate fate)
{
    switch (fate) {
    case TRecipientFate::Sent: return "sent";
    case TRecipientFate::Refused: return "refused";
    case TRecipientFate::Deferred: return "deferred";
    case TRecipientFate::InDoubt: return "in doubt";
    }
    return "?";
}

// Renders one outcome the way Case::outcomes spells it, so tag 1 with two recipients becomes "1:
// <first> sent 250, <second> refused 550". Every appended part ends in a code digit or ")", so a
// trailing ':' is seen only before the first recipient, which gets a space while the rest get a
// comma. The session note is added whenever RefusesTheSession holds for that recipient.
std::string Describe(const TDeliveryOutcome& outcome)
{
    std::string text = std::to_string(outcome.Tag) + ":";
    for (const TRecipientOutcome& r : outcome.Recipients)
        text += std::string(text.back() == ':' ? " " : ", ") + r.Address + " " + FateName(r.Fate) + " "
                + std::to_string(r.Code) + (RefusesTheSession(r) ? " (no one else either)" : "");
    return text;
}

// Every "BDAT n" line is followed by exactly n bytes and then a command.
std::string CheckChunkSizes(const std::string& received)
{
    // Each chunk is checked from its header. The digits after "BDAT " give the size (std::stoul
    // stops before a following " LAST"), the chunk's bytes are skipped, and the next four bytes
    // must start RSET or QUIT unless the chunk ends the stream. For "BDAT 12\r\n" at offset 0, end
    // is 7 and next is 7 + 2 + 12 = 21.
    std::size_t at = 0;
    while ((at = received.find("BDAT ", at)) != std::string::npos) {
        const std::size_t end = received.find("\r\n", at);
        const std::size_t size = std::stoul(received.substr(at + 5, end - at - 5));
        const std::size_t next = end + 2 + size;
        // A chunk ending exactly at the end of the received bytes is the last thing written.
        if (next == received.size())
            break;
        if (received.compare(next, 4, "RSET") != 0 && received.compare(next, 4, "QUIT") != 0)
            return "after " + received.substr(at, end - at) + ": '" + received.substr(next, 10) + "'";
        // Searching on from the chunk's end keeps a "BDAT " inside the chunk's own bytes from
        // being read as a header.
        at = next;
    }
    return "";
}

// Replies line up with commands by position. In OneRecipientOfThreeRefused the six replies answer
// RSET, MAIL, three RCPTs and DATA, so the 550 in fourth place refuses the second recipient only.
// In the OutOfStep rows, a reply that cannot answer its command, such as 250 to DATA or 354 to
// RCPT, leaves the undecided recipients deferred, or in doubt once their text has left, with code
// 0.
const std::vector<Case> Cases = {
    {"AllAccepted", Pipelining, {A, B},
     JoinScript({Group(A), {"S: 250 reset", "S: 250 sender ok", "S: 250 rcpt ok", "S: 354 go on"}, Text,
                 Group(B), {"S: 250 queued 1", "S: 250 reset", "S: 250 sender ok", "S: 250 rcpt ok", "S: 354 go on"},
                 Text, {"S: 250 queued 2"}}),
     {"1: a@example.com sent 250", "2: b@example.com sent 250"}},
    {"OneRecipientOfThreeRefused", Pipelining, {ABC},
     JoinScript({Group(ABC),
                 {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 550 5.1.1 no such user", "S: 250 ok", "S: 354 go"},
                 Text, {"S: 250 queued"}}),
     {"1: a@example.com sent 250, b@example.com refused 550, c@example.com sent 250"}},
    {"AllRefusedAndData554SendsNoText", Pipelining, {{"a@example.com", "b@example.com"}, B},
     JoinScript({Group({"a@example.com", "b@example.com"}),
                 {"S: 250 ok", "S: 250 ok", "S: 550 no such user", "S: 451 try later", "S: 554 no valid recipients"},
                 Group(B), {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 354 go"}, Text, {"S: 250 queued"}}),
     {"1: a@example.com refused 550, b@example.com deferred 451", "2: b@example.com sent 250"}},
    {"AllRefusedButDataAcceptedGetsALoneDot", Pipelining, {A},
     JoinScript({Group(A), {"S: 250 ok", "S: 250 ok", "S: 550 no such user", "S: 354 go"}, {"C: ."},
                 {"S: 554 no valid recipients"}}),
     {"1: a@example.com refused 550"}},
    {"MailRefusedAndTheNextMessageGoesOn", Pipelining, {A, B},
     JoinScript({Group(A), {"S: 250 ok", "S: 553 5.7.1 sender refused", "S: 503 no sender", "S: 503 no sender"},
                 Group(B), {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 354 go"}, Text, {"S: 250 queued"}}),
     {"1: a@example.com refused 553 (no one else either)", "2: b@example.com sent 250"}},
    {"SignInNeededAtMailAndRcpt", Pipelining, {A, B},
     JoinScript({Group(A), {"S: 250 ok", "S: 530 5.7.0 Authentication required", "S: 503 no sender",
                            "S: 503 no sender"},
                 Group(B), {"S: 250 ok", "S: 250 ok", "S: 554 5.7.0 Authentication required",
                            "S: 554 no valid recipients"}}),
     {"1: a@example.com refused 530 (no one else either)", "2: b@example.com refused 554 (no one else either)"}},
    {"DataRefusedAfterAcceptedRecipients", Pipelining, {A},
     JoinScript({Group(A), {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 452 4.3.1 out of space"}}),
     {"1: a@example.com deferred 452"}},
    {"TextRefused", Pipelining, {A},
     JoinScript({Group(A), {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 354 go"}, Text, {"S: 552 too big"}}),
     {"1: a@example.com refused 552"}},
    {"ServiceClosingInTheMiddleOfAGroup", Pipelining, {ABC, B},
     JoinScript({Group(ABC), {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 421 4.3.2 shutting down", "CLOSE"}}),
     {"1: a@example.com deferred 421, b@example.com deferred 421, c@example.com deferred 421",
      "2: b@example.com deferred 421"},
     TState::Closed},
    {"ServiceClosingAfterTheText", Pipelining, {A, B},
     JoinScript({Group(A), {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 354 go"}, Text, Group(B),
                 {"S: 421 4.3.2 shutting down", "CLOSE"}}),
     {"1: a@example.com deferred 421", "2: b@example.com deferred 421"}, TState::Closed},
    {"ConnectionLostAfterTheText", Pipelining, {A},
     JoinScript({Group(A), {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 354 go"}, Text, {"CLOSE"}}),
     {"1: a@example.com in doubt 0"}, TState::Lost},
    {"RepliesOneByteAtATime", Pipelining, {A, B},
     JoinScript({Group(A), {"S1: 250 reset", "S1: 250-sender", "S1: 250 ok", "S1: 250 rcpt ok", "S1: 354 go on"},
                 Text, Group(B), {"S1: 250 queued 1", "S1: 250 reset", "S1: 250 ok", "S1: 250 ok", "S1: 354 go"},
                 Text, {"S1: 250 queued 2"}}),
     {"1: a@example.com sent 250", "2: b@example.com sent 250"}},
    {"RepliesAllAtOnce", Pipelining, {ABC},
     JoinScript({Group(ABC), {"RAW: 250 reset\r\n250 ok\r\n250 ok\r\n550-no\r\n550 such user\r\n250 ok\r\n354 go\r\n"},
                 Text, {"S: 250 queued"}}),
     {"1: a@example.com sent 250, b@example.com refused 550, c@example.com sent 250"}},
    {"OutOfStepDataAnswered250", Pipelining, {A},
     JoinScript({Group(A), {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 354 go"}}),
     {"1: a@example.com deferred 0"}, TState::OutOfStep},
    {"OutOfStepRecipientAnswered354", Pipelining, {ABC},
     JoinScript({Group(ABC), {"S: 250 ok", "S: 550 no", "S: 354 go"}}),
     {"1: a@example.com deferred 0, b@example.com deferred 0, c@example.com deferred 0"}, TState::OutOfStep},
    {"OutOfStepNeverCreditsAnotherMessagesReply", Pipelining, {A, B},
     // The "." of message 1 is answered, then one reply too many shifts the
     // rest: message 1 cannot be called sent on a reply that may not be its.
     JoinScript({Group(A), {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 354 go"}, Text, Group(B),
                 {"S: 250 queued", "S: 250 extra", "S: 250 ok", "S: 550 no", "S: 250 ok"}}),
     {"1: a@example.com in doubt 0", "2: b@example.com deferred 0"}, TState::OutOfStep},
    {"OutOfStepReplyNothingAskedFor", Pipelining, {A},
     JoinScript({Group(A), {"RAW: 250 ok\r\n250 ok\r\n250 ok\r\n354 go\r\n250 surprise\r\n"}}),
     {"1: a@example.com deferred 0"}, TState::OutOfStep},

    {"ChunksAllAccepted", Chunking, {A, B},
     JoinScript({Chunk(A), Chunk(B),
                 {"S: 250 reset", "S: 250 ok", "S: 250 ok", "S: 250 queued 1", "S: 250 reset", "S: 250 ok",
                  "S: 250 ok", "S: 250 queued 2"}}),
     {"1: a@example.com sent 250", "2: b@example.com sent 250"}},
    {"ChunkOneRecipientOfThreeRefused", Chunking, {ABC},
     JoinScript({Chunk(ABC), {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 550 no", "S: 251 will forward",
                              "S: 250 queued"}}),
     {"1: a@example.com sent 250, b@example.com refused 550, c@example.com sent 250"}},
    {"ChunkAllRefused", Chunking, {{"a@example.com", "b@example.com"}},
     JoinScript({Chunk({"a@example.com", "b@example.com"}),
                 {"S: 250 ok", "S: 250 ok", "S: 550 no", "S: 550 no", "S: 554 no valid recipients"}}),
     {"1: a@example.com refused 550, b@example.com refused 550"}},
    {"ChunkMailRefused", Chunking, {A, B},
     JoinScript({Chunk(A), Chunk(B),
                 {"S: 250 ok", "S: 451 4.3.0 try later", "S: 503 no", "S: 503 no", "S: 250 ok", "S: 250 ok",
                  "S: 250 ok", "S: 250 queued"}}),
     {"1: a@example.com deferred 451", "2: b@example.com sent 250"}},
    {"ChunkServiceClosingInTheMiddle", Chunking, {A, B},
     JoinScript({Chunk(A), Chunk(B), {"S: 250 ok", "S: 421 shutting down", "CLOSE"}}),
     {"1: a@example.com deferred 421", "2: b@example.com deferred 421"}, TState::Closed},
    {"ChunkRepliesOneByteAtATime", Chunking, {A},
     JoinScript({Chunk(A), {"S1: 250 ok", "S1: 250 ok", "S1: 250-rcpt", "S1: 250 ok", "S1: 250 queued"}}),
     {"1: a@example.com sent 250"}},
    {"ChunkRepliesAllAtOnce", Chunking, {A, B},
     JoinScript({Chunk(A), Chunk(B),
                 {"RAW: 250 a\r\n250 b\r\n250 c\r\n250 d\r\n250 e\r\n250 f\r\n550 g\r\n552 h\r\n"}}),
     {"1: a@example.com sent 250", "2: b@example.com refused 550"}},
    {"ChunkOutOfStep", Chunking, {A},
     JoinScript({Chunk(A), {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 354 go"}}),
     {"1: a@example.com in doubt 0"}, TState::OutOfStep},
};

// Runs every row of Cases as its own test instance.
class Pipelined : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(Pipelined, Runs)
{
    const Case& c = GetParam();
    // The server plays the greeting first and then the case's script, and checks what the client
    // writes against the C: lines.
    ScriptedServer server(JoinScript({Greeting(c.extensions), c.script}));
    TIdSMTP smtp;
    smtp.Host = "127.0.0.1";
    smtp.Port = server.Port();
    smtp.ReadTimeout = 3000; // a script that stalls fails instead of hanging
    smtp.HeloName = "klient";
    smtp.MailAgent = "Listowiec";
    smtp.OpenLink();
    TPipelinedSender sender(smtp);
    sender.Start();
    // Every row advertises PIPELINING, so the sender must see it; only the Chunking set turns on
    // BDAT.
    EXPECT_TRUE(sender.Pipelining());
    EXPECT_EQ(sender.Chunking(), c.extensions == Chunking);

    std::vector<std::string> outcomes;
    std::set<uint64_t> textSent;
    // OnTextSent must fire at most once per tag: a second insert of the same tag returns false and
    // fails here.
    sender.OnTextSent = [&](uint64_t tag) { EXPECT_TRUE(textSent.insert(tag).second) << tag; };
    // Collects each finished outcome in report order and checks rules that hold for every
    // recipient, whichever call returned it.
    auto note = [&](const std::vector<TDeliveryOutcome>& done) {
        for (const TDeliveryOutcome& o : done) {
            outcomes.push_back(Describe(o));
            for (const TRecipientOutcome& r : o.Recipients) {
                // Whatever the server may have taken was announced before it left.
                if (r.Fate == TRecipientFate::Sent || r.Fate == TRecipientFate::InDoubt) {
                    EXPECT_EQ(textSent.count(o.Tag), 1u) << Describe(o);
                }
                // What no reply decided says what broke and what was awaited.
                if (r.Code == 0 && sender.State() == TState::Lost) {
                    EXPECT_TRUE(r.Cause) << Describe(o);
                    // Only an in-doubt recipient is held to a wait of Final; for other fates the
                    // comparison is with its own value and always passes.
                    EXPECT_EQ(r.Wait, r.Fate == TRecipientFate::InDoubt ? TSmtpWait::Final : r.Wait);
                }
            }
        }
    };
    // Tags start at 1 so they match the numbers that begin the expected outcome lines.
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
        TIdMessage message;
        message.From.Address = "ala@example.com";
        // The first listed recipient becomes the To address and the rest CC, which is the RCPT
        // order each script expects.
        message.Recipients.SetAddressesText(c.messages[i].front());
        for (std::size_t r = 1; r < c.messages[i].size(); ++r)
            message.CCList.Add().Address = c.messages[i][r];
        message.Subject = "Test";
        // The leading "." of the first body line must be doubled under DATA and left as is under
        // BDAT; the checks after the conversation look for exactly that.
        message.Body = {".kropka", "Dzien dobry"};
        // Submit may hand back outcomes of earlier messages whose replies have arrived, and Finish
        // returns whatever is still awaited, so both go through note.
        note(sender.Submit(message, i + 1));
    }
    note(sender.Finish());
    // After Finish, no message may still be awaiting replies.
    EXPECT_EQ(sender.InFlight(), 0u);
    EXPECT_EQ(outcomes, c.outcomes);
    // Failure is printed only to explain a wrong end state.
    EXPECT_EQ(sender.State(), c.state) << sender.Failure();
    smtp.CloseLink();

    // The server must have played its script to the end before its record is read.
    ASSERT_TRUE(server.WaitFinished());
    EXPECT_EQ(server.Mismatches(), std::vector<std::string>{});
    const std::string received = server.Received();
    if (c.state == TState::OutOfStep) {
        EXPECT_EQ(received.find("QUIT"), std::string::npos) << "a stream out of step is dropped";
    }
    if (c.extensions == Chunking) {
        EXPECT_EQ(CheckChunkSizes(received), "");
        EXPECT_NE(received.find("\r\n.kropka\r\n"), std::string::npos) << "BDAT text is not dot-stuffed";
    } else if (received.find("\r\n..kropka\r\n") == std::string::npos) {
        EXPECT_EQ(received.find("kropka"), std::string::npos) << "DATA text is dot-stuffed";
    }
}

// Instances are named after Case::name, so a failure names its conversation.
INSTANTIATE_TEST_SUITE_P(PipelinedSender, Pipelined, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// What leaves in each write: the group together, the text and its "." with
// the next group; without PIPELINING one command a write, as always. Either
// way a message is announced before its "." is written.
TEST(PipelinedSender, WhatEachWriteCarries)
{
    // One advertised set and the exact bytes of every write the client makes under it.
    struct Row {
        std::vector<std::string> extensions;
        std::vector<std::string> writes; // "*" stands for the message text
    };
    const std::vector<Row> rows = {
        {Pipelining,
         {"EHLO klient\r\n",
          "RSET\r\nMAIL FROM:<ala@example.com>\r\nRCPT TO:<a@example.com>\r\nDATA\r\n",
          "*.\r\nRSET\r\nMAIL FROM:<ala@example.com>\r\nRCPT TO:<b@example.com>\r\nDATA\r\n", "*.\r\n",
          "QUIT\r\n"}},
        {{"8BITMIME"},
         {"EHLO klient\r\n", "RSET\r\n", "MAIL FROM:<ala@example.com>\r\n", "RCPT TO:<a@example.com>\r\n",
          "DATA\r\n", "*.\r\n", "RSET\r\n", "MAIL FROM:<ala@example.com>\r\n", "RCPT TO:<b@example.com>\r\n",
          "DATA\r\n", "*.\r\n", "QUIT\r\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extensions.size());
        // Only the exact Pipelining set counts as pipelined; the second row advertises 8BITMIME
        // alone.
        const bool pipelined = row.extensions == Pipelining;
        std::vector<std::string> script = Greeting(row.extensions);
        for (const std::vector<std::string>& to : {A, B}) {
            // One reply each for RSET, MAIL, RCPT and DATA.
            const std::vector<std::string> accepted = {"S: 250 ok", "S: 250 ok", "S: 250 ok", "S: 354 go"};
            if (pipelined) {
                script = JoinScript({script, Group(to), accepted, Text, {"S: 250 queued"}});
            } else {
                // Without PIPELINING, each command is followed by its own reply in the script
                // before the next command.
                script = JoinScript({script, {"C: RSET", "S: 250 ok", "C: MAIL *", "S: 250 ok", "C: RCPT *",
                                              "S: 250 ok", "C: DATA", "S: 354 go"},
                                     Text, {"S: 250 queued"}});
            }
        }
        // The recording handler plays the script in place of a socket and keeps each send call as
        // one entry of SendCalls, which the rows are compared against.
        RecordingIOHandler wire(JoinScript({script, {"C: QUIT"}}));
        TIdSMTP smtp;
        smtp.HeloName = "klient";
        smtp.SetIOHandler(&wire);
        smtp.OpenLink();
        TPipelinedSender sender(smtp);
        sender.Start();
        EXPECT_EQ(sender.Pipelining(), pipelined);
        // Each message's "." ends with CR LF "." CR LF; the text has no lone dot.
        auto dots = [&] {
            std::size_t n = 0;
            for (std::size_t at = 0; (at = wire.Sent.find("\r\n.\r\n", at)) != std::string::npos; ++at)
                ++n;
            return n;
        };
        std::vector<std::size_t> dotsWhenAnnounced;
        // Records how many message ends had been written each time a message is announced. The
        // expected {0, 1} means each announcement came before its own "." left.
        sender.OnTextSent = [&](uint64_t) { dotsWhenAnnounced.push_back(dots()); };
        std::size_t sent = 0;
        uint64_t tag = 0;
        for (const std::vector<std::string>& to : {A, B}) {
            TIdMessage message;
            message.From.Address = "ala@example.com";
            message.Recipients.SetAddressesText(to.front());
            message.Body = {"Dzien dobry"};
            for (const TDeliveryOutcome& o : sender.Submit(message, ++tag))
                sent += o.AllSent();
        }
        for (const TDeliveryOutcome& o : sender.Finish())
            sent += o.AllSent();
        smtp.CloseLink();
        EXPECT_EQ(sent, 2u);
        EXPECT_EQ(dotsWhenAnnounced, (std::vector<std::size_t>{0, 1}));
        EXPECT_EQ(wire.Mismatches, std::vector<std::string>{});
        std::vector<std::string> writes;
        for (const std::string& call : wire.SendCalls) {
            // The body line "Dzien dobry\r\n" is 13 bytes. A write holding it keeps only what
            // follows, prefixed with "*", so the rows need not spell out the text's bytes.
            const std::size_t end = call.find("Dzien dobry\r\n");
            writes.push_back(end == std::string::npos ? call : "*" + call.substr(end + 13));
        }
        EXPECT_EQ(writes, row.writes);
    }
}
