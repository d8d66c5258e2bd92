#include "smtp/PipelinedSender.h"

#include <algorithm>
#include <exception>

#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "smtp/IdStack.h"
#include "smtp/MessageData.h"
#include "smtp/TransactionWriter.h"

namespace {

// As EIdProtocolReplyError carries it: every text line followed by CR LF.
std::string ReplyText(const TIdRFCReply& reply)
{
    std::string text;
    for (const std::string& line : reply.Text)
        text += line + "\r\n";
    return text;
}

} // namespace

TPipelinedSender::TPipelinedSender(TIdSMTP& smtp) : FSmtp(smtp), FWriter(smtp)
{
}

void TPipelinedSender::Start()
{
    FStarted = true;
    FState = TState::Open;
    FFailure.clear();
    FCause = nullptr;
    FCauseWait = TSmtpWait::None;
    FCauseText.clear();
    FCauseKept = false;
    FFlights.clear();
    FAwaited.clear();
    FBatchBytes = 0;
    FPipelining = AllowPipelining && FSmtp.OffersExtension("PIPELINING");
    // RFC 3030 leaves BDAT unpipelined otherwise, a round trip per chunk:
    // no gain over DATA.
    FChunking = FPipelining && AllowChunking && FSmtp.OffersExtension("CHUNKING");
}

TDeliveryOutcome TPipelinedSender::Unsent(TIdMessage& message, uint64_t tag) const
{
    TDeliveryOutcome outcome;
    outcome.Tag = tag;
    for (const std::string& address : TTransactionWriter::Recipients(message)) {
        TRecipientOutcome r;
        r.Address = address;
        r.Fate = TRecipientFate::Deferred;
        r.Text = FFailure;
        // What ended the connection, as it was for the lines it ended: the
        // server's 421 (RFC 5321 3.8) or the failure itself.
        if (FState == TState::Closed) {
            r.Code = 421;
        } else if (FState == TState::Lost) {
            r.Cause = FCause;
            r.Wait = FCauseWait;
        }
        outcome.Recipients.push_back(std::move(r));
    }
    return outcome;
}

std::vector<TDeliveryOutcome> TPipelinedSender::SubmitOneByOne(TIdMessage& message, uint64_t tag)
{
    // The client's own hook says when the text has left; the tag goes with it.
    struct TRestore {
        TIdSMTP& smtp;
        std::function<void()> saved;
        ~TRestore() { smtp.OnTextSent = std::move(saved); }
    } restore{FSmtp, FSmtp.OnTextSent};
    if (OnTextSent)
        FSmtp.OnTextSent = [this, tag, outer = restore.saved] {
            if (outer)
                outer();
            OnTextSent(tag);
        };
    std::exception_ptr failure;
    try {
        FSmtp.DeliverMessage(message);
    } catch (const EIdProtocolReplyError& e) {
        failure = std::current_exception();
        if (e.ReplyCode == 421) {
            FState = TState::Closed;
            FFailure = e.what();
        }
    } catch (const std::exception& e) {
        failure = std::current_exception();
        FState = TState::Lost;
        FFailure = e.what();
    }
    return {TransactionOutcome(TTransactionWriter::Recipients(message), tag, failure, FSmtp.Waiting(),
                               FSmtp.LastReply.NumericCode(), ReplyText(FSmtp.LastReply))};
}

