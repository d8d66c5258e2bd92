#pragma once
// Mail transactions over one open SMTP connection, pipelined where the
// server offers it (RFC 2920), with BDAT where it also offers CHUNKING
// (RFC 3030). Each message's fate comes back as a value per recipient.
//
//     TPipelinedSender sender(smtp);       // smtp open (and signed in)
//     sender.Start();                      // after every OpenLink
//     for (...) report(sender.Submit(message, number));
//     report(sender.Finish());             // before a pause, before CloseLink
//
// Without PIPELINING in the EHLO reply every Submit is one DeliverMessage:
// the dialogue the program always had, one command and one reply at a time.
// Either way every command is written, and every reply judged, by the one
// TTransactionWriter.
//
// With PIPELINING a message goes out as one group, RSET, MAIL, its RCPTs and
// DATA, in one write; the replies are read in order and each is matched to
// its command. DATA must be answered before the text may follow (RFC 2920
// 3.1), so the text and its "." wait for the next Submit and leave together
// with the next message's group: one round trip a message. When no recipient
// was accepted, DATA's refusal is expected and no text is sent; a server
// that still answers 354 gets a lone "." (RFC 2920 3.1).
//
// With CHUNKING as well, a message is RSET, MAIL, RCPTs and "BDAT n LAST"
// followed by its text without dot-stuffing (RFC 3030 2), with nothing to
// wait for; up to MaxBatch messages go out before the replies are read.
//
// Submit writes and returns; the replies to a write are read by the next
// Submit (or Finish), just before they are needed. Meanwhile the caller may
// write on other connections, each with a sender of its own, so that their
// round trips overlap.
//
// Outcomes are handed out in the order of submission, only after the whole
// exchange they depend on has been read and found in step: a reply that does
// not fit its command (354 to RCPT, 250 to DATA, a reply nothing asked for)
// is a protocol error; the connection is then dropped and every message not
// yet reported is "in doubt" when its text went out and "deferred" when it
// did not, never credited with another message's reply.
//
// Each reply has its command's limit from the start of its wait, and each
// write that carries a text the text's limit from its first byte (see
// TSmtpTimeouts). A write that runs out of time ends the connection; its
// time-out is then the cause of every outcome the replies read by then leave
// open. A reply line longer than the connection's limit ends it too (see
// TIdTCPConnection::ReadReply): the connection is lost, never read on.
//
// After a 421, a lost connection or a protocol error the sender takes
// nothing more (Submit reports the message deferred at once) until Start()
// is called on a new connection. The server in DATA mode waits for the text
// of the last message until the next Submit or Finish: call Finish before
// pausing the run.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "smtp/DeliveryOutcome.h"
#include "smtp/TransactionWriter.h"

class TIdMessage;
class TIdSMTP;

class TPipelinedSender {
public:
    enum class TState {
        Open,      // taking messages
        Closed,    // the server said 421: it is closing the connection
        Lost,      // the connection failed (socket error, time-out, abort)
        OutOfStep  // a reply did not fit its command; the connection was dropped
    };

    // smtp must outlive the sender.
    explicit TPipelinedSender(TIdSMTP& smtp);

    // Off: one command at a time even where the server pipelines.
    bool AllowPipelining = true;
    // Off: DATA even where the server offers CHUNKING.
    bool AllowChunking = true;
    // Called with a message's tag just before its text goes out, when the
    // server may take it from then on (the caller records it in doubt, so
    // that a crash cannot lead to a second copy).
    std::function<void(uint64_t tag)> OnTextSent;
    // BDAT: messages written before their replies are read ...
    int32_t MaxBatch = 32;
    // ... unless their texts reach this many bytes first.
    std::size_t MaxBatchBytes = 1 << 20;

    // Takes the connection as it is now: what its EHLO reply offered, and
    // no failure from an earlier connection.
    void Start();

