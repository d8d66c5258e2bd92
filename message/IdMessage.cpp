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

bool TIdMessage::HasOverlongBodyLine() const
{
    return std::any_of(Body.begin(), Body.end(), [](const std::string& line) {
        return line.size() + (!line.empty() && line.front() == '.') > MaxLineLength;
    });
}

bool TIdMessage::BodyIsQuotedPrintable() const
{
    return SameTextAscii(ContentTransferEncoding, "quoted-printable");
}

bool TIdMessage::HasEightBitBody() const
{
    if (BodyIsQuotedPrintable() || SameTextAscii(ContentTransferEncoding, "base64"))
        return false;
    return std::any_of(Body.begin(), Body.end(), [](const std::string& line) {
        return std::any_of(line.begin(), line.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    });
}
