#include "coders/IdTCPStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "smtp/IdTCPConnection.h"

namespace {
constexpr int64_t kMaxChunk = std::numeric_limits<int32_t>::max();
}

int64_t TIdTCPStream::Read(void* buffer, int64_t count)
{
    auto* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        // FillInput raises on a close, a failure or a time-out; a return
        // with nothing queued is taken as the end of the input all the same.
        if (connection.InputQueue.Size() == 0 && connection.FillInput(true, -1, true) <= 0 &&
            connection.InputQueue.Size() == 0)
            throw EReadError();
        const int32_t n = static_cast<int32_t>(
            std::min<int64_t>(count - done, connection.InputQueue.Size()));
        std::memcpy(out + done, connection.InputQueue.Data(), static_cast<std::size_t>(n));
        connection.InputQueue.Discard(n);
        done += n;
    }
    return count < 0 ? 0 : count;
}

int64_t TIdTCPStream::Write(const void* buffer, int64_t count)
{
    const auto* in = static_cast<const char*>(buffer);
    for (int64_t done = 0; done < count;) {
        const int32_t n = static_cast<int32_t>(std::min(count - done, kMaxChunk));
        connection.SendBytes(in + done, n, false);
        done += n;
    }
    return count < 0 ? 0 : count;
}
