#include "message/IdMessageClient.h"

#include <memory>
#include <string_view>

#include "coders/IdCoderQuotedPrintable.h"
#include "coders/IdGlobal.h"
#include "coders/IdTCPStream.h"
#include "message/IdMessage.h"

namespace {

const std::string EncodingText = "Encoding text";
const std::string EncodingAttachment = "Encoding attachment";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

// The "name" or "filename" parameter line of an attachment part. A name of
// plain ASCII goes into a quoted string; one that a quoted string cannot
// carry (letters outside ASCII, a double quote, a backslash, control
// bytes) is written as an RFC 2231 extended value in the program's code
// page, so that mail programs show the very letters of the file name.
std::string NameParameter(const std::string& parameter, const std::string& name)
{
    bool plain = true;
    for (unsigned char c : name) plain = plain && c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    if (plain) return "        " + parameter + "=\"" + name + "\"";

    static const char digits[] = "0123456789ABCDEF";
    static const std::string tspecials = "()<>@,;:\\\"/[]?=";
    std::string value = DefaultHeaderCharset().CharSet + "''";
    for (unsigned char c : name) {
        if (c > 0x20 && c < 0x7F && c != '*' && c != '\'' && c != '%' &&
            tspecials.find(static_cast<char>(c)) == std::string::npos) {
            value += static_cast<char>(c);
        } else {
            value += '%';
            value += digits[c >> 4];
            value += digits[c & 0x0F];
        }
    }
    return "        " + parameter + "*=" + value;
}

// Ends the write work span however the body ends.
class WriteSpan {
public:
    explicit WriteSpan(TIdComponent& owner) : owner(owner) { owner.StartWork(wmWrite, 0); }
    ~WriteSpan() { owner.FinishWork(wmWrite); }
    WriteSpan(const WriteSpan&) = delete;
    WriteSpan& operator=(const WriteSpan&) = delete;

private:
    TIdComponent& owner;
};

}  // namespace

void TIdMessageClient::SendDataLine(const std::string& line)
{
    // RFC 5321 4.5.2: the server removes one leading "." from every line.
    if (!line.empty() && line.front() == '.')
        SendLine("." + line);
    else
        SendLine(line);
}

void TIdMessageClient::SendDataLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) SendDataLine(line);
}

void TIdMessageClient::TransmitMessage(TIdMessage& message, bool headersOnly)
{
    if (message.NoEncode) {
        // Untouched means untouched at the recipient too, so the lines are
        // still dot-stuffed: a "." line would otherwise end the data here.
        SendDataLines(message.RawHeaders.Lines());
        SendLine("");
        if (!headersOnly) SendDataLines(message.Body);
        return;
    }
    TransmitHeader(message);
    SendLine("");
    if (!headersOnly) TransmitBody(message);
}

void TIdMessageClient::TransmitHeader(TIdMessage& message)
{
    const std::unique_ptr<TIdHeaderList> lines = message.BuildHeaderLines();
    SendDataLines(lines->Lines());
}

void TIdMessageClient::TransmitBodyLines(TIdMessage& message)
{
    SendDataLines(message.Body);
}

void TIdMessageClient::TransmitTextPart(TIdText& part, TTransfer transfer)
{
    if (part.ContentType().empty()) part.SetContentType("text/plain");
    if (part.ContentTransfer().empty()) part.SetContentTransfer("quoted-printable");
    const std::string contentTransfer = part.ContentTransfer();

    SendDataLine("Content-Type: " + part.ContentType());
    SendDataLine("Content-Transfer-Encoding: " + contentTransfer);
    SendDataLines(part.ExtraHeaders.Lines());
    SendLine("");
    if (SameTextAscii(contentTransfer, "quoted-printable")) {
        // The encoder writes a "." that would start a line as "=2E", so the
        // text needs no dot-stuffing of its own (which would reach the
        // recipient as an extra dot).
        for (const std::string& line : part.TextLines) {
            std::string q = TIdEncoder::EncodeText<TIdEncoderQuotedPrintable>(line + "\r\n");
            if (transfer == trIso2022Jp) q = ToJisText(q);
            SendText(q);
        }
    } else {
        SendDataLines(part.TextLines);
    }
    SendLine("");
}

