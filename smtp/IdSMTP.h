#pragma once
// The SMTP client (RFC 5321): greeting and EHLO/HELO on open, AUTH LOGIN
// (RFC 4954), one mail transaction per DeliverMessage, QUIT on close.
//
//     TIdSMTP smtp;                        // Port 25, atNone, UseEhlo
//     smtp.Host = "127.0.0.1";
//     smtp.Username = "jan"; smtp.Password = "tajne";
//     smtp.SetAuthenticationType(atLogin);
//     smtp.OpenLink();                     // 220, EHLO (or HELO)
//     smtp.SignIn();                       // AUTH LOGIN: 334, 334, 235
//     smtp.DeliverMessage(message);        // RSET, MAIL, RCPT..., DATA, text, "."
//     smtp.CloseLink();                    // QUIT, reply not awaited
//
// A refused step raises EIdProtocolReplyError; the connection stays open
// (except inside OpenLink, which closes it first) and the next
// DeliverMessage starts over with RSET. The password only ever leaves this
// class base64-encoded on the wire; it is never part of a status text or an
// exception message.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "coders/IdException.h"
#include "message/IdMessageClient.h"
#include "smtp/IdAuthenticationType.h"
#include "smtp/SmtpTimeouts.h"

class TIdMessage;
class TIdSMTP;

// While it lives, the message goes to this server as it may receive it: an
// 8-bit body becomes quoted-printable where the server does not offer
// 8BITMIME (RFC 6152 3), and so does every 8-bit text part. The message's
// own transfer encodings come back when it goes. For every sender that
// writes a message to the server.
class TIdSevenBitFallback {
public:
    TIdSevenBitFallback(const TIdSMTP& smtp, TIdMessage& message);
    ~TIdSevenBitFallback();
    TIdSevenBitFallback(const TIdSevenBitFallback&) = delete;
    TIdSevenBitFallback& operator=(const TIdSevenBitFallback&) = delete;

private:
    TIdMessage& FMessage;
    std::string FSaved;
    std::vector<std::pair<TIdText*, std::string>> FSavedParts;
};

// A command argument (address, host name, alias) that holds a CR or LF:
// sent as it stands it would end the command line early and let the rest
// reach the server as a command of its own (RFC 5321 2.3.8, 4.1.1).
LW_DECLARE_EXCEPTION(EIdSMTPLineBreakInArgument, EIdException,
                     "SMTP command argument contains a line break.")

// An address with a local part beyond ASCII, for a server whose EHLO reply
// does not offer SMTPUTF8: RFC 6531 3.4 leaves such mail undeliverable there.
LW_DECLARE_EXCEPTION(EIdSMTPUtf8NotOffered, EIdException,
                     "The server does not offer SMTPUTF8 for a non-ASCII address.")

class TIdSMTP : public TIdMessageClient {
public:
    TIdSMTP();

    // SignIn has run on this connection; cleared by CloseLink.
    bool SignedIn = false;
    // AUTH mechanism names from the last 250 reply to EHLO, in capitals,
    // each at most once.
    std::vector<std::string> Mechanisms;
    // The service extension keywords of the last 250 reply to EHLO (the
    // first word of every line after the greeting line, in capitals): what
    // the server offers, such as PIPELINING or CHUNKING. Empty after HELO.
    std::vector<std::string> Extensions;
    // Value of the "X-Mailer" header of every delivered message; empty
    // removes that header.
    std::string MailAgent;
    // Name given with EHLO/HELO; empty: this machine's host name.
    std::string HeloName;
    // The limit of every wait (the connect, each reply, the writing of each
    // text), each from its start.
    TSmtpTimeouts Timeouts;
    // Called when the whole text has been handed over and just before its
    // final "." is written: from then on the server may have the message
    // whatever happens to the connection.
    std::function<void()> OnTextSent;

    // The wait in progress, or the last one when the last call raised.
    TSmtpWait Waiting() const { return FWaiting; }

    TAuthenticationType AuthenticationType() const { return FAuthenticationType; }
    // atLogin needs the EHLO reply (it lists the mechanisms), so it also
    // switches UseEhlo on.
    void SetAuthenticationType(TAuthenticationType value);
    bool UseEhlo() const { return FUseEhlo; }
    // Without EHLO there is no AUTH, so false also sets atNone.
    void SetUseEhlo(bool value);

    // TCP open, then the 220 greeting and EHLO (HELO when EHLO is not
    // answered with 250). timeout -1: Timeouts.For(TSmtpWait::Connect). A failure after the TCP open closes the connection
    // (with QUIT) and is raised again.
    void OpenLink(int32_t timeout = -1) override;
    // EHLO (HELO when EHLO is not answered with 250), filling Mechanisms
    // and Extensions anew. OpenLink sends it after the greeting; after
    // STARTTLS it is sent again (RFC 3207 4.2).
    void Greet();
    // QUIT (when open; its reply is not read), then the socket is closed
    // whatever happened to the QUIT.
    void CloseLink() override;

    // atLogin: the last EHLO reply listed LOGIN. Any other type: false.
    virtual bool OffersMechanism(TAuthenticationType type);
    // The last EHLO reply named the extension (keyword in any case).
    bool OffersExtension(const std::string& keyword) const;
    // What follows "MAIL FROM:<address>" for this message on this
    // connection: " BODY=8BITMIME" when the body is 8-bit and the server
    // offers 8BITMIME (RFC 6152 2); " SMTPUTF8" when an address of the
    // envelope is beyond ASCII (RFC 6531 3.4), which raises
    // EIdSMTPUtf8NotOffered where the server does not offer it. Each
    // parameter starts with a blank.
    std::string MailParameters(const TIdMessage& message) const;
    // An address of the message's envelope has a local part beyond ASCII, so
    // MAIL needs SMTPUTF8 (RFC 6531 3.4); raises EIdSMTPUtf8NotOffered when
    // the last EHLO reply did not offer it. Domains are ASCII by then
    // (A-labels).
    bool NeedsSmtpUtf8(const TIdMessage& message) const;
    // atLogin: AUTH LOGIN with user name and password; true when it ran.
    // atNone: nothing is sent, false. SignedIn is set either way, unless a
    // step is refused (EIdProtocolReplyError).
    virtual bool SignIn();
    // One mail transaction for the message's Recipients, CCList and BccList.
    // Raises EIdSMTPUtf8NotOffered (see NeedsSmtpUtf8) before anything is
    // written. Stores MailAgent as "X-Mailer" in the message's ExtraHeaders. An 8-bit
    // body goes to a server without 8BITMIME quoted-printable (the message
    // keeps its own ContentTransferEncoding).
    virtual void DeliverMessage(TIdMessage& message);
    // EXPN name; 250 or 251.
    virtual void ExpandAlias(const std::string& name);
    // VRFY name; 250 or 251. The first text line of the reply.
    virtual std::string CheckMailbox(const std::string& name);
    // Sets what is awaited next and the read limit that goes with it (also
    // for replies read by a pipelining sender on the client's behalf).
    void Expect(TSmtpWait wait);

protected:
    // Fills Mechanisms from the "AUTH mech..." and "AUTH=mech..." lines of
    // LastReply.
    void CollectMechanisms();
    // Fills Extensions from the lines of LastReply after the first.
    void CollectExtensions();
private:
    TSmtpWait FWaiting = TSmtpWait::None;
    TAuthenticationType FAuthenticationType = atNone;
    bool FUseEhlo = true;
};
