/*
 * Checks TIdMessage and its TIdMessageParts collection: the defaults a new message starts with,
 * which fields each of the three reset calls clears, and how the encoding enum, the
 * attachment-encoding name and the registered encoder table stay in step. Fill and
 * HeaderFieldsEmpty share one list of header fields, so a field added to the message belongs in
 * both. The part tests cover naming an attachment from its path, properties kept as entries in
 * PartHeaders, refusing the abstract base, counting parts by kind, and reading an attachment's
 * file only when it is encoded.
 */
#include "message/IdMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "coders/IdMessageCoder.h"

namespace {

// Fills every header field and the content.
void Fill(TIdMessage& m)
{
    m.BccList.Add().Address = "bcc@example.com";
    m.CCList.Add().Address = "cc@example.com";
    m.Recipients.Add().Address = "to@example.com";
    m.ReplyTo.Add().Address = "reply@example.com";
    m.From.Name = "Od";
    m.From.Address = "od@example.com";
    m.Sender.Address = "sender@example.com";
    m.ReceiptRecipient.Address = "rr@example.com";
    m.CharSet = "UTF-8";
    m.ContentType = "text/plain";
    m.ContentTransferEncoding = "8bit";
    m.ContentDisposition = "inline";
    m.Date = 40000.5;
    m.NewsGroups = {"pl.test"};
    m.Organization = "Firma";
    m.References = "<a@b>";
    m.Subject = "Temat";
    m.Priority = mpHigh;
    m.RawHeaders.Add("X-Raw: 1");
    m.ExtraHeaders.Add("X-Extra: 1");
    m.Body = {"linia"};
    // The path need not exist: adding an attachment only records it, and the file is opened later,
    // when the part is encoded.
    m.Parts.Add<TIdAttachment>("/tmp/plik.txt");
}

// True only when each header field Fill sets is back at its default, so raw and extra headers
// count as header fields; Body and Parts are not checked here, so callers test them separately.
bool HeaderFieldsEmpty(const TIdMessage& m)
{
    return m.BccList.Count() == 0 && m.CCList.Count() == 0 && m.Recipients.Count() == 0 &&
           m.ReplyTo.Count() == 0 && m.From.Name.empty() && m.From.Address.empty() &&
           m.Sender.Address.empty() && m.ReceiptRecipient.Address.empty() &&
           m.CharSet.empty() && m.ContentType.empty() && m.ContentTransferEncoding.empty() &&
           m.ContentDisposition.empty() && m.Date == 0 && m.UseNowForDate() &&
           m.NewsGroups.empty() && m.Organization.empty() && m.References.empty() &&
           m.Subject.empty() && m.Priority == mpNormal && m.RawHeaders.Count() == 0 &&
           m.ExtraHeaders.Count() == 0;
}

}  // namespace

TEST(Message, StartsEmptyWithMimeDefaults)
{
    TIdMessage m;
    EXPECT_TRUE(HeaderFieldsEmpty(m));
    EXPECT_TRUE(m.Body.empty());
    EXPECT_EQ(m.Parts.Count(), 0);
    // A new message selects MIME both as the enum value and as the attachment-encoding name.
    EXPECT_EQ(m.Encoding(), meMIME);
    EXPECT_EQ(m.AttachmentEncoding(), "MIME");
    EXPECT_FALSE(m.NoEncode);
    EXPECT_FALSE(m.NoDecode);
}

TEST(Message, TheTwoResetsTouchOnlyTheirOwnFields)
{
    TIdMessage m;
    Fill(m);
    m.NoEncode = true;
    // ResetHeaderFields leaves the body, the one part and the NoEncode flag as they were.
    m.ResetHeaderFields();
    EXPECT_TRUE(HeaderFieldsEmpty(m));
    EXPECT_EQ(m.Body, std::vector<std::string> {"linia"});
    EXPECT_EQ(m.Parts.Count(), 1);
    EXPECT_TRUE(m.NoEncode);

    // Fill appends, so Parts now holds two entries and each list holds one, because the previous
    // reset emptied the lists; ResetContent must clear both parts.
    Fill(m);
    m.ResetContent();
    EXPECT_TRUE(m.Body.empty());
    EXPECT_EQ(m.Parts.Count(), 0);
    EXPECT_EQ(m.Subject, "Temat");
    EXPECT_EQ(m.Recipients.Count(), 1);
    EXPECT_EQ(m.ExtraHeaders.Count(), 1);

    // Recipients now holds two entries, one kept by ResetContent and one appended by Fill;
    // ResetMessage must still empty it along with the content.
    Fill(m);
    m.ResetMessage();
    EXPECT_TRUE(HeaderFieldsEmpty(m));
    EXPECT_TRUE(m.Body.empty());
    EXPECT_EQ(m.Parts.Count(), 0);
}