void TIdMessageClient::TransmitBody(TIdMessage& message)
{
    const bool mime = message.Encoding() == meMIME;
    const TTransfer transfer = DefaultHeaderCharset().Transfer;
    WriteSpan span(*this);

    TIdMessageParts& parts = message.Parts;
    parts.TallyParts();  // the counts the header was just built from
    auto eachText = [&](auto&& write) {
        for (int i = 0; i < parts.Count(); ++i)
            if (auto* text = dynamic_cast<TIdText*>(&parts[i])) write(*text);
    };

    // The body part's own header names what the body really is: the type
    // and charset the message carries for its text, and its transfer
    // encoding ("8bit" for Polish text), not a fixed text/plain in 7bit.
    auto sendBodyPartHeader = [&] {
        std::string type = message.ContentType;
        if (StartsWithIgnoringCase(type, "multipart/")) type.clear();
        if (!message.CharSet.empty())
            type = (type.empty() ? "text/plain" : type) + "; charset=\"" + message.CharSet + "\"";
        SendDataLine("Content-Type: " + (type.empty() ? std::string("text/plain") : type));
        SendDataLine("Content-Transfer-Encoding: " + (message.ContentTransferEncoding.empty()
                                                          ? std::string("7bit")
                                                          : message.ContentTransferEncoding));
        SendLine("");
    };

    const std::string mixed = MixedBoundary;
    if (parts.NumAttachments < 1) {
        if (parts.NumTextParts >= 1 && (parts.NumTextParts > 1 || message.Body.empty() || mime)) {
            SendLine(Preamble);
            SendLine("");
            // A body next to a single text part would otherwise go out
            // without boundaries under a multipart header; it becomes the
            // first alternative instead.
            if (parts.NumTextParts == 1 && !message.Body.empty()) {
                SendLine("--" + mixed);
                ReportStatus(hsStatusText, {EncodingText});
                sendBodyPartHeader();
                TransmitBodyLines(message);
                SendLine("");
            }
            eachText([&](TIdText& text) {
                SendLine("--" + mixed);
                ReportStatus(hsStatusText, {EncodingText});
                TransmitTextPart(text, transfer);
            });
            SendLine("--" + mixed + "--");
            return;
        }
        ReportStatus(hsStatusText, {EncodingText});
        if (transfer == trIso2022Jp) {
            for (const std::string& line : message.Body) SendDataLine(ToJisText(line));
        } else {
            TransmitBodyLines(message);
        }
        return;
    }

    std::string boundary;
    if (mime) {
        SendLine(Preamble);
        SendLine("");
        boundary = parts.NumRelatedParts >= 1 ? RelatedBoundary : MixedBoundary;
        SendLine("--" + boundary);
    } else {
        TransmitBodyLines(message);
        SendLine("");
    }

    if (parts.NumTextParts > 1) {
        const std::string alternative = AlternativeBoundary;
        SendLine("Content-Type: multipart/alternative; ");
        SendLine("        boundary=\"" + alternative + "\"");
        SendLine("");
        eachText([&](TIdText& text) {
            SendLine("--" + alternative);
            ReportStatus(hsStatusText, {EncodingText});
            TransmitTextPart(text, transfer);
            SendLine("");
        });
        SendLine("--" + alternative + "--");
    } else if (mime) {
        sendBodyPartHeader();
        TransmitBodyLines(message);
    }

    for (int i = 0; i < parts.Count(); ++i) {
        auto* attachment = dynamic_cast<TIdAttachment*>(&parts[i]);
        if (!attachment) continue;
        ReportStatus(hsStatusText, {EncodingAttachment});
        if (mime) {
            SendLine("");
            SendLine("--" + boundary);
            if (attachment->ContentTransfer().empty()) attachment->SetContentTransfer("base64");
            if (attachment->Disposition().empty()) attachment->SetDisposition("attachment");
            if (attachment->ContentType().empty() && attachment->ContentTransfer() == "base64")
                attachment->SetContentType("application/octet-stream");
            const std::string name = FileNameOfPath(attachment->AttachmentName);
            SendDataLine("Content-Type: " + attachment->ContentType() + ";");
            SendLine(NameParameter("name", name));
            SendDataLine("Content-Transfer-Encoding: " + attachment->ContentTransfer());
            SendDataLine("Content-Disposition: " + attachment->Disposition() + ";");
            SendLine(NameParameter("filename", name));
            SendDataLines(attachment->ExtraHeaders.Lines());
            SendLine("");
        }
        {
            TIdTCPStream stream(*this);
            attachment->EncodeInto(stream);
        }
        SendLine("");
    }
    if (mime) SendLine("--" + boundary + "--");
}
