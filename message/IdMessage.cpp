#include "message/IdMessage.h"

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
