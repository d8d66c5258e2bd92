/*
 * Builds, resets and inspects a mail message before it is written. The constructor runs
 * ResetMessage, which clears the header fields first and then the body and parts. SetEncoding
 * changes the attachment encoder before it stores the encoding, so a name that fails to register
 * throws before anything is assigned. The checks for long lines and 8-bit bytes look at the body
 * and at every text part, judging each by the transfer encoding it will be written with.
 */
#include "message/IdMessage.h"

#include <algorithm>

TIdMessage::TIdMessage()
{
    ResetMessage();
}

TIdMessage::~TIdMessage() = default;

void TIdMessage::SetEncoding(TIdMessageEncoding value)
{
    // The encoder is looked up first, so a name that is not registered
    // leaves the message as it was instead of half switched.
    SetAttachmentEncoding(value == meUU ? "UUE" : "MIME");
    encoding = value;
}

void TIdMessage::SetUseNowForDate(bool value)
{
    if (value)
        Date = 0;
    else if (Date == 0)
        Date = Now();
}

void TIdMessage::ResetMessage()
{
    ResetHeaderFields();
    ResetContent();
}

void TIdMessage::ResetContent()
{
    Parts.Clear();
    Body.clear();
}

void TIdMessage::ResetHeaderFields()
{
    CCList.Clear();
    BccList.Clear();
    Date = 0;
    From.SetText("");
    NewsGroups.clear();
    Organization.clear();
    References.clear();
    MsgId.clear();
    ReplyTo.Clear();
    Subject.clear();
    Recipients.Clear();
    Priority = mpNormal;
    ReceiptRecipient.SetText("");
    ContentType.clear();
    CharSet.clear();
    ContentTransferEncoding.clear();
    ContentDisposition.clear();
    Sender.SetText("");
    RawHeaders.Clear();
    ExtraHeaders.Clear();
}

void TIdMessage::RaiseInitializeIso(TTransfer& transfer, char& headerEncoding,
                                   std::string& charSet)
{
    if (OnInitializeISO)
        OnInitializeISO(transfer, headerEncoding, charSet);
}

bool TIdMessage::HasOverlongLine(const std::vector<std::string>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        // A leading '.' counts one more byte for the dot that dot-stuffing adds. A 998-character
        // line that starts with '.' counts as 999 and is overlong; the same line without the dot
        // counts as 998 and is not.
        return line.size() + (!line.empty() && line.front() == '.') > MaxLineLength;
    });
}

bool TIdMessage::HasOverlongBodyLine() const
{
    return HasOverlongLine(Body);
}

bool TIdMessage::BodyIsQuotedPrintable() const
{
    return SameTextAscii(ContentTransferEncoding, "quoted-printable");
}

namespace {

bool HasEightBitLine(const std::vector<std::string>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return std::any_of(line.begin(), line.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    });
}

bool SentAsItStands(const std::string& transfer)
{
    return !SameTextAscii(transfer, "quoted-printable") && !SameTextAscii(transfer, "base64");
}

}  // namespace

bool TIdMessage::HasEightBitText(const TIdText& part)
{
    const std::string transfer = part.ContentTransfer();
    // An empty transfer gives false here, because the part writer fills in quoted-printable for
    // it. The top-level body in HasEightBitBody has no such exception: an empty
    // ContentTransferEncoding counts as sent as it stands.
    return !transfer.empty() && SentAsItStands(transfer) && HasEightBitLine(part.TextLines);
}

bool TIdMessage::HasEightBitBody() const
{
    if (SentAsItStands(ContentTransferEncoding) && HasEightBitLine(Body))
        return true;
    // Only parts that are TIdText are checked; attachments are passed over.
    for (int i = 0; i < Parts.Count(); ++i)
        if (const auto* text = dynamic_cast<const TIdText*>(&Parts[i]); text && HasEightBitText(*text))
            return true;
    return false;
}
