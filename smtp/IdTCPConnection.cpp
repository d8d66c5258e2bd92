#include "smtp/IdTCPConnection.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <string_view>

#include "coders/IdGlobal.h"
#include "smtp/IdAntiFreeze.h"

TIdTCPConnection::THandlerCall::THandlerCall(TIdTCPConnection& connection)
    : FConnection(connection), FHandler(connection.FIOHandler)
{
    ++FConnection.FHandlerCalls;
}

TIdTCPConnection::THandlerCall::~THandlerCall()
{
    if (--FConnection.FHandlerCalls == 0)
        FConnection.FRetiredHandler.reset();
}

TIdIOHandler& TIdTCPConnection::THandlerCall::Handler()
{
    if (FHandler == nullptr || FConnection.FIOHandler != FHandler)
        throw EIdNotConnected();
    return *FHandler;
}

TIdTCPConnection::TWaitDeadline::TWaitDeadline(TIdTCPConnection& connection, int32_t ms)
    : FConnection(connection), FSaved(connection.FDeadline)
{
    if (ms > 0)
        Narrow(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}

TIdTCPConnection::TWaitDeadline::TWaitDeadline(TIdTCPConnection& connection, TNow)
    : FConnection(connection), FSaved(connection.FDeadline)
{
    Narrow(std::chrono::steady_clock::now());
}

TIdTCPConnection::TWaitDeadline::~TWaitDeadline()
{
    FConnection.FDeadline = FSaved;
}

void TIdTCPConnection::TWaitDeadline::Narrow(std::chrono::steady_clock::time_point end)
{
    if (!FConnection.FDeadline || end < *FConnection.FDeadline)
        FConnection.FDeadline = end;
}

int32_t TIdTCPConnection::WithinDeadline(int32_t ms) const
{
    if (!FDeadline)
        return ms;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*FDeadline - std::chrono::steady_clock::now()).count();
    const int32_t capped = left <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
    return ms < 0 ? capped : std::min(ms, capped);
}

TIdTCPConnection::TIdTCPConnection()
{
    InputQueue.OnConsumed = [this](TIdSimpleBuffer&, int32_t count) { AdvanceWork(wmRead, count); };
}

TIdTCPConnection::~TIdTCPConnection()
{
    try {
        TIdTCPConnection::DropSocket();
    } catch (...) {
        // Nothing can be reported from a destructor; the socket is closed by
        // the handler's own destructor below in any case.
    }
    FIOHandler = nullptr;
    FOwnedHandler.reset();
}

void TIdTCPConnection::ReleaseOwnedHandler()
{
    if (!FOwnedHandler)
        return;
    if (FIOHandler == FOwnedHandler.get())
        FIOHandler = nullptr;
    if (FHandlerCalls > 0)
        FRetiredHandler = std::move(FOwnedHandler); // still running below us
    else
        FOwnedHandler.reset();
}

void TIdTCPConnection::SetIOHandler(TIdIOHandler* handler)
{
    if (FOwnedHandler.get() != handler)
        ReleaseOwnedHandler();
    FIOHandler = handler;
}

void TIdTCPConnection::AdoptIOHandler(std::unique_ptr<TIdIOHandler> handler)
{
    ReleaseOwnedHandler();
    FIOHandler = handler.get();
    FOwnedHandler = std::move(handler);
}

void TIdTCPConnection::FireDisconnected()
{
    if (OnDisconnected)
        OnDisconnected(*this);
}

void TIdTCPConnection::ResetInput()
{
    InputQueue.Clear();
    FAppliedWriteTimeout = -1;   // a new connection has a new socket
    // Bytes meant for an earlier connection must never reach a new one.
    FOutput.clear();
    PeerClosed = false;
}

void TIdTCPConnection::CheckClosed(bool raiseIfClosed, bool ignoreBuffer)
{
    bool closed = false;
    if (FIOHandler) {
        if (PeerClosed) {
            closed = true;
            if (FIOHandler->IsActive()) {
                DropSocket();
                ReportStatus(hsDisconnected);
                FireDisconnected();
            }
        } else {
            closed = !FIOHandler->IsActive();
        }
    }
    if (closed && raiseIfClosed && (InputQueue.Size() == 0 || ignoreBuffer))
        throw EIdConnClosedGracefully();
}

int16_t TIdTCPConnection::MatchReplyCode(int16_t code, const TIdReplyCodes& expected)
{
    if (!expected.empty() && expected.count(code) == 0)
        FailOnReply();
    return code;
}

