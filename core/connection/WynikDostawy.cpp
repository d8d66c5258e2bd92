/*
 * Turns what happened on an SMTP connection into a delivery outcome and the lines that show it.
 * OpiszPorazke rethrows the stored exception and, by its type and the wait under way, sets the
 * fate, the code, a reason text and whether the connection broke, adding the Polish line from
 * WyjasnienieBledu. LiniaPowodu, LiniePowodu and TekstDoWynikow then lay the outcome out, and
 * TekstSerwera first makes any outside text short and printable.
 */
#include "core/connection/WynikDostawy.h"

#include "core/Komunikaty.h"
#include "core/connection/WyjasnieniePowodu.h"
#include "smtp/IdIOHandlerSocket.h"
#include "smtp/IdSMTP.h"
#include "smtp/IdStack.h"
#include "smtp/IdTCPConnection.h"

namespace {

// This is the longest cleaned text kept; anything longer is cut to this many characters and ends
// in "...".
constexpr std::size_t NajdluzszyTekst = 400;

const char* CoOczekiwano(TSmtpWait oczekiwano)
{
    switch (oczekiwano) {
    case TSmtpWait::Connect: return Komunikat::CzekanoPolaczenie;
    case TSmtpWait::Greeting: return Komunikat::CzekanoPowitanie;
    case TSmtpWait::Hello: return Komunikat::CzekanoHello;
    case TSmtpWait::Auth: return Komunikat::CzekanoAuth;
    case TSmtpWait::Reset: return Komunikat::CzekanoRset;
    case TSmtpWait::Mail: return Komunikat::CzekanoMail;
    case TSmtpWait::Rcpt: return Komunikat::CzekanoRcpt;
    case TSmtpWait::Data: return Komunikat::CzekanoData;
    case TSmtpWait::Block: return Komunikat::CzekanoBlok;
    case TSmtpWait::Final: return Komunikat::CzekanoKoniec;
    case TSmtpWait::StartTls: return Komunikat::CzekanoStartTls;
    case TSmtpWait::None: break;
    }
    // TSmtpWait::None, or any value not listed, adds nothing to the time-out line.
    return "";
}

} // namespace

std::string TekstSerwera(const std::string& surowy)
{
    std::string wynik;
    for (char c : surowy) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            c = ' ';
        else if (b >= 0x80)
            c = '?';
        // A blank is dropped at the start and after another blank: "250\r\n  OK" comes out as "250
        // OK".
        if (c == ' ' && (wynik.empty() || wynik.back() == ' '))
            continue;
        wynik += c;
    }
    while (!wynik.empty() && wynik.back() == ' ')
        wynik.pop_back();
    if (wynik.size() > NajdluzszyTekst)
        wynik = wynik.substr(0, NajdluzszyTekst) + "...";
    return wynik;
}

