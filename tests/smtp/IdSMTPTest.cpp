// The SMTP dialogue against a scripted loopback server: greeting, EHLO/HELO,
// AUTH LOGIN, mail transactions and QUIT, one conversation per table row.

#include <functional>
#include <gtest/gtest.h>

#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/ScriptedServer.h"

namespace {

// The code of the EIdProtocolReplyError that action raises; 0 when it
// raises nothing (any other exception fails the test).
int ReplyError(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EIdProtocolReplyError& e) {
        return e.ReplyCode;
    }
    return 0;
}

const std::vector<std::string> Ehlo = {"S: 220 smtp.example ESMTP", "C: EHLO klient",
                                       "S: 250-smtp.example", "S: 250 AUTH LOGIN"};
// AUTH LOGIN as user "jan", password "tajne".
const std::vector<std::string> Login = {"C: AUTH LOGIN", "S: 334 VXNlcm5hbWU6", "C: amFu",
                                        "S: 334 UGFzc3dvcmQ6", "C: dGFqbmU=", "S: 235 2.7.0 ok"};
// One envelope for the single default recipient set in Runs: the client resets with RSET before
// MAIL FROM, and the sender is the message's From address.
const std::vector<std::string> Envelope = {"C: RSET", "S: 250 ok", "C: MAIL FROM:<ala@example.com>",
                                           "S: 250 ok", "C: RCPT TO:<ola@example.com>", "S: 250 ok"};
// After the 354 the client's message text goes out up to the line holding a single dot, and the
// 250 answers that line; a row that wants another end reply spells these steps out itself.
const std::vector<std::string> Data = {"C: DATA", "S: 354 go on", "UNTIL: .", "S: 250 queued"};
// Only the client's QUIT, with no reply scripted; Runs checks that the conversation ends with it,
// exactly once.
const std::vector<std::string> Quit = {"C: QUIT"};

// One conversation: name labels the generated test and its failure output, script is the whole
// expected exchange in order, and run drives the client against it before Runs closes the link.
struct Case {
    const char* name;
    std::vector<std::string> script;
    // Runs against the open-able client and checks what it sees.
    std::function<void(TIdSMTP&, TIdMessage&)> run;
};

class Dialogue : public ::testing::TestWithParam<Case> {};

