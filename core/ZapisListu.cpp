/*
 * Renders a message to the bytes a server would keep after DATA. The client writer sends through
 * an in-memory transport that records every byte, and the client's dot-stuffing is then undone.
 * TekstListu sets the X-Mailer header on the message itself, so the message still holds it after
 * the call.
 */
#include "core/ZapisListu.h"

#include "message/IdMessage.h"
#include "message/IdMessageClient.h"
#include "smtp/IdIOHandler.h"

namespace {

// A transport that keeps every byte sent and never has anything to read.
class TWyjscieDoPamieci final : public TIdIOHandler {
public:
    std::string Bajty;

    bool WaitReadable(int32_t) override { return false; }
    int32_t ReceiveInto(void*, int32_t) override { return 0; }
    int32_t SendFrom(const void* bufor, int32_t dlugosc) override
    {
        Bajty.append(static_cast<const char*>(bufor), static_cast<std::size_t>(dlugosc));
        return dlugosc;
    }
};

class TPisarzListu final : public TIdMessageClient {
};

// Undoes the client's dot-stuffing, as the receiving server does.
std::string BezKropek(const std::string& dane)
{
    std::string wynik;
    wynik.reserve(dane.size());
    bool poczatekLinii = true;
    for (std::size_t i = 0; i < dane.size(); ++i) {
        char c = dane[i];
        if (poczatekLinii && c == '.') {
            poczatekLinii = false;
            continue;
        }
        wynik += c;
        // A dot is dropped only at the very start or right after CR LF. For "a\r\n..b" the second
        // line comes out as ".b".
        poczatekLinii = c == '\n' && i > 0 && dane[i - 1] == '\r';
    }
    return wynik;
}

} // namespace

std::string TekstListu(TIdMessage& list, const std::string& mailAgent)
{
    TWyjscieDoPamieci wyjscie;
    TPisarzListu pisarz;
    pisarz.SetIOHandler(&wyjscie);
    wyjscie.Activate();
    list.ExtraHeaders.StoreValue("X-Mailer", mailAgent);
    pisarz.TransmitMessage(list, false);
    pisarz.FlushOutput();
    pisarz.SetIOHandler(nullptr);
    return BezKropek(wyjscie.Bajty);
}
