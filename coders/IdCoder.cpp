/*
 * Caps an encode request to the source's remaining bytes; negative limits give zero.
 */
#include "coders/IdCoder.h"

#include <algorithm>

int64_t TIdEncoder::BytesToEncode(TIdStream& source, int64_t bytes)
{
    const int64_t left = std::max<int64_t>(0, source.Size() - source.Position());
    return std::clamp<int64_t>(bytes, 0, left);
}