// A separate, never connected client supplies the machine host name, so the empty-HeloName row can
// script the exact EHLO argument the client under test will send.
std::string HostName()
{
    TIdSMTP probe;
    return probe.MachineHostName();
}

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Every script ends with the client's QUIT because Runs always calls CloseLink, also on rows where
// OpenLink failed.
const std::vector<Case> Cases = {
    {"Greeting554ClosesWithQuit", {"S: 554 no service", "C: QUIT"},
     [](TIdSMTP& smtp, TIdMessage&) {
         // A 554 greeting makes OpenLink raise with that code, yet the client still sends QUIT
         // before dropping the link and releasing its handler.
         EXPECT_EQ(ReplyError([&] { smtp.OpenLink(); }), 554);
         EXPECT_FALSE(smtp.IsOpen());
         EXPECT_EQ(smtp.IOHandler(), nullptr);
     }},
    {"Ehlo502FallsBackToHelo",
     {"S: 220 old", "C: EHLO klient", "S: 502 what?", "C: HELO klient", "S: 250 hi", "C: QUIT"},
     [](TIdSMTP& smtp, TIdMessage&) {
         // Seeded with a stale entry to show that opening clears the mechanism list, even when the
         // EHLO refusal sends the client to HELO.
         smtp.Mechanisms = {"stale"};
         smtp.OpenLink();
         EXPECT_TRUE(smtp.IsOpen());
         EXPECT_TRUE(smtp.Mechanisms.empty());
         EXPECT_FALSE(smtp.OffersMechanism(atLogin));
     }},
    {"HeloRefusedClosesWithQuit",
     {"S: 220 old", "C: EHLO klient", "S: 500 what?", "C: HELO klient", "S: 501 no", "C: QUIT"},
     [](TIdSMTP& smtp, TIdMessage&) {
         // A 500 to EHLO falls back to HELO just as 502 does; it is the 501 to HELO that fails the
         // open, and QUIT still goes out.
         EXPECT_EQ(ReplyError([&] { smtp.OpenLink(); }), 501);
         EXPECT_FALSE(smtp.IsOpen());
     }},
    {"MechanismsFromBothAuthForms",
     {"S: 220-multi", "S: 220 line greeting", "C: EHLO klient", "S: 250-smtp.example",
      "S: 250-AUTHENTICATE NONE", "S: 250-AUTH=LOGIN", "S: 250-8BITMIME", "S: 250 auth  PLAIN login",
      "C: QUIT"},
     [](TIdSMTP& smtp, TIdMessage&) {
         smtp.OpenLink();
         // The reply names mechanisms three ways: AUTHENTICATE NONE is not taken as an AUTH line,
         // AUTH=LOGIN gives LOGIN, and the lowercase "auth  PLAIN login" with a doubled space adds
         // PLAIN while the repeated LOGIN is not listed twice, so first-seen order remains.
         EXPECT_EQ(smtp.Mechanisms, (std::vector<std::string>{"LOGIN", "PLAIN"}));
         // The extension is offered as 8BITMIME and asked for in lowercase, so the lookup ignores
         // case.
         EXPECT_TRUE(smtp.OffersExtension("8bitmime"));
         EXPECT_TRUE(smtp.OffersMechanism(atLogin));
         EXPECT_FALSE(smtp.OffersMechanism(atNone));
     }},
    {"UseEhloFalseSendsHeloOnly", {"S: 220 hi", "C: HELO klient", "S: 250 hi", "C: QUIT"},
     [](TIdSMTP& smtp, TIdMessage&) {
         // Choosing atLogin and then turning EHLO off leaves atNone, so the open sends only HELO
         // and gathers no mechanism list.
         smtp.SetAuthenticationType(atLogin);
         smtp.SetUseEhlo(false);
         EXPECT_EQ(smtp.AuthenticationType(), atNone);
         smtp.OpenLink();
         EXPECT_TRUE(smtp.Mechanisms.empty());
     }},
    {"HostNameWhenHeloNameIsEmpty",
     {"S: 220 hi", "C: EHLO " + HostName(), "S: 250 hi", "C: QUIT"},
     [](TIdSMTP& smtp, TIdMessage&) {
         // With HeloName empty, the EHLO argument is the machine host name that HostName returned.
         smtp.HeloName.clear();
         smtp.OpenLink();
     }},
    {"SecondOpenLeavesTheConnectionAlone", JoinScript({Ehlo, {"C: NOOP", "S: 250 still here"}, Quit}),
     [](TIdSMTP& smtp, TIdMessage&) {
         smtp.OpenLink();
         // The second open raises without touching the first link, which still answers NOOP.
         EXPECT_THROW(smtp.OpenLink(), EIdAlreadyConnected);
         EXPECT_EQ(smtp.IssueCommand("NOOP", int16_t(250)), 250);
     }},
    {"SignInWithEmptyUserSendsEmptyLine",
     JoinScript({Ehlo, {"C: AUTH LOGIN", "S: 334 VXNlcm5hbWU6", "C: ", "S: 334 UGFzc3dvcmQ6", "C: dGFqbmU=",
                    "S: 235 ok"},
             Quit}),
     [](TIdSMTP& smtp, TIdMessage&) {
         // An empty user name still produces a line: the script expects an empty answer to the
         // first 334 prompt.
         smtp.Username.clear();
         smtp.SetAuthenticationType(atLogin);
         smtp.OpenLink();
         // SignIn returns true when it carried out an exchange, and the 235 reply sets SignedIn.
         EXPECT_TRUE(smtp.SignIn());
         EXPECT_TRUE(smtp.SignedIn);
     }},
    {"AuthLoginRefused", JoinScript({Ehlo, {"C: AUTH LOGIN", "S: 504 5.5.4 unrecognized"}, Quit}),
     [](TIdSMTP& smtp, TIdMessage&) {
         smtp.SetAuthenticationType(atLogin);
         smtp.OpenLink();
         // A 504 to AUTH LOGIN raises with that code, leaves SignedIn false and keeps the link
         // open, so CloseLink can still send QUIT.
         EXPECT_EQ(ReplyError([&] { smtp.SignIn(); }), 504);
         EXPECT_FALSE(smtp.SignedIn);
         EXPECT_TRUE(smtp.IsOpen());
     }},
    {"SignInWithAtNoneSendsNothing", JoinScript({Ehlo, Quit}),
     [](TIdSMTP& smtp, TIdMessage&) {
         smtp.OpenLink();
         // With atNone SignIn sends nothing and returns false, yet SignedIn becomes true, so later
         // deliveries do not try again.
         EXPECT_FALSE(smtp.SignIn());
         EXPECT_TRUE(smtp.SignedIn);
     }},
    {"DeliverSignsInOnceBetweenRsetAndMail",
     JoinScript({Ehlo, {"C: RSET", "S: 250 ok"}, Login,
             {"C: MAIL FROM:<ala@example.com>", "S: 250 ok", "C: RCPT TO:<ola@example.com>", "S: 250 ok"},
             Data, Envelope, Data, Quit}),
     [](TIdSMTP& smtp, TIdMessage& message) {
         // The first delivery runs AUTH LOGIN after RSET and before MAIL FROM; the second finds
         // SignedIn set and goes straight from RSET to MAIL, as the plain Envelope in the script
         // shows.
         smtp.SetAuthenticationType(atLogin);
         smtp.OpenLink();
         smtp.DeliverMessage(message);
         EXPECT_TRUE(smtp.SignedIn);
         smtp.DeliverMessage(message);
     }},
    {"NoSignInWhenLoginIsNotOffered",
     JoinScript({{"S: 220 hi", "C: EHLO klient", "S: 250 AUTH PLAIN"}, Envelope, Data, Quit}),
     [](TIdSMTP& smtp, TIdMessage& message) {
         // LOGIN is asked for, but the server lists only PLAIN, so delivery goes ahead without
         // AUTH and SignedIn stays false.
         smtp.SetAuthenticationType(atLogin);
         smtp.OpenLink();
         smtp.DeliverMessage(message);
         EXPECT_FALSE(smtp.SignedIn);
     }},
    {"RefusedRecipientStopsBeforeData",
     JoinScript({Ehlo, Envelope, {"C: RCPT TO:<ewa@example.com>", "S: 550 5.1.1 no such user"}, Quit}),
     [](TIdSMTP& smtp, TIdMessage& message) {
         // A second recipient is added; its 550 aborts the delivery with that code before DATA,
         // and the link stays open for QUIT.
         message.Recipients.Add().Address = "ewa@example.com";
         smtp.OpenLink();
         EXPECT_EQ(ReplyError([&] { smtp.DeliverMessage(message); }), 550);
         EXPECT_TRUE(smtp.IsOpen());
     }},
    {"RecipientsCcBccInOrderAnd251",
     JoinScript({Ehlo,
             {"C: RSET", "S: 503 any code will do", "C: MAIL FROM:<ala@example.com>", "S: 250 ok",
              "C: RCPT TO:<ola@example.com>", "S: 251 will forward", "C: RCPT TO:<cc@example.com>",
              "S: 250 ok", "C: RCPT TO:<bcc@example.com>", "S: 250 ok"},
             Data, Quit}),
     [](TIdSMTP& smtp, TIdMessage& message) {
         // A display name on the recipient does not reach RCPT TO, recipients go out in the order
         // To, CC, BCC, a 251 counts as acceptance, and a 503 to RSET does not stop the
         // transaction.
         message.Recipients[0].Name = "Ola Nowak";
         message.CCList.Add().Address = "cc@example.com";
         message.BccList.Add().Address = "bcc@example.com";
         smtp.OpenLink();
         smtp.DeliverMessage(message);
     }},
    {"EmptySenderAddress",
     JoinScript({Ehlo, {"C: RSET", "S: 250 ok", "C: MAIL FROM:<>", "S: 250 ok", "C: RCPT TO:<ola@example.com>",
                    "S: 250 ok"},
             Data, Quit}),
     [](TIdSMTP& smtp, TIdMessage& message) {
         // An empty sender address goes out as the null path "<>".
         message.From.Address.clear();
         smtp.OpenLink();
         smtp.DeliverMessage(message);
     }},
    {"RefusedEndOfData", JoinScript({Ehlo, Envelope, {"C: DATA", "S: 354 go", "UNTIL: .", "S: 552 too big"}, Quit}),
     [](TIdSMTP& smtp, TIdMessage& message) {
         smtp.OpenLink();
         // A 552 after the final dot raises with that code.
         EXPECT_EQ(ReplyError([&] { smtp.DeliverMessage(message); }), 552);
     }},
    {"LineBreakInAddressSendsNothing", JoinScript({Ehlo, Quit}),
     [](TIdSMTP& smtp, TIdMessage& message) {
         // The address carries CR LF; delivery refuses it before sending anything, so the script
         // has no RSET between EHLO and QUIT.
         message.Recipients.Add().Address = "x@example.com>\r\nRCPT TO:<spy@example.com";
         smtp.OpenLink();
         EXPECT_THROW(smtp.DeliverMessage(message), EIdSMTPLineBreakInArgument);
     }},
    {"VrfyAndExpn",
     JoinScript({Ehlo, {"C: VRFY ola", "S: 250-Ola <ola@example.com>", "S: 250 more", "C: EXPN lista",
                    "S: 550 no"},
             Quit}),
     [](TIdSMTP& smtp, TIdMessage&) {
         smtp.OpenLink();
         // The multi-line VRFY reply yields only its first text line; the 550 to EXPN raises with
         // that code.
         EXPECT_EQ(smtp.CheckMailbox("ola"), "Ola <ola@example.com>");
         EXPECT_EQ(ReplyError([&] { smtp.ExpandAlias("lista"); }), 550);
     }},
};

} // namespace

