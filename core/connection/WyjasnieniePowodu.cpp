/*
 * Turns a failure into one Polish line for the user, or into nothing when there is nothing to add.
 * WyjasnienieBledu rethrows the stored exception and picks the line by its type. Socket and
 * connect errors go on to WyjasnienieGniazda by their error number, a 421 reply goes to
 * WyjasnienieOdpowiedzi, and every time-out goes to NieOdpowiedzial, which gives the limit through
 * TekstSekund.
 */
#include "core/connection/WyjasnieniePowodu.h"

#include "core/KomunikatyPolaczenia.h"
#include "core/connection/OczekiwaniePorzucone.h"
#include "core/connection/WynikDostawy.h"
#include "smtp/CertyfikatTLS.h"
#include "smtp/IdIOHandlerSocket.h"
#include "smtp/IdStack.h"
#include "smtp/IdTCPConnection.h"

namespace {

std::string NieOdpowiedzial(int32_t limitMs)
{
    // No advice to try again: after the text the message may have arrived.
    return std::string(Komunikat::NieOdpowiedzial) + TekstSekund(limitMs) + Komunikat::NieOdpowiedzialSekund;
}

// A socket error by its number (IdStack.h), the names in the user's words.
std::string WyjasnienieGniazda(int32_t kod, int32_t limitMs, const std::string& serwer, int port)
{
    // The host name is made printable once, here, for every case below that names it.
    const std::string nazwa = TekstSerwera(serwer);
    // Only the numbers listed get a line; any other yields an empty string, and the reason line
    // then stands alone.
    switch (kod) {
    case Id_WSAHOST_NOT_FOUND:
    case Id_WSANO_DATA:
        return Komunikat::NieZnalezionoSerwera + nazwa + Komunikat::SprawdzNazwe;
    case Id_WSATRY_AGAIN:
    case Id_WSANO_RECOVERY:
        return Komunikat::NieOdnalezionoSerwera + nazwa + Komunikat::SprawdzSiec;
    case Id_WSAECONNREFUSED:
        return Komunikat::SerwerOtwarcie + nazwa + Komunikat::NiePrzyjmujeNaPorcie + std::to_string(port)
               + Komunikat::SprawdzPort;
    case Id_WSAEHOSTUNREACH:
    case 10051:   // network unreachable
        return Komunikat::SerwerOtwarcie + nazwa + Komunikat::Nieosiagalny;
    case Id_WSAECONNRESET:
    case Id_WSAECONNABORTED:
    case Id_WSAESHUTDOWN:
        return Komunikat::SerwerZerwal;
    case Id_WSAETIMEDOUT:
        return NieOdpowiedzial(limitMs);
    default:
        return {};
    }
}

// OpenSSL's reason when the first bytes from the server are no TLS record:
// a plain SMTP greeting where TLS from the first byte was expected.
bool NieTls(const std::string& opis)
{
    // This is a substring search, so either phrase counts wherever it stands in the message.
    return opis.find("wrong version number") != std::string::npos
           || opis.find("packet length too long") != std::string::npos;
}

} // namespace

std::string TekstSekund(int32_t ms)
{
    // Whole seconds print bare; otherwise tenths follow a comma and the rest is cut off: 1500
    // gives "1,5", 500 gives "0,5" and 1050 gives "1,0".
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000);
    return std::to_string(ms / 1000) + "," + std::to_string(ms % 1000 / 100);
}

std::string WyjasnienieOdpowiedzi(int kod, const std::string& tekst)
{
    if (kod != 421)
        return {};
    std::string linia = std::string(Komunikat::SerwerZamknalZ) + "421";
    if (!tekst.empty())
        linia += " " + tekst;
    return linia + Komunikat::SprobujPozniej;
}

std::string WyjasnienieBledu(std::exception_ptr blad, int32_t limitMs, const std::string& serwer, int port)
{
    // A null pointer means no exception was stored, so nothing is added.
    if (!blad)
        return {};
    try {
        // Catch clauses are tried in order, so a type listed earlier takes the exception even when
        // a later one would also match it.
        std::rethrow_exception(blad);
    } catch (const EOczekiwaniePorzucone&) {
        return Komunikat::PrzerwanoNaZadanie;
    } catch (const EIdProtocolReplyError& e) {
        return WyjasnienieOdpowiedzi(e.ReplyCode, TekstSerwera(e.what()));
    } catch (const ECertyfikatOdrzucony&) {
        // Its own lines say why in Polish.
        return {};
    } catch (const EBladTLS& e) {
        return NieTls(e.what()) ? Komunikat::BezTlsNaPorcie : Komunikat::SzyfrowanieNieudane;
    } catch (const EIdReadTimeout&) {
        return NieOdpowiedzial(limitMs);
    } catch (const EIdConnectTimeout&) {
        return NieOdpowiedzial(limitMs);
    } catch (const EIdSocketError& e) {
        return WyjasnienieGniazda(e.SocketErrorCode, limitMs, serwer, port);
    } catch (const EIdConnectException& e) {
        return WyjasnienieGniazda(e.SocketErrorCode, limitMs, serwer, port);
    } catch (...) {
    }
    // Any other exception, including one of no known type, adds no line.
    return {};
}