bool TIdTCPConnection::IsOpen()
{
    CheckClosed(false, false);
    return FIOHandler != nullptr && FIOHandler->IsActive();
}

void TIdTCPConnection::CloseLink()
{
    const bool wasOpen = IsOpen();
    std::exception_ptr failure;
    if (wasOpen) {
        // A command written just before closing (QUIT) must still go out.
        try {
            FlushOutput();
        } catch (...) {
            failure = std::current_exception();
        }
        ReportStatus(hsDisconnecting);
        DropSocket();
    } else {
        FOutput.clear();
    }
    ReleaseOwnedHandler();
    if (wasOpen) {
        FireDisconnected();
        ReportStatus(hsDisconnected);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TIdTCPConnection::DropSocket()
{
    if (!FIOHandler)
        return;
    PeerClosed = true;
    FOutput.clear();
    FIOHandler->Deactivate();
}

int16_t TIdTCPConnection::AwaitReply(const TIdReplyCodes& expected)
{
    ReadReply();
    return MatchReplyCode(static_cast<int16_t>(LastReply.NumericCode()), expected);
}

void TIdTCPConnection::FailOnReply()
{
    std::string message;
    for (const std::string& line : LastReply.Text)
        message += line + "\r\n";
    throw EIdProtocolReplyError(LastReply.NumericCode(), message);
}

int32_t TIdTCPConnection::FillInput(bool raiseIfClosed, int32_t timeout, bool raiseOnTimeout)
{
    // The peer only answers what it has received.
    FlushOutput();
    if (timeout == -1)
        timeout = ReadTimeout == 0 ? -2 : ReadTimeout;
    timeout = WithinDeadline(timeout);
    CheckClosed(raiseIfClosed, false);
    if (!IsOpen()) {
        if (raiseIfClosed)
            throw EIdNotConnected();
        return 0;
    }
    int32_t n = 0;
    do {
        THandlerCall call(*this);
        const bool readable = call.Handler().WaitReadable(timeout);
        TIdIOHandler& handler = call.Handler(); // the wait pumps: it may have been closed
        if (!readable) {
            if (raiseOnTimeout)
                throw EIdReadTimeout();
            return -1;
        }
        // The scratch buffer keeps its size from one receive to the next:
        // growing it back after every short read would clear 32 KB each time.
        const int32_t chunk = std::max<int32_t>(RecvBufferSize, 1);
        if (ChunkBuffer.Size() != chunk)
            ChunkBuffer.SetSize(chunk);
        n = handler.ReceiveInto(ChunkBuffer.Memory(), chunk);
        PeerClosed = (n == 0);
        if (n < 0) {
            const int32_t error = handler.LastError();
            if (error == Id_WSAESHUTDOWN || error == Id_WSAECONNABORTED) {
                n = 0;
                DropSocket();
                if (InputQueue.Size() == 0)
                    TIdStack::RaiseSocketError(error);
            } else {
                TIdStack::RaiseSocketError(error);
            }
        }
        if (n > 0) {
            char* bytes = ChunkBuffer.Memory();
            if (ASCIIFilter) {
                for (int32_t i = 0; i < n; ++i)
                    bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) & 0x7F);
            }
            InputQueue.Append(bytes, static_cast<std::size_t>(n));
        }
        CheckClosed(raiseIfClosed, false);
    } while (n == 0 && IsOpen());
    return n;
}

std::string TIdTCPConnection::ReceiveLine(const std::string& terminator, int32_t timeout,
                                          int32_t maxLength)
{
    return CutLine(terminator, timeout, maxLength, MaxLineAction);
}

