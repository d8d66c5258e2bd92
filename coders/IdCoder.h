#pragma once
// Root of the content encoders. An encoder turns bytes read from a stream
// into text; a whole string is encoded with EncodeText:
//
//     std::string login = TIdEncoder::EncodeText<TIdEncoderMIME>(userName);
//
// Encoders are components: created with no owner and held by value or by
// std::unique_ptr, one per job.

#include <cstdint>
#include <memory>
#include <string>

#include "coders/IdBaseComponent.h"
#include "coders/IdStream.h"

class TIdEncoder : public TIdBaseComponent {
public:
    // The byte limit that means "everything up to the end of the source".
    static constexpr int64_t NoLimit = 2147483647;

    // Encodes up to `bytes` bytes read from the source's current position and
    // returns the text. The source's position moves past the bytes consumed.
    // A negative limit encodes nothing. Read errors of the source propagate.
    virtual std::string Encode(TIdStream& source, int64_t bytes) = 0;

    // Encodes the bytes of `text` with a new encoder of class TEncoder, with
    // no limit. The encoder and the memory stream over the text are freed on
    // every path; exceptions pass to the caller.
    template <class TEncoder>
    static std::string EncodeText(const std::string& text)
    {
        auto encoder = std::make_unique<TEncoder>();
        TIdReadMemoryStream source(text.data(), static_cast<int64_t>(text.size()));
        return encoder->Encode(source, NoLimit);
    }

protected:
    // How many bytes a call may take: what is left in the source, cut to the
    // limit, never negative.
    static int64_t BytesToEncode(TIdStream& source, int64_t bytes);
};