std::vector<TDeliveryOutcome> TPipelinedSender::Submit(TIdMessage& message, uint64_t tag)
{
    TTransactionWriter::RefuseLineBreaks(message);
    if (!FStarted)
        Start();
    if (FState != TState::Open)
        return {Unsent(message, tag)};
    // Known once the server has said what it offers; raised before a byte
    // of the message is written, the connection as it was.
    FSmtp.NeedsSmtpUtf8(message);
    if (!FPipelining)
        return SubmitOneByOne(message, tag);

    std::vector<TDeliveryOutcome> done;
    if (FWriter.SignInDue() && !SignInFirst(message, tag, done))
        return done;

    // Everything that can fail without the network fails here, before a
    // byte of this message is queued.
    std::string parameters;
    std::string text = TextOf(message, parameters);

    // The replies to the last write have had the time this program spent
    // elsewhere (other connections included) to arrive. DATA needs them
    // all (the 354 lets the waiting text go); BDAT only a full batch.
    if (!FAwaited.empty()
        && (!FChunking || FFlights.size() >= static_cast<std::size_t>(std::max<int32_t>(MaxBatch, 1))
            || FBatchBytes >= MaxBatchBytes))
        ReadRound();
    Collect(done);
    if (FState != TState::Open) {
        done.push_back(Unsent(message, tag));
        return done;
    }

    // The waiting text belongs to the flight before this one.
    const bool textWaits = !FFlights.empty() && FFlights.back().textWaits;
    TFlight flight;
    flight.serial = FNextSerial++;
    flight.outcome = Unsent(message, tag);
    const std::size_t count = flight.outcome.Recipients.size();
    flight.decided.assign(count, false);
    flight.confirmed.assign(count, false);
    flight.accepted.assign(count, false);
    FFlights.push_back(std::move(flight));
    try {
        WriteTransaction(FFlights.back(), message.From.Address, parameters, std::move(text), textWaits);
    } catch (const std::exception& e) {
        WriteFailed(e);
    }
    Collect(done);
    return done;
}

bool TPipelinedSender::SignInFirst(TIdMessage& message, uint64_t tag, std::vector<TDeliveryOutcome>& done)
{
    // DeliverMessage signs in on first use when the run has not; so does
    // this, with nothing in flight.
    done = Finish();
    if (FState != TState::Open) {
        done.push_back(Unsent(message, tag));
        return false;
    }
    try {
        FSmtp.SignIn();
        return true;
    } catch (const EIdProtocolReplyError& e) {
        TDeliveryOutcome refused = Unsent(message, tag);
        for (TRecipientOutcome& r : refused.Recipients) {
            r.Fate = FateOfReply(e.ReplyCode);
            r.Code = e.ReplyCode;
            r.Text = e.what();
        }
        done.push_back(std::move(refused));
    } catch (const std::exception& e) {
        Lose(e);
        done.push_back(Unsent(message, tag));
    }
    return false;
}

std::string TPipelinedSender::TextOf(TIdMessage& message, std::string& parameters)
{
    message.ExtraHeaders.StoreValue("X-Mailer", FSmtp.MailAgent);
    std::string text;
    {
        TIdSevenBitFallback sevenBit(FSmtp, message);
        text = DotStuffedMessageData(message);
        parameters = FSmtp.MailParameters(message);
    }
    return FChunking ? WithoutDotStuffing(text) : text;
}

void TPipelinedSender::WriteTransaction(TFlight& f, const std::string& from, const std::string& parameters,
                                        std::string text, bool textWaits)
{
    const uint64_t serial = f.serial;
    // The write has the text's limit from its first byte on.
    TIdTCPConnection::TWaitDeadline deadline(FSmtp, FSmtp.Timeouts.For(TSmtpWait::Block));
    // The previous message's text and "." open this write (RFC 2920 3.1).
    if (textWaits)
        WriteText(FFlights[FFlights.size() - 2]);
    FAwaited.push_back({TTransactionStep::Reset, serial});
    FWriter.Reset();
    FAwaited.push_back({TTransactionStep::Mail, serial});
    FWriter.MailFrom(from, parameters);
    for (std::size_t i = 0; i < f.outcome.Recipients.size(); ++i) {
        FAwaited.push_back({TTransactionStep::Rcpt, serial, i});
        FWriter.RcptTo(f.outcome.Recipients[i].Address);
    }
    if (FChunking) {
        FAwaited.push_back({TTransactionStep::Bdat, serial});
        TextLeaves(f);
        f.textSent = true;
        FBatchBytes += text.size();
        FWriter.Bdat(text);
    } else {
        f.text = std::move(text);
        FAwaited.push_back({TTransactionStep::Data, serial});
        FWriter.Data();
    }
    // One write for the whole group; the replies are read on the next
    // Submit or Finish, so that other connections can write meanwhile.
    FSmtp.FlushOutput();
}

std::vector<TDeliveryOutcome> TPipelinedSender::Flush()
{
    std::vector<TDeliveryOutcome> done;
    if (FState == TState::Open && !FFlights.empty() && (FFlights.back().textWaits || !FAwaited.empty())) {
        if (!FAwaited.empty())
            ReadRound();
        if (FState == TState::Open && !FFlights.empty() && FFlights.back().textWaits) {
            try {
                TIdTCPConnection::TWaitDeadline deadline(FSmtp, FSmtp.Timeouts.For(TSmtpWait::Block));
                WriteText(FFlights.back());
                FSmtp.FlushOutput();
            } catch (const std::exception& e) {
                WriteFailed(e);
            }
        }
    }
    Collect(done);
    return done;
}

