// The message writer against an in-memory connection: exact bytes for the
// program's own messages, and every message checked by an independent MIME
// parser (Python's email package). Polish text is Windows-1250; the body is
// ISO-8859-2, as the program converts it before sending.

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "coders/IdGlobal.h"
#include "coders/IdMessageCoder.h"
#include "coders/IdStream.h"
#include "message/IdMessage.h"
#include "message/IdMessageClient.h"
#include "message/IdMessageHeaderBuilder.h"
#include "message/MimeBoundary.h"
#include "support/MimeCheck.h"
#include "support/RecordingIOHandler.h"
#include "support/ZoneGuard.h"

namespace fs = std::filesystem;

namespace {

// Every message draws boundaries of its own; the writes below show them as
// these stand-ins of the same length.
const std::string Mixed = "=_NextPart_" + std::string(23, 'm');
const std::string Alternative = "=_NextPart_" + std::string(23, 'a');
// A drawn boundary is the fixed prefix followed by 23 lowercase letters or digits. Write checks
// both of the message's boundaries against this pattern before replacing them, so a boundary of
// any other shape fails the test instead of leaving text unreplaced.
const std::regex BoundaryPattern("=_NextPart_[0-9a-z]{23}");

// Replaces every occurrence from left to right and resumes after the inserted text, so a
// replacement that contains `from` is not scanned again. An empty `from` leaves the text
// unchanged. Example: ReplaceAll("aXbX", "X", "YY") gives "aYYbYY".
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// The attachment content is 74 bytes, with every line ending in CR LF, so the decoded payload can
// be compared byte for byte. In the first test it is sent as base64: one full 76-character line
// carrying 57 bytes, then a 24-character line carrying the other 17 bytes.
const std::string Cennik =
    "Cennik na marzec 2002\r\nKsiazka A 25,00\r\nKsiazka B 32,50\r\nKsiazka C 12,99\r\n";

// The body as typed (Windows-1250) and as sent (ISO-8859-2: only ą differs here).
const std::vector<std::string> BodyTyped = {"Dzie\xF1 dobry,", "", ".w za\xB3\xB9" "czeniu cennik.",
                                            "Pozdrawiam"};
// Tests compare the parser's Text of the body with BodyTyped, not with these bytes. The ISO-8859-2
// bytes that are sent must therefore read back as the typed lines. The third line starts with "."
// and so appears on the wire as "..".
const std::vector<std::string> BodySent = {"Dzie\xF1 dobry,", "", ".w za\xB3\xB1" "czeniu cennik.",
                                           "Pozdrawiam"};

// FillExample adds these lines to ExtraHeaders, and Header expects them in this order, between
// X-Priority and X-Mailer.
const std::vector<std::string> Informational = {
    "X-Listowiec-AntySpam-Nadawca-Adres: biuro@example.com",
    "X-Listowiec-AntySpam-Nadawca-Host: stacja.example.com",
    "X-Listowiec-AntySpam-Nadawca-IP: 192.0.2.7",
    "X-Listowiec-AntySpam-SerwerPocztowy-Adres: poczta.example.com",
    "X-Listowiec-AntySpam-SerwerPocztowy-Uzytkownik: biuro",
};

// Gives the exact header lines of the program's message in the order they are written. Only
// Content-Type differs between the single-part and the multipart case. The subject is expected as
// one windows-1250 Q encoded word.
std::vector<std::string> Header(const std::string& contentType)
{
    std::vector<std::string> lines = {
        "From: \"Dzial Handlowy\" <biuro@example.com>",
        "Subject: Spotkanie w =?windows-1250?Q?=9Crod=EA?=",
        "To: kadry@example.com",
        "Content-Type: " + contentType,
        "MIME-Version: 1.0",
        "Content-Transfer-Encoding: 8bit",
        "Reply-To: biuro@example.com",
        "Date: Tue, 5 Mar 2002 14:03:07 +0100",
        "Message-ID: <kx3f0p.1a2b.1.9zz8y7@example.com>",
        "X-Priority: 2",
    };
    lines.insert(lines.end(), Informational.begin(), Informational.end());
    lines.push_back("X-Mailer: Listowiec");
    // Joined turns this empty line into the bare CR LF that ends the header.
    lines.push_back("");
    return lines;
}

// Every line gets CR LF, the last one included. An empty vector therefore gives "", and {""} gives
// "\r\n".
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// Undoes Joined for text whose lines end in CR LF. A trailing fragment without CR LF is kept with
// a "<no CR LF>" marker, so a missing terminator shows up as a mismatching line instead of being
// dropped. Example: "a\r\nb" gives {"a", "b<no CR LF>"}; empty data gives no lines.
std::vector<std::string> SplitLines(const std::string& data)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        const std::size_t end = data.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(data.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(data.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Produces content that depends only on the size and spreads over many byte values. Encoded
// lengths are then fixed for a given size, and a payload comparison catches any altered byte.
std::string Bytes(std::size_t size)
{
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
    return out;
}

class MessageWriter : public ::testing::Test {
protected:
    // The client writes into the recording handler. Attachment files go into a directory named
    // after the process and the test, so concurrent runs do not share files; TearDown removes the
    // directory.
    void SetUp() override
    {
        client.SetIOHandler(&wire);
        wire.Activate();
        dir = fs::temp_directory_path() /
              ("lw-writer-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
    }

    // The bytes written, the message's boundaries replaced by the stand-ins
    // once they are seen to be random ones.
    std::string Write()
    {
        // Clearing first makes each call return only this message's bytes, so a test can call
        // Write twice and compare the results.
        wire.Sent.clear();
        client.TransmitMessage(m);
        // wire.Sent is read only after FlushOutput, so output the client still holds in its buffer
        // is included.
        client.FlushOutput();
        std::string sent = wire.Sent;
        // A single-part message leaves Boundary empty and is returned exactly as written. A
        // multipart message must have two distinct boundaries of the expected shape; they are then
        // replaced by Mixed and Alternative so the expected text can be written literally.
        if (!m.Boundary.empty()) {
            EXPECT_TRUE(std::regex_match(m.Boundary, BoundaryPattern)) << m.Boundary;
            EXPECT_TRUE(std::regex_match(m.AlternativeBoundary, BoundaryPattern)) << m.AlternativeBoundary;
            EXPECT_NE(m.Boundary, m.AlternativeBoundary);
            sent = ReplaceAll(ReplaceAll(sent, m.Boundary, Mixed), m.AlternativeBoundary, Alternative);
        }
        return sent;
    }

    // Writes the bytes in binary mode, so no newline translation happens. The stream is a
    // temporary and is closed before the path is returned and used.
    std::string File(const std::string& name, const std::string& bytes)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // Adds an attachment part read from a file in the test directory, set to base64 and
    // "attachment" disposition. It returns the part so callers can change its name, type or
    // headers.
    TIdAttachment& Attach(const std::string& name, const std::string& bytes)
    {
        TIdAttachment& a = m.Parts.Add<TIdAttachment>(File(name, bytes));
        a.SetDisposition("attachment");
        a.SetContentTransfer("base64");
        return a;
    }

    // The program's message: sender, reply address, one recipient, subject
    // "Spotkanie w środę", high priority, the body above, its own lines.
    void FillExample(bool withAttachment)
    {
        m.From.Name = "Dzial Handlowy";
        m.From.Address = "biuro@example.com";
        m.ReplyTo.SetAddressesText("biuro@example.com");
        m.Recipients.SetAddressesText("kadry@example.com");
        // These are Windows-1250 bytes; Header expects them written as the word
        // =?windows-1250?Q?=9Crod=EA?=.
        m.Subject = "Spotkanie w \x9Crod\xEA";
        // Expected in the header as "X-Priority: 2".
        m.Priority = mpHigh;
        m.ContentTransferEncoding = "8bit";
        m.ContentType = "text/plain; charset=ISO-8859-2";
        m.Body = BodySent;
        // Under the fixture's zone this local time is written as "Tue, 5 Mar 2002 14:03:07 +0100".
        m.Date = EncodeDateTime(2002, 3, 5, 14, 3, 7);
        m.MsgId = "<kx3f0p.1a2b.1.9zz8y7@example.com>";
        if (withAttachment) Attach("cennik.txt", Cennik);
        for (const std::string& line : Informational) m.ExtraHeaders.Add(line);
        // X-Mailer goes last, after the informational lines, matching Header.
        m.ExtraHeaders.StoreValue("X-Mailer", "Listowiec");
    }

    // Parses what the server would store and checks that nothing is amiss.
    MimeView Parsed(const std::string& sent)
    {
        // Dot-stuffing is undone first, as it is for the stored message. The parser must then
        // report neither an error nor a defect. The expectations do not stop the test, so the view
        // is returned even when they fail.
        MimeView view = ParseMime(UndoDotStuffing(sent));
        EXPECT_EQ(view.Error, "");
        EXPECT_EQ(view.Defects, std::vector<std::string>{});
        return view;
    }

    // Fixes the local zone to standard time with a bias of -60 minutes, written as +0100, for the
    // fixture's lifetime. Every expected Date line depends on this.
    ZoneGuard zone{Zone(TTimeZoneInfo::Period::Standard, -60)};   // +0100
    RecordingIOHandler wire;
    TIdMessageClient client;
    TIdMessage m;
    fs::path dir;
};

TEST_F(MessageWriter, ProgramMessageWithAttachment)
{
    FillExample(true);
    // The attachment makes the message multipart/mixed. The body becomes the first part, with the
    // message's own type and transfer encoding.
    std::vector<std::string> expected = Header("multipart/mixed; boundary=\"" + Mixed + "\"");
    for (const std::string& line : {
             std::string("This is a multi-part message in MIME format"), std::string(),
             "--" + Mixed, std::string("Content-Type: text/plain; charset=ISO-8859-2"),
             std::string("Content-Transfer-Encoding: 8bit"), std::string()})
        expected.push_back(line);
    // The body line starting with "." is sent as "..". An empty line separates each part's content
    // from the next delimiter. The attachment's parameters are folded onto lines indented by eight
    // spaces.
    expected.insert(expected.end(), {"Dzie\xF1 dobry,", "", "..w za\xB3\xB1" "czeniu cennik.",
                                     "Pozdrawiam", "", "--" + Mixed,
                                     "Content-Type: application/octet-stream;",
                                     "        name=\"cennik.txt\"",
                                     "Content-Transfer-Encoding: base64",
                                     "Content-Disposition: attachment;",
                                     "        filename=\"cennik.txt\"", "",
                                     "Q2VubmlrIG5hIG1hcnplYyAyMDAyDQpLc2lhemthIEEgMjUsMDANCktzaWF6a2EgQiAzMiw1MA0K",
                                     "S3NpYXprYSBDIDEyLDk5DQo=", "", "--" + Mixed + "--"});
    // Guards the expected list itself: 17 header lines, 6 lines of preamble and text part header,
    // and 16 lines of body and attachment.
    ASSERT_EQ(expected.size(), 39u);

    std::vector<std::string> statuses;
    int spans = 0;
    // Exactly one status, "Encoding attachment", and exactly one ended write span are expected per
    // message.
    client.OnStatus = [&](TIdComponent&, TIdStatus, const std::string& text) { statuses.push_back(text); };
    client.OnWorkEnd = [&](TIdComponent&, TWorkMode mode) { spans += mode == wmWrite; };
    const std::string sent = Write();
    EXPECT_EQ(SplitLines(sent), expected);
    EXPECT_EQ(sent, Joined(expected));
    EXPECT_EQ(statuses, std::vector<std::string>{"Encoding attachment"});
    EXPECT_EQ(spans, 1);
    // The next recipient of the run gets the very same text within
    // boundaries of its own.
    const std::string first = m.Boundary;
    // A second write draws new boundaries. Once they are replaced the text is identical, so
    // writing did not change the message.
    EXPECT_EQ(Write(), sent);
    EXPECT_NE(m.Boundary, first);

    const MimeView view = Parsed(sent);
    EXPECT_EQ(view.Subject, "Spotkanie w \x9Crod\xEA");
    EXPECT_EQ(view.FromNames, std::vector<std::string>{"Dzial Handlowy"});
    // The parser finds the body with its charset and the attachment, decoded back to Cennik.
    ASSERT_EQ(view.Leaves.size(), 2u);
    EXPECT_EQ(view.Leaves[0].Type, "text/plain");
    EXPECT_EQ(view.Leaves[0].Charset, "ISO-8859-2");
    EXPECT_EQ(view.Leaves[0].Text, Joined(BodyTyped));
    EXPECT_EQ(view.Leaves[1].Type, "application/octet-stream");
    EXPECT_EQ(view.Leaves[1].FileName, "cennik.txt");
    EXPECT_EQ(view.Leaves[1].Payload, Cennik);
}

TEST_F(MessageWriter, ProgramMessageWithoutAttachment)
{
    FillExample(false);
    // Without parts the header names the body type directly and no boundary is drawn, so Write
    // returns the bytes unchanged.
    std::vector<std::string> expected = Header("text/plain; charset=ISO-8859-2");
    expected.insert(expected.end(),
                    {"Dzie\xF1 dobry,", "", "..w za\xB3\xB1" "czeniu cennik.", "Pozdrawiam"});
    std::vector<std::string> statuses;
    client.OnStatus = [&](TIdComponent&, TIdStatus, const std::string& text) { statuses.push_back(text); };
    const std::string sent = Write();
    EXPECT_EQ(SplitLines(sent), expected);
    // A message without parts reports "Encoding text" instead of "Encoding attachment".
    EXPECT_EQ(statuses, std::vector<std::string>{"Encoding text"});

    const MimeView view = Parsed(sent);
    EXPECT_EQ(view.Subject, "Spotkanie w \x9Crod\xEA");
    ASSERT_EQ(view.Leaves.size(), 1u);
    EXPECT_EQ(view.Leaves[0].Text, Joined(BodyTyped));
}

TEST_F(MessageWriter, PolishNamesAndLongSubjectsDecode)
{
    // The phrase is repeated four times so that the subject cannot fit into one encoded word.
    const std::string zazolc = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";
    m.From.Name = "\xAF\xF3\xB3ta \xA3\xF3" "d\x9F Sp. Biuro";
    m.From.Address = "biuro@example.com";
    TIdEMailAddressItem& jan = m.Recipients.Add();
    // The name holds a comma. The parser must still read one name here, not an extra address.
    jan.Name = "Zb\xB9szy\xF1, Jan";
    jan.Address = "jan@example.com";
    // This recipient has no name, so ToNames ends with "".
    m.Recipients.Add().Address = "kadry@example.com";
    m.Subject = "Oferta: " + zazolc + ", " + zazolc + " i " + zazolc + " " + zazolc + " koniec";
    m.ContentType = "text/plain; charset=ISO-8859-2";
    m.Body = {"Tre\x9C\xE6"};
    const std::string sent = Write();

    // Several encoded words, each whole on one line, none empty line in the header.
    const std::string header = sent.substr(0, sent.find("\r\n\r\n") + 2);
    int words = 0;
    for (const std::string& line : SplitLines(header)) {
        EXPECT_FALSE(line.empty());
        // Q text holds no "?", so once the word starts are cut out every
        // "?=" left ends a word.
        std::string rest = line;
        std::size_t open = 0, close = 0;
        const std::string begin = "=?windows-1250?Q?";
        // Word starts are counted and cut out first; each "?=" left is then counted as a word end.
        // Equal counts on every line mean no encoded word is split by folding. Example: "Subject:
        // =?windows-1250?Q?Za=BF?=" gives 1 start, leaves "Subject: Za=BF?=", and gives 1 end.
        for (std::size_t p; (p = rest.find(begin)) != std::string::npos; ++open) rest.erase(p, begin.size());
        for (std::size_t p = rest.find("?="); p != std::string::npos; p = rest.find("?=", p + 1)) ++close;
        EXPECT_EQ(open, close) << line;
        words += static_cast<int>(open);
    }
    // More than three words in the whole header shows that the long subject was split into several
    // words.
    EXPECT_GT(words, 3);

    const MimeView view = Parsed(sent);
    EXPECT_EQ(view.Subject, m.Subject);
    EXPECT_EQ(view.FromNames, std::vector<std::string>{m.From.Name});
    EXPECT_EQ(view.ToNames, (std::vector<std::string>{"Zb\xB9szy\xF1, Jan", ""}));
}

// The UTF-8 text in Windows-1250, the program's own code page.
std::string Cp1250(const std::string& utf8)
{
    // The output buffer is as large as the input, which is enough because each UTF-8 character of
    // one or more bytes becomes at most one byte. For a character with no mapping, iconv returns
    // -1, the expectation fails, and what was converted before it is kept.
    iconv_t cd = iconv_open("CP1250", "UTF-8");
    std::string in = utf8, out(utf8.size(), '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    const std::size_t done = iconv(cd, &from, &left, &to, &room);
    iconv_close(cd);
    EXPECT_NE(done, static_cast<std::size_t>(-1)) << utf8;
    // Room is the unused tail of the buffer, so it is cut off.
    out.resize(out.size() - room);
    return out;
}

TEST_F(MessageWriter, HeaderTextReadsBackAsTypedWithinTheLineLimits)
{
    // Each text as subject, sender's name and recipient's name, in
    // windows-1250 words as the program writes them by default and in UTF-8
    // words as it writes them for a UTF-8 message.
    const std::string zazolc = "Zażółć gęślą jaźń";
    std::string emoji, slowa;
    for (int i = 0; i < 40; ++i) emoji += "😀";
    for (int i = 0; i < 60; ++i) slowa += "słowo ";
    struct Case {
        bool utf8;
        std::string text;
    };
    // The cases cover long runs without spaces, text that only looks like encoded words, quotes
    // and address specials, multibyte characters including four-byte ones, and 20000-character
    // texts. Windows-1250 cases are written here in UTF-8 and converted before use. Each case must
    // read back as this UTF-8 text.
    const Case cases[] = {
        {false, std::string(1200, 'w')},
        {true, std::string(1200, 'w')},
        {false, "Oferta " + std::string(1200, 'w') + " koniec"},
        {false, "=?utf-8?q?hello?="},
        {true, "=?utf-8?q?hello?="},
        {false, "Cena =?UTF-8?B?w7M=?= i =?x?q?y?=z"},
        {false, "Jan \"Kuba\" Nowak, dział <sprzedaż> (Warszawa); biuro@example.com"},
        {false, zazolc + " " + zazolc + " " + zazolc + " " + zazolc + " " + zazolc + " " + zazolc},
        {true, zazolc + " " + zazolc + " " + zazolc + " " + zazolc + " " + zazolc + " " + zazolc},
        {true, "Urodziny " + emoji + " i " + zazolc + emoji},
        {false, "Monitor 24\" " + slowa + "koniec"},
        {false, std::string(20000, 'n')},
        {true, "Ł" + std::string(20000, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.utf8 ? "UTF-8 " : "windows-1250 ") + c.text.substr(0, 40));
        const std::string typed = c.utf8 ? c.text : Cp1250(c.text);
        // Recipients start empty again, so each case's To holds exactly the one name that is
        // checked.
        m.ResetMessage();
        // The handler asks for UTF-8 Q words. Clearing it returns to the default windows-1250
        // words.
        if (c.utf8)
            m.OnInitializeISO = [](TTransfer&, char& letter, std::string& charset) {
                letter = 'Q';
                charset = "UTF-8";
            };
        else
            m.OnInitializeISO = nullptr;
        m.Subject = typed;
        m.From.Name = typed;
        m.From.Address = "biuro@example.com";
        TIdEMailAddressItem& to = m.Recipients.Add();
        to.Name = typed;
        to.Address = "jan@example.com";
        m.Body = {"Tekst"};
        const std::string sent = Write();
        const std::string header = sent.substr(0, sent.find("\r\n\r\n"));
        // Every header line, folded continuations included, must stay within 78 characters. The CR
        // LF is added back because header stops before the last one.
        for (const std::string& line : SplitLines(header + "\r\n")) EXPECT_LE(line.size(), 78u) << line;

        const MimeView view = Parsed(sent);
        // The subject and both names must decode to exactly the original text.
        EXPECT_EQ(view.SubjectUtf8, c.text);
        EXPECT_EQ(view.FromNamesRfc2047, std::vector<std::string>{c.text});
        EXPECT_EQ(view.ToNamesRfc2047, std::vector<std::string>{c.text});
    }
}

TEST_F(MessageWriter, LineBreaksInHeaderTextCannotStartHeaderLines)
{
    // Line breaks inside header text, including an empty line, must not produce header fields of
    // their own or end the header early. The body must stay "Tekst".
    m.Subject = "Test\r\nBcc: ukryty@example.com\r\n\r\nTre\x9C\xE6";
    m.From.Name = "Jan\r\nX-Evil: 1";
    m.From.Address = "jan@example.com";
    m.Body = {"Tekst"};
    const std::string sent = Write();
    const MimeView view = Parsed(sent);
    for (const std::string& name : view.HeaderNames) {
        EXPECT_NE(name, "Bcc");
        EXPECT_NE(name, "X-Evil");
    }
    ASSERT_EQ(view.Leaves.size(), 1u);
    EXPECT_EQ(view.Leaves[0].Payload, "Tekst\r\n");
}

TEST_F(MessageWriter, BodyLinesAreDotStuffed)
{
    // Only lines beginning with "." get an extra dot. " ." and the empty line pass unchanged.
    m.Body = {".", "..", " .", ".a.", "", "zwyk\xB3y"};
    const std::string sent = Write();
    const std::string body = sent.substr(sent.find("\r\n\r\n") + 4);
    EXPECT_EQ(body, "..\r\n...\r\n .\r\n..a.\r\n\r\nzwyk\xB3y\r\n");
    ASSERT_EQ(Parsed(sent).Leaves.size(), 1u);
    // Once the stuffing is undone, the payload equals the body exactly.
    EXPECT_EQ(ParseMime(UndoDotStuffing(sent)).Leaves[0].Payload, Joined(m.Body));

    // Untouched lines are still dot-stuffed on the wire.
    m.NoEncode = true;
    m.RawHeaders.Add("Subject: surowy");
    m.RawHeaders.Add(".dziwny: naglowek");
    EXPECT_EQ(Write(), "Subject: surowy\r\n..dziwny: naglowek\r\n\r\n..\r\n...\r\n .\r\n..a.\r\n\r\nzwyk\xB3y\r\n");
}

TEST_F(MessageWriter, EmptyBody)
{
    m.Subject = "Pusty";
    // With no body and no parts, the output is the header and its ending empty line only.
    std::string sent = Write();
    EXPECT_EQ(sent.substr(sent.size() - 4), "\r\n\r\n");
    EXPECT_EQ(sent.find("\r\n\r\n"), sent.size() - 4);  // nothing after the header

    // With an attachment, the empty body still becomes a text/plain part marked 7bit, with an
    // empty content line before the next delimiter.
    Attach("a.bin", "abc");
    sent = Write();
    const std::string tail = "Content-Transfer-Encoding: 7bit\r\n\r\n\r\n--" + Mixed + "\r\n";
    EXPECT_NE(sent.find("--" + Mixed + "\r\nContent-Type: text/plain\r\n" + tail), std::string::npos) << sent;
    const MimeView view = Parsed(sent);
    ASSERT_EQ(view.Leaves.size(), 2u);
    EXPECT_EQ(view.Leaves[1].Payload, "abc");

    // A message that names no text type for its body still says how it is sent.
    m.ContentType = "multipart/mixed";
    m.ContentTransferEncoding = "8bit";
    EXPECT_NE(Write().find("--" + Mixed + "\r\nContent-Type: text/plain\r\n"
                           "Content-Transfer-Encoding: 8bit\r\n\r\n\r\n--"),
              std::string::npos);
}

TEST_F(MessageWriter, AttachmentPartHeaders)
{
    // An explicitly set type is kept.
    Attach("cennik.txt", "x").SetContentType("text/plain");
    TIdAttachment& upper = Attach("b.bin", "y");
    upper.SetContentTransfer("BASE64");
    // This part has no type, transfer or disposition set. Writing fills in the defaults and stores
    // them in the part.
    TIdAttachment& bare = m.Parts.Add<TIdAttachment>(File("c.bin", "z"));
    // Only the name after the last backslash is written.
    bare.AttachmentName = "C:\\Dokumenty\\raport.pdf";
    const std::vector<std::string> lines = SplitLines(Write());
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("Content-Type: text/plain;"));
    EXPECT_TRUE(has("Content-Type: ;"));  // "BASE64" is not "base64": no default type
    EXPECT_TRUE(has("Content-Transfer-Encoding: BASE64"));
    // Defaults for a part that had none, kept in the part; no folder in the name.
    EXPECT_EQ(bare.ContentType(), "application/octet-stream");
    EXPECT_EQ(bare.ContentTransfer(), "base64");
    EXPECT_EQ(bare.Disposition(), "attachment");
    EXPECT_TRUE(has("        name=\"raport.pdf\""));
    EXPECT_TRUE(has("        filename=\"raport.pdf\""));
}

TEST_F(MessageWriter, FileNamesOutsideAsciiSurvive)
{
    // The Content-Type carries RFC 2047 words for older readers (munpack,
    // ripmime), the Content-Disposition the exact RFC 2231 value; a long name
    // is continued so no line passes 78 characters.
    const std::string shortName = "\x9Crod\xEA \"1\".txt";
    const std::string longName = "Sprawozdanie roczne z dzia\xB3" "alno\x9C" "ci sp\xF3\xB3ki za rok 2026 "
                                 "- wersja ostateczna (korekta).pdf";
    // Guards the test data: 87 characters, too long to fit on one header line.
    ASSERT_EQ(longName.size(), 87u);
    for (const std::string& name : {shortName, longName}) {
        m.Parts.Clear();
        m.Body = {"Tekst"};
        Attach("plik.bin", "abc").AttachmentName = name;
        const std::string sent = Write();
        for (const std::string& line : SplitLines(sent)) EXPECT_LE(line.size(), 78u) << line;
        // ParseMime is called directly because the quoted encoded words draw defects, which are
        // checked below.
        const MimeView view = ParseMime(UndoDotStuffing(sent));
        ASSERT_EQ(view.Leaves.size(), 2u);
        EXPECT_EQ(view.Leaves[1].FileName, name);
        // Python names the deliberate departure from RFC 2047 5 (encoded
        // words inside the quoted name) and nothing else.
        for (const std::string& defect : view.Defects)
            EXPECT_TRUE(defect == "Content-Type: InvalidHeaderDefect: encoded word inside quoted string" ||
                        defect == "Content-Type: InvalidHeaderDefect: missing trailing whitespace after encoded-word")
                << defect;
    }
    // After the loop the part holds the long name. The RFC 2231 value is split into three numbered
    // pieces, with the charset only in the first piece and spaces and parentheses percent-encoded.
    const std::string sent = Write();
    EXPECT_NE(sent.find("\r\n        filename*0*=windows-1250''Sprawozdanie%20roczne%20z%20dzia%B3alno%9Cc;\r\n"
                        "        filename*1*=i%20sp%F3%B3ki%20za%20rok%202026%20-%20wersja%20ostateczn;\r\n"
                        "        filename*2*=a%20%28korekta%29.pdf\r\n"),
              std::string::npos) << sent;

    m.Parts.Clear();
    Attach("plik.bin", "abc").AttachmentName = shortName;
    const std::string shortSent = Write();
    // The short name fits in one value. In the quoted Q word a quote becomes =22, a dot =2E and a
    // space "_".
    EXPECT_NE(shortSent.find("\r\n        name=\"=?windows-1250?Q?=9Crod=EA_=221=22=2Etxt?=\"\r\n"), std::string::npos)
        << shortSent;
    EXPECT_NE(shortSent.find("\r\n        filename*=windows-1250''%9Crod%EA%20%221%22.txt\r\n"), std::string::npos);
}

TEST_F(MessageWriter, RelatedPartsAreMultipartRelated)
{
    m.Body = {"Tekst"};
    // The attachment with a Content-ID is expected inside a multipart/related part, and its header
    // block is written with that ID.
    Attach("logo.png", "\x89PNG").ExtraHeaders.Add("Content-ID: <logo>");
    Attach("a.txt", "abc");
    const std::string sent = Write();
    // Counts lines beginning with the outer delimiter, the closing one included, since rfind at 0
    // tests for a prefix.
    int delimiters = 0;
    for (const std::string& line : SplitLines(sent))
        if (line.rfind("--" + Mixed, 0) == 0) ++delimiters;
    EXPECT_EQ(delimiters, 4);
    EXPECT_NE(sent.find("Content-Type: multipart/related;"), std::string::npos);
    EXPECT_NE(sent.find("Content-ID: <logo>\r\n\r\n"), std::string::npos);
    const MimeView view = Parsed(sent);
    // Leaves come in order: body, logo, a.txt.
    ASSERT_EQ(view.Leaves.size(), 3u);
    EXPECT_EQ(view.Leaves[1].Payload, "\x89PNG");
}

TEST_F(MessageWriter, TextHoldingABoundaryCannotCutTheMessage)
{
    // The body ends the old fixed boundary's part and starts one of its
    // own; it also holds the first boundary the source offers, which is
    // therefore passed over.
    const std::string old = "=_NextPart_2rfkindysadvnqw3nerasdf";
    const std::string held = "=_NextPart_" + std::string(23, 'h');
    const std::string chosen = "=_NextPart_" + std::string(23, 'c');
    m.Body = {"--" + old, "Content-Type: text/html", "", "<b>wstawka</b>", "--" + old + "--", held};
    Attach("cennik.txt", Cennik);
    // The first draw occurs in the body and is passed over, so chosen becomes Boundary. held is
    // offered again and passed over again, so the alternative boundary takes the fourth draw.
    std::vector<std::string> draws = {held, chosen, held, Alternative};
    SetBoundarySource([&] {
        const std::string next = draws.front();
        draws.erase(draws.begin());
        return next;
    });
    client.TransmitMessage(m);
    // The source is cleared before draws goes out of scope, because the lambda holds a reference
    // to it.
    SetBoundarySource(nullptr);
    client.FlushOutput();
    EXPECT_EQ(m.Boundary, chosen);
    EXPECT_EQ(m.AlternativeBoundary, Alternative);

    const MimeView view = Parsed(wire.Sent);
    ASSERT_EQ(view.Leaves.size(), 2u);
    // The body, including its lines that look like delimiters of the old boundary, stays one part.
    EXPECT_EQ(view.Leaves[0].Payload, Joined(m.Body));
    EXPECT_EQ(view.Leaves[1].FileName, "cennik.txt");
    EXPECT_EQ(view.Leaves[1].Payload, Cennik);
}

TEST_F(MessageWriter, MissingAttachmentFailsAfterItsPartHeader)
{
    m.Body = {"Tekst"};
    // The file is never created.
    m.Parts.Add<TIdAttachment>((dir / "brak.txt").string());
    // The open fails after the part's header has been written; the checks below show what reached
    // the wire.
    EXPECT_THROW(client.TransmitMessage(m), EFOpenError);
    client.FlushOutput();
    const std::vector<std::string> lines = SplitLines(wire.Sent);
    ASSERT_GE(lines.size(), 2u);
    // The output ends with the filename line and the empty line that closes the part header; no
    // data follows.
    EXPECT_EQ(lines[lines.size() - 2], "        filename=\"brak.txt\"");
    EXPECT_EQ(lines.back(), "");
    // The write span was ended although the exception interrupted the write.
    EXPECT_EQ(client.WorkInfos[wmWrite].Level, 0);
}

TEST_F(MessageWriter, AttachmentSizes)
{
    struct Case {
        std::size_t size, lines, bytes;
    };
    // Base64 lines hold 76 characters, or 57 bytes, and each counted line includes its CR LF. 0
    // bytes give nothing; 57 give 76+2=78. 58 give 78+4+2=84 over 2 lines. 102400 give 1796 full
    // lines plus 28 bytes, which take 10 groups or 40 characters: 1796*78+42=140130 over 1797
    // lines.
    const Case cases[] = {{0, 0, 0}, {57, 1, 78}, {58, 2, 84}, {102400, 1797, 140130}};
    for (const Case& c : cases) {
        m.Parts.Clear();
        m.Body = {"Tekst"};
        const std::string data = Bytes(c.size);
        Attach("plik.bin", data);
        const std::string sent = Write();
        const std::string marker = "filename=\"plik.bin\"\r\n\r\n";
        // Skips the part header up to its ending empty line.
        const std::size_t start = sent.find(marker) + marker.size();
        const std::size_t end = sent.find("\r\n--" + Mixed + "--", start);
        ASSERT_NE(end, std::string::npos);
        // The encoded lines; the empty line that ends the part follows.
        const std::string encoded = sent.substr(start, end - start);
        ASSERT_EQ(encoded.size(), c.bytes) << c.size;
        EXPECT_EQ(SplitLines(encoded).size(), c.lines) << c.size;
        const MimeView view = Parsed(sent);
        ASSERT_EQ(view.Leaves.size(), 2u);
        EXPECT_EQ(view.Leaves[1].Payload, data) << c.size;
    }
}

TEST_F(MessageWriter, TextParts)
{
    // Two alternatives: quoted-printable by default; a leading "." reaches
    // the recipient once, and the part is not changed by writing it.
    m.Parts.Add<TIdText>(std::vector<std::string>{".kropka", "za\xBF\xF3\xB3\xE6"});
    TIdText& html = m.Parts.Add<TIdText>(std::vector<std::string>{"<p>.</p>", "."});
    html.SetContentType("text/html");
    html.SetContentTransfer("8bit");
    std::string sent = Write();
    // Writing twice gives the same bytes, so no escaping is stored back into the parts.
    EXPECT_EQ(Write(), sent);
    EXPECT_NE(sent.find("\r\n=2Ekropka\r\n"), std::string::npos);
    EXPECT_NE(sent.find("\r\n..\r\n"), std::string::npos);
    MimeView view = Parsed(sent);
    ASSERT_EQ(view.Leaves.size(), 2u);
    EXPECT_EQ(view.Leaves[0].Payload, ".kropka\r\nza\xBF\xF3\xB3\xE6\r\n");
    EXPECT_EQ(view.Leaves[1].Payload, "<p>.</p>\r\n.\r\n");

    // One alternative next to a body: both are written, in a valid structure.
    m.Parts.Delete(1);
    m.Body = {"Tekst"};
    view = Parsed(Write());
    ASSERT_EQ(view.Leaves.size(), 2u);
    EXPECT_EQ(view.Leaves[0].Payload, "Tekst\r\n");
    EXPECT_EQ(view.Leaves[1].Payload, ".kropka\r\nza\xBF\xF3\xB3\xE6\r\n");

    // With an attachment, two alternatives nest inside the mixed part.
    m.Parts.Add<TIdText>(std::vector<std::string>{"druga"});
    Attach("a.txt", "abc");
    view = Parsed(Write());
    ASSERT_EQ(view.Leaves.size(), 3u);
    EXPECT_EQ(view.Leaves[1].Payload, "druga\r\n");
    EXPECT_EQ(view.Leaves[2].Payload, "abc");
}

TEST_F(MessageWriter, UuEncodingRefusesTextParts)
{
    // Registers a default encoder info under "UUE" before switching the message to UU encoding.
    TIdMessageEncoderList::RegisterEncoder("UUE", std::make_unique<TIdMessageEncoderInfo>());
    m.SetEncoding(meUU);
    m.Parts.Add<TIdText>(std::vector<std::string>{"x"});
    try {
        client.TransmitMessage(m);
        FAIL() << "no exception";
    } catch (const EIdMessageException& e) {
        EXPECT_STREQ(e.what(), "Invalid Encoding. UU only allows Body and Attachments");
    }
    client.FlushOutput();
    // The refusal comes before anything is written.
    EXPECT_EQ(wire.Sent, "");
}

}  // namespace
