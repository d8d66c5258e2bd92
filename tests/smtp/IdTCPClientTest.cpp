// The client over real loopback sockets: opening, refusals, resets, the
// connect deadline, name resolution, and the bytes that reach the server.

#include <chrono>
#include <gtest/gtest.h>

#include "smtp/IdIOHandlerSocket.h"
#include "smtp/IdStack.h"
#include "smtp/IdTCPClient.h"
#include "support/ScriptedServer.h"

namespace {

// Collects the text of each OnStatus event in order, ignoring the status kind; tests compare the
// whole list or index into it.
struct StatusLog {
    std::vector<std::string> texts;
    void Attach(TIdComponent& component)
    {
        // The handler keeps a pointer to this log, so the log must outlive any status the
        // component still reports.
        component.OnStatus = [this](TIdComponent&, TIdStatus, const std::string& text) {
            texts.push_back(text);
        };
    }
};

// Installs a test resolver for the object's lifetime and sets the resolver to nullptr on
// destruction, so tests after this one do not see it.
class ResolverAnswer {
public:
    explicit ResolverAnswer(TIdResolver resolver) { SetResolver(std::move(resolver)); }
    ~ResolverAnswer() { SetResolver(nullptr); }
};

} // namespace

TEST(IdTCPClient, ConversationReachesTheServerUnchanged)
{
    ScriptedServer server({"S1: 220-hello", "S1: 220 there", "C: EHLO me", "S: 250-x", "S: 250 y",
                           "C: DATA", "S: 354 go", "UNTIL: .", "S: 250 ok", "C: QUIT"});
    TIdTCPClient client;
    StatusLog log;
    log.Attach(client);
    client.Host = "localhost";
    client.Port = server.Port();
    client.OpenLink(2000);
    EXPECT_EQ(log.texts, (std::vector<std::string>{"Connecting to 127.0.0.1.", "Connected."}));
    client.AwaitReply({220});
    // A multi-line reply keeps only the text after each code.
    EXPECT_EQ(client.LastReply.Text, (std::vector<std::string>{"hello", "there"}));
    client.IssueCommand("EHLO me", int16_t(250));
    client.IssueCommand("DATA", int16_t(354));
    client.SendLine("Subject: x");
    client.SendLine("");
    // SendLine passes text as given; doubling dots is up to the caller, and the server receives
    // "..dot" unchanged.
    client.SendLine("..dot");
    client.IssueCommand(".", int16_t(250));
    client.SendLine("QUIT");
    client.CloseLink();
    // CloseLink releases the handler.
    EXPECT_EQ(client.IOHandler(), nullptr);
    ASSERT_TRUE(server.WaitFinished());
    EXPECT_TRUE(server.Mismatches().empty());
    EXPECT_EQ(server.Received(), "EHLO me\r\nDATA\r\nSubject: x\r\n\r\n..dot\r\n.\r\nQUIT\r\n");
}

TEST(IdTCPClient, PeerCloseAndReset)
{
    {
        ScriptedServer server({"S: 221 bye", "CLOSE"});
        TIdTCPClient client;
        client.Host = "127.0.0.1";
        client.Port = server.Port();
        client.OpenLink();
        client.AwaitReply({221});
        // After the peer closes, the next read raises EIdConnClosedGracefully and leaves the link
        // closed.
        EXPECT_THROW(client.ReadReply(), EIdConnClosedGracefully);
        EXPECT_FALSE(client.IsOpen());
    }
    {
        // The reset comes in mid reply, after one continuation line, and surfaces as a socket
        // error carrying the reset code.
        ScriptedServer server({"S: 250-half", "SLEEP: 50", "RESET"});
        TIdTCPClient client;
        client.Host = "127.0.0.1";
        client.Port = server.Port();
        client.OpenLink();
        try {
            client.ReadReply();
            FAIL() << "no exception";
        } catch (const EIdSocketError& e) {
            EXPECT_EQ(e.SocketErrorCode, 10054);
        }
    }
}

