/*
 * Decides what became of each recipient of one transaction. TransactionOutcome rethrows the
 * failure it is given only to sort it: a server reply decides by its class through FateOfReply,
 * any other exception by what the client was waiting for, and no failure means Sent with the given
 * code and text. That single result is then copied to every address. RefusesTheSession tells from
 * one recipient's result whether the whole run is refused.
 */
#include "smtp/DeliveryOutcome.h"

#include "smtp/IdTCPConnection.h"

TRecipientFate FateOfReply(int32_t code)
{
    // Only the first digit counts: 421 gives Deferred, 550 gives Refused, and so does any code
    // outside 4xx, 354 included.
    return code / 100 == 4 ? TRecipientFate::Deferred : TRecipientFate::Refused;
}

bool RefusesTheSession(const TRecipientOutcome& outcome)
{
    // A Refused fate from a code that is not 5xx, which FateOfReply gives to 354, never refuses
    // the session.
    if (outcome.Fate != TRecipientFate::Refused || outcome.Code / 100 != 5)
        return false;
    // While waiting on MAIL, any permanent refusal refuses the sender, whatever its code.
    if (outcome.Wait == TSmtpWait::Mail)
        return true;
    switch (outcome.Code) {
    case 530: case 534: case 535: case 538:
        return true;
    default:
        break;
    }
    // The same refusals under other codes (554 5.7.0 "authentication
    // required", say) by their enhanced status (RFC 3463, RFC 4954 6).
    for (const char* status : {"5.7.0 ", "5.7.8 ", "5.7.9 ", "5.7.11 "})
        if (outcome.Text.rfind(status, 0) == 0)
            return true;
    return false;
}

namespace {

// Once the text has begun to leave, the server may hold the whole of it: in
// doubt, never tried again unasked.
TRecipientFate FateOfBreak(TSmtpWait wait)
{
    // Block and Final give InDoubt; a break during any other wait gives Deferred.
    return wait == TSmtpWait::Block || wait == TSmtpWait::Final ? TRecipientFate::InDoubt : TRecipientFate::Deferred;
}

} // namespace

TDeliveryOutcome TransactionOutcome(std::vector<std::string> addresses, uint64_t tag, std::exception_ptr failure,
                                    TSmtpWait wait, int32_t code, const std::string& text)
{
    // The entry with an empty address keeps the fate, so AllSent can still be true for a message
    // without recipients.
    if (addresses.empty())
        addresses.emplace_back();
    TRecipientOutcome shared;
    shared.Fate = TRecipientFate::Sent;
    shared.Code = code;
    shared.Text = text;
    // The reply error is caught first so it is sorted by its code; it keeps no Cause, while other
    // failures keep the pointer for the caller to rethrow.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const EIdProtocolReplyError& e) {
            shared.Fate = FateOfReply(e.ReplyCode);
            shared.Code = e.ReplyCode;
            shared.Text = e.what();
            shared.Wait = wait;
        } catch (const std::exception& e) {
            shared.Fate = FateOfBreak(wait);
            shared.Code = 0;
            shared.Text = e.what();
            shared.Cause = failure;
            shared.Wait = wait;
        } catch (...) {
            // An exception of unknown type has no text, so the text passed in is not kept.
            shared.Fate = FateOfBreak(wait);
            shared.Code = 0;
            shared.Text.clear();
            shared.Cause = failure;
            shared.Wait = wait;
        }
    }
    TDeliveryOutcome outcome;
    outcome.Tag = tag;
    // Every recipient gets a copy of the shared result; the Cause copies all point at the same
    // exception.
    for (std::string& address : addresses) {
        outcome.Recipients.push_back(shared);
        outcome.Recipients.back().Address = std::move(address);
    }
    return outcome;
}
