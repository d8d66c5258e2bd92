#include "coders/IdMessageCoderMIME.h"

#include <algorithm>

#include "coders/IdCoderMIME.h"
#include "message/IdMessage.h"

namespace {

std::unique_ptr<TIdMessageEncoder> CreateMIMEEncoder()
{
    return std::make_unique<TIdMessageEncoderMIME>();
}

}  // namespace

TIdMessageEncoderInfoMIME::TIdMessageEncoderInfoMIME() { EncoderClass = CreateMIMEEncoder; }

void TIdMessageEncoderInfoMIME::PrepareHeaders(TIdMessage& message)
{
    // The boundary is the one the header build drew for this message and
    // the body writer puts between the parts.
    const TIdMessageParts& parts = message.Parts;
    const std::string boundary = "boundary=\"" + message.Boundary + "\"";
    if (parts.NumRelatedParts > 0)
        message.ContentType = "multipart/related; type=\"multipart/alternative\"; " + boundary;
    else if (parts.NumAttachments > 0)
        message.ContentType = "multipart/mixed; " + boundary;
    else if (parts.NumTextParts > 0)
        message.ContentType = "multipart/alternative; " + boundary;
}

void TIdMessageEncoderMIME::EncodeStream(TIdStream& source, TIdStream& destination)
{
    source.Seek(0, TSeekOrigin::soBeginning);
    const int64_t size = source.Size();
    TIdEncoderMIME base64;
    for (int64_t done = 0; done < size; done += BytesPerLine) {
        const int64_t want = std::min(BytesPerLine, size - done);
        std::string line = base64.Encode(source, BytesPerLine);
        // The encoder stops quietly where the source ends; a file that
        // shrank while it was read must fail, not go out cut short.
        if (static_cast<int64_t>(line.size()) < 4 * ((want + 2) / 3))
            throw EReadError();
        line += "\r\n";
        destination.WriteBuffer(line.data(), static_cast<int64_t>(line.size()));
    }
}
