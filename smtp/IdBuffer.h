#pragma once
// Byte buffers of the connection: the scratch buffer one receive call fills,
// and the input queue from which lines are cut.

#include <cstdint>
#include <functional>
#include <string>

#include "coders/IdException.h"

LW_DECLARE_EXCEPTION(EIdTCPConnectionError, EIdException, "Connection error.")
LW_DECLARE_EXCEPTION(EIdNotEnoughDataInBuffer, EIdTCPConnectionError, "Not enough data in buffer.")

class TIdSimpleBuffer {
public:
    TIdSimpleBuffer() = default;
    virtual ~TIdSimpleBuffer() = default;
    TIdSimpleBuffer(const TIdSimpleBuffer&) = delete;
    TIdSimpleBuffer& operator=(const TIdSimpleBuffer&) = delete;

    // Fired after Discard(n) with (buffer, n).
    std::function<void(TIdSimpleBuffer& sender, int32_t count)> OnConsumed;

    // Unread bytes.
    virtual int32_t Size() const { return static_cast<int32_t>(FData.size()); }
    // The first unread byte (valid until the next change).
    virtual const char* Data() const { return FData.data(); }
    // Writable storage of the whole buffer; used to receive into.
    char* Memory() { return FData.data(); }
    // Grows or cuts the stored bytes (keeps the allocation).
    void SetSize(int32_t size) { FData.resize(static_cast<std::size_t>(size)); }

    void Append(const char* bytes, std::size_t count) { FData.append(bytes, count); }
    void Append(const std::string& bytes) { FData.append(bytes); }
    // Empties the buffer without firing OnConsumed.
    virtual void Clear() { FData.clear(); }

    // The first n unread bytes, then Discard(n).
    std::string TakeText(int32_t n);
    // Removes the first n unread bytes and fires OnConsumed(n).
    virtual void Discard(int32_t n);

protected:
    std::string FData;
};

// The input queue: consumed bytes are not moved on every read. ReadOffset
// counts consumed bytes still stored at the front; the unread bytes move to
// the front only after CompactAt consumed bytes, or the buffer empties itself
// when everything has been read.
class TIdManagedBuffer : public TIdSimpleBuffer {
public:
    int32_t ReadOffset = 0;
    int32_t CompactAt = 32768;

    int32_t Size() const override { return static_cast<int32_t>(FData.size()) - ReadOffset; }
    const char* Data() const override { return FData.data() + ReadOffset; }
    void Clear() override
    {
        FData.clear();
        ReadOffset = 0;
    }
    void Discard(int32_t n) override;
};
