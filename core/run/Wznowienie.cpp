// The resume phase of a run: whether an earlier run of the same mailing
// stopped before its end, and what the user wants done about it.

#include <map>

#include "core/files/PlikTekstowy.h"
#include "core/files/ZapisPliku.h"
#include "core/recipients/Odbiorcy.h"
#include "core/Komunikaty.h"
#include "core/results/BlokadaWysylki.h"
#include "core/results/StanWznowienia.h"
#include "core/run/Wysylka.h"

std::optional<std::set<std::size_t>> TWysylka::Wznow(TStart& start)
{
    std::set<std::size_t> pomin;
    if (!start.BajtyListy) {
        TBajtyPliku lista = CzytajZwyklyPlik(SciezkaPliku(konfig.NazwaPliku), NajwiekszaListaAdresatow);
        if (lista.Powod)
            return pomin;   // the run itself reports an unreadable file, after connecting
        start.BajtyListy = std::move(lista.Bajty);
    }
    odcisk = OdciskWysylki(konfig.OdAdres, temat, start.Tresc, dolacz, konfig.NazwaPliku, *start.BajtyListy);
    // From here on no other run of this mailing reads or writes its results.
    if (!Zablokuj())
        return std::nullopt;
    // A mailing without fields reads its recipients again after signing in,
    // as the program always did; this table is only for the question.
    std::optional<TOdbiorcy> wlasna;
    const TOdbiorcy& odbiorcy = start.Tabela ? *start.Tabela : wlasna.emplace(TOdbiorcy::ZPliku(*start.BajtyListy));
    // The entries addressed (the lines of a plain list, a table's address
    // cells) by the file line each starts on.
    std::map<std::size_t, std::string> wpisy;
    std::vector<std::size_t> numery;
    for (const TOdbiorca& odbiorca : odbiorcy.Wiersze()) {
        wpisy[odbiorca.Linia] = odbiorca.Wpis;
        numery.push_back(odbiorca.Linia);
    }
    std::optional<TStanWznowienia> stan = ZnajdzNiedokonczona(katalogArchiwum, odcisk, numery);
    if (!stan)
        return pomin;
    if (stan->LiczbaZepsutych > 0) {
        // A row the file holds but that cannot be read costs only its own
        // line, which counts as in doubt; the user learns which rows.
        std::string numery;
        for (std::size_t nr : stan->ZepsuteWiersze)
            numery += (numery.empty() ? "" : ", ") + std::to_string(nr);
        if (stan->LiczbaZepsutych > stan->ZepsuteWiersze.size())
            numery += Komunikat::ZepsuteWierszeInnych + std::to_string(stan->LiczbaZepsutych - stan->ZepsuteWiersze.size());
        status(Komunikat::ZepsuteWiersze + numery + Komunikat::ZepsuteWierszeNiepewne);
    }
    if (stan->Ukonczona) {
        // Killed after its last message: everyone has the message already.
        if (widok.ZapytajOUkonczonej(stan->Kiedy) == TWidokWysylki::TWznowienie::Wszyscy)
            return pomin;
        return std::nullopt;
    }
    switch (widok.ZapytajOWznowienie(stan->Wyslano, stan->Pozostalo)) {
    case TWidokWysylki::TWznowienie::Anuluj:
        return std::nullopt;
    case TWidokWysylki::TWznowienie::Wszyscy:
        return pomin;
    case TWidokWysylki::TWznowienie::Reszta:
        break;
    }
    bool niepewnymPonownie = false;
    if (!stan->Niepewne.empty()) {
        std::vector<std::string> opisy;
        for (std::size_t nr : stan->Niepewne)
            opisy.push_back(std::to_string(nr) + "  (" + wpisy[nr] + ")");
        niepewnymPonownie = widok.ZapytajONiepewnych(opisy);
    }
    for (std::size_t nr : numery) {
        const auto los = stan->Losy.find(nr);
        const bool niepewny = los != stan->Losy.end() && los->second == TLos::WWatpliwosci;
        if (stan->Zakonczona(nr) || (niepewny && !niepewnymPonownie))
            pomin.insert(nr);
        // Not sent again by the user's choice: that is the line's fate now,
        // or every later start would offer the same resume once more.
        if (niepewny && !niepewnymPonownie)
            niepewneBezPonowienia.emplace_back(nr, wpisy[nr]);
    }
    // The rows of this run go on in the same file.
    wznawiany = stan->Plik;
    return pomin;
}

bool TWysylka::Zablokuj()
{
    switch (blokada->Wez(katalogArchiwum, odcisk)) {
    case TBlokadaWysylki::TStan::Wzieta:
        return true;
    case TBlokadaWysylki::TStan::Zajeta:
        widok.PokazBlad(KomunikatBledu, Komunikat::WysylkaTrwa);
        odmowa = TZakonczenie::Sprawdzenie;
        return false;
    case TBlokadaWysylki::TStan::Blad:
        break;
    }
    widok.PokazBlad(KomunikatBledu, std::string(Komunikat::BlokadaNieudana)
                                        + TBlokadaWysylki::Sciezka(katalogArchiwum, odcisk).filename().string() + ": "
                                        + blokada->Powod());
    odmowa = TZakonczenie::Blad;
    return false;
}