    // One transaction for the message's Recipients, CCList and BccList, as
    // the message is now (it may be changed once Submit returns). Returns the
    // outcomes completed meanwhile, in submission order, each with its tag.
    // Raises, before anything is written, when an address holds a line break
    // or needs SMTPUTF8 that the server does not offer, and, when pipelining, when the message cannot be written (an
    // attachment that cannot be read).
    std::vector<TDeliveryOutcome> Submit(TIdMessage& message, uint64_t tag);
    // Sends what waits and reads every reply still due.
    std::vector<TDeliveryOutcome> Finish();
    // Reads the replies the waiting text needs and writes it, leaving its
    // own replies for Finish: several connections flushed first, then
    // finished, end in one round trip instead of one each.
    std::vector<TDeliveryOutcome> Flush();

    TState State() const { return FState; }
    // Why the state is not Open: the server's reply or the failure's text.
    const std::string& Failure() const { return FFailure; }
    // The mode chosen at the last Start.
    bool Pipelining() const { return FPipelining; }
    bool Chunking() const { return FChunking; }
    // Transactions submitted and not yet reported.
    std::size_t InFlight() const { return FFlights.size(); }

private:
    struct TAwaited {
        TTransactionStep step;
        uint64_t flight; // serial number of its transaction
        std::size_t recipient = 0;
    };
    struct TFlight {
        uint64_t serial = 0;
        TDeliveryOutcome outcome;
        std::vector<bool> decided;   // outcome.Recipients[i] holds a verdict
        std::vector<bool> confirmed; // ... read in a round found in step
        std::vector<bool> accepted;  // RCPT answered 250/251
        bool mailRefused = false;
        std::string text;            // DATA: the text waiting for 354
        bool textWaits = false;      // 354 came; the text goes out with the next write
        bool loneDot = false;        // 354 came with no recipient accepted
        bool textSent = false;       // the text (or BDAT chunk) went out
        bool done = false;           // every reply it waits for is in
    };

    std::vector<TDeliveryOutcome> SubmitOneByOne(TIdMessage& message, uint64_t tag);
    // Signs in before the first transaction, nothing in flight; false (the
    // message reported in done) when that failed.
    bool SignInFirst(TIdMessage& message, uint64_t tag, std::vector<TDeliveryOutcome>& done);
    // The message's text as it goes out, and its MAIL FROM parameters.
    std::string TextOf(TIdMessage& message, std::string& parameters);
    // Queues RSET, MAIL, RCPTs and DATA (or BDAT with the text) in one
    // write, after the previous flight's waiting text when textWaits.
    void WriteTransaction(TFlight& flight, const std::string& from, const std::string& parameters,
                          std::string text, bool textWaits);
    TDeliveryOutcome Unsent(TIdMessage& message, uint64_t tag) const;
    TFlight& FlightOf(uint64_t serial);
    void Decide(TFlight& flight, std::size_t i, TRecipientFate fate, int32_t code, const std::string& text);
    // Every recipient without a verdict (only the accepted ones, if asked).
    void DecideOpen(TFlight& flight, bool onlyAccepted, TRecipientFate fate, int32_t code,
                    const std::string& text);
    // Writes the flight's text (or a lone ".") that waited for 354.
    void WriteText(TFlight& flight);
    // A write failed with the exception being handled: the replies already
    // there decide what they can.
    void WriteFailed(const std::exception& e);
    // Reads replies until none is due; false when the sender broke.
    bool ReadRound();
    // accepted: the reply accepts its step (TTransactionWriter::Accepts).
    bool TakeReply(const TAwaited& awaited, bool accepted, int32_t code, const std::string& text);
    void Break(TState state, const std::string& failure);
    // The connection failed with the exception being handled.
    void Lose(const std::exception& e);
    // Fires OnTextSent for a flight whose text is about to go out.
    void TextLeaves(const TFlight& flight);
    void Collect(std::vector<TDeliveryOutcome>& into);

    TIdSMTP& FSmtp;
    TTransactionWriter FWriter;         // every command written, every reply judged
    bool FStarted = false;
    TState FState = TState::Open;
    std::string FFailure;
    std::exception_ptr FCause;          // what broke, for outcomes no reply decided
    TSmtpWait FCauseWait = TSmtpWait::None;
    std::string FCauseText;
    bool FCauseKept = false;            // a later failure does not replace the cause
    bool FPipelining = false;
    bool FChunking = false;
    std::deque<TFlight> FFlights;
    std::deque<TAwaited> FAwaited;
    uint64_t FNextSerial = 1;
    std::size_t FBatchBytes = 0;
};
