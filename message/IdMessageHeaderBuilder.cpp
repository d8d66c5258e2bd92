#include "message/IdMessageHeaderBuilder.h"

#include "coders/IdGlobal.h"
#include "coders/IdMessageCoder.h"
#include "message/IdCoderHeader.h"
#include "message/IdMessage.h"
#include "message/MimeBoundary.h"

std::string JoinNewsGroups(const std::vector<std::string>& groups)
{
    if (groups.size() == 1 && groups.front().empty()) return "\"\"";
    std::string out;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) out += ',';
        const std::string& group = groups[i];
        bool quote = false;
        for (unsigned char c : group) quote = quote || c <= ' ' || c == '"' || c == ',';
        if (!quote) {
            out += group;
            continue;
        }
        out += '"';
        for (char c : group) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

namespace {

bool HoldsText(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Whether the boundary appears in any text the message sends as it stands
// between its boundary lines (RFC 2046 5.1.1: "the boundary delimiter MUST
// NOT appear inside any of the encapsulated parts"): the body, the
// alternative texts and the parts' own header lines. Attachments are
// base64, whose alphabet has no "_", so they cannot hold one.
bool AppearsInMessage(const TIdMessage& message, const std::string& boundary)
{
    if (HoldsText(message.Body, boundary)) return true;
    const TIdMessageParts& parts = message.Parts;
    for (int i = 0; i < parts.Count(); ++i) {
        const TIdMessagePart& part = parts[i];
        if (HoldsText(part.ExtraHeaders.Lines(), boundary) || HoldsText(part.PartHeaders.Lines(), boundary))
            return true;
        if (const auto* text = dynamic_cast<const TIdText*>(&part); text && HoldsText(text->TextLines, boundary))
            return true;
        if (const auto* file = dynamic_cast<const TIdAttachment*>(&part);
            file && file->AttachmentName.find(boundary) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<TIdHeaderList> TIdMessage::BuildHeaderLines()
{
    Parts.TallyParts();
    // Every message gets boundaries of its own; the nested one must differ
    // from the one around it.
    Boundary.clear();
    AlternativeBoundary.clear();
    if (Parts.Count() > 0) {
        Boundary = FreshBoundary([this](const std::string& b) { return AppearsInMessage(*this, b); });
        AlternativeBoundary = FreshBoundary([this](const std::string& b) {
            return AppearsInMessage(*this, b) || b.find(Boundary) != std::string::npos ||
                   Boundary.find(b) != std::string::npos;
        });
    }

    const bool mime = Encoding() == meMIME;
    std::string contentType;
    if (!mime) {
        if (Parts.NumRelatedParts > 0 || Parts.NumTextParts > 0)
            throw EIdMessageException("Invalid Encoding. UU only allows Body and Attachments");
    } else {
        // The registry entry gives a message with parts its multipart type.
        // The message keeps its own ContentType, which names the body text:
        // the body writer labels the body part with it on every write, not
        // only on the first one after the message was filled.
        const std::string bodyType = ContentType;
        try {
            Parts.EncoderInfo().PrepareHeaders(*this);
        } catch (...) {
            ContentType = bodyType;
            throw;
        }
        contentType.swap(ContentType);
        ContentType = bodyType;
        // Kept out of the message, so that writing the message again does
        // not add the parameter a second time.
        if (!CharSet.empty())
            contentType = contentType.empty()
                              ? "charset=\"" + CharSet + "\""
                              : contentType + ";\r\n\tcharset=\"" + CharSet + "\"";
    }

    THeaderCharset cs = DefaultHeaderCharset();
    RaiseInitializeIso(cs.Transfer, cs.Letter, cs.CharSet);
    // A value's first encoded word shares the line with "Name: " (RFC
    // 5322 2.1.1: 78 characters; the fold breaks a line that reaches them):
    // a fold right after the colon would leave a blank that some readers
    // keep at the start of the text.
    auto room = [](const std::string& name) { return 77 - name.size() - 2; };
    auto words = [&](const std::string& name, const std::string& text) {
        return EncodeWords(text, "", cs.Letter, cs.Transfer, cs.CharSet, room(name));
    };
    auto mailbox = [&](const std::string& name, const TIdEMailAddressItem& item) {
        return EncodeMailbox(item, cs.Letter, cs.Transfer, cs.CharSet, room(name));
    };
    auto mailboxes = [&](const std::string& name, const TIdEMailAddressList& list) {
        return EncodeMailboxList(list, cs.Letter, cs.Transfer, cs.CharSet, room(name));
    };

    // StoreValue never leaves an empty line and keeps every line of a
    // value after the first a continuation line, so a CR LF TAB between
    // encoded words is a fold and a CR LF in a value cannot start a header
    // line of its own. It breaks only at white space and at a comma followed
    // by white space, never inside an encoded word.
    auto list = std::make_unique<TIdHeaderList>();
    if (RawHeaders.Count() > 0) list->Assign(RawHeaders);
    list->StoreValue("From", mailbox("From", From));
    list->StoreValue("Subject", words("Subject", Subject));
    list->StoreValue("To", mailboxes("To", Recipients));
    list->StoreValue("Cc", mailboxes("Cc", CCList));
    list->StoreValue("Newsgroups", JoinNewsGroups(NewsGroups));
    if (mime) {
        list->StoreValue("Content-Type", contentType);
        // RFC 2045 4: a message with MIME content headers says so, or a
        // strict reader may ignore its charset.
        if (Parts.Count() > 0 || !contentType.empty() || !ContentTransferEncoding.empty())
            list->StoreValue("MIME-Version", "1.0");
        // RFC 2045 6.4: a multipart entity is never encoded itself; once the
        // body part goes out quoted-printable, every part is 7-bit.
        std::string transfer = ContentTransferEncoding;
        if (Parts.Count() > 0 && (BodyIsQuotedPrintable() || SameTextAscii(transfer, "base64")))
            transfer = "7bit";
        list->StoreValue("Content-Transfer-Encoding", transfer);
    }
    list->StoreValue("Sender", Sender.Text());
    list->StoreValue("Reply-To", mailboxes("Reply-To", ReplyTo));
    list->StoreValue("Organization", words("Organization", Organization));
    list->StoreValue("Disposition-Notification-To", mailbox("Disposition-Notification-To", ReceiptRecipient));
    list->StoreValue("References", References);
    list->StoreValue("Date", FormatMailDate(UseNowForDate() ? Now() : Date));
    list->StoreValue("Message-ID", MsgId);
    if (Priority != mpNormal) list->StoreValue("X-Priority", std::to_string(Priority + 1));
    // Lines added as they stand are folded only when they are too long.
    for (const std::string& line : ExtraHeaders.Lines()) {
        if (line.size() <= static_cast<std::size_t>(list->FoldWidth))
            list->Add(line);
        else
            for (const std::string& piece : list->SplitFolded(line)) list->Add(piece);
    }
    return list;
}