std::string TIdTCPConnection::CutLine(const std::string& terminator, int32_t timeout, int32_t maxLength,
                                      TIdMaxLineAction action)
{
    FlushOutput();
    if (maxLength < 0)
        maxLength = MaxLineLength;
    const std::string_view term = terminator.empty() ? std::string_view("\n") : std::string_view(terminator);
    LastLineSplit = false;
    LastLineTimedOut = false;
    const std::size_t limit = static_cast<std::size_t>(std::max<int32_t>(maxLength, 0));
    std::size_t scanned = 0;
    while (true) {
        std::size_t pos = 0; // 1-based, 0: not found
        const std::size_t size = static_cast<std::size_t>(InputQueue.Size());
        if (size > 0) {
            // Only what arrived since the last search is searched again (a
            // longer terminator may straddle the old end).
            const std::size_t from = scanned >= term.size() - 1 ? scanned - (term.size() - 1) : 0;
            const std::size_t hit = std::string_view(InputQueue.Data(), size).find(term, from);
            if (hit != std::string_view::npos)
                pos = hit + 1;
            scanned = size;
        }
        if (maxLength != 0 && ((pos > 0 && pos - 1 > limit) || (pos == 0 && scanned > limit))) {
            if (action == maException)
                throw EIdReadLnMaxLineLengthExceeded();
            LastLineSplit = true;
            return InputQueue.TakeText(maxLength);
        }
        if (pos == 0) {
            CheckClosed(true, true);
            const int32_t r = FillInput(true, timeout, timeout == -1);
            LastLineTimedOut = (r == -1);
            if (LastLineTimedOut)
                return std::string();
            continue;
        }
        std::string line = InputQueue.TakeText(static_cast<int32_t>(pos - 1 + term.size()));
        if (term == "\n" && pos > 1 && line[pos - 2] == '\r')
            line.resize(line.size() - 2);
        else
            line.resize(line.size() - term.size());
        return line;
    }
}

int16_t TIdTCPConnection::IssueCommand(const std::string& command, const TIdReplyCodes& expected)
{
    SendLine(command);
    return AwaitReply(expected);
}

int16_t TIdTCPConnection::IssueCommand(const std::string& command, int16_t code)
{
    return IssueCommand(command, code == -1 ? TIdReplyCodes{} : TIdReplyCodes{code});
}

void TIdTCPConnection::SendText(const std::string& text)
{
    if (!text.empty())
        SendBytes(text.data(), static_cast<int32_t>(text.size()), false);
}

void TIdTCPConnection::SendLine(const std::string& text)
{
    SendText(text + "\r\n");
}

void TIdTCPConnection::SendLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        SendLine(line);
}

void TIdTCPConnection::SendBytes(const void* buffer, int32_t length, bool now)
{
    if (length <= 0 || buffer == nullptr) {
        if (now)
            FlushOutput();
        return;
    }
    // Closed connections fail at the write itself, gathered or not.
    if (PeerClosed)
        RaiseClosingReply(false);
    CheckClosed(true, true);
    if (!IsOpen())
        throw EIdNotConnected();
    AdvanceWork(wmWrite, length);
    const char* bytes = static_cast<const char*>(buffer);
    if (now && FOutput.empty()) {
        SendNow(bytes, static_cast<std::size_t>(length));
        return;
    }
    FOutput.append(bytes, static_cast<std::size_t>(length));
    if (now || FOutput.size() > static_cast<std::size_t>(std::max<int32_t>(OutputFlushSize, 0)))
        FlushOutput();
}

void TIdTCPConnection::FlushOutput()
{
    if (FOutput.empty())
        return;
    // Taken out first: a failure drops the socket, which empties FOutput.
    std::string pending;
    pending.swap(FOutput);
    SendNow(pending.data(), pending.size());
}

void TIdTCPConnection::SendNow(const char* data, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        const int32_t chunk = static_cast<int32_t>(std::min<std::size_t>(length - done, INT32_MAX));
        // Each send may wait WriteTimeout for room, and none past the deadline.
        const int32_t limit = WithinDeadline(WriteTimeout > 0 ? WriteTimeout : -2);
        if (limit == 0)
            FailSendTimedOut();
        const int32_t applied = std::max(limit, 0);
        THandlerCall call(*this);
        if (FAppliedWriteTimeout != applied) {
            call.Handler().SetSendTimeout(applied);
            FAppliedWriteTimeout = applied;
        }
        const int32_t n = call.Handler().SendFrom(data + done, chunk);
        // Read before the pump and the drop, which may change it.
        const int32_t error = n < 0 ? call.Handler().LastError() : 0;
        TIdAntiFreezeBase::PumpIfDue(false, false);
        if (n <= 0 && error != Id_WSAETIMEDOUT)
            RaiseClosingReply(true);
        PeerClosed = (n == 0);
        CheckClosed(true, false);
        if (n < 0) {
            if (error == Id_WSAETIMEDOUT)
                FailSendTimedOut();
            if (error == Id_WSAESHUTDOWN || error == Id_WSAECONNABORTED || error == Id_WSAECONNRESET)
                DropSocket();
            TIdStack::RaiseSocketError(error);
        }
        if (n == 0) // peer gone while unread input remains: nothing more can be sent
            throw EIdConnClosedGracefully();
        done += static_cast<std::size_t>(n);
    }
}

