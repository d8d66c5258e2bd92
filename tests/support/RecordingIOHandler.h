#pragma once
// An in-memory transport for testing anything that talks through a
// TIdTCPConnection without a socket. Assign it with
// connection.SetIOHandler(&handler) (not owned) and open the connection
// (TIdTCPClient::OpenLink works too: Dial does nothing here).
//
// Input is fed in chunks; each chunk is what one receive call returns. A
// script (Script.h syntax) can drive it like a server: the "S:" lines before
// the first "C:" are fed at once, and each client line that matches the next
// "C:"/"UNTIL:" step releases the steps after it. CLOSE feeds the peer's
// close, RESET a 10054 receive failure; SLEEP is ignored, and TRICKLE feeds
// its bytes one per chunk, as S1 does.
//
//   RecordingIOHandler wire({"S: 220 hi", "C: NOOP", "S: 250 ok"});
//   connection.SetIOHandler(&wire); wire.Activate();
//   connection.IssueCommand("NOOP", 250);
//   EXPECT_EQ(wire.Sent, "NOOP\r\n"); EXPECT_TRUE(wire.Mismatches.empty());
//
// Nothing ever blocks: a wait with no input queued returns false (a time-out
// for the connection) and, unless it was a 0 ms look, counts as a mismatch
// when a script is used.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "smtp/IdIOHandler.h"
#include "support/Script.h"

class RecordingIOHandler : public TIdIOHandler {
public:
    explicit RecordingIOHandler(const std::vector<std::string>& script = {});

    void Feed(const std::string& bytes);
    // One chunk per byte: the input arrives in pieces.
    void FeedBytewise(const std::string& bytes);
    void FeedClose();
    void FeedError(int32_t code);

    std::string Sent;                      // every byte accepted
    std::size_t Delivered = 0;             // every byte handed to the connection
    std::vector<std::string> SendCalls;    // what each SendFrom call accepted
    std::vector<std::string> Mismatches;
    int32_t MaxAccept = 0;   // > 0: each SendFrom accepts at most this many bytes
    int32_t SendError = 0;   // != 0: SendFrom fails with this socket error
    int32_t LastWaitMs = 0;  // the ms of the last WaitReadable

    // True when every step of the script has run.
    bool ScriptDone() const { return FStep >= FSteps.size(); }

    bool WaitReadable(int32_t ms) override;
    int32_t ReceiveInto(void* buffer, int32_t length) override;
    int32_t SendFrom(const void* buffer, int32_t length) override;
    int32_t LastError() override { return FError; }

private:
    struct Chunk {
        enum Kind { Data, Close, Error } kind = Data;
        std::string bytes;
        int32_t code = 0;
    };
    void RunServerSteps();
    void TakeClientLines();

    std::deque<Chunk> FInput;
    std::vector<ScriptStep> FSteps;
    std::size_t FStep = 0;
    bool FScripted = false;
    std::string FLinePending; // sent, not yet cut into a line (from FLineStart)
    std::size_t FLineStart = 0;
    int32_t FError = 0;
};