TEST_P(Dialogue, Runs)
{
    const Case& c = GetParam();
    ScriptedServer server(c.script);
    // Every row starts from these client and message settings, and a row's run changes only what
    // it tests.
    TIdSMTP smtp;
    smtp.Host = "127.0.0.1";
    smtp.Port = server.Port();
    smtp.ReadTimeout = 3000; // a script that stalls fails instead of hanging
    smtp.HeloName = "klient";
    smtp.Username = "jan";
    smtp.Password = "tajne";
    smtp.MailAgent = "Listowiec";
    TIdMessage message;
    message.From.Address = "ala@example.com";
    message.Recipients.Add().Address = "ola@example.com";
    message.Subject = "Test";
    message.Body = {"Dzien dobry"};
    c.run(smtp, message);
    // The mailing run always ends with CloseLink, also after failures; the
    // conversation must end with exactly one QUIT.
    smtp.CloseLink();
    // CloseLink clears SignedIn, also on the rows that signed in.
    EXPECT_FALSE(smtp.SignedIn);
    // The server must have walked its whole script, and Mismatches lists each line that differed
    // from it.
    ASSERT_TRUE(server.WaitFinished());
    EXPECT_EQ(server.Mismatches(), std::vector<std::string>{});
    const std::string received = server.Received();
    // QUIT is the last thing sent, or the only thing when the greeting failed before EHLO; the
    // next check shows it was sent once.
    EXPECT_TRUE(received.ends_with("\r\nQUIT\r\n") || received == "QUIT\r\n") << received;
    EXPECT_EQ(received.find("QUIT"), received.rfind("QUIT"));
}

