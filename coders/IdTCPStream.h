#pragma once
// A stream over an open connection, so that an encoder can write an
// attachment straight into the message being sent. The stream neither opens
// nor closes the connection.

#include "coders/IdStream.h"

class TIdTCPConnection;

class TIdTCPStream : public TIdStream {
public:
    explicit TIdTCPStream(TIdTCPConnection& connection) : connection(connection) {}

    // Exactly count bytes from the connection's input (waiting for them as
    // the connection waits for input); the connection's errors propagate.
    int64_t Read(void* buffer, int64_t count) override;
    // Hands every byte to SendBytes(now = false) and reports them all written.
    int64_t Write(const void* buffer, int64_t count) override;
    // A connection has no position: nothing moves, the result is -1.
    int64_t Seek(int64_t, TSeekOrigin) override { return -1; }
    int64_t Size() override { return -1; }

    TIdTCPConnection& Connection() const { return connection; }

private:
    TIdTCPConnection& connection;
};
