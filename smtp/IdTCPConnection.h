#pragma once
// The line-oriented, blocking command connection: writes go to the transport
// handler, received bytes queue up in InputQueue and are cut into lines, and
// numeric multi-line replies (RFC 5321 section 4.2) are read into LastReply
// and checked against the codes a command expects.
//
// Output gathering. Bytes written with now = false are gathered in an output
// buffer instead of being sent one line per send call: with Nagle's algorithm
// on, a series of small sends waits for the peer's delayed acknowledgement
// (about 40 ms per message on Linux). The gathered bytes are handed to the
// socket, in as few sends as possible and unchanged:
//   - before every wait for input (FillInput, ReceiveLine, so before every
//     reply is awaited);
//   - when a write has now = true (SendBytes(..., true) returns only when
//     every byte is with the handler, as do FlushOutput() and CloseLink());
//   - when more than OutputFlushSize bytes are gathered (256 KiB, so that a
//     message with its attachment normally leaves in one write: on loopback,
//     where a segment holds 64 KiB, two successive 32 KiB writes stall on
//     the delayed acknowledgement just as small lines do).
// A write on a connection that is not open still fails at once; a send
// failure on gathered bytes surfaces at the flush that meets it. Pending
// bytes are discarded when the socket is dropped.
//
// Deadlines. A limit bounds a whole wait from its start, however the bytes
// trickle in: a reply (ReadReply) has ReadTimeout from its first byte awaited
// to its last line, and whatever runs under a TWaitDeadline (the text of a
// message) ends by that deadline, every wait for input and every send
// included. A server that sent a byte a second would otherwise hold a
// per-read limit off for ever.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "coders/IdException.h"
#include "smtp/IdBuffer.h"
#include "smtp/IdComponent.h"
#include "smtp/IdIOHandler.h"
#include "smtp/IdRFCReply.h"
#include "smtp/IdStack.h"

LW_DECLARE_EXCEPTION(EIdSilentException, EIdException, "")
LW_DECLARE_EXCEPTION(EIdConnClosedGracefully, EIdSilentException, "Connection Closed Gracefully.")
LW_DECLARE_EXCEPTION(EIdNotConnected, EIdTCPConnectionError, "Not Connected")
LW_DECLARE_EXCEPTION(EIdReadTimeout, EIdException, "Read Timeout")
// A line longer than MaxLineLength. From ReadReply it ends the connection:
// the rest of the line cannot be read as a reply of its own.
LW_DECLARE_EXCEPTION(EIdReadLnMaxLineLengthExceeded, EIdException, "Max line length exceeded.")
// A reply longer than MaxReplyLines lines or MaxReplyBytes bytes: a server
// that never ends its reply is a protocol error, not a reason to keep
// collecting it.
LW_DECLARE_EXCEPTION(EReplyTooLong, EIdException, "Reply too long.")

// A reply whose code the command did not expect. The message is the reply's
// text lines, each followed by CR LF.
class EIdProtocolReplyError : public EIdException {
public:
    EIdProtocolReplyError(int32_t replyCode, const std::string& message)
        : EIdException(message), ReplyCode(replyCode) {}
    int32_t ReplyCode;
};

// What ReceiveLine does with a line longer than the limit. A reply line is
// never split (see ReadReply).
enum TIdMaxLineAction { maException, maSplit };

// The codes a command accepts; the empty set accepts every code. Write
// TIdReplyCodes{} for "any code" (a bare {} would pick the one-code overload
// of IssueCommand).
using TIdReplyCodes = std::set<int16_t>;

class TIdTCPConnection : public TIdComponent {
public:
    TIdTCPConnection();
    ~TIdTCPConnection() override;

    bool ASCIIFilter = false;        // clear bit 7 of every received byte
    bool PeerClosed = false;         // the last receive/send returned 0, or the socket was dropped
    TIdManagedBuffer InputQueue;     // received, not yet consumed
    TIdRFCReply LastReply;
    TIdMaxLineAction MaxLineAction = maException;
    int32_t MaxLineLength = 16384;   // 0: no limit
    std::function<void(TIdTCPConnection& sender)> OnDisconnected;
    bool LastLineSplit = false;      // the last ReceiveLine returned a piece of a longer line
    bool LastLineTimedOut = false;   // the last ReceiveLine ended by a time-out without raising
    int32_t ReadTimeout = 0;         // ms per wait for input (for a whole reply); 0: no limit
    int32_t RecvBufferSize = 32768;  // most bytes one receive call takes
    TIdSimpleBuffer ChunkBuffer;     // filled by one receive call
    int32_t SendBufferSize = 32768;  // kept for the settings; not read on the send path
    int32_t OutputFlushSize = 262144; // gathered bytes beyond this are sent at once
    int32_t MaxReplyLines = 1000;    // most lines of one reply
    int32_t MaxReplyBytes = 65536;   // most bytes of one reply, line ends counted
    int32_t WriteTimeout = 0;        // ms one send may wait for the peer; 0: no limit

    // The transport. SetIOHandler() first frees a handler the connection
    // owns; the new one is not owned. AdoptIOHandler() makes the connection
    // the owner (OwnsHandler), which CloseLink() then frees.
    TIdIOHandler* IOHandler() const { return FIOHandler; }
    void SetIOHandler(TIdIOHandler* handler);
    void AdoptIOHandler(std::unique_ptr<TIdIOHandler> handler);
    bool OwnsHandler() const { return static_cast<bool>(FOwnedHandler); }

