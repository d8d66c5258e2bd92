/*
 * Both Discard versions refuse a negative count, or more than the unread bytes, with
 * EIdNotEnoughDataInBuffer; the managed one moves only an offset until CompactAt bytes are
 * consumed.
 */
#include "smtp/IdBuffer.h"

std::string TIdSimpleBuffer::TakeText(int32_t n)
{
    if (n < 0 || n > Size())
        throw EIdNotEnoughDataInBuffer();
    std::string text(Data(), static_cast<std::size_t>(n));
    Discard(n);
    return text;
}

void TIdSimpleBuffer::Discard(int32_t n)
{
    if (n < 0 || n > Size())
        throw EIdNotEnoughDataInBuffer();
    if (n == Size())
        FData.clear();
    else
        FData.erase(0, static_cast<std::size_t>(n));
    if (OnConsumed)
        OnConsumed(*this, n);
}

void TIdManagedBuffer::Discard(int32_t n)
{
    if (n < 0 || n > Size())
        throw EIdNotEnoughDataInBuffer();
    if (n == Size()) {
        FData.clear();
        ReadOffset = 0;
    } else {
        ReadOffset += n;
        // With CompactAt 32768, four discards of 10000 reach offset 40000, and only the fourth
        // moves the bytes.
        if (ReadOffset >= CompactAt) {
            FData.erase(0, static_cast<std::size_t>(ReadOffset));
            ReadOffset = 0;
        }
    }
    if (OnConsumed)
        OnConsumed(*this, n);
}