TEST(Message, EncodingAndAttachmentEncodingAreCoupled)
{
    // The encoder is registered as "Inny" but selected as "inny", so the lookup ignores case while
    // AttachmentEncoding keeps the spelling it was given.
    RegisterEncoder("Inny", std::make_unique<TIdMessageEncoderInfo>());
    TIdMessage m;
    m.SetAttachmentEncoding("inny");
    EXPECT_EQ(m.AttachmentEncoding(), "inny");
    // Setting the enum rewrites the attachment-encoding name and points the parts at the
    // registered MIME encoder entry.
    m.SetEncoding(meMIME);
    EXPECT_EQ(m.AttachmentEncoding(), "MIME");
    EXPECT_EQ(&m.Parts.EncoderInfo(), &FindEncoder("MIME"));

    // Not registered: the error names it and nothing changes.
    try {
        // A failed lookup throws before anything is stored, so the name set earlier remains.
        m.SetAttachmentEncoding("yEnc");
        FAIL() << "no exception";
    } catch (const EIdException& e) {
        EXPECT_STREQ(e.what(), "Message encoder not found: yEnc");
    }
    EXPECT_EQ(m.AttachmentEncoding(), "MIME");
    // SetEncoding with meUU throws as well and leaves both the enum and the name unchanged, so
    // neither gets ahead of the other.
    EXPECT_THROW(m.SetEncoding(meUU), EIdException);
    EXPECT_EQ(m.Encoding(), meMIME);
    EXPECT_EQ(m.AttachmentEncoding(), "MIME");
}

TEST(Message, DateAndUseNowForDate)
{
    TIdMessage m;
    // The flag follows Date: a nonzero Date reads as false, setting the flag true zeroes Date, and
    // clearing it stores the current time, which the check bounds only from below.
    m.Date = 37320.5;
    EXPECT_FALSE(m.UseNowForDate());
    m.SetUseNowForDate(true);
    EXPECT_EQ(m.Date, 0);
    m.SetUseNowForDate(false);
    EXPECT_GT(m.Date, 40000);  // now
}

TEST(Message, RaiseInitializeIsoCallsTheHandlerWhenAssigned)
{
    TIdMessage m;
    TTransfer transfer = trEightBit;
    char letter = 'Q';
    std::string charset = "ISO-8859-1";
    // With no handler assigned, all three arguments come back as they were passed.
    m.RaiseInitializeIso(transfer, letter, charset);
    EXPECT_EQ(letter, 'Q');

    // The handler receives all three by reference, so its writes land in the caller's variables.
    m.OnInitializeISO = [](TTransfer& t, char& l, std::string& c) {
        t = trIso2022Jp;
        l = '8';
        c = "X";
    };
    m.RaiseInitializeIso(transfer, letter, charset);
    EXPECT_EQ(transfer, trIso2022Jp);
    EXPECT_EQ(letter, '8');
    EXPECT_EQ(charset, "X");
}

TEST(MessageParts, AttachmentNameIsThePathsLastPiece)
{
    // Backslashes and slashes both separate, even mixed in one path; a drive prefix without a
    // separator is dropped, and a path ending in a separator, or an empty one, gives an empty
    // name.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Dane\\raport.pdf", "raport.pdf"},
        {"raport.pdf", "raport.pdf"},
        {"/home/jan/raport.pdf", "raport.pdf"},
        {"C:raport.pdf", "raport.pdf"},
        {"C:\\Dane/sub\\r.txt", "r.txt"},
        {"C:\\Dane\\", ""},
        {"", ""},
    };
    TIdMessageParts parts;
    for (const auto& [path, name] : cases) {
        TIdAttachment& a = parts.Add<TIdAttachment>(path);
        EXPECT_EQ(a.SourcePath, path);
        EXPECT_EQ(a.AttachmentName, name) << path;
    }
}

