#include "message/IdMessageClient.h"

#include <algorithm>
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

// RFC 2822 2.1.1 / RFC 5322 2.1.1: header lines SHOULD stay within 78
// characters.
constexpr std::size_t HeaderLineLimit = 78;
const std::string ParameterIndent = "        ";

// A name that holds "=?" would be decoded by readers as an encoded word.
bool PlainName(const std::string& name)
{
    if (name.find("=?") != std::string::npos) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
    return true;
}

// The name as an RFC 2231 extended value: charset''%XX... in the
// charset of the header words.
std::string ExtendedValue(const std::string& name, const std::string& charset)
{
    static const char digits[] = "0123456789ABCDEF";
    static const std::string tspecials = "()<>@,;:\\\"/[]?=";
    std::string value = charset + "''";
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
    return value;
}

// The parameter as one line when it fits in a header line, else as RFC
// 2231 continuations ("name*0*=", "name*1*=", ...), each line within the
// limit and no %XX triplet cut. A quoted value is cut between characters.
std::vector<std::string> ParameterLines(const std::string& parameter, const std::string& value,
                                        bool extended, bool last)
{
    const std::string single = ParameterIndent + parameter + (extended ? "*=" : "=") +
                               (extended ? value : "\"" + value + "\"");
    if (single.size() + (last ? 0 : 1) <= HeaderLineLimit) return {single};

    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (int n = 0; pos < value.size(); ++n) {
        const std::string head = ParameterIndent + parameter + "*" + std::to_string(n) + (extended ? "*=" : "=");
        const std::size_t quotes = extended ? 0 : 2;
        std::size_t room = HeaderLineLimit - head.size() - quotes - 1;   // ";" after every piece
        std::size_t take = std::min(room, value.size() - pos);
        if (extended && pos + take < value.size()) {
            // Back off to before a "%" whose two digits would be cut off.
            if (take >= 1 && value[pos + take - 1] == '%')
                take -= 1;
            else if (take >= 2 && value[pos + take - 2] == '%')
                take -= 2;
        }
        const std::string piece = value.substr(pos, take);
        lines.push_back(head + (extended ? piece : "\"" + piece + "\"") + ";");
        pos += take;
    }
    if (last) lines.back().pop_back();   // no ";" after the last parameter
    return lines;
}

// The Content-Type "name" parameter: a plain ASCII name in a quoted string,
// as the program always wrote it; any other name as RFC 2047 words inside
// the quotes, which is what older readers (and widespread mail programs)
// look for. Strictly, RFC 2047 5 keeps encoded words out of quoted strings;
// the exact name goes into the Content-Disposition's RFC 2231 "filename*".
std::vector<std::string> ContentTypeNameLines(const std::string& name, const std::string& charset)
{
    if (PlainName(name)) return ParameterLines("name", name, false, true);
    // Room for the indent, 'name="' and the closing quote on the first line.
    const std::size_t maxWord = HeaderLineLimit - ParameterIndent.size() - 7;
    std::string words = EncodeWholeText(name, 'Q', charset, maxWord);
    std::vector<std::string> lines;
    std::string line = ParameterIndent + "name=\"";
    for (std::size_t start = 0;;) {
        const std::size_t fold = words.find("\r\n", start);
        line += words.substr(start, fold == std::string::npos ? std::string::npos : fold - start);
        if (fold == std::string::npos) break;
        lines.push_back(line);
        line.clear();
        start = fold + 2;   // the TAB stays and starts the next line
    }
    lines.push_back(line + "\"");
    return lines;
}