    virtual void FireDisconnected();
    // Empties InputQueue (and the output not yet sent), clears PeerClosed.
    virtual void ResetInput();
    // Notices a peer's close (drops the socket, reports "Disconnected.",
    // fires OnDisconnected) and raises EIdConnClosedGracefully when closed,
    // raiseIfClosed is set and no unread input remains (or ignoreBuffer).
    virtual void CheckClosed(bool raiseIfClosed, bool ignoreBuffer);
    // Returns code; raises through FailOnReply() when expected is not empty
    // and does not hold it.
    virtual int16_t MatchReplyCode(int16_t code, const TIdReplyCodes& expected);
    virtual bool IsOpen();
    // Sends what is gathered, drops the socket, frees an owned handler.
    virtual void CloseLink();
    virtual void DropSocket();
    virtual int16_t AwaitReply(const TIdReplyCodes& expected);
    [[noreturn]] virtual void FailOnReply();
    // Waits for and appends one receive's worth of input: bytes appended,
    // 0, or -1 after a time-out not raised. timeout -1: ReadTimeout.
    virtual int32_t FillInput(bool raiseIfClosed, int32_t timeout, bool raiseOnTimeout);
    // One line without its terminator (an empty terminator means LF; a CR
    // before the LF goes too). timeout -1: ReadTimeout, raising on expiry;
    // maxLength -1: MaxLineLength.
    virtual std::string ReceiveLine(const std::string& terminator = "\n", int32_t timeout = -1,
                                    int32_t maxLength = -1);
    // SendLine(command), then AwaitReply(expected).
    virtual int16_t IssueCommand(const std::string& command, const TIdReplyCodes& expected);
    // The text's bytes, gathered (nothing for an empty text).
    virtual void SendText(const std::string& text);
    // text + CR LF.
    virtual void SendLine(const std::string& text);

    // Writes length bytes. now = false may gather them (see the top of this
    // file); now = true returns only when every byte gathered so far and
    // these are with the handler.
    void SendBytes(const void* buffer, int32_t length, bool now);
    void SendLines(const std::vector<std::string>& lines);
    // Hands every gathered byte to the handler.
    void FlushOutput();
    // Bytes gathered and not yet sent.
    std::size_t PendingOutput() const { return FOutput.size(); }
    // The first line that is not blank after trimming, within maxTries lines.
    std::string ReceiveNonBlankLine(int32_t maxTries);
    // Reads one (possibly multi-line) reply into LastReply, within
    // ReadTimeout from the start (EIdReadTimeout). A line longer than
    // MaxLineLength, whatever MaxLineAction says, drops the socket and
    // raises EIdReadLnMaxLineLengthExceeded, having read at most that much
    // and one receive more of it.
    void ReadReply();
    // code -1: any code; otherwise only that code.
    int16_t IssueCommand(const std::string& command, int16_t code);

    // While it lives, every wait of the connection for input or for the
    // peer to take bytes ends by its deadline; one that runs out raises as
    // that wait's own limit does (EIdReadTimeout, or a send failing with
    // 10060). Deadlines nest: the earlier one holds.
    class TWaitDeadline {
    public:
        // Ends ms from now; ms <= 0 sets none of its own.
        TWaitDeadline(TIdTCPConnection& connection, int32_t ms);
        // Ends now: only input that has already arrived is taken.
        enum TNow { Now };
        TWaitDeadline(TIdTCPConnection& connection, TNow);
        ~TWaitDeadline();
        TWaitDeadline(const TWaitDeadline&) = delete;
        TWaitDeadline& operator=(const TWaitDeadline&) = delete;

    private:
        void Narrow(std::chrono::steady_clock::time_point end);
        TIdTCPConnection& FConnection;
        std::optional<std::chrono::steady_clock::time_point> FSaved;
    };

protected:
    // Held around every call into the handler that may pump. The pump runs
    // window handlers, which may close this connection; an owned handler is
    // then kept alive (inactive) until the call has returned into this code.
    class THandlerCall {
    public:
        explicit THandlerCall(TIdTCPConnection& connection);
        ~THandlerCall();
        THandlerCall(const THandlerCall&) = delete;
        THandlerCall& operator=(const THandlerCall&) = delete;
        // Raises EIdNotConnected when the handler was closed meanwhile.
        TIdIOHandler& Handler();

    private:
        TIdTCPConnection& FConnection;
        TIdIOHandler* FHandler;
    };

private:
    // ReceiveLine's work, with what to do about an over-long line given.
    std::string CutLine(const std::string& terminator, int32_t timeout, int32_t maxLength,
                        TIdMaxLineAction action);
    // A wait of ms (-2: none) cut to the deadline; -2 when neither limits it.
    int32_t WithinDeadline(int32_t ms) const;
    void SendNow(const char* data, std::size_t length);
    // A send ran out of time: drops the socket (taking what input has come)
    // and raises the time-out (10060).
    [[noreturn]] void FailSendTimedOut();
    // A write found the peer gone: the reply saying it closes the channel
    // (421, RFC 5321 3.8), when it came first and nobody has read it, is
    // raised as that reply; otherwise nothing happens. look: take what the
    // socket still holds first, without waiting.
    void RaiseClosingReply(bool look);
    void ReleaseOwnedHandler();

    TIdIOHandler* FIOHandler = nullptr;
    std::unique_ptr<TIdIOHandler> FOwnedHandler;
    std::unique_ptr<TIdIOHandler> FRetiredHandler; // freed by CloseLink during a handler call
    int FHandlerCalls = 0;
    std::string FOutput;
    int32_t FAppliedWriteTimeout = -1; // what the handler was last told; -1: not yet
    std::optional<std::chrono::steady_clock::time_point> FDeadline; // see TWaitDeadline
};
