#include "core/connection/KlientPoczty.h"

#include <exception>

#include "message/IdMessage.h"
#include "smtp/IdTCPConnection.h"

std::vector<TDeliveryOutcome> TKlientPoczty::Zlec(TIdMessage& message, uint64_t numer)
{
    TDeliveryOutcome wynik;
    wynik.Tag = numer;
    for (const TIdEMailAddressList* lista : {&message.Recipients, &message.CCList, &message.BccList})
        for (int i = 0; i < lista->Count(); ++i)
            wynik.Recipients.push_back({(*lista)[i].Address, TRecipientFate::Sent, 250, "", nullptr, TSmtpWait::None});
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
        wszyscy(e.ReplyCode / 100 == 4 ? TRecipientFate::Deferred : TRecipientFate::Refused, e.ReplyCode,
                e.what());
        sprawny = e.ReplyCode != 421;
    } catch (const std::exception& e) {
        wszyscy(TRecipientFate::Deferred, 0, e.what());
        for (TRecipientOutcome& r : wynik.Recipients) {
            r.Cause = std::current_exception();
            r.Wait = LastWait();
            // Once the text is out, the server may have the message.
            if (r.Wait == TSmtpWait::Final)
                r.Fate = TRecipientFate::InDoubt;
        }
        sprawny = false;
    }
    return {std::move(wynik)};
}

TWynikDostawy TKlientPoczty::OpiszWynik(const TDeliveryOutcome& wynik) const
{
    if (wynik.AllSent())
        return {};
    const TRecipientOutcome* pierwszy = nullptr;
    bool czesc = false;
    for (const TRecipientOutcome& r : wynik.Recipients) {
        if (r.Fate == TRecipientFate::Sent)
            czesc = true;
        else if (!pierwszy)
            pierwszy = &r;
    }
    if (!pierwszy)   // a line without addresses
        return {TLos::Odrzucono, 0, "", false};
    TWynikDostawy w;
    if (pierwszy->Cause) {
        w = OpiszPorazke(pierwszy->Cause, pierwszy->Wait, WaitLimit(pierwszy->Wait));
    } else {
        w.Kod = pierwszy->Code;
        w.Tekst = TekstSerwera(pierwszy->Text);
        // RFC 5321 3.8: 421 means the server is closing the channel.
        w.Zerwane = w.Kod == 421 || w.Kod == 0;
    }
    switch (pierwszy->Fate) {
    case TRecipientFate::Refused: w.Los = TLos::Odrzucono; break;
    case TRecipientFate::InDoubt: w.Los = TLos::WWatpliwosci; break;
    default: w.Los = TLos::Odroczono; break;
    }
    if (czesc) {
        w.Los = TLos::Odrzucono;
        w.Tekst = "<" + TekstSerwera(pierwszy->Address) + ">: " + w.Tekst;
    }
    return w;
}
