#pragma once
// One mail message in memory: header fields, body lines and parts. The
// program keeps one for its whole life, resets and refills it for every
// send, and writes it once per recipient line with only Recipients changed.
//
//     TIdMessage m;                                  // AttachmentEncoding "MIME", meMIME
//     m.ResetContent(); m.ResetHeaderFields();
//     m.From.Name = "Dzial Handlowy"; m.From.Address = "biuro@example.com";
//     m.Recipients.SetAddressesText("kadry@example.com, Jan <jan@example.com>");
//     m.Subject = "Spotkanie";
//     m.Body = {"Dzien dobry,", "", "Pozdrawiam"};
//     m.ExtraHeaders.Add("X-Listowiec: 1");         // written as it stands
//     m.Parts.Add<TIdAttachment>("/home/jan/cennik.txt").SetContentTransfer("base64");
//
// Plain fields are public members; the properties with side effects are
// Encoding/SetEncoding, UseNowForDate/SetUseNowForDate and
// AttachmentEncoding/SetAttachmentEncoding. Lists of lines are
// std::vector<std::string> (assigning copies); header lists are
// TIdHeaderList (copy lines in with Assign).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coders/IdBaseComponent.h"
#include "coders/IdGlobal.h"
#include "message/IdCoderHeader.h"
#include "message/IdEMailAddress.h"
#include "message/IdHeaderList.h"
#include "message/IdMessageParts.h"

enum TIdMessagePriority : uint8_t { mpHighest, mpHigh, mpNormal, mpLow, mpLowest };

// Body structure: MIME multipart, or the plain body followed by uuencoded
// attachments (not written by this program: no "UUE" encoder is registered).
enum TIdMessageEncoding : uint8_t { meMIME, meUU };

// Lets the program override the header charset triple (transfer mode,
// encoding letter 'B', 'Q' or '8', charset label) before the header is built.
using TIdInitializeIsoEvent =
    std::function<void(TTransfer& VTransferHeader, char& VHeaderEncoding, std::string& VCharSet)>;

class TIdMessage : public TIdBaseComponent {
public:
    // All fields empty, Priority mpNormal, Date 0 (now), Encoding meMIME,
    // AttachmentEncoding "MIME", NoEncode and NoDecode false.
    TIdMessage();
    ~TIdMessage() override;

    // Blind-copy recipients: envelope only, never in the header.
    TIdEMailAddressList BccList;
    std::vector<std::string> Body;
    // When non-empty at header building, appended to ContentType as a
    // charset parameter.
    std::string CharSet;
    TIdEMailAddressList CCList;
    // The type of the body text. With parts, the header build announces the
    // multipart type at the top and the body part carries this one.
    std::string ContentType;
    // Top-level Content-Transfer-Encoding, written unchanged; the body is
    // written the same way whatever it says.
    std::string ContentTransferEncoding;
    // Kept and reset, never written.
    std::string ContentDisposition;
    // Local date and time for the "Date" header; 0: the time the header is built.
    TDateTime Date = 0;
    // Appended after the generated header lines, unchanged.
    TIdHeaderList ExtraHeaders;
    TIdEMailAddressItem From;
    // Taken over without processing: the start of every generated header,
    // and the whole header when NoEncode is set.
    TIdHeaderList RawHeaders;
    TIdMessageParts Parts;
    std::vector<std::string> NewsGroups;
    // The writer sends RawHeaders and Body untouched.
    bool NoEncode = false;
    // For the reading side; no effect on writing.
    bool NoDecode = false;
    TIdInitializeIsoEvent OnInitializeISO;
    std::string Organization;
    TIdMessagePriority Priority = mpNormal;
    std::string Subject;
    // "Disposition-Notification-To".
    TIdEMailAddressItem ReceiptRecipient;
    // "To" header and envelope.
    TIdEMailAddressList Recipients;
    std::string References;
    // The "Message-ID" value, angle brackets included (RFC 5322 3.6.4);
    // empty writes no such line.
    std::string MsgId;
    TIdEMailAddressList ReplyTo;
    TIdEMailAddressItem Sender;
    // The multipart boundaries of the header built last: BuildHeaderLines
    // draws them afresh for every message with parts (see MimeBoundary.h),
    // the body writer puts them between the parts. Boundary encloses the
    // parts at the top, AlternativeBoundary the alternative texts nested
    // beside attachments.
    std::string Boundary;
    std::string AlternativeBoundary;

    // RFC 5321 4.5.3.1.6: a text line holds at most 998 characters before
    // its CR LF (a dot added by dot-stuffing counted too, to be safe).
    static constexpr std::size_t MaxLineLength = 998;
    // Some body line would pass MaxLineLength if written as it stands.
    bool HasOverlongBodyLine() const;
    // The same for any lines (a text part's).
    static bool HasOverlongLine(const std::vector<std::string>& lines);
    // The body or a text part holds a byte outside ASCII and goes out as it
    // stands (not quoted-printable or base64): "8-bit" content in RFC
    // 6152's words.
    bool HasEightBitBody() const;
    // The same for one text part (one without a transfer encoding goes out
    // quoted-printable).
    static bool HasEightBitText(const TIdText& part);
    // ContentTransferEncoding names quoted-printable: the writer encodes
    // the body lines so.
    bool BodyIsQuotedPrintable() const;

    TIdMessageEncoding Encoding() const { return encoding; }
    // meMIME also sets AttachmentEncoding to "MIME"; meUU to "UUE", which is
    // not registered, so it raises "Message encoder not found: UUE" and
    // leaves Encoding and AttachmentEncoding as they were.
    void SetEncoding(TIdMessageEncoding value);

    // True exactly when Date is 0. Setting true sets Date to 0; setting
    // false on a message without a date stores the current time.
    bool UseNowForDate() const { return Date == 0; }
    void SetUseNowForDate(bool value);

    // Parts' attachment encoding name; an unregistered name raises and
    // changes nothing.
    const std::string& AttachmentEncoding() const { return Parts.AttachmentEncoding(); }
    void SetAttachmentEncoding(const std::string& name) { Parts.SetAttachmentEncoding(name); }

    // ResetHeaderFields, then ResetContent.
    virtual void ResetMessage();
    // Destroys every part and empties Body.
    void ResetContent();
    // Empties every header field, address list, RawHeaders and ExtraHeaders,
    // Priority := mpNormal, Date := 0. Leaves Body, Parts, Encoding,
    // AttachmentEncoding, NoEncode, NoDecode and OnInitializeISO alone.
    void ResetHeaderFields();

    // Hands the three values to OnInitializeISO when it is assigned.
    virtual void RaiseInitializeIso(TTransfer& transfer, char& headerEncoding,
                                    std::string& charSet);

    // The header block of this message; the caller owns the list. Defined
    // with the header generation, not in IdMessage.cpp.
    std::unique_ptr<TIdHeaderList> BuildHeaderLines();

private:
    TIdMessageEncoding encoding = meMIME;
};