TEST(MessageParts, PropertiesLiveInPartHeaders)
{
    TIdMessageParts parts;
    TIdAttachment& a = parts.Add<TIdAttachment>("a.txt");
    // Each setter stores an entry in PartHeaders, so three calls leave three headers.
    a.SetContentType("text/plain");
    a.SetContentTransfer("base64");
    a.SetDisposition("attachment");
    // Looking the header up by its lowercase name still finds it, so names match regardless of
    // case.
    EXPECT_EQ(a.PartHeaders.ValueOf("content-type"), "text/plain");
    EXPECT_EQ(a.PartHeaders.Count(), 3);
    EXPECT_EQ(a.ContentTransfer(), "base64");
    EXPECT_EQ(a.Disposition(), "attachment");

    // An empty value removes the entry rather than storing it empty: FindName gives -1 and the
    // count falls from 3 to 2.
    a.SetContentType("");
    EXPECT_EQ(a.ContentType(), "");
    EXPECT_EQ(a.PartHeaders.FindName("Content-Type"), -1);
    EXPECT_EQ(a.PartHeaders.Count(), 2);

    // A text part is built from its lines, and Collection returns the parts object that owns it.
    TIdText& t = parts.Add<TIdText>(std::vector<std::string> {"a", "b"});
    EXPECT_EQ(t.TextLines.size(), 2u);
    t.SetContentType("text/html");
    EXPECT_EQ(t.ContentType(), "text/html");
    EXPECT_EQ(&t.Collection(), &parts);
}

TEST(MessageParts, ThePartBaseCannotBeCreated)
{
    TIdMessageParts parts;
    parts.Add<TIdText>();
    try {
        // Adding the base type throws and adds nothing, so the count stays at 1.
        parts.Add<TIdMessagePart>();
        FAIL() << "no exception";
    } catch (const EIdCanNotCreateMessagePart& e) {
        EXPECT_STREQ(e.what(), "TIdMessagePart can not be created.  Use descendant classes. ");
    }
    EXPECT_EQ(parts.Count(), 1);
}

TEST(MessageParts, TallyCountsKindsAndContentIds)
{
    TIdMessageParts parts;
    parts.TallyParts();
    EXPECT_EQ(parts.NumAttachments + parts.NumRelatedParts + parts.NumTextParts, 0);

    TIdAttachment& a = parts.Add<TIdAttachment>("obraz.png");
    // Only a Content-ID in ExtraHeaders marks the part as related; the copy in PartHeaders is
    // ignored.
    a.ExtraHeaders.Add("Content-ID: <x>");
    a.PartHeaders.Add("Content-ID: <not counted here>");
    parts.TallyParts();
    EXPECT_EQ(parts.NumAttachments, 1);
    EXPECT_EQ(parts.NumRelatedParts, 1);
    EXPECT_EQ(parts.NumTextParts, 0);

    parts.AddUntyped();
    parts.Add<TIdAttachment>("b.txt");  // no Content-ID
    parts.Add<TIdText>();
    parts.Add<TIdText>();
    parts.TallyParts();
    EXPECT_EQ(parts.Count(), 4);
    EXPECT_EQ(parts.NumAttachments, 2);
    EXPECT_EQ(parts.NumRelatedParts, 1);
    EXPECT_EQ(parts.NumTextParts, 2);

    // Index 0 is the one part with a Content-ID, so the recount finds no related part; each
    // TallyParts call counts again from scratch.
    parts.Delete(0);
    parts.TallyParts();
    EXPECT_EQ(parts.NumRelatedParts, 0);
}

TEST(MessageParts, AttachmentEncodesItsFileWithTheRegisteredEncoder)
{
    // mkstemp needs a writable array: it replaces the X's with a unique name and creates the file.
    char path[] = "/tmp/lw-attach-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "Cennik", 6), 6);
    close(fd);

    // The sink only collects written bytes, so Read returning 0 and Seek returning -1 leave
    // EncodeInto nothing but writing.
    struct Sink : TIdStream {
        std::string data;
        int64_t Read(void*, int64_t) override { return 0; }
        int64_t Write(const void* b, int64_t n) override
        {
            data.append(static_cast<const char*>(b), static_cast<std::size_t>(n));
            return n;
        }
        int64_t Seek(int64_t, TSeekOrigin) override { return -1; }
    } sink;

    TIdMessage m;
    TIdAttachment& a = m.Parts.Add<TIdAttachment>(path);
    a.EncodeInto(sink);
    // The exact bytes come from the encoder registered for the message, and the output ends in a
    // CRLF line end.
    EXPECT_EQ(sink.data, "Q2Vubmlr\r\n");

    std::remove(path);
    // With the file gone, the second call fails on opening it, which shows the file is read when
    // encoding and not when the part is added.
    EXPECT_THROW(a.EncodeInto(sink), EFOpenError);
}