std::vector<TDeliveryOutcome> TPipelinedSender::Finish()
{
    std::vector<TDeliveryOutcome> done = Flush();
    if (FState == TState::Open && !FAwaited.empty())
        ReadRound();
    Collect(done);
    return done;
}

void TPipelinedSender::WriteText(TFlight& f)
{
    f.textWaits = false;
    FAwaited.push_back({TTransactionStep::EndOfData, f.serial});
    if (!f.loneDot) {
        TextLeaves(f);
        f.textSent = true;
        FSmtp.SendText(f.text);
        std::string().swap(f.text);
    }
    FWriter.EndOfData();
}

void TPipelinedSender::WriteFailed(const std::exception& e)
{
    FCause = std::current_exception();
    FCauseWait = TSmtpWait::Block;
    FCauseText = e.what();
    // A write that ran out of time ended the connection (the server stopped
    // taking bytes): the replies that had come still decide what they can,
    // and the time-out stays the cause of the rest, not the end of the
    // stream it led to.
    const auto* socket = dynamic_cast<const EIdSocketError*>(&e);
    FCauseKept = socket != nullptr && socket->SocketErrorCode == Id_WSAETIMEDOUT;
    // The server may have said why (a 421 before it closed): its replies so
    // far decide what they can; the failure covers the rest.
    if (ReadRound())
        Break(TState::Lost, FCauseText);
}

TPipelinedSender::TFlight& TPipelinedSender::FlightOf(uint64_t serial)
{
    return FFlights[static_cast<std::size_t>(serial - FFlights.front().serial)];
}

void TPipelinedSender::Lose(const std::exception& e)
{
    if (!FCauseKept) {
        FCause = std::current_exception();
        FCauseWait = FSmtp.Waiting();
        FCauseText = e.what();
    }
    Break(TState::Lost, FCauseText);
}

void TPipelinedSender::TextLeaves(const TFlight& flight)
{
    if (OnTextSent)
        OnTextSent(flight.outcome.Tag);
}

void TPipelinedSender::Decide(TFlight& flight, std::size_t i, TRecipientFate fate, int32_t code,
                              const std::string& text)
{
    TRecipientOutcome& r = flight.outcome.Recipients[i];
    r.Fate = fate;
    r.Code = code;
    r.Text = text;
    if (code == 0 && FState == TState::Lost) {
        r.Cause = FCause;
        r.Wait = FCauseWait;
    }
    flight.decided[i] = true;
}

void TPipelinedSender::DecideOpen(TFlight& flight, bool onlyAccepted, TRecipientFate fate, int32_t code,
                                  const std::string& text)
{
    for (std::size_t i = 0; i < flight.decided.size(); ++i)
        if (!flight.decided[i] && (!onlyAccepted || flight.accepted[i]))
            Decide(flight, i, fate, code, text);
}

bool TPipelinedSender::ReadRound()
{
    while (!FAwaited.empty()) {
        const TAwaited awaited = FAwaited.front();
        bool accepted = false;
        try {
            accepted = FWriter.ReadReply(awaited.step);
        } catch (const std::exception& e) {
            Lose(e);
            return false;
        }
        FAwaited.pop_front();
        if (!TakeReply(awaited, accepted, FSmtp.LastReply.NumericCode(), ReplyText(FSmtp.LastReply)))
            return false;
    }
    // Every reply due is in, so nothing more can have been sent in step: a
    // further reply is one no command asked for, unless it is a server
    // closing down (RFC 5321 3.8).
    try {
        if (FSmtp.InputQueue.Size() == 0)
            FSmtp.FillInput(false, 0, false);
        if (FSmtp.InputQueue.Size() > 0) {
            FSmtp.ReadReply();
            const int32_t code = FSmtp.LastReply.NumericCode();
            const std::string text = ReplyText(FSmtp.LastReply);
            if (code == 421) {
                for (TFlight& f : FFlights)
                    f.confirmed = f.decided;
                Break(TState::Closed, text);
            } else {
                Break(TState::OutOfStep,
                      "Reply " + std::to_string(code) + " out of step: no command was waiting for it.");
            }
            return false;
        }
    } catch (const std::exception& e) {
        Lose(e);
        return false;
    }
    for (TFlight& f : FFlights)
        f.confirmed = f.decided;
    FBatchBytes = 0;
    return true;
}