TEST(IdTCPClient, RefusedConnects)
{
    // With -1 the connect blocks and fails with EIdSocketError; with a positive limit it runs on a
    // worker and fails with EIdConnectException; both carry the same code and text.
    for (int32_t timeout : {-1, 1000}) {
        SCOPED_TRACE(timeout);
        TIdTCPClient client;
        client.Host = "127.0.0.1";
        client.Port = UnusedLoopbackPort();
        try {
            client.OpenLink(timeout);
            FAIL() << "no exception";
        } catch (const EIdSocketError& e) { // blocking connect
            EXPECT_EQ(timeout, -1);
            EXPECT_EQ(e.SocketErrorCode, 10061);
            EXPECT_STREQ(e.what(), "Socket Error # 10061\r\nConnection refused.");
        } catch (const EIdConnectException& e) { // on the worker
            EXPECT_EQ(timeout, 1000);
            EXPECT_EQ(e.SocketErrorCode, 10061);
            EXPECT_STREQ(e.what(), "Socket Error # 10061\r\nConnection refused.");
        }
        EXPECT_FALSE(client.IsOpen());
        ASSERT_NE(client.IOHandler(), nullptr); // kept until CloseLink
        client.CloseLink();
        EXPECT_EQ(client.IOHandler(), nullptr);
    }
}

TEST(IdTCPClient, SecondOpenLeavesTheFirstConnectionIntact)
{
    ScriptedServer server({"C: NOOP", "S: 250 still here"});
    TIdTCPClient client;
    client.Host = "127.0.0.1";
    client.Port = server.Port();
    client.OpenLink();
    EXPECT_THROW(client.OpenLink(), EIdAlreadyConnected);
    EXPECT_EQ(client.IssueCommand("NOOP", int16_t(250)), 250);
}

TEST(IdTCPClient, ConnectDeadlineOnAFullAcceptQueue)
{
    FullListener listener;
    // The deadline needs a listener whose accept queue is full, so the connect is neither accepted
    // nor refused; without one the test is skipped.
    if (!listener.Full())
        GTEST_SKIP() << "could not fill the accept queue";
    TIdTCPClient client;
    client.Host = "127.0.0.1";
    client.Port = listener.Port();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(client.OpenLink(600), EIdConnectTimeout);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // A 600 ms limit must take at least 550 ms and stay well under 3000.
    EXPECT_GE(took.count(), 550);
    EXPECT_LT(took.count(), 3000);
    EXPECT_FALSE(client.IsOpen());
}

TEST(IdTCPClient, NamesGoToTheResolver)
{
    ScriptedServer server({});
    int lookups = 0;
    // Counts calls and answers only mail.example.test; any other name gets 11001.
    ResolverAnswer answer([&](const std::string& name, std::string& address) {
        ++lookups;
        if (name != "mail.example.test")
            return int32_t(11001);
        address = "127.0.0.1";
        return int32_t(0);
    });
    TIdTCPClient client;
    StatusLog log;
    log.Attach(client);
    client.Port = server.Port();

    // Mixed-case LocalHost still skips the resolver, so only the second open counts a lookup.
    client.Host = "LocalHost";
    client.OpenLink();
    client.CloseLink();
    client.Host = "mail.example.test";
    client.OpenLink();
    client.CloseLink();
    EXPECT_EQ(lookups, 1);
    // The first open and close fill entries 0 to 3, so the second open's resolving text is entry
    // 4.
    EXPECT_EQ(log.texts[0], "Connecting to 127.0.0.1.");
    EXPECT_EQ(log.texts[4], "Resolving hostname mail.example.test.");
    EXPECT_EQ(log.texts[5], "Connecting to 127.0.0.1.");

    client.Host = "unknown.example.test";
    try {
        client.OpenLink();
        FAIL() << "no exception";
    } catch (const EIdSocketError& e) {
        // The resolver's error code becomes the socket error, together with its message.
        EXPECT_EQ(e.SocketErrorCode, 11001);
        EXPECT_STREQ(e.what(), "Socket Error # 11001\r\nHost not found.");
    }
}

TEST(IdTCPClient, MachineHostNameIsKnown)
{
    TIdTCPClient client;
    // The host name is known and a socket stack exists without any connection.
    EXPECT_FALSE(client.MachineHostName().empty());
    EXPECT_NE(SocketStack(), nullptr);
}