// Each generated test is named after its row.
INSTANTIATE_TEST_SUITE_P(IdSMTP, Dialogue, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IdSMTP, CoupledSettings)
{
    TIdSMTP smtp;
    // Defaults: port 25, atNone, and EHLO on.
    EXPECT_EQ(smtp.Port, 25);
    EXPECT_EQ(smtp.AuthenticationType(), atNone);
    EXPECT_TRUE(smtp.UseEhlo());
    smtp.SetUseEhlo(false);
    // Choosing a mechanism while EHLO is off switches EHLO back on.
    smtp.SetAuthenticationType(atLogin);
    EXPECT_TRUE(smtp.UseEhlo());
    smtp.SetUseEhlo(false);
    // Turning EHLO off drops the chosen mechanism back to atNone.
    EXPECT_EQ(smtp.AuthenticationType(), atNone);
    smtp.SetUseEhlo(true);
    // Turning EHLO on again does not bring atLogin back.
    EXPECT_EQ(smtp.AuthenticationType(), atNone);
}

TEST(IdSMTP, LineBreakInHeloNameIsRefusedBeforeConnecting)
{
    TIdSMTP smtp;
    smtp.Host = "127.0.0.1";
    // Nothing listens on this port, so a connect attempt would end in a socket error; the expected
    // EIdSMTPLineBreakInArgument and the null handler show that the name is checked first.
    smtp.Port = UnusedLoopbackPort();
    smtp.HeloName = "klient\r\nMAIL FROM:<spy@example.com>";
    EXPECT_THROW(smtp.OpenLink(), EIdSMTPLineBreakInArgument);
    EXPECT_EQ(smtp.IOHandler(), nullptr);
}