bool TPipelinedSender::TakeReply(const TAwaited& awaited, bool accepted, int32_t code, const std::string& text)
{
    TFlight& f = FlightOf(awaited.flight);
    auto outOfStep = [&] {
        Break(TState::OutOfStep, "Reply " + std::to_string(code) + " to " + TTransactionWriter::Name(awaited.step)
                                     + " out of step with the commands sent.");
        return false;
    };
    // Only DATA is answered 3yz, and DATA never 2yz (RFC 5321 4.3.2); a
    // reply outside 2yz-5yz answers nothing.
    const int32_t kind = code / 100;
    const bool data = awaited.step == TTransactionStep::Data;
    if (kind < 2 || kind > 5 || (kind == 3 && !(data && code == 354)) || (kind == 2 && data))
        return outOfStep();
    if (code == 421) {
        // RFC 5321 3.8: the server closes the connection; no later command
        // of the group is carried out.
        DecideOpen(f, false, TRecipientFate::Deferred, code, text);
        for (TFlight& each : FFlights)
            each.confirmed = each.decided;
        Break(TState::Closed, text);
        return false;
    }
    const bool anyAccepted = std::find(f.accepted.begin(), f.accepted.end(), true) != f.accepted.end();
    switch (awaited.step) {
    case TTransactionStep::Reset:
        break;
    case TTransactionStep::Mail:
        if (!accepted) {
            f.mailRefused = true;
            DecideOpen(f, false, FateOfReply(code), code, text);
            for (TRecipientOutcome& r : f.outcome.Recipients)
                r.Wait = TSmtpWait::Mail;
        }
        break;
    case TTransactionStep::Rcpt:
        if (accepted) {
            // No server takes a recipient for a transaction it refused.
            if (f.mailRefused)
                return outOfStep();
            f.accepted[awaited.recipient] = true;
        } else if (!f.decided[awaited.recipient]) {
            Decide(f, awaited.recipient, FateOfReply(code), code, text);
        }
        break;
    case TTransactionStep::Data:
        if (accepted) {
            // RFC 2920 3.1: DATA accepted although no recipient was: the
            // transaction is ended with a lone ".".
            f.textWaits = true;
            f.loneDot = !anyAccepted;
        } else {
            // With no recipient accepted this refusal (503, 554) was expected.
            DecideOpen(f, true, FateOfReply(code), code, text);
            std::string().swap(f.text);
            f.done = true;
        }
        break;
    case TTransactionStep::EndOfData:
    case TTransactionStep::Bdat:
        if (!f.loneDot)
            DecideOpen(f, true, accepted ? TRecipientFate::Sent : FateOfReply(code), code, text);
        f.done = true;
        break;
    }
    return true;
}

void TPipelinedSender::Break(TState state, const std::string& failure)
{
    FState = state;
    FFailure = failure;
    for (TFlight& f : FFlights) {
        for (std::size_t i = 0; i < f.decided.size(); ++i) {
            // A reply read in a round that went out of step may belong to
            // another command: it decides nothing.
            if (state == TState::OutOfStep && !f.confirmed[i])
                f.decided[i] = false;
            if (f.decided[i])
                continue;
            if (state == TState::Closed)
                Decide(f, i, TRecipientFate::Deferred, 421, failure);
            else
                Decide(f, i, f.textSent ? TRecipientFate::InDoubt : TRecipientFate::Deferred, 0, failure);
        }
        std::string().swap(f.text);
        f.done = true;
    }
    FAwaited.clear();
    FBatchBytes = 0;
    // The stream can no longer be read in step; nothing more may go over it.
    if (state == TState::OutOfStep)
        FSmtp.DropSocket();
}

void TPipelinedSender::Collect(std::vector<TDeliveryOutcome>& into)
{
    while (!FFlights.empty() && FFlights.front().done) {
        into.push_back(std::move(FFlights.front().outcome));
        FFlights.pop_front();
    }
}
