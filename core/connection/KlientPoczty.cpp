#include "core/connection/KlientPoczty.h"

#include "core/connection/WyjasnieniePowodu.h"

#include <exception>

#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "smtp/IdTCPConnection.h"

std::vector<TDeliveryOutcome> TKlientPoczty::Zlec(TIdMessage& message, uint64_t numer)
{
    std::vector<std::string> adresy;
    for (const TIdEMailAddressList* lista : {&message.Recipients, &message.CCList, &message.BccList})
        for (int i = 0; i < lista->Count(); ++i)
            adresy.push_back((*lista)[i].Address);
    // The run's record of a text that has left, with this message's number.
    if (poWyslaniu)
        SetOnTextSent([this, numer] { poWyslaniu(numer); });
    struct TOdlacz {
        TKlientPoczty& k;
        bool byl;
        ~TOdlacz()
        {
            if (byl)
                k.SetOnTextSent({});
        }
    } odlacz{*this, static_cast<bool>(poWyslaniu)};
    std::exception_ptr blad;
    try {
        DeliverMessage(message);
    } catch (const EIdSMTPLineBreakInArgument&) {
        // Nothing was written: the message cannot be sent at all.
        throw;
    } catch (const EIdSMTPUtf8NotOffered&) {
        // Nothing of it was written, the connection is as it was.
        throw;
    } catch (const EIdProtocolReplyError& e) {
        blad = std::current_exception();
        sprawny = e.ReplyCode != 421;
    } catch (...) {
        blad = std::current_exception();
        sprawny = false;
    }
    return {TransactionOutcome(std::move(adresy), numer, blad, LastWait(), 250, "")};
}

TWynikDostawy TKlientPoczty::OpiszWynik(const TDeliveryOutcome& wynik) const
{
    // The final reply of a delivered message (its queue id) goes to the
    // results file, so that it can be traced at the provider.
    if (wynik.AllSent())
        return {TLos::Wyslano, wynik.Recipients.front().Code, TekstSerwera(wynik.Recipients.front().Text), false};
    const TRecipientOutcome* pierwszy = nullptr;
    bool czesc = false;
    for (const TRecipientOutcome& r : wynik.Recipients) {
        if (r.Fate == TRecipientFate::Sent)
            czesc = true;
        else if (!pierwszy)
            pierwszy = &r;
    }
    if (!pierwszy)   // a line without addresses that nothing was sent for
        return {TLos::Odrzucono, 0, "", false};
    TWynikDostawy w;
    if (pierwszy->Cause) {
        w = OpiszPorazke(pierwszy->Cause, pierwszy->Wait, WaitLimit(pierwszy->Wait), Host(), Port());
    } else {
        w.Kod = pierwszy->Code;
        w.Tekst = TekstSerwera(pierwszy->Text);
        w.Wyjasnienie = WyjasnienieOdpowiedzi(w.Kod, w.Tekst);
        // RFC 5321 3.8: 421 means the server is closing the channel.
        w.Zerwane = w.Kod == 421 || w.Kod == 0;
    }
    switch (pierwszy->Fate) {
    case TRecipientFate::Refused: w.Los = TLos::Odrzucono; break;
    case TRecipientFate::InDoubt: w.Los = TLos::WWatpliwosci; break;
    default: w.Los = TLos::Odroczono; break;
    }
    w.OdmowaNadawcy = RefusesTheSession(*pierwszy);
    if (czesc) {
        w.Los = TLos::Odrzucono;
        w.Tekst = "<" + TekstSerwera(pierwszy->Address) + ">: " + w.Tekst;
    }
    return w;
}
