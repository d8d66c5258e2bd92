/*
 * Writes each SMTP transaction command through the connection and judges the replies. Every
 * command is handed to the connection's SendLine, and BDAT's text to SendText. ReadReply ties
 * three static tables together: WaitFor picks the wait for a step, the connection reads the reply,
 * and Accepts turns its numeric code into a yes or no. Name gives the same steps their wire names.
 */
#include "smtp/TransactionWriter.h"

#include "core/recipients/CzytnikAdresow.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"

TTransactionWriter::TTransactionWriter(TIdSMTP& smtp) : FSmtp(smtp)
{
}

std::vector<std::string> TTransactionWriter::Recipients(const TIdMessage& message)
{
    std::vector<std::string> addresses;
    // The list order (To, then CC, then BCC) is the RCPT order; a duplicate address is kept, and a
    // message with no recipients gives an empty vector.
    for (const TIdEMailAddressList* list : {&message.Recipients, &message.CCList, &message.BccList})
        for (int i = 0; i < list->Count(); ++i)
            addresses.push_back((*list)[i].Address);
    return addresses;
}

void TTransactionWriter::RefuseLineBreaks(const TIdMessage& message)
{
    auto check = [](const std::string& text) {
        // A lone CR or a lone LF is enough: "a\nb@x" throws just as "a\r\nb@x" does.
        if (text.find_first_of("\r\n") != std::string::npos)
            throw EIdSMTPLineBreakInArgument();
    };
    check(message.From.Address);
    for (const std::string& address : Recipients(message))
        check(address);
}

bool TTransactionWriter::SignInDue() const
{
    const TAuthenticationType auth = FSmtp.AuthenticationType();
    // Once SignedIn is set this stays false, so one sign-in serves every later MAIL on the
    // connection.
    return auth != atNone && FSmtp.OffersMechanism(auth) && !FSmtp.SignedIn;
}

void TTransactionWriter::Reset()
{
    FSmtp.SendLine("RSET");
}

void TTransactionWriter::MailFrom(const std::string& address, const std::string& parameters)
{
    // The parameters are appended right after ">", so each must bring its own leading blank.
    FSmtp.SendLine("MAIL FROM:<" + ZapisAdresu(address) + ">" + parameters);
}

void TTransactionWriter::RcptTo(const std::string& address)
{
    FSmtp.SendLine("RCPT TO:<" + ZapisAdresu(address) + ">");
}

void TTransactionWriter::Data()
{
    FSmtp.SendLine("DATA");
}

void TTransactionWriter::EndOfData()
{
    FSmtp.SendLine(".");
}

void TTransactionWriter::Bdat(const std::string& text)
{
    // The count is std::string::size(), in octets: "ab\r\n" gives "BDAT 4 LAST".
    FSmtp.SendLine("BDAT " + std::to_string(text.size()) + " LAST");
    FSmtp.SendText(text);
}

bool TTransactionWriter::ReadReply(TTransactionStep step)
{
    // Expect comes before the read, so the read runs under this step's wait.
    FSmtp.Expect(WaitFor(step));
    FSmtp.ReadReply();
    return Accepts(step, FSmtp.LastReply.NumericCode());
}

bool TTransactionWriter::Accepts(TTransactionStep step, int32_t code)
{
    switch (step) {
    // Whatever RSET is answered goes, but a server closing the channel
    // (RFC 5321 3.8): nothing after it would be read.
    case TTransactionStep::Reset: return code != 421;
    case TTransactionStep::Rcpt: return code == 250 || code == 251;
    case TTransactionStep::Data: return code == 354;
    case TTransactionStep::Mail:
    case TTransactionStep::EndOfData:
    case TTransactionStep::Bdat: break;
    }
    // MAIL, "." and BDAT come here, where only 250 passes: a 251 to MAIL is refused.
    return code == 250;
}

TSmtpWait TTransactionWriter::WaitFor(TTransactionStep step)
{
    switch (step) {
    case TTransactionStep::Reset: return TSmtpWait::Reset;
    case TTransactionStep::Mail: return TSmtpWait::Mail;
    case TTransactionStep::Rcpt: return TSmtpWait::Rcpt;
    case TTransactionStep::Data: return TSmtpWait::Data;
    case TTransactionStep::EndOfData:
    case TTransactionStep::Bdat: break;
    }
    // Both "." and BDAT end the text, so they share the wait for the final reply.
    return TSmtpWait::Final;   // the verdict on the text
}

const char* TTransactionWriter::Name(TTransactionStep step)
{
    switch (step) {
    case TTransactionStep::Reset: return "RSET";
    case TTransactionStep::Mail: return "MAIL";
    case TTransactionStep::Rcpt: return "RCPT";
    case TTransactionStep::Data: return "DATA";
    case TTransactionStep::EndOfData: return ".";
    case TTransactionStep::Bdat: break;
    }
    return "BDAT";
}