TWynikDostawy OpiszPorazke(std::exception_ptr blad, TSmtpWait oczekiwano, int32_t limitMs,
                           const std::string& serwer, int port)
{
    TWynikDostawy w;
    w.Wyjasnienie = WyjasnienieBledu(blad, limitMs, serwer, port);
    // Anything that breaks the conversation: once the whole text is out, the
    // server may have taken the message, so it is in doubt; before that it
    // certainly did not, and a later try is safe.
    auto zerwane = [&](std::string tekst) {
        w.Los = oczekiwano == TSmtpWait::Final ? TLos::WWatpliwosci : TLos::Odroczono;
        w.Zerwane = true;
        w.Tekst = std::move(tekst);
    };
    try {
        std::rethrow_exception(blad);
    } catch (const EIdProtocolReplyError& e) {
        w.Kod = e.ReplyCode;
        w.Tekst = TekstSerwera(e.what());
        // The fate follows the class of the code: 550 gives Odrzucono; 450 gives Odroczono with
        // the connection kept; 421 gives Odroczono with Zerwane set.
        if (w.Kod >= 500 && w.Kod <= 599) {
            w.Los = TLos::Odrzucono;
        } else if (w.Kod >= 400 && w.Kod <= 499) {
            w.Los = TLos::Odroczono;
            // RFC 5321 3.8: 421 means the server is closing the channel.
            w.Zerwane = w.Kod == 421;
        } else {
            // A code the step cannot follow: the dialogue is out of step.
            w.Los = oczekiwano == TSmtpWait::Final ? TLos::WWatpliwosci : TLos::Odroczono;
            w.Zerwane = true;
        }
    } catch (const EIdSMTPLineBreakInArgument& e) {
        w.Los = TLos::Odrzucono;
        // This is refused here, and unlike the cases below it does not mark the connection as
        // broken.
        w.Tekst = std::string(Komunikat::Blad) + TekstSerwera(e.what());
    } catch (const EIdSMTPUtf8NotOffered&) {
        // Nothing of the message was written; this server never takes it.
        w.Los = TLos::Odrzucono;
        w.Tekst = Komunikat::BezSmtpUtf8;
    } catch (const EIdReadTimeout&) {
        zerwane(std::string(Komunikat::LimitCzasu) + TekstSekund(limitMs) + Komunikat::LimitCzasuSekund
                + CoOczekiwano(oczekiwano));
    } catch (const EIdConnectTimeout&) {
        // This names the connect wait, whatever oczekiwano holds.
        zerwane(std::string(Komunikat::LimitCzasu) + TekstSekund(limitMs) + Komunikat::LimitCzasuSekund
                + CoOczekiwano(TSmtpWait::Connect));
    } catch (const EReplyTooLong&) {
        zerwane(Komunikat::OdpowiedzZaDluga);
    } catch (const EIdReadLnMaxLineLengthExceeded&) {
        zerwane(Komunikat::WierszOdpowiedziZaDlugi);
    } catch (const EIdConnClosedGracefully&) {
        zerwane(Komunikat::SerwerZamknal);
    } catch (const EIdSocketError& e) {
        // A socket time-out while a block of the text is written reads as a time-out line; at any
        // other wait it shows as a connection error in the library's words.
        if (e.SocketErrorCode == Id_WSAETIMEDOUT && oczekiwano == TSmtpWait::Block)
            zerwane(std::string(Komunikat::LimitCzasu) + TekstSekund(limitMs) + Komunikat::LimitCzasuSekund
                    + CoOczekiwano(oczekiwano));
        else
            zerwane(std::string(Komunikat::BladPolaczenia) + TekstSerwera(e.what()));
    } catch (const EIdConnectException& e) {
        zerwane(std::string(Komunikat::BladPolaczenia) + TekstSerwera(e.what()));
    } catch (const std::exception& e) {
        // Any std::exception not caught above lands here with its text; anything else falls to the
        // next clause with the bare label.
        zerwane(std::string(Komunikat::Blad) + TekstSerwera(e.what()));
    } catch (...) {
        zerwane(Komunikat::Blad);
    }
    return w;
}

std::string LiniaPowodu(const TWynikDostawy& wynik)
{
    // Kod 0 means no reply code was recorded, so the text alone is the line. Otherwise the code
    // and text follow the label: 550 with "no such user" gives the label, then "550 no such user".
    if (wynik.Kod == 0)
        return wynik.Tekst;
    std::string linia = std::string(Komunikat::OdpowiedzSerwera) + std::to_string(wynik.Kod);
    if (!wynik.Tekst.empty())
        linia += " " + wynik.Tekst;
    return linia;
}

std::vector<std::string> LiniePowodu(const TWynikDostawy& wynik)
{
    std::vector<std::string> linie;
    // There are at most two lines, each only when not empty, with the reason before its
    // explanation.
    if (std::string powod = LiniaPowodu(wynik); !powod.empty())
        linie.push_back(std::move(powod));
    if (!wynik.Wyjasnienie.empty())
        linie.push_back(wynik.Wyjasnienie);
    return linie;
}

std::string TekstDoWynikow(const TWynikDostawy& wynik)
{
    if (wynik.Wyjasnienie.empty())
        return wynik.Tekst;
    if (wynik.Tekst.empty())
        return wynik.Wyjasnienie;
    // Both go into one field for the results file, joined by an en dash.
    return wynik.Tekst + " – " + wynik.Wyjasnienie;
}
