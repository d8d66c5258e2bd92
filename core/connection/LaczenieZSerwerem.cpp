/*
 * Runs the connect phase for one connection. TLaczenie hands the settings to the client, opens the
 * link, sends STARTTLS when configured, and goes no further unless the link is encrypted whenever
 * security was asked for. A failure is described by the client before the link is closed. That
 * description becomes status lines, and a certificate refused by the check (one with a
 * fingerprint) is handed back through odrzucony. On success it reports the encryption, then signs
 * in when the settings ask. PrzygotujSzyfrowanie only starts loading the trusted roots early.
 */
#include "core/connection/LaczenieZSerwerem.h"

#include <exception>
#include <string>

#include "core/Komunikaty.h"
#include "core/KomunikatyPolaczenia.h"
#include "core/connection/LogowanieDoSerwera.h"
#include "core/connection/UstawieniaKlienta.h"
#include "core/connection/WynikDostawy.h"
#include "smtp/StartTls.h"
#include "smtp/ZaufaneCertyfikaty.h"

namespace {

// A name mismatch adds the server the connection went to; any other reason falls back to the
// exception's own description.
std::string PowodOdrzucenia(const ECertyfikatOdrzucony& e, const std::string& serwer)
{
    switch (e.Powod) {
    case TPowodOdrzucenia::Wygasl:
        return Komunikat::PowodWygasl;
    case TPowodOdrzucenia::JeszczeNiewazny:
        return Komunikat::PowodJeszczeNiewazny;
    case TPowodOdrzucenia::InnaNazwa:
        return Komunikat::PowodInnaNazwa + TekstSerwera(serwer);
    case TPowodOdrzucenia::Samopodpisany:
        return Komunikat::PowodSamopodpisany;
    case TPowodOdrzucenia::NieznanyWystawca:
        return Komunikat::PowodNieznanyWystawca;
    default:
        return TekstSerwera(e.Opis);
    }
}

// Holds only references, so the client, the settings and the status function must outlive Wykonaj.
class TLaczenie {
public:
    TLaczenie(TKlientPoczty& poczta, const TKonfigData& konfig,
              const std::function<void(const std::string&)>& status,
              std::optional<TOdrzuconyCertyfikat>* odrzucony)
        : poczta(poczta), konfig(konfig), status(status), odrzucony(odrzucony) {}

    TWynikLaczenia Wykonaj();

private:
    void Status(const std::string& tekst) { status(tekst); }
    // The lines that say why the connection could not be made (secure):
    // the reason line of any failure, or the words for a TLS one.
    void OpiszBlad(std::exception_ptr blad, const TWynikDostawy& wynik);
    void OpiszSzyfrowanie();

