/*
 * Gives clients without their own batching a one-message Zlec built on DeliverMessage.
 */
#include "core/KlientPoczty.h"

#include <exception>

#include "message/IdMessage.h"
#include "smtp/IdTCPConnection.h"

std::vector<TDeliveryOutcome> TKlientPoczty::Zlec(TIdMessage& message, uint64_t numer)
{
    TDeliveryOutcome wynik;
    wynik.Tag = numer;
    for (const TIdEMailAddressList* lista : {&message.Recipients, &message.CCList, &message.BccList})
        for (int i = 0; i < lista->Count(); ++i)
            wynik.Recipients.push_back({(*lista)[i].Address, TRecipientFate::Sent, 250, ""});
    auto wszyscy = [&](TRecipientFate los, int32_t kod, const std::string& tekst) {
        for (TRecipientOutcome& r : wynik.Recipients) {
            r.Fate = los;
            r.Code = kod;
            r.Text = tekst;
        }
    };
    try {
        DeliverMessage(message);
    } catch (const EIdProtocolReplyError& e) {
        // The server's code decides for every recipient at once: 451 defers, 550 refuses; only 421
        // marks the connection unusable.
        wszyscy(e.ReplyCode / 100 == 4 ? TRecipientFate::Deferred : TRecipientFate::Refused, e.ReplyCode,
                e.what());
        sprawny = e.ReplyCode != 421;
    } catch (const std::exception& e) {
        wszyscy(TRecipientFate::Deferred, 0, e.what());
        sprawny = false;
    }
    return {std::move(wynik)};
}
