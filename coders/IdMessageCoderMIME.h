#pragma once
// The MIME message encoder: an attachment as base64 lines (RFC 2045, 6.8).

#include "coders/IdMessageCoder.h"

// The registry entry under "MIME". PrepareHeaders gives a message with
// parts its multipart Content-Type with the message's Boundary, judged
// from the counts of the last TallyParts: related parts first, then
// attachments, then text parts; a message with none of them keeps its
// ContentType.
class TIdMessageEncoderInfoMIME : public TIdMessageEncoderInfo {
public:
    TIdMessageEncoderInfoMIME();
    void PrepareHeaders(TIdMessage& message) override;
};

// Writes the source as lines of 76 base64 characters (57 bytes) each ended
// by CR LF, the last one shorter; nothing at all for an empty source. Each
// line goes to the destination in one write, so memory use does not grow
// with the file. The source is rewound first. A source that ends before
// its size said raises EReadError.
class TIdMessageEncoderMIME : public TIdMessageEncoder {
public:
    static constexpr int64_t BytesPerLine = 57;
    void EncodeStream(TIdStream& source, TIdStream& destination) override;
};
