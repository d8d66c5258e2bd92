/*
 * Serves as a socket-free transport whose peer is played by a parsed script. The constructor
 * queues the server lines up to the first expected client line. Every SendFrom appends to the
 * record of sent bytes, cuts complete lines and matches each against the next "C:" or "UNTIL:"
 * step. Each step consumed lets RunServerSteps queue the server chunks that follow it, up to the
 * next step that waits for the client. ReceiveInto then hands those chunks out one at a time, so
 * the client only sees replies after sending what the script expects.
 */
#include "support/RecordingIOHandler.h"

#include <algorithm>
#include <cstring>

#include "smtp/IdStack.h"

// An empty script leaves FScripted false, so sent lines are not checked and waits never count as
// mismatches.
RecordingIOHandler::RecordingIOHandler(const std::vector<std::string>& script)
    : FSteps(ParseScript(script)), FScripted(!script.empty())
{
    RunServerSteps();
}

void RecordingIOHandler::Feed(const std::string& bytes)
{
    // An empty data chunk would make ReceiveInto return 0, the same as a close.
    if (!bytes.empty())
        FInput.push_back({Chunk::Data, bytes, 0});
}

void RecordingIOHandler::FeedBytewise(const std::string& bytes)
{
    for (char c : bytes)
        Feed(std::string(1, c));
}

void RecordingIOHandler::FeedClose()
{
    FInput.push_back({Chunk::Close, {}, 0});
}

void RecordingIOHandler::FeedError(int32_t code)
{
    FInput.push_back({Chunk::Error, {}, code});
}

void RecordingIOHandler::RunServerSteps()
{
    while (FStep < FSteps.size()) {
        const ScriptStep& step = FSteps[FStep];
        // Stops at the first step that waits for a client line. FStep stays on it for
        // TakeClientLines.
        if (step.kind == ScriptStep::Expect || step.kind == ScriptStep::Until)
            return;
        switch (step.kind) {
        case ScriptStep::Send:
            Feed(step.text);
            break;
        case ScriptStep::SendSlowly:
        // The TRICKLE delay is not used, only its byte-per-chunk delivery.
        case ScriptStep::Trickle:
            FeedBytewise(step.text);
            break;
        case ScriptStep::Close:
            FeedClose();
            break;
        case ScriptStep::Reset:
            FeedError(Id_WSAECONNRESET);
            break;
        // SLEEP lands here and is skipped.
        default:
            break;
        }
        ++FStep;
    }
}

void RecordingIOHandler::TakeClientLines()
{
    std::string line;
    while (TakeLine(FLinePending, FLineStart, line)) {
        // Lines are still taken without a script, so the pending buffer keeps being trimmed.
        if (!FScripted)
            continue;
        if (FStep >= FSteps.size()) {
            Mismatches.push_back("unexpected client line '" + line + "' after the script");
            continue;
        }
        const ScriptStep& step = FSteps[FStep];
        if (step.kind == ScriptStep::Until) {
            // Lines before the UNTIL text are swallowed without a mismatch. The text must match
            // exactly, since no '*' wildcard applies here.
            if (line == step.text) {
                ++FStep;
                RunServerSteps();
            }
            continue;
        }
        if (!LineMatches(step.text, line))
            Mismatches.push_back("step '" + step.source + "': got '" + line + "'");
        ++FStep;
        RunServerSteps();
    }
}

bool RecordingIOHandler::WaitReadable(int32_t ms)
{
    LastWaitMs = ms;
    // A wait of 0 ms only looks whether something is there.
    if (FInput.empty() && FScripted && ms != 0)
        Mismatches.push_back("the client waits for input the script does not give");
    // Close and error chunks count as readable too.
    return !FInput.empty();
}

int32_t RecordingIOHandler::ReceiveInto(void* buffer, int32_t length)
{
    if (FInput.empty())
        return 0;
    Chunk& chunk = FInput.front();
    switch (chunk.kind) {
    case Chunk::Close:
        // Not popped, so every later receive also returns 0.
        return 0; // stays: every later receive sees the close too
    case Chunk::Error:
        FError = chunk.code;
        FInput.pop_front();
        return -1;
    case Chunk::Data:
        break;
    }
    // When the buffer is smaller than the chunk, the rest of the chunk stays queued for the next
    // receive.
    const std::size_t n = std::min<std::size_t>(chunk.bytes.size(), static_cast<std::size_t>(length));
    std::memcpy(buffer, chunk.bytes.data(), n);
    chunk.bytes.erase(0, n);
    if (chunk.bytes.empty())
        FInput.pop_front();
    Delivered += n;
    return static_cast<int32_t>(n);
}

int32_t RecordingIOHandler::SendFrom(const void* buffer, int32_t length)
{
    // A set SendError wins over everything else, and nothing is recorded.
    if (SendError != 0) {
        FError = SendError;
        return -1;
    }
    // With MaxAccept 4, a 10-byte send records and returns 4, leaving the caller to send the other
    // 6.
    const int32_t n = MaxAccept > 0 ? std::min(MaxAccept, length) : length;
    const std::string bytes(static_cast<const char*>(buffer), static_cast<std::size_t>(n));
    Sent += bytes;
    SendCalls.push_back(bytes);
    FLinePending += bytes;
    TakeClientLines();
    return n;
}