// The Content-Disposition "filename" parameter: a plain ASCII name quoted,
// as always; any other name an RFC 2231 extended value, so that mail
// programs show the very letters of the file name.
std::vector<std::string> FileNameLines(const std::string& name, const std::string& charset)
{
    if (PlainName(name)) return ParameterLines("filename", name, false, true);
    return ParameterLines("filename", ExtendedValue(name, charset), true, true);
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
    if (!message.BodyIsQuotedPrintable()) {
        SendDataLines(message.Body);
        return;
    }
    // Soft breaks keep every line within 76 characters whatever the text
    // (RFC 2045 6.7); the encoder writes a leading "." as "=2E", so there is
    // nothing to dot-stuff.
    for (const std::string& line : message.Body)
        SendText(TIdEncoder::EncodeText<TIdEncoderQuotedPrintable>(line + "\r\n"));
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

void TIdMessageClient::SendBodyPartHeader(TIdMessage& message)
{
    // The body part's own header names what the body really is: the type
    // and charset the message carries for its text, and its transfer
    // encoding ("8bit" for Polish text), not a fixed text/plain in 7bit.
    std::string type = message.ContentType;
    if (StartsWithIgnoringCase(type, "multipart/")) type.clear();
    if (!message.CharSet.empty())
        type = (type.empty() ? "text/plain" : type) + "; charset=\"" + message.CharSet + "\"";
    SendDataLine("Content-Type: " + (type.empty() ? std::string("text/plain") : type));
    SendDataLine("Content-Transfer-Encoding: " + (message.ContentTransferEncoding.empty()
                                                      ? std::string("7bit")
                                                      : message.ContentTransferEncoding));
    SendLine("");
}

void TIdMessageClient::TransmitTextParts(TIdMessage& message, const std::string& boundary)
{
    const TTransfer transfer = DefaultHeaderCharset().Transfer;
    TIdMessageParts& parts = message.Parts;
    for (int i = 0; i < parts.Count(); ++i) {
        auto* text = dynamic_cast<TIdText*>(&parts[i]);
        if (!text) continue;
        SendLine("--" + boundary);
        ReportStatus(hsStatusText, {EncodingText});
        TransmitTextPart(*text, transfer);
    }
    SendLine("--" + boundary + "--");
}

void TIdMessageClient::TransmitAlternatives(TIdMessage& message)
{
    SendLine(Preamble);
    SendLine("");
    // A body next to a single text part would otherwise go out without
    // boundaries under a multipart header; it becomes the first
    // alternative instead.
    if (message.Parts.NumTextParts == 1 && !message.Body.empty()) {
        SendLine("--" + message.Boundary);
        ReportStatus(hsStatusText, {EncodingText});
        SendBodyPartHeader(message);
        TransmitBodyLines(message);
        SendLine("");
    }
    TransmitTextParts(message, message.Boundary);
}

void TIdMessageClient::TransmitSinglePart(TIdMessage& message)
{
    ReportStatus(hsStatusText, {EncodingText});
    if (DefaultHeaderCharset().Transfer == trIso2022Jp) {
        for (const std::string& line : message.Body) SendDataLine(ToJisText(line));
    } else {
        TransmitBodyLines(message);
    }
}

void TIdMessageClient::TransmitAttachment(TIdAttachment& attachment, bool mime, const std::string& boundary,
                                          const std::string& nameCharset)
{
    ReportStatus(hsStatusText, {EncodingAttachment});
    if (mime) {
        SendLine("");
        SendLine("--" + boundary);
        if (attachment.ContentTransfer().empty()) attachment.SetContentTransfer("base64");
        if (attachment.Disposition().empty()) attachment.SetDisposition("attachment");
        if (attachment.ContentType().empty() && attachment.ContentTransfer() == "base64")
            attachment.SetContentType("application/octet-stream");
        const std::string name = FileNameOfPath(attachment.AttachmentName);
        SendDataLine("Content-Type: " + attachment.ContentType() + ";");
        for (const std::string& line : ContentTypeNameLines(name, nameCharset)) SendLine(line);
        SendDataLine("Content-Transfer-Encoding: " + attachment.ContentTransfer());
        SendDataLine("Content-Disposition: " + attachment.Disposition() + ";");
        for (const std::string& line : FileNameLines(name, nameCharset)) SendLine(line);
        SendDataLines(attachment.ExtraHeaders.Lines());
        SendLine("");
    }
    {
        TIdTCPStream stream(*this);
        attachment.EncodeInto(stream);
    }
    SendLine("");
}

void TIdMessageClient::TransmitMixed(TIdMessage& message)
{
    const bool mime = message.Encoding() == meMIME;
    // File names are labelled like the header's words.
    THeaderCharset names = DefaultHeaderCharset();
    message.RaiseInitializeIso(names.Transfer, names.Letter, names.CharSet);
    TIdMessageParts& parts = message.Parts;

    if (mime) {
        SendLine(Preamble);
        SendLine("");
        SendLine("--" + message.Boundary);
    } else {
        TransmitBodyLines(message);
        SendLine("");
    }

    if (parts.NumTextParts > 1) {
        // The alternative texts nest in a part of their own (RFC 2046
        // 5.1.4), the attachments beside it.
        SendLine("Content-Type: multipart/alternative; ");
        SendLine("        boundary=\"" + message.AlternativeBoundary + "\"");
        SendLine("");
        TransmitTextParts(message, message.AlternativeBoundary);
    } else if (mime) {
        SendBodyPartHeader(message);
        TransmitBodyLines(message);
    }

    for (int i = 0; i < parts.Count(); ++i)
        if (auto* attachment = dynamic_cast<TIdAttachment*>(&parts[i]))
            TransmitAttachment(*attachment, mime, message.Boundary, names.CharSet);
    if (mime) SendLine("--" + message.Boundary + "--");
}

void TIdMessageClient::TransmitBody(TIdMessage& message)
{
    WriteSpan span(*this);
    TIdMessageParts& parts = message.Parts;
    parts.TallyParts();  // the counts the header was just built from
    if (parts.NumAttachments > 0)
        TransmitMixed(message);
    else if (parts.NumTextParts >= 1 &&
             (parts.NumTextParts > 1 || message.Body.empty() || message.Encoding() == meMIME))
        TransmitAlternatives(message);
    else
        TransmitSinglePart(message);
}
