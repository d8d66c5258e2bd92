#pragma once
// The commands of a mail transaction (RFC 5321 3.3), each written here and
// nowhere else, and the one judgement of each reply: what accepts a step.
// Both senders speak through it: TIdSMTP::DeliverMessage one command and one
// reply at a time, TPipelinedSender a group at a time (RFC 2920), with BDAT
// where the server takes it (RFC 3030).
//
//     TTransactionWriter writer(smtp);
//     writer.Reset(); writer.MailFrom(from, parameters);  // gathered, not sent
//     smtp.FlushOutput();
//     if (!writer.ReadReply(TTransactionStep::Reset)) ...  // in order sent
//
// A command is gathered by the connection and leaves with the next flush (or
// the next read); the text between DATA's 354 and "." is the message
// writer's.

#include <cstdint>
#include <string>
#include <vector>

#include "smtp/SmtpTimeouts.h"

class TIdMessage;
class TIdSMTP;

enum class TTransactionStep { Reset, Mail, Rcpt, Data, EndOfData, Bdat };

class TTransactionWriter {
public:
    // smtp must outlive the writer.
    explicit TTransactionWriter(TIdSMTP& smtp);

    // Every envelope recipient, Recipients, CCList and BccList in turn: the
    // order of the RCPT commands.
    static std::vector<std::string> Recipients(const TIdMessage& message);
    // Raises EIdSMTPLineBreakInArgument when the sender or a recipient holds
    // a CR or LF: it would end its command early and smuggle in one of its
    // own (RFC 5321 2.3.8). To be called before anything is written.
    static void RefuseLineBreaks(const TIdMessage& message);
    // The connection is to sign in before its first MAIL: it has a mechanism
    // the server offers and has not signed in yet.
    bool SignInDue() const;

    void Reset();
    // parameters: TIdSMTP::MailParameters, each starting with a blank.
    // The address as a message holds it (TIdEMailAddressItem::Address), its
    // local part quoted here where RFC 5321 4.1.2 needs it.
    void MailFrom(const std::string& address, const std::string& parameters);
    void RcptTo(const std::string& address);
    void Data();
    // RFC 5321 4.1.1.4: the end of the mail data (after the text, or alone).
    void EndOfData();
    // RFC 3030 2: "BDAT n LAST", then exactly the n octets of text, which is
    // not dot-stuffed.
    void Bdat(const std::string& text);

    // Reads the reply to a step, written earlier, under that step's limit
    // (RFC 5321 4.5.3.2); true when it accepts the step. The reply is the
    // connection's LastReply.
    bool ReadReply(TTransactionStep step);
    // RSET: any reply (the MAIL after it decides); MAIL: 250; RCPT: 250 or
    // 251 "will forward" (RFC 5321 4.1.1.3); DATA: 354; "." and BDAT: 250.
    static bool Accepts(TTransactionStep step, int32_t code);
    // What the client waits for while the reply to a step is due.
    static TSmtpWait WaitFor(TTransactionStep step);
    // The command's name, for a text about its reply.
    static const char* Name(TTransactionStep step);

private:
    TIdSMTP& FSmtp;
};
