#pragma once
// Quoted-printable (RFC 2045, section 6.7) for the text parts of a message.
// The body writer encodes one line plus its CRLF per call:
//
//     std::string out = TIdEncoder::EncodeText<TIdEncoderQuotedPrintable>(line + "\r\n");
//
// Output lines hold at most 75 characters before their CRLF: a soft break
// ("=" CRLF) follows as soon as a line passes 71 characters. A CR LF pair in
// the input is a hard line break and passes unchanged. Everything else that
// could be lost or changed on the way (a bare CR or LF, "=", control and 8-bit
// bytes, a space or tab before a line break or at the very end, a "." at the
// start of a line, which SMTP would read as data) is written as =XX, so the
// output decodes to exactly the input.

#include "coders/IdCoder.h"

class TIdEncoderQuotedPrintable : public TIdEncoder {
public:
    // Any limit is accepted. The source is read 8192 bytes at a time; a short
    // source raises EReadError.
    std::string Encode(TIdStream& source, int64_t bytes) override;
};