TEST(IdSMTP, CloseLinkOnAClosedConnectionDoesNothing)
{
    TIdSMTP smtp;
    // CloseLink on a link never opened raises nothing and still clears SignedIn.
    EXPECT_NO_THROW(smtp.CloseLink());
    smtp.SignedIn = true;
    EXPECT_NO_THROW(smtp.CloseLink());
    EXPECT_FALSE(smtp.SignedIn);
}

TEST(IdSMTP, MessageTextCarriesTheMailAgent)
{
    // One pass with an agent and one with an empty agent; each pass gets its own server and
    // client.
    for (const std::string agent : {"Listowiec", ""}) {
        SCOPED_TRACE(agent);
        ScriptedServer server(JoinScript({Ehlo, Envelope, Data, Quit}));
        TIdSMTP smtp;
        smtp.Host = "127.0.0.1";
        smtp.Port = server.Port();
        smtp.ReadTimeout = 3000;
        smtp.HeloName = "klient";
        smtp.MailAgent = agent;
        TIdMessage message;
        message.From.Address = "ala@example.com";
        message.Recipients.Add().Address = "ola@example.com";
        // An existing X-Mailer header is replaced by the agent, or dropped when the agent is
        // empty, while other extra headers stay and the blank line ending the headers follows
        // them.
        message.ExtraHeaders.Add("X-Mailer: old");
        message.ExtraHeaders.Add("X-Other: kept");
        // The body line starting with a dot goes out with the dot doubled, ahead of the
        // terminating dot line.
        message.Body = {"Linia", ".kropka"};
        smtp.OpenLink();
        smtp.DeliverMessage(message);
        smtp.CloseLink();
        ASSERT_TRUE(server.WaitFinished());
        EXPECT_EQ(server.Mismatches(), std::vector<std::string>{});
        const std::string received = server.Received();
        const std::string header = agent.empty() ? "X-Other: kept\r\n\r\n"
                                                 : "X-Mailer: Listowiec\r\nX-Other: kept\r\n\r\n";
        EXPECT_NE(received.find(header), std::string::npos) << received;
        EXPECT_EQ(received.find("X-Mailer: old"), std::string::npos);
        EXPECT_NE(received.find("\r\n\r\nLinia\r\n..kropka\r\n.\r\nQUIT\r\n"), std::string::npos) << received;
    }
}

