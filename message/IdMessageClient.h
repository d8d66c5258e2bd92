#pragma once
// Writes one TIdMessage into a connection: the header block, an empty line
// and the body, either as plain text or as a MIME multipart structure
// (RFC 2046) with the boundaries the header build drew for this message.
// The SMTP client derives from this class, calls TransmitMessage after the
// server has accepted DATA and sends the final "." line itself.
//
//     client.TransmitMessage(message);      // header, empty line, body
//
// Every text line goes out dot-stuffed (RFC 5321 4.5.2): a line that begins
// with "." gets one more in front, so no line of the message can end the
// mail data early. The writer changes the message: attachment and text part
// defaults are stored into the parts. Nothing is caught here; an exception
// (header build, connection, attachment file) ends the write at once.

#include <string>
#include <vector>

#include "message/IdCoderHeader.h"
#include "smtp/IdTCPClient.h"

class TIdAttachment;
class TIdMessage;
class TIdText;

class TIdMessageClient : public TIdTCPClient {
public:
    static constexpr const char* Preamble = "This is a multi-part message in MIME format";

    TIdMessageClient() = default;

    // Everything after the empty line that ends the header.
    virtual void TransmitBody(TIdMessage& message);
    // The header block (BuildHeaderLines).
    virtual void TransmitHeader(TIdMessage& message);
    // The lines of Body, dot-stuffed, never wrapped.
    virtual void TransmitBodyLines(TIdMessage& message);
    // One message: with NoEncode set, RawHeaders and Body as they stand;
    // otherwise the header, an empty line and, unless headersOnly, the body.
    virtual void TransmitMessage(TIdMessage& message, bool headersOnly = false);

    // One alternative text: its header lines, an empty line, the text
    // (quoted-printable by default) and an empty line.
    void TransmitTextPart(TIdText& part, TTransfer transfer);

protected:
    // SendLine with the dot-stuffing of RFC 5321 4.5.2.
    void SendDataLine(const std::string& line);
    void SendDataLines(const std::vector<std::string>& lines);

private:
    // The steps of TransmitBody: a body without parts; alternative texts
    // (the body first among them when there is one and a single text
    // part); a multipart/mixed of the body or the alternatives, and the
    // attachments.
    void TransmitSinglePart(TIdMessage& message);
    void TransmitAlternatives(TIdMessage& message);
    void TransmitMixed(TIdMessage& message);
    // The body as a part: its header, then its lines.
    void SendBodyPartHeader(TIdMessage& message);
    // Every text part after its boundary line, then the closing boundary.
    void TransmitTextParts(TIdMessage& message, const std::string& boundary);
    void TransmitAttachment(TIdAttachment& attachment, bool mime, const std::string& boundary,
                            const std::string& nameCharset);
};
