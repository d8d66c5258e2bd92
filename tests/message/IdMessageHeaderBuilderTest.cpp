// The header block of a message: which lines, in which order, with which values.

#include <gtest/gtest.h>

#include "coders/IdGlobal.h"
#include "message/IdMessage.h"
#include "message/IdMessageHeaderBuilder.h"
#include "support/ZoneGuard.h"

namespace {

// The date is fixed and the zone is +0100, so the Date line can be compared exactly.
class HeaderBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.Date = EncodeDateTime(2002, 3, 5, 14, 3, 7);
    }

    std::vector<std::string> Build() { return m.BuildHeaderLines()->Lines(); }

    ZoneGuard zone{Zone(TTimeZoneInfo::Period::Standard, -60)};   // +0100
    TIdMessage m;
};

TEST_F(HeaderBuild, EveryFieldInItsPlace)
{
    // In the expected output the raw Subject keeps its place with the new value, X-Surowy stays,
    // and Organization is gone because the message has none.
    m.RawHeaders.Add("Subject: stary");
    m.RawHeaders.Add("X-Surowy: 1");
    m.RawHeaders.Add("Organization: usuniety");
    m.From.Address = "biuro@example.com";
    m.Subject = "Nowy";
    m.Recipients.SetAddressesText("a@example.com, Jan <jan@example.com>");
    m.CCList.SetAddressesText("c@example.com");
    // Bcc addresses do not appear in the built header.
    m.BccList.SetAddressesText("ukryty@example.com");
    // Names holding a space or a quote are quoted, with an inner quote doubled.
    m.NewsGroups = {"pl.test", "z odstepem", "cudzy\"slow"};
    m.ContentType = "text/plain";
    m.ContentTransferEncoding = "8bit";
    m.ContentDisposition = "inline";
    m.Sender.Address = "nadawca@example.com";
    m.ReplyTo.SetAddressesText("odp@example.com");
    m.ReceiptRecipient.Address = "potw@example.com";
    m.References = "<1@example.com>";
    m.MsgId = "<2@example.com>";
    // mpLowest is written as "X-Priority: 5".
    m.Priority = mpLowest;
    // Extra headers are appended last, unchanged, even when they repeat a built field.
    m.ExtraHeaders.Add("Subject: dodatkowy, bez zmian");

    EXPECT_EQ(Build(), (std::vector<std::string>{
                           "Subject: Nowy",
                           "X-Surowy: 1",
                           "From: biuro@example.com",
                           "To: a@example.com, \"Jan\" <jan@example.com>",
                           "Cc: c@example.com",
                           "Newsgroups: pl.test,\"z odstepem\",\"cudzy\"\"slow\"",
                           "Content-Type: text/plain",
                           "MIME-Version: 1.0",
                           "Content-Transfer-Encoding: 8bit",
                           "Sender: nadawca@example.com",
                           "Reply-To: odp@example.com",
                           "Disposition-Notification-To: potw@example.com",
                           "References: <1@example.com>",
                           "Date: Tue, 5 Mar 2002 14:03:07 +0100",
                           "Message-ID: <2@example.com>",
                           "X-Priority: 5",
                           "Subject: dodatkowy, bez zmian",
                       }));
}

TEST_F(HeaderBuild, PriorityAndNewsGroups)
{
    // mpNormal gives no X-Priority value.
    const std::pair<TIdMessagePriority, std::string> priorities[] = {
        {mpHighest, "1"}, {mpHigh, "2"}, {mpNormal, ""}, {mpLow, "4"}, {mpLowest, "5"}};
    for (const auto& [priority, value] : priorities) {
        m.Priority = priority;
        EXPECT_EQ(m.BuildHeaderLines()->ValueOf("X-Priority"), value);
    }
    // An empty list gives "". A lone empty name is quoted, but inside a list an empty name stays
    // bare between commas.
    EXPECT_EQ(JoinNewsGroups({}), "");
    EXPECT_EQ(JoinNewsGroups({""}), "\"\"");
    EXPECT_EQ(JoinNewsGroups({"a", "", "b,c"}), "a,,\"b,c\"");
}

TEST_F(HeaderBuild, ContentTypeOfMultipartMessages)
{
    // Any part makes the header multipart, while the message's own ContentType keeps naming the
    // body text.
    m.ContentType = "text/plain; charset=ISO-8859-2";
    m.Parts.Add<TIdAttachment>("/tmp/x.bin");
    std::string previous;
    for (int write = 0; write < 2; ++write) {
        const std::vector<std::string> lines = Build();
        ASSERT_EQ(lines.size(), 3u);
        // 76 characters, one line; a boundary of its own for every message.
        EXPECT_EQ(lines[0], "Content-Type: multipart/mixed; boundary=\"" + m.Boundary + "\"");
        // 41 characters of prefix plus a 34-character boundary plus the closing quote make 76.
        EXPECT_EQ(lines[0].size(), 76u);
        EXPECT_NE(m.Boundary, previous);
        previous = m.Boundary;
        EXPECT_EQ(lines[1], "MIME-Version: 1.0");
        // The message keeps naming its body text.
        EXPECT_EQ(m.ContentType, "text/plain; charset=ISO-8859-2");
    }

    m.Parts.Clear();
    // A text part alone makes the message multipart/alternative.
    m.Parts.Add<TIdText>();
    const std::string alternative = m.BuildHeaderLines()->ValueOf("Content-Type");
    EXPECT_EQ(alternative, "multipart/alternative; boundary=\"" + m.Boundary + "\"");

    // A charset parameter goes on a line of its own, and only once.
    m.Parts.Clear();
    m.ContentType = "text/plain";
    m.CharSet = "UTF-8";
    // Building twice gives the same lines, so the charset is not appended again on the second
    // build.
    for (int write = 0; write < 2; ++write)
        EXPECT_EQ(Build(), (std::vector<std::string>{"Content-Type: text/plain;",
                                                     "\tcharset=\"UTF-8\"",
                                                     "MIME-Version: 1.0",
                                                     "Date: Tue, 5 Mar 2002 14:03:07 +0100"}));
    m.ContentType.clear();
    // With no type set, only the charset parameter remains.
    EXPECT_EQ(Build().front(), "Content-Type: charset=\"UTF-8\"");
}

TEST_F(HeaderBuild, InitializeIsoHandlerChoosesTheEncoding)
{
    m.Subject = "Zaba \xBF\xF3\xB3w";
    m.From.Name = "\xA3\xF3" "d\x9F";
    m.From.Address = "a@example.com";
    // By default only the non-ASCII word is encoded, as a windows-1250 Q word.
    EXPECT_EQ(m.BuildHeaderLines()->ValueOf("Subject"), "Zaba =?windows-1250?Q?=BF=F3=B3w?=");

    // With letter '8' the bytes are written raw and nothing is encoded; the name is not even
    // quoted.
    m.OnInitializeISO = [](TTransfer&, char& letter, std::string&) { letter = '8'; };
    EXPECT_EQ(Build(), (std::vector<std::string>{"From: \xA3\xF3" "d\x9F <a@example.com>",
                                                 "Subject: Zaba \xBF\xF3\xB3w",
                                                 "Date: Tue, 5 Mar 2002 14:03:07 +0100"}));

    // Letter 'B' and a charset give a base64 word in that charset.
    m.OnInitializeISO = [](TTransfer&, char& letter, std::string& charset) {
        letter = 'B';
        charset = "ISO-8859-2";
    };
    EXPECT_EQ(m.BuildHeaderLines()->ValueOf("Subject"), "Zaba =?ISO-8859-2?B?v/Ozdw==?=");
}

}  // namespace