TEST(IdSMTP, EightBitBodyFollowsWhatTheServerOffers)
{
    // RFC 6152: announced with BODY=8BITMIME where offered; quoted-printable
    // where not. A 7-bit body never carries the parameter.
    struct Row {
        const char* name;
        std::string ehloLast;
        std::vector<std::string> body;
        std::string mailFrom;
        std::string transfer;
        std::string bodyOnWire;
    };
    const Row rows[] = {
        {"offered", "S: 250 8BITMIME", {"Dzie\xF1 dobry"}, "C: MAIL FROM:<ala@example.com> BODY=8BITMIME", "8bit",
         "Dzie\xF1 dobry"},
        {"not offered", "S: 250 SIZE 1000000", {"Dzie\xF1 dobry"}, "C: MAIL FROM:<ala@example.com>",
         "quoted-printable", "Dzie=F1 dobry"},
        {"7-bit body", "S: 250 8bitmime", {"Dzien dobry"}, "C: MAIL FROM:<ala@example.com>", "8bit",
         "Dzien dobry"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedServer server(JoinScript({{"S: 220 hi", "C: EHLO klient", "S: 250-smtp.example", row.ehloLast,
                                           "C: RSET", "S: 250 ok", row.mailFrom, "S: 250 ok",
                                           "C: RCPT TO:<ola@example.com>", "S: 250 ok"},
                                          Data, Quit}));
        TIdSMTP smtp;
        smtp.Host = "127.0.0.1";
        smtp.Port = server.Port();
        smtp.ReadTimeout = 3000;
        smtp.HeloName = "klient";
        TIdMessage message;
        message.From.Address = "ala@example.com";
        message.Recipients.Add().Address = "ola@example.com";
        message.ContentType = "text/plain; charset=ISO-8859-2";
        message.ContentTransferEncoding = "8bit";
        message.Body = row.body;
        smtp.OpenLink();
        smtp.DeliverMessage(message);
        smtp.CloseLink();
        ASSERT_TRUE(server.WaitFinished());
        EXPECT_EQ(server.Mismatches(), std::vector<std::string>{});
        const std::string received = server.Received();
        EXPECT_NE(received.find("\r\nContent-Transfer-Encoding: " + row.transfer + "\r\n"), std::string::npos)
            << received;
        EXPECT_NE(received.find("\r\n\r\n" + row.bodyOnWire + "\r\n.\r\n"), std::string::npos) << received;
        // The conversion touches only the sent text; the message object keeps 8bit.
        EXPECT_EQ(message.ContentTransferEncoding, "8bit") << "the message keeps its own";
    }

    // Alternative texts held as they stand go quoted-printable too, and
    // keep their own transfer encoding afterwards.
    ScriptedServer server(JoinScript({{"S: 220 hi", "C: EHLO klient", "S: 250 smtp.example", "C: RSET", "S: 250 ok",
                                       "C: MAIL FROM:<ala@example.com>", "S: 250 ok", "C: RCPT TO:<ola@example.com>",
                                       "S: 250 ok"},
                                      Data, Quit}));
    // This single-line EHLO reply offers no 8BITMIME, so both 8bit text parts have to be
    // re-encoded.
    TIdSMTP smtp;
    smtp.Host = "127.0.0.1";
    smtp.Port = server.Port();
    smtp.ReadTimeout = 3000;
    smtp.HeloName = "klient";
    TIdMessage message;
    message.From.Address = "ala@example.com";
    message.Recipients.Add().Address = "ola@example.com";
    message.ContentTransferEncoding = "8bit";
    for (const char* type : {"text/plain", "text/html"}) {
        TIdText& text = message.Parts.Add<TIdText>(std::vector<std::string>{"Dzie\xF1 dobry"});
        text.SetContentType(std::string(type) + "; charset=ISO-8859-2");
        text.SetContentTransfer("8bit");
    }
    smtp.OpenLink();
    smtp.DeliverMessage(message);
    smtp.CloseLink();
    ASSERT_TRUE(server.WaitFinished());
    EXPECT_EQ(server.Mismatches(), std::vector<std::string>{});
    const std::string received = server.Received();
    // Neither the 8bit label nor the raw byte appears anywhere in the sent text, and the body
    // shows up quoted-printable.
    EXPECT_EQ(received.find("8bit"), std::string::npos) << received;
    EXPECT_EQ(received.find("\xF1"), std::string::npos) << received;
    EXPECT_NE(received.find("\r\n\r\nDzie=F1 dobry\r\n"), std::string::npos) << received;
    // Both parts keep their own 8bit transfer setting after sending.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(message.Parts[i].ContentTransfer(), "8bit");
}