void TIdTCPConnection::FailSendTimedOut()
{
    // Part of the bytes may have gone: the stream ends at a byte nobody
    // knows, and whatever followed (QUIT) would be read as more of the text,
    // or wait as long again for room. What the server said before it stopped
    // taking bytes is kept for whoever reads on (the replies to the earlier
    // commands of a pipelined write): one look, no wait.
    try {
        TWaitDeadline now(*this, TWaitDeadline::Now);
        FillInput(false, -2, false);
    } catch (const std::exception&) {
        // Nothing there to keep; the time-out is what is reported.
    }
    DropSocket();
    TIdStack::RaiseSocketError(Id_WSAETIMEDOUT);
}

void TIdTCPConnection::RaiseClosingReply(bool look)
{
    // One look at what the socket still holds, with no wait and nothing
    // else changed: when no 421 is there, the write fails as it would have.
    if (look && FIOHandler && FIOHandler->IsActive()) {
        try {
            THandlerCall call(*this);
            if (call.Handler().WaitReadable(0)) {
                const int32_t chunk = std::max<int32_t>(RecvBufferSize, 1);
                if (ChunkBuffer.Size() != chunk)
                    ChunkBuffer.SetSize(chunk);
                const int32_t n = call.Handler().ReceiveInto(ChunkBuffer.Memory(), chunk);
                if (n > 0)
                    InputQueue.Append(ChunkBuffer.Memory(), static_cast<std::size_t>(n));
            }
        } catch (const std::exception&) {
            // Nothing more to be had; what is queued is all there is.
        }
    }
    const std::string_view pending(InputQueue.Data(), static_cast<std::size_t>(InputQueue.Size()));
    // The reply's lines: "421-text" ... "421 text", each ended by LF.
    std::size_t start = 0;
    std::string message;
    bool found = false;
    while (start < pending.size()) {
        const std::size_t end = pending.find('\n', start);
        if (end == std::string_view::npos)
            break;
        std::string_view line = pending.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end + 1;
        const bool reply421 = line.size() >= 3 && line.substr(0, 3) == "421" && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
        if (!reply421) {
            if (found)
                break;
            continue;
        }
        found = true;
        message += std::string(line.size() > 4 ? line.substr(4) : std::string_view()) + "\r\n";
        if (line.size() == 3 || line[3] == ' ')
            break;
    }
    if (!found)
        return;
    InputQueue.Clear();
    DropSocket();
    throw EIdProtocolReplyError(421, message);
}

std::string TIdTCPConnection::ReceiveNonBlankLine(int32_t maxTries)
{
    std::string result;
    for (int32_t tries = 0; result.empty() && tries < maxTries; ++tries)
        result = TrimBlanks(ReceiveLine());
    return result;
}

void TIdTCPConnection::ReadReply()
{
    // The limit is the reply's (RFC 5321 4.5.3.2), however its bytes trickle in.
    TWaitDeadline deadline(*this, ReadTimeout);
    // One line, never a piece of one: the rest of a line cut at the limit
    // would be read as the reply to the next command, and a reply is
    // complete only at its last line (RFC 5321 4.2.1). A server past the
    // limit is out of step for good, so the connection ends there, and what
    // was read of the line goes with it. (CutLine sends the gathered output
    // before it waits.)
    auto whole = [&] {
        try {
            return CutLine("\n", -1, MaxLineLength, maException);
        } catch (const EIdReadLnMaxLineLengthExceeded&) {
            InputQueue.Clear();
            DropSocket();
            throw;
        }
    };
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    // Blank lines count as well: a server could send nothing else.
    auto next = [&] {
        std::string line;
        do {
            line = whole();
            bytes += line.size() + 2;   // its line end too: endless empty lines count
            if (bytes > static_cast<std::size_t>(std::max<int32_t>(MaxReplyBytes, 0)))
                throw EReplyTooLong();
            line = std::string(TrimBlanks(line));
        } while (line.empty());
        if (lines.size() >= static_cast<std::size_t>(std::max<int32_t>(MaxReplyLines, 1)))
            throw EReplyTooLong();
        lines.push_back(line);
        return line;
    };
    std::string line = next();
    if (line.size() > 3 && line[3] == '-') {
        // The last line starts "xyz " with the first line's code; letters in
        // a code are compared without regard to case, byte by byte.
        const std::string end = line.substr(0, 3) + " ";
        do {
            line = next();
        } while (!(line.size() < 4 || SameTextAscii(std::string_view(line).substr(0, 4), end)));
    }
    LastReply.ParseLines(lines);
}
