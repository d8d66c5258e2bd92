#include "smtp/IdSMTP.h"

#include <algorithm>
#include <exception>

#include "coders/IdCoderMIME.h"
#include "coders/IdGlobal.h"
#include "message/IdMessage.h"
#include "smtp/TransactionWriter.h"

namespace {

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool BeyondAscii(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

void RefuseLineBreak(const std::string& argument)
{
    if (HasLineBreak(argument))
        throw EIdSMTPLineBreakInArgument();
}

} // namespace

TIdSevenBitFallback::TIdSevenBitFallback(const TIdSMTP& smtp, TIdMessage& message)
    : FMessage(message), FSaved(message.ContentTransferEncoding)
{
    if (!message.HasEightBitBody() || smtp.OffersExtension("8BITMIME"))
        return;
    message.ContentTransferEncoding = "quoted-printable";
    for (int i = 0; i < message.Parts.Count(); ++i)
        if (auto* text = dynamic_cast<TIdText*>(&message.Parts[i]); text && TIdMessage::HasEightBitText(*text)) {
            FSavedParts.emplace_back(text, text->ContentTransfer());
            text->SetContentTransfer("quoted-printable");
        }
}

TIdSevenBitFallback::~TIdSevenBitFallback()
{
    FMessage.ContentTransferEncoding = FSaved;
    for (auto& [text, transfer] : FSavedParts)
        text->SetContentTransfer(transfer);
}

TIdSMTP::TIdSMTP()
{
    Port = 25;
}

void TIdSMTP::SetAuthenticationType(TAuthenticationType value)
{
    FAuthenticationType = value;
    if (value == atLogin)
        FUseEhlo = true;
}

void TIdSMTP::SetUseEhlo(bool value)
{
    FUseEhlo = value;
    if (!value)
        FAuthenticationType = atNone;
}

void TIdSMTP::OpenLink(int32_t timeout)
{
    // Checked before anything goes out: a line break would split the
    // greeting command in two.
    RefuseLineBreak(HeloName);
    Expect(TSmtpWait::Connect);
    WriteTimeout = Timeouts.For(TSmtpWait::Block);
    TIdMessageClient::OpenLink(timeout == -1 ? Timeouts.For(TSmtpWait::Connect) : timeout);
    try {
        Expect(TSmtpWait::Greeting);
        AwaitReply({220});
        Greet();
    } catch (...) {
        // Leave nothing half-open. Should the close fail, its exception is
        // the one that propagates.
        CloseLink();
        throw;
    }
}

void TIdSMTP::Greet()
{
    Expect(TSmtpWait::Hello);
    Mechanisms.clear();
    Extensions.clear();
    const std::string name = HeloName.empty() ? MachineHostName() : HeloName;
    // RFC 5321 4.1.4: a server that does not know EHLO answers it with an
    // error, and the client may then fall back to HELO.
    if (FUseEhlo) {
        const int16_t code = IssueCommand("EHLO " + name, int16_t(-1));
        if (code == 250) {
            CollectMechanisms();
            CollectExtensions();
            return;
        }
        // RFC 5321 3.8: 421 closes the channel; there is nobody left to
        // say HELO to, and the server's words are the reason.
        if (code == 421)
            FailOnReply();
    }
    IssueCommand("HELO " + name, int16_t(250));
}

void TIdSMTP::CloseLink()
{
    std::exception_ptr failure;
    try {
        if (IsOpen())
            SendLine("QUIT"); // RFC 5321 4.1.1.10; the 221 is not waited for
    } catch (...) {
        failure = std::current_exception();
    }
    // The socket is closed whatever happened to the QUIT. The base close
    // sends the gathered QUIT and may fail doing so; the first failure is
    // the one that goes on.
    try {
        TIdMessageClient::CloseLink();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    SignedIn = false;
    if (failure)
        std::rethrow_exception(failure);
}

void TIdSMTP::Expect(TSmtpWait wait)
{
    FWaiting = wait;
    ReadTimeout = Timeouts.For(wait);
}

void TIdSMTP::CollectMechanisms()
{
    // RFC 4954 4: "250-AUTH LOGIN PLAIN"; some older servers announce the
    // same as "250-AUTH=LOGIN". Both forms feed the one list.
    for (const std::string& line : LastReply.Text) {
        const std::string u = UpperAscii(line);
        if (u.size() < 5 || (u.compare(0, 5, "AUTH ") != 0 && u.compare(0, 5, "AUTH=") != 0))
            continue;
        std::string rest = u.substr(4);
        while (!rest.empty()) {
            std::replace(rest.begin(), rest.end(), '=', ' ');
            const std::string word = CutHead(rest, " ");
            // The space after "AUTH" (or a doubled one) leaves an empty
            // word, which names no mechanism.
            if (!word.empty() && std::find(Mechanisms.begin(), Mechanisms.end(), word) == Mechanisms.end())
                Mechanisms.push_back(word);
        }
    }
}

void TIdSMTP::CollectExtensions()
{
    // RFC 5321 4.1.1.1: after the greeting line, each line of the EHLO reply
    // is an extension keyword followed by its parameters.
    for (std::size_t i = 1; i < LastReply.Text.size(); ++i) {
        std::string rest = LastReply.Text[i];
        const std::string keyword = UpperAscii(CutHead(rest, " "));
        if (!keyword.empty() && !OffersExtension(keyword))
            Extensions.push_back(keyword);
    }
}

bool TIdSMTP::OffersExtension(const std::string& keyword) const
{
    return std::any_of(Extensions.begin(), Extensions.end(),
                       [&](const std::string& e) { return SameTextAscii(e, keyword); });
}

bool TIdSMTP::OffersMechanism(TAuthenticationType type)
{
    if (type != atLogin)
        return false;
    return std::any_of(Mechanisms.begin(), Mechanisms.end(),
                       [](const std::string& m) { return SameTextAscii(m, "LOGIN"); });
}

bool TIdSMTP::NeedsSmtpUtf8(const TIdMessage& message) const
{
    const std::vector<std::string> recipients = TTransactionWriter::Recipients(message);
    if (!BeyondAscii(message.From.Address) && std::none_of(recipients.begin(), recipients.end(), BeyondAscii))
        return false;
    if (!OffersExtension("SMTPUTF8"))
        throw EIdSMTPUtf8NotOffered();
    return true;
}

std::string TIdSMTP::MailParameters(const TIdMessage& message) const
{
    std::string parameters;
    if (message.HasEightBitBody() && OffersExtension("8BITMIME"))
        parameters += " BODY=8BITMIME";
    if (NeedsSmtpUtf8(message))
        parameters += " SMTPUTF8";
    return parameters;
}

bool TIdSMTP::SignIn()
{
    bool result = false;
    if (FAuthenticationType == atLogin) {
        // RFC 4954 and the LOGIN mechanism: both prompts are 334, success 235.
        // Base64 carries no line break, so neither text can end the line.
        Expect(TSmtpWait::Auth);
        IssueCommand("AUTH LOGIN", int16_t(334));
        IssueCommand(TIdEncoder::EncodeText<TIdEncoderMIME>(Username), int16_t(334));
        IssueCommand(TIdEncoder::EncodeText<TIdEncoderMIME>(Password), int16_t(235));
        result = true;
    }
    SignedIn = true;
    return result;
}

void TIdSMTP::DeliverMessage(TIdMessage& message)
{
    TTransactionWriter::RefuseLineBreaks(message);
    NeedsSmtpUtf8(message);
    TTransactionWriter writer(*this);
    // One command, then its reply: a refusal ends the transaction here. Each
    // wait is named before its command is written, so that a failure while
    // writing is told apart from one after the text has begun.
    auto await = [&](TTransactionStep step) {
        if (!writer.ReadReply(step))
            FailOnReply();
    };

    // Whatever an earlier, failed transaction left behind is dropped.
    WriteTimeout = Timeouts.For(TSmtpWait::Block);
    Expect(TSmtpWait::Reset);
    writer.Reset();
    await(TTransactionStep::Reset);
    if (writer.SignInDue())
        SignIn();
    TIdSevenBitFallback sevenBit(*this, message);
    Expect(TSmtpWait::Mail);
    writer.MailFrom(message.From.Address, MailParameters(message));
    await(TTransactionStep::Mail);
    Expect(TSmtpWait::Rcpt);
    for (const std::string& address : TTransactionWriter::Recipients(message)) {
        writer.RcptTo(address);
        await(TTransactionStep::Rcpt);
    }
    Expect(TSmtpWait::Data);
    writer.Data();
    await(TTransactionStep::Data);
    message.ExtraHeaders.StoreValue("X-Mailer", MailAgent);
    Expect(TSmtpWait::Block);
    {
        // The whole text has the limit from its first byte on, however
        // slowly the server takes it.
        TWaitDeadline deadline(*this, Timeouts.For(TSmtpWait::Block));
        TransmitMessage(message, false);
        // Without its "." no server takes the message: announced before the
        // "." is written, a crash can no longer leave a copy the caller never
        // recorded as in doubt.
        if (OnTextSent)
            OnTextSent();
        // The text leaves completely before the wait for the reply to "."
        // starts; a failure once the text has begun means the message may
        // have been taken (the run then calls it in doubt).
        writer.EndOfData();
        FlushOutput();
    }
    await(TTransactionStep::EndOfData);
}

void TIdSMTP::ExpandAlias(const std::string& name)
{
    RefuseLineBreak(name);
    IssueCommand("EXPN " + name, TIdReplyCodes{250, 251});
}

std::string TIdSMTP::CheckMailbox(const std::string& name)
{
    RefuseLineBreak(name);
    IssueCommand("VRFY " + name, TIdReplyCodes{250, 251});
    return LastReply.Text.empty() ? std::string() : LastReply.Text.front();
}
