/*
 * Builds a mailing's messages offline. The constructor reads the recipients file, prepares the
 * shared message once and binds the per-recipient templates. Bajty overlays row n's personal text
 * and addresses on that one message and renders it. ZapiszWszystkie does this for every row: it
 * writes a file per row and keeps a reason for each row it skips.
 */
#include "core/compose/ListyBezWysylki.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "core/compose/Wiadomosc.h"
#include "core/compose/ZapisListu.h"
#include "message/IdMessage.h"

namespace {

// What every front end sets as the client's X-Mailer (UstawPoczteProgramu).
constexpr const char* AgentPoczty = "Listowiec";

} // namespace

TListyBezWysylki::TListyBezWysylki(const TKonfigData& konfig, const TGlownaData& glowna,
                                   const TDolaczData& dolacz, const std::string& tresc,
                                   const std::string& plikOdbiorcow)
    : konfig(konfig), glowna(glowna), dolacz(dolacz), tresc(tresc),
      odbiorcy(TOdbiorcy::ZPliku(plikOdbiorcow)), list(std::make_unique<TIdMessage>())
{
    // The templates bind to the copied members, not to the arguments. TListyOsobiste borrows what
    // it is given, and the members live as long as this object.
    listy = std::make_unique<TListyOsobiste>(this->konfig, this->glowna.Temat, this->tresc, odbiorcy,
                                             this->glowna.TekstObok);
    PrzygotujWiadomosc(*list, this->konfig, this->glowna, this->dolacz, this->tresc);
}

TListyBezWysylki::~TListyBezWysylki() = default;

std::string TListyBezWysylki::Bajty(std::size_t n)
{
    listy->Ustaw(*list, n);
    if (list->Recipients.Count() == 0)
        throw EIdEmailParseError();   // a blank line: nobody to address
    return TekstListu(*list, AgentPoczty);
}

std::vector<std::size_t> TListyBezWysylki::ZapiszWszystkie(const std::filesystem::path& katalog)
{
    std::vector<std::size_t> pominiete;
    // With 12345 recipients the count has five digits, so the files are 00001.eml to 12345.eml.
    // Below 10000 recipients, four digits are used.
    const std::size_t cyfry = std::max<std::size_t>(4, std::to_string(odbiorcy.Liczba()).size());
    for (std::size_t n = 0; n < odbiorcy.Liczba(); ++n) {
        std::string bajty;
        try {
            bajty = Bajty(n);
        } catch (const EIdEmailParseError& e) {
            // Numbers are one-based, matching the file names and the keys Powod looks up.
            pominiete.push_back(n + 1);
            powody[n + 1] = e.what();
            continue;
        }
        std::string numer = std::to_string(n + 1);
        numer.insert(0, cyfry - std::min(numer.size(), cyfry), '0');
        const std::filesystem::path sciezka = katalog / (numer + ".eml");
        std::ofstream plik(sciezka, std::ios::binary | std::ios::trunc);
        plik.write(bajty.data(), static_cast<std::streamsize>(bajty.size()));
        plik.close();
        if (!plik)
            throw std::runtime_error(sciezka.string());
    }
    return pominiete;
}

std::string TListyBezWysylki::Powod(std::size_t n) const
{
    const auto p = powody.find(n);
    return p == powody.end() ? std::string() : p->second;
}
