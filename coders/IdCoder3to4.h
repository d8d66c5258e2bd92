#pragma once
// Encoders that turn each group of three bytes into four characters of a
// 64-character table, padding the last group with a fill character. With the
// RFC 2045 table this is base64 without line breaks: callers that need lines
// (the attachment encoder) feed 57 bytes at a time and end each line themselves.

#include <string>

#include "coders/IdCoder.h"
#include "coders/IdException.h"

class TIdEncoder3to4 : public TIdEncoder {
public:
    // Encodes up to `bytes` bytes. The limit must be NoLimit or a multiple of
    // 3, otherwise EIdException("Uneven size in Encode.") is raised before
    // anything is read, so only the last call on a source can need padding.
    // The bytes are taken with one read; a short source raises EReadError.
    std::string Encode(TIdStream& source, int64_t bytes) override;

    // Character i encodes the 6-bit value i; always 64 characters.
    const std::string& CodingTable() const { return codingTable; }
    // Pads the last group of four characters.
    char FillChar;

protected:
    // codingTable must hold exactly 64 characters (std::invalid_argument).
    TIdEncoder3to4(std::string codingTable, char fillChar);

private:
    std::string codingTable;
};