    TKlientPoczty& poczta;
    const TKonfigData& konfig;
    const std::function<void(const std::string&)>& status;
    std::optional<TOdrzuconyCertyfikat>* odrzucony;
};

void TLaczenie::OpiszBlad(std::exception_ptr blad, const TWynikDostawy& wynik)
{
    try {
        // The failure is sorted by type: the TLS kinds get their own words, and only the last
        // branch uses the client's reason line.
        std::rethrow_exception(blad);
    } catch (const ECertyfikatOdrzucony& e) {
        // A refusal for an old protocol gets just its own line: no reason, no fingerprint and
        // nothing in odrzucony.
        if (e.Powod == TPowodOdrzucenia::StaryProtokol) {
            Status(Komunikat::StaryProtokol);
            return;
        }
        const std::string powod = PowodOdrzucenia(e, poczta.Host());
        Status(Komunikat::CertyfikatOdrzucony + powod);
        // Only a certificate with a fingerprint can later be offered for trust, so odrzucony is
        // filled only then.
        if (!e.Certyfikat.Odcisk.empty()) {
            Status(Komunikat::OdciskCertyfikatu + e.Certyfikat.Odcisk);
            if (odrzucony)
                *odrzucony = TOdrzuconyCertyfikat{e.Certyfikat, powod};
        }
    } catch (const EStartTlsNieoferowany&) {
        Status(Komunikat::BrakStartTls);
    } catch (const EDanePrzedSzyfrowaniem&) {
        Status(Komunikat::DanePrzedSzyfrowaniem);
    } catch (const EBladTLS& e) {
        Status(Komunikat::BladSzyfrowania + TekstSerwera(e.what()));
    } catch (...) {
        // Network failures and refusals: the reason as every failure has it.
        const std::string powod = LiniaPowodu(wynik);
        if (!powod.empty())
            Status(powod);
    }
    // What the lines above give in English or as a code, in Polish.
    if (!wynik.Wyjasnienie.empty())
        Status(wynik.Wyjasnienie);
}

void TLaczenie::OpiszSzyfrowanie()
{
    const TStanSzyfrowania stan = poczta.StanSzyfrowania();
    if (!stan.Szyfrowane)
        return;
    Status(Komunikat::PolaczenieSzyfrowane + TekstSerwera(stan.Protokol + ", " + stan.Szyfr));
    if (stan.PrzyjetyPrzezOdcisk)
        Status(Komunikat::CertyfikatZaufany + stan.Certyfikat.Odcisk);
    else
        Status(Komunikat::CertyfikatPrzyjety + TekstSerwera(stan.Certyfikat.Podmiot)
               + Komunikat::CertyfikatWystawca + TekstSerwera(stan.Certyfikat.Wystawca));
}

TWynikLaczenia TLaczenie::Wykonaj()
{
    UstawKlienta(poczta, konfig);

    Status(Komunikat::TrwaLaczenie);
    try {
        // -1 asks for the client's default time limit.
        poczta.OpenLink(-1);
        if (konfig.Bezpieczenstwo == TBezpieczenstwo::StartTls) {
            Status(Komunikat::TrwaSzyfrowanie);
            poczta.StartTls();
        }
        // Whatever the way there, a secure connection is one only if it is
        // encrypted now; nothing may follow in clear.
        if (konfig.Bezpieczenstwo != TBezpieczenstwo::Brak && !poczta.StanSzyfrowania().Szyfrowane)
            throw EBladTLS("The connection is not encrypted.");
    } catch (...) {
        const std::exception_ptr blad = std::current_exception();
        // The description is taken before CloseLink, while LastWait still names the wait of the
        // call that raised.
        const TWynikDostawy wynik = poczta.OpiszBlad(blad);
        try {
            // Errors from closing are swallowed so that the original failure is the one reported.
            poczta.CloseLink();   // nothing is open any more; just make sure
        } catch (...) {
        }
        // The general line comes first, then the specific reasons from OpiszBlad.
        Status(Komunikat::NieUdaloSiePolaczyc);
        OpiszBlad(blad, wynik);
        return TWynikLaczenia::BrakPolaczenia;
    }
    Status(Komunikat::PolaczenieNawiazane);
    OpiszSzyfrowanie();

    // Przerwane leaves the connection open; the run disconnects it as after any failure.
    if (konfig.Logowanie && !ZalogujDoSerwera(poczta, konfig, status))
        return TWynikLaczenia::Przerwane;
    return TWynikLaczenia::Gotowe;
}

} // namespace

void PrzygotujSzyfrowanie(TBezpieczenstwo bezpieczenstwo)
{
    // A connection in clear needs no trusted roots, so nothing is loaded for it.
    if (bezpieczenstwo != TBezpieczenstwo::Brak)
        WczytajZaufaneCertyfikatyWTle();
}

TWynikLaczenia PolaczZSerwerem(TKlientPoczty& poczta, const TKonfigData& konfig,
                               const std::function<void(const std::string&)>& status,
                               std::optional<TOdrzuconyCertyfikat>* odrzucony)
{
    // The temporary lives until Wykonaj returns, so its reference members stay valid throughout.
    return TLaczenie(poczta, konfig, status, odrzucony).Wykonaj();
}
