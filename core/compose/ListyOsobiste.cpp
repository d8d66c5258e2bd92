#include "core/compose/ListyOsobiste.h"

#include "core/compose/Wiadomosc.h"
#include "message/IdMessage.h"

namespace {

// How a value goes into the body: escaped in markup (HTML with "<br>" for
// a line break, XML and SGML with the line break kept, where "<br>" would
// be an element the document does not know), as it stands elsewhere.
TWstawianie WBody(int typ)
{
    const std::string mime = TypMime(IndeksLubPierwszy(typ, LiczbaTypowZawartosci));
    if (mime == "text/html")
        return TWstawianie::Znaczniki;
    if (mime == "text/sgml" || mime == "text/xml")
        return TWstawianie::Xml;
    return TWstawianie::Tekst;
}

} // namespace

TListyOsobiste::TListyOsobiste(const TKonfigData& konfig, const std::string& temat,
                               const std::string& tresc, const TOdbiorcy& odbiorcy, const std::string& tekstObok)
    : konfig(konfig), odbiorcy(odbiorcy), temat(temat), tresc(tresc),
      sygnatura(konfig.DolaczajSygnature ? konfig.Sygnatura : std::string()),
      tekstObok(ZTekstemObok(konfig) ? tekstObok : std::string()),
      wTresci(WBody(konfig.TypZawartosci)),
      osobiste(this->temat.MaPola() || this->tresc.MaPola() || sygnatura.MaPola() || this->tekstObok.MaPola())
{
    this->temat.Powiaz(odbiorcy);
    this->tresc.Powiaz(odbiorcy);
    sygnatura.Powiaz(odbiorcy);
    this->tekstObok.Powiaz(odbiorcy);
}

std::vector<TBladPola> TListyOsobiste::Sprawdz() const
{
    if (!osobiste)
        return {};
    return SprawdzPola({&temat, &tresc, &sygnatura, &tekstObok}, odbiorcy);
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
    // A signature in markup is escaped whole when it goes into the
    // document, values included; escaping them here too would show "&amp;".
    return sygnatura.Wypelnij(odbiorcy, wiersz, TWstawianie::Tekst);
}

std::string TListyOsobiste::TekstObok(std::size_t wiersz) const
{
    return tekstObok.Wypelnij(odbiorcy, wiersz, TWstawianie::Tekst);
}

void TListyOsobiste::UstawTekst(TIdMessage& list, std::size_t wiersz) const
{
    if (osobiste)
        UstawTekstListu(list, konfig, Temat(wiersz), Tresc(wiersz), Sygnatura(wiersz), TekstObok(wiersz));
}

void TListyOsobiste::Ustaw(TIdMessage& list, std::size_t wiersz) const
{
    UstawTekst(list, wiersz);
    UstawOdbiorcow(list, odbiorcy.Wiersze().at(wiersz).Wpis, konfig.Kodowanie);
}

bool MaPola(const TKonfigData& konfig, const std::string& temat, const std::string& tresc,
            const std::string& tekstObok)
{
    return TSzablon(temat).MaPola() || TSzablon(tresc).MaPola()
           || (konfig.DolaczajSygnature && TSzablon(konfig.Sygnatura).MaPola())
           || (ZTekstemObok(konfig) && TSzablon(tekstObok).MaPola());
}
