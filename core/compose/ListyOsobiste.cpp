#include "core/compose/ListyOsobiste.h"

#include "core/compose/Wiadomosc.h"
#include "message/IdMessage.h"

namespace {

// The content types whose text is markup (HTML, SGML, XML), where a value
// must be escaped to read as typed.
bool Znaczniki(int typ)
{
    const std::string mime = TypMime(typ);
    return mime == "text/html" || mime == "text/sgml" || mime == "text/xml";
}

} // namespace

TListyOsobiste::TListyOsobiste(const TKonfigData& konfig, const std::string& temat,
                               const std::string& tresc, const TOdbiorcy& odbiorcy)
    : konfig(konfig), odbiorcy(odbiorcy), temat(temat), tresc(tresc),
      sygnatura(konfig.DolaczajSygnature ? konfig.Sygnatura : std::string()),
      wTresci(Znaczniki(konfig.TypZawartosci) ? TWstawianie::Znaczniki : TWstawianie::Tekst),
      osobiste(this->temat.MaPola() || this->tresc.MaPola() || sygnatura.MaPola())
{
    this->temat.Powiaz(odbiorcy);
    this->tresc.Powiaz(odbiorcy);
    sygnatura.Powiaz(odbiorcy);
}

std::vector<TBladPola> TListyOsobiste::Sprawdz() const
{
    if (!osobiste)
        return {};
    return SprawdzPola({&temat, &tresc, &sygnatura}, odbiorcy);
}

std::string TListyOsobiste::Temat(std::size_t wiersz) const
{
    return temat.Wypelnij(odbiorcy, wiersz, TWstawianie::Naglowek);
}

std::string TListyOsobiste::Tresc(std::size_t wiersz) const
{
    return tresc.Wypelnij(odbiorcy, wiersz, wTresci);
}

std::string TListyOsobiste::Sygnatura(std::size_t wiersz) const
{
    // An HTML signature is escaped whole when it goes into the page, values
    // included; escaping them here too would show "&amp;".
    const bool html = TypMime(IndeksLubPierwszy(konfig.TypZawartosci, LiczbaTypowZawartosci)) == "text/html";
    return sygnatura.Wypelnij(odbiorcy, wiersz, html ? TWstawianie::Tekst : wTresci);
}

void TListyOsobiste::UstawTekst(TIdMessage& list, std::size_t wiersz) const
{
    if (osobiste)
        UstawTekstListu(list, konfig, Temat(wiersz), Tresc(wiersz), Sygnatura(wiersz));
}

void TListyOsobiste::Ustaw(TIdMessage& list, std::size_t wiersz) const
{
    UstawTekst(list, wiersz);
    UstawOdbiorcow(list, odbiorcy.Wiersze().at(wiersz).Wpis);
}

bool MaPola(const TKonfigData& konfig, const std::string& temat, const std::string& tresc)
{
    return TSzablon(temat).MaPola() || TSzablon(tresc).MaPola()
           || (konfig.DolaczajSygnature && TSzablon(konfig.Sygnatura).MaPola());
}
