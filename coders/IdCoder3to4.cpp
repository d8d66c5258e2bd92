/*
 * Base64-style encoding with a pluggable 64-character table. Encode checks the limit, reads all
 * the permitted bytes with one read, and writes four output characters for each group of three
 * input bytes, padding a short final group with FillChar. The constructor rejects any table that
 * is not exactly 64 characters, so every 6-bit index stays in range.
 */
#include "coders/IdCoder3to4.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

TIdEncoder3to4::TIdEncoder3to4(std::string table, char fillChar)
    : FillChar(fillChar), codingTable(std::move(table))
{
    if (codingTable.size() != 64)
        throw std::invalid_argument("TIdEncoder3to4: the coding table needs 64 characters");
}

std::string TIdEncoder3to4::Encode(TIdStream& source, int64_t bytes)
{
    // NoLimit is exempt because it is the only call that may end on a short group.
    if (bytes != NoLimit && bytes % 3 != 0)
        throw EIdException("Uneven size in Encode.");

    const int64_t n = BytesToEncode(source, bytes);
    if (n == 0)
        return {};

    // Every started group of three gives four characters; n=5 gives 4*((5+2)/3)=8, one full group
    // and one padded group.
    const int64_t expected = 4 * ((n + 2) / 3);
    std::string input(static_cast<std::size_t>(n), '\0');
    source.ReadBuffer(input.data(), n);

    std::string result(static_cast<std::size_t>(expected), '\0');
    // Reading as unsigned char keeps bytes of 0x80 and above in 0..255, so the shifts below give
    // table indexes of 0..63.
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    const char* table = codingTable.data();
    int64_t out = 0;
    for (int64_t at = 0; at < n; at += 3) {
        if (out + 4 > expected)  // cannot happen: the result was sized from n
            throw std::logic_error("TIdEncoder3to4.Encode: Calculated length exceeded (expected "
                                   + std::to_string(expected) + ", about to go "
                                   + std::to_string(out + 4) + " at offset "
                                   + std::to_string(at + 1) + " of " + std::to_string(n)
                                   + " (IdCoder3to4)");
        // The last group may hold one or two bytes; the missing bytes count as zero. With the MIME
        // table, the single byte 0x4D gives indexes 19 and 16, which encode as "TQ==".
        const int64_t groupSize = std::min<int64_t>(3, n - at);
        const unsigned b1 = in[at];
        const unsigned b2 = groupSize > 1 ? in[at + 1] : 0;
        const unsigned b3 = groupSize > 2 ? in[at + 2] : 0;
        result[out] = table[b1 >> 2];
        result[out + 1] = table[((b1 & 3) << 4) | (b2 >> 4)];
        result[out + 2] = groupSize > 1 ? table[((b2 & 15) << 2) | (b3 >> 6)] : FillChar;
        result[out + 3] = groupSize > 2 ? table[b3 & 63] : FillChar;
        out += 4;
    }
    if (out != expected)  // cannot happen either
        throw std::logic_error("TIdEncoder3to4.Encode: Calculated length not met (expected "
                               + std::to_string(expected) + ", finished at "
                               + std::to_string(out + 4) + ", Bufsize = " + std::to_string(n)
                               + " (IdCoder3to4)");
    return result;
}
