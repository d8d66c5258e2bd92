#include "message/IdMessageHeaderBuilder.h"

#include "coders/IdGlobal.h"
#include "coders/IdMessageCoder.h"
#include "message/IdCoderHeader.h"
#include "message/IdMessage.h"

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

std::unique_ptr<TIdHeaderList> TIdMessage::BuildHeaderLines()
{
    Parts.TallyParts();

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
    auto words = [&](const std::string& text) {
        return EncodeWords(text, "", cs.Letter, cs.Transfer, cs.CharSet);
    };
    auto mailbox = [&](const TIdEMailAddressItem& item) {
        return EncodeMailbox(item, cs.Letter, cs.Transfer, cs.CharSet);
    };
    auto mailboxes = [&](const TIdEMailAddressList& list) {
        return EncodeMailboxList(list, cs.Letter, cs.Transfer, cs.CharSet);
    };

    // StoreValue never leaves an empty line and keeps every line of a
    // value after the first a continuation line, so a CR LF TAB between
    // encoded words is a fold and a CR LF in a value cannot start a header
    // line of its own. It breaks only at white space and at a comma followed
    // by white space, never inside an encoded word.
    auto list = std::make_unique<TIdHeaderList>();
    if (RawHeaders.Count() > 0) list->Assign(RawHeaders);
    list->StoreValue("From", mailbox(From));
    list->StoreValue("Subject", words(Subject));
    list->StoreValue("To", mailboxes(Recipients));
    list->StoreValue("Cc", mailboxes(CCList));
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
    list->StoreValue("Reply-To", mailboxes(ReplyTo));
    list->StoreValue("Organization", words(Organization));
    list->StoreValue("Disposition-Notification-To", mailbox(ReceiptRecipient));
    list->StoreValue("References", References);
    list->StoreValue("Date", FormatMailDate(UseNowForDate() ? Now() : Date));
    list->StoreValue("Message-ID", MsgId);
    if (Priority != mpNormal) list->StoreValue("X-Priority", std::to_string(Priority + 1));
    list->AddStrings(ExtraHeaders);
    return list;
}
