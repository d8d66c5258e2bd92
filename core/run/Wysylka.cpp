#include "core/run/Wysylka.h"

#include <algorithm>
#include <climits>

#include "core/Komunikaty.h"
#include "core/KomunikatyPolaczenia.h"
#include "core/compose/ListyOsobiste.h"
#include "core/compose/Sygnatura.h"
#include "core/compose/Wiadomosc.h"
#include "core/connection/LaczenieZSerwerem.h"
#include "core/files/KodowanieZnakow.h"
#include "core/files/PlikTekstowy.h"
#include "core/files/Utf8.h"
#include "core/files/ZapisPliku.h"
#include "core/recipients/ListaNieWysylac.h"
#include "core/recipients/SprawdzenieOdbiorcow.h"
#include "core/recipients/SprawdzeniePrzedWysylka.h"
#include "core/run/OgranicznikTempa.h"
#include "core/results/Archiwum.h"
#include "core/results/BlokadaWysylki.h"
#include "core/results/ZapisWynikow.h"
#include "core/settings/UstawieniaPolaczenia.h"
#include "message/IdEMailAddress.h"
#include "message/IdMessage.h"

namespace {

// Clears the in-progress flag however the run ends, an exception included.
class TBlokada {
public:
    explicit TBlokada(bool& flaga) : flaga(flaga) { flaga = true; }
    ~TBlokada() { flaga = false; }
    TBlokada(const TBlokada&) = delete;
    TBlokada& operator=(const TBlokada&) = delete;

private:
    bool& flaga;
};

bool IstniejacyPlik(const std::filesystem::path& sciezka)
{
    std::error_code blad;
    return std::filesystem::is_regular_file(sciezka, blad);
}

// A path as the program's text, never shown garbled: each name on it as it
// is when it is UTF-8 (the program's own names always are), else read as
// Windows-1250, as the program reads every text file. Name by name, so that
// a directory named in the old code page leaves the file's name as it is.
std::string TekstSciezki(const std::filesystem::path& sciezka)
{
    std::string tekst;
    for (const std::filesystem::path& czesc : sciezka) {
        const std::string bajty = czesc.string();
        if (!tekst.empty() && tekst.back() != '/')
            tekst += '/';
        tekst += PoprawneUtf8(bajty) ? bajty : W1250NaUtf8(bajty);
    }
    return tekst;
}

int NaPostep(std::size_t n)
{
    return static_cast<int>(std::min<std::size_t>(n, INT_MAX));
}

} // namespace

TWysylka::TWysylka(TWidokWysylki& widok, TKlientPoczty& poczta, TIdMessage& list,
                   const TKonfigData& konfig, const TGlownaData& glowna,
                   const TDolaczData& dolacz, std::filesystem::path katalogProgramu,
                   std::filesystem::path katalogArchiwum)
    : widok(widok), poczta(poczta), list(list), konfig(konfig), glowna(glowna), dolacz(dolacz),
      katalogProgramu(std::move(katalogProgramu)), katalogArchiwum(std::move(katalogArchiwum))
{
}

bool TWysylka::Sprawdz()
{
    TSprawdzeniePrzedWysylka sprawdzenie = SprawdzPrzedWysylka(
        konfig, dolacz, PlikNieWysylac.empty() ? katalogArchiwum / NazwaPlikuNieWysylac : PlikNieWysylac);
    if (sprawdzenie.Blad) {
        widok.PokazBlad(KomunikatBledu, sprawdzenie.Blad);
        return false;
    }
    nieWysylac = std::move(sprawdzenie.NieWysylac);
    return true;
}

bool TWysylka::PrzygotujOsobiste(TStart& start)
{
    // A personal mailing needs its recipients before anything is sent: a
    // field that names no column, or a recipient without its value, stops
    // it here. A mailing without fields reads them after signing in, as
    // the program always did.
    osobiste.reset();
    if (!MaPola(start.Konfig, start.Glowna.Temat, start.Tresc, start.Glowna.TekstObok))
        return true;
    TBajtyPliku plik = CzytajZwyklyPlik(SciezkaPliku(konfig.NazwaPliku), NajwiekszaListaAdresatow);
    if (plik.Powod) {
        widok.PokazBlad(KomunikatBledu, Komunikat::BrakPliku);
        return false;
    }
    start.BajtyListy = std::move(plik.Bajty);
    start.Tabela.emplace(TOdbiorcy::ZPliku(*start.BajtyListy));
    osobiste.emplace(start.Konfig, start.Glowna.Temat, start.Tresc, *start.Tabela, start.Glowna.TekstObok);
    const std::vector<std::string> bledy = OpiszBledyPol(osobiste->Sprawdz());
    if (bledy.empty())
        return true;
    std::string tekst = Komunikat::PolaNiewypelnione;
    for (const std::string& blad : bledy)
        tekst += "\n\r" + blad;
    widok.PokazBlad(KomunikatBledu, tekst);
    return false;
}

void TWysylka::Rozlacz()
{
    status(Komunikat::TrwaRozlaczanie);
    try {
        poczta.CloseLink();
    } catch (...) {
        status(Komunikat::RozlaczenieNieudane);
        return;
    }
    status(Komunikat::Rozlaczono);
}

bool TWysylka::Polacz()
{
    for (bool pierwszy = true;; pierwszy = false) {
        std::optional<TOdrzuconyCertyfikat> odrzucony;
        ostatniePolaczenie = PolaczZSerwerem(poczta, konfig, [this](const std::string& tekst) { status(tekst); },
                                             &odrzucony);
        switch (ostatniePolaczenie) {
        case TWynikLaczenia::Gotowe:
            return true;
        case TWynikLaczenia::Przerwane:
            Rozlacz();
            return false;
        default:
            // The user may know this certificate (a server of their own):
            // they can trust exactly it, and the run goes on with it.
            if (pierwszy && odrzucony
                && widok.ZaufajCertyfikatowi(konfig.Serwer, poczta.Port(), odrzucony->Certyfikat, odrzucony->Powod)) {
                status(Komunikat::CertyfikatZapamietany + odrzucony->Certyfikat.Odcisk);
                continue;
            }
            return false;
        }
    }
}

std::optional<TWynikDostawy> TWysylka::PrzygotujLinie(std::size_t i, const std::string& linia)
{
    const bool pomijaj = konfig.PomijajOdrzucone;
    try {
        if (osobiste)
            osobiste->UstawTekst(list, i);
        UstawOdbiorcow(list, linia, konfig.Kodowanie);
    } catch (const EIdEmailParseError& e) {
        // No valid list of addresses (the run passes such lines over before
        // they come here, by the same reader): never sent to part of it, or
        // to a guess; the line says why.
        return TWynikDostawy{TLos::Pominieto, 0, e.what(), false};
    } catch (...) {
        // The line cannot be read as addresses: nobody to send to.
        TWynikDostawy wynik = OpiszPorazke(std::current_exception(), TSmtpWait::None, 0);
        wynik.Los = pomijaj ? TLos::Pominieto : TLos::Odrzucono;
        wynik.Zerwane = false;
        return wynik;
    }
    // Nobody to send to: a message without recipients the server would refuse.
    if (list.Recipients.Count() == 0)
        return TWynikDostawy{TLos::Pominieto, 0, Komunikat::PominietoWiersz, false};
    return std::nullopt;
}

bool TWysylka::Linie(TStart& start, std::set<std::size_t> pomin, TLinieWysylki& linie)
{
    if (!start.Tabela) {
        TBajtyPliku plik = CzytajZwyklyPlik(SciezkaPliku(konfig.NazwaPliku), NajwiekszaListaAdresatow);
        if (plik.Powod) {
            status(Komunikat::ListaNieodczytana);
            return false;
        }
        start.Tabela.emplace(TOdbiorcy::ZPliku(plik.Bajty));
    }
    // The entries addressed: the lines of a plain list, a table's address cells.
    linie.Wpisy.reserve(start.Tabela->Liczba());
    for (const TOdbiorca& odbiorca : start.Tabela->Wiersze()) {
        linie.Wpisy.push_back(odbiorca.Wpis);
        linie.Numery.push_back(odbiorca.Linia);
    }
    linie.Pomin = std::move(pomin);
    // What the check before the run found: lines without a valid address
    // are passed over, each saying why; with each address sent to once, the
    // entries whose addresses an earlier line of this run has are skipped.
    linie.Powtorzony.assign(linie.Wpisy.size(), false);
    linie.NaLiscie.assign(linie.Wpisy.size(), false);
    for (std::size_t i = 0; i < linie.Wpisy.size(); ++i)
        linie.NaLiscie[i] = nieWysylac.ZawieraWpis(linie.Wpisy[i]);
    std::set<std::string> wyslane;
    for (std::size_t i = 0; i < linie.Wpisy.size(); ++i) {
        TOcenaWpisu ocena = OcenWpis(linie.Wpisy[i]);
        if (ocena.Rodzaj == TOcenaWpisu::Pusty)
            linie.BezAdresu.emplace(i, Komunikat::PominietoWiersz);
        else if (ocena.Rodzaj == TOcenaWpisu::Bledny)
            linie.BezAdresu.emplace(i, std::move(ocena.Powod));
        else if (RazNaAdres)
            linie.Powtorzony[i] = !wyslane.insert(std::move(ocena.Klucz)).second;
    }
    return true;
}

void TWysylka::ZapowiedzPrzebieg(const TLinieWysylki& linie)
{
    widok.UstawMaksimumPostepu(NaPostep(linie.Wpisy.size()));
    const std::size_t pominiete = static_cast<std::size_t>(std::count_if(
        linie.Numery.begin(), linie.Numery.end(), [&](std::size_t nr) { return linie.Pomin.count(nr) > 0; }));
    if (pominiete > 0)
        status(std::string(Komunikat::Wznowienie) + std::to_string(pominiete));
    ZapowiedzNieWysylac(linie);
    for (const auto& [nr, linia] : niepewneBezPonowienia)
        zapis->Zapisz(nr, linia, {TLos::Pominieto, 0, Komunikat::NiepewneBezPonowienia, false});
    if (konfig.Tempo > 0) {
        const TOgranicznikTempa tempo(konfig.Tempo);
        status(std::string(Komunikat::TempoLinia) + std::to_string(konfig.Tempo) + Komunikat::TempoKoniec
               + oczekiwanie.GodzinaZa(tempo.Pozostalo(linie.Wpisy.size() - pominiete)));
    }
}

TZakonczenie TWysylka::Przebieg(const TLinieWysylki& linie)
{
    TPrzebieg::TUstawienia ustawienia;
    ustawienia.PomijajOdrzucone = konfig.PomijajOdrzucone;
    ustawienia.Polaczen = std::clamp(konfig.Polaczenia, 1, MaksPolaczen);
    ustawienia.Logowanie = konfig.Logowanie;
    ustawienia.Tempo = konfig.Tempo;
    TPrzebieg przebieg(linie, ustawienia,
                       {poczta, list, status, oczekiwanie, *zapis, zatrzymanie,
                        [this](std::size_t gotowe) { widok.UstawPostep(NaPostep(gotowe)); },
                        [this, &linie](std::size_t i) { return PrzygotujLinie(i, linie.Wpisy[i]); },
                        [this] { return Polacz(); }},
                       podsumowanie);
    switch (przebieg.Wykonaj()) {
    case TKoniecPrzebiegu::Gotowy:
        return TZakonczenie::Gotowa;
    case TKoniecPrzebiegu::Zatrzymany:
        return TZakonczenie::Przerwana;
    case TKoniecPrzebiegu::Porazka:
        return TZakonczenie::Porazka;
    case TKoniecPrzebiegu::BladZapisu:
        return TZakonczenie::Blad;
    case TKoniecPrzebiegu::BrakPolaczenia:
        break;
    }
    return ostatniePolaczenie == TWynikLaczenia::Przerwane ? TZakonczenie::Logowanie : TZakonczenie::Polaczenie;
}

std::size_t TWysylka::ZapowiedzNieWysylac(const TLinieWysylki& linie)
{
    if (!nieWysylac.Bledne().empty()) {
        std::vector<std::size_t> bledne;
        for (const TBlednyWpis& b : nieWysylac.Bledne())
            bledne.push_back(b.Linia);
        status(Komunikat::NieWysylacBledne + ListaLinii(bledne));
    }
    std::size_t naLiscie = 0;
    for (std::size_t i = 0; i < linie.NaLiscie.size(); ++i)
        if (linie.NaLiscie[i] && linie.Pomin.count(linie.Nr(i)) == 0)
            ++naLiscie;
    if (naLiscie > 0)
        status(Komunikat::NieWysylacPominieto + std::to_string(naLiscie));
    return naLiscie;
}

bool TWysylka::WszyscyNaLiscie(const TStart& start, const std::set<std::size_t>& pomin) const
{
    if (nieWysylac.Pusta() || (!start.Tabela && !start.BajtyListy))
        return false;
    std::optional<TOdbiorcy> wlasna;
    const TOdbiorcy& odbiorcy = start.Tabela ? *start.Tabela : wlasna.emplace(TOdbiorcy::ZPliku(*start.BajtyListy));
    bool ktos = false;
    for (const TOdbiorca& odbiorca : odbiorcy.Wiersze()) {
        if (pomin.count(odbiorca.Linia) > 0)
            continue;
        if (!nieWysylac.ZawieraWpis(odbiorca.Wpis))
            return false;
        ktos = true;
    }
    return ktos;
}

TZakonczenie TWysylka::BezPolaczenia(TStart& start, std::set<std::size_t> pomin)
{
    TLinieWysylki linie;
    if (!Linie(start, std::move(pomin), linie)) {
        zapis->Zamknij();
        widok.WlaczEdytory(true);
        return TZakonczenie::Blad;
    }
    widok.UstawMaksimumPostepu(NaPostep(linie.Wpisy.size()));
    ZapowiedzNieWysylac(linie);
    // The file may have changed since the look before the run: only lines
    // the list holds back end here.
    for (std::size_t i = 0; i < linie.Wpisy.size(); ++i) {
        if (linie.Pomin.count(linie.Nr(i)) > 0 || !linie.NaLiscie[i])
            continue;
        zapis->Zapisz(linie.Nr(i), linie.Wpisy[i], {TLos::Pominieto, 0, Komunikat::NieWysylacWyniki, false});
        ++podsumowanie.Pominieto;
    }
    widok.UstawPostep(NaPostep(linie.Wpisy.size()));
    status(Komunikat::NieWysylacWszyscy);
    PokazWyniki();
    zapis->ZakonczWysylke();
    widok.WlaczEdytory(true);
    sciezkaWynikow = zapis->Sciezka();
    return TZakonczenie::Gotowa;
}

void TWysylka::PokazWyniki()
{
    if (!zapis || !zapis->Otwarty() || (zapis->Wierszy() == 0 && !wznawiany))
        return;
    const TPodsumowanie& p = podsumowanie;
    status(std::string(Komunikat::Podsumowanie) + std::to_string(p.Wyslano) + Komunikat::PodsumowanieOdrzucono
           + std::to_string(p.Odrzucono) + Komunikat::PodsumowanieOdroczono + std::to_string(p.Odroczono)
           + Komunikat::PodsumowanieNiepewne + std::to_string(p.Niepewne) + Komunikat::PodsumowaniePominieto
           + std::to_string(p.Pominieto));
    // The file this run wrote to, a resumed mailing's included.
    status(std::string(Komunikat::PlikWynikow) + TekstSciezki(katalogArchiwum / zapis->Nazwa()));
}

void TWysylka::Przerwij()
{
    PokazWyniki();
    Rozlacz();
    zapis->Zamknij();
    sciezkaWynikow = zapis->Sciezka();
    widok.WlaczEdytory(true);
    if (!sciezkaWynikow.empty())
        widok.ZaproponujWyniki(sciezkaWynikow.string());
}

void TWysylka::Zakoncz(const TStart& start)
{
    if (konfig.Archiwum) {
        status(Komunikat::TrwaWpis);
        status(DopiszDoArchiwum(katalogArchiwum, start.Glowna.Temat, widok.DataDluga(), widok.CzasDlugi(),
                                start.Tresc)
                   ? Komunikat::WpisWykonany
                   : Komunikat::WpisNieudany);
    }
    // A run where everyone got the message keeps its historical lines.
    const bool wszyscy =
        podsumowanie.Niedostarczone() == 0 && podsumowanie.Pominieto == podsumowanie.Powtorzenia;
    if (!wszyscy)
        PokazWyniki();
    Rozlacz();
    zapis->ZakonczWysylke();
    if (konfig.Dzwiek) {
        const std::filesystem::path dzwiek = katalogProgramu / "Koniec.wav";
        if (IstniejacyPlik(dzwiek))
            widok.OdtworzDzwiek(dzwiek.string());
    }
    widok.WlaczEdytory(true);
    sciezkaWynikow = zapis->Sciezka();
    if (!wszyscy && !sciezkaWynikow.empty())
        widok.ZaproponujWyniki(sciezkaWynikow.string());
}

TWynikWysylki TWysylka::Wyslij()
{
    // The window keeps handling input while the network waits, so the send
    // button can fire again inside a run; that second run would rebuild the
    // message being sent and talk over the open connection.
    if (trwa)
        return {TZakonczenie::Anulowana, podsumowanie};
    if (!Sprawdz())
        return {TZakonczenie::Sprawdzenie, {}};

    // The settings the messages are built with stay those of the start.
    TStart start{konfig, glowna, widok.Tresc(), std::nullopt, std::nullopt};
    start.Glowna.Temat = widok.Temat();
    if (!PrzygotujOsobiste(start))
        return {TZakonczenie::Sprawdzenie, {}};

    TBlokada wTrakcie(trwa);
    status.UstawCzas(konfig.Czas);
    podsumowanie = {};
    sciezkaWynikow.clear();
    niepewneBezPonowienia.clear();
    wznawiany.reset();
    odmowa.reset();
    odcisk.clear();
    zatrzymanie.Wyczysc();
    widok.UstawPostep(0);
    widok.WyczyscStatus();

    temat = start.Glowna.Temat;
    PrzygotujWiadomosc(list, start.Konfig, start.Glowna, dolacz, start.Tresc);
    if (start.Konfig.DolaczajSygnature
        && !MaMiejsceNaSygnature(start.Tresc, TypMime(IndeksLubPierwszy(start.Konfig.TypZawartosci, LiczbaTypowZawartosci))))
        status(Komunikat::SygnaturaBezMiejsca);

    TBlokadaWysylki blokadaWysylki;
    blokada = &blokadaWysylki;
    std::optional<std::set<std::size_t>> pomin = Wznow(start);
    blokada = nullptr;
    if (odmowa)
        return {*odmowa, {}};
    if (!pomin)
        return {TZakonczenie::Anulowana, {}};
    wszyscyNaLiscie = WszyscyNaLiscie(start, *pomin);
    start.BajtyListy.reset();

    widok.WlaczEdytory(false);
    widok.PrzeniesFokusNaStatus();

    TZapisWynikow zapisWynikow(*zegar, katalogArchiwum, [this](const std::string& tekst) { status(tekst); });
    zapisWynikow.Nazwij(temat, odcisk);
    if (wznawiany)
        zapisWynikow.Kontynuuj(*wznawiany);
    zapis = &zapisWynikow;
    oczekiwanie.PrzyPauzie([this] { zapis->Utrwal(); });
    struct TOdlacz {
        TWysylka& w;
        ~TOdlacz()
        {
            w.sciezkaWynikow = w.zapis->Sciezka();
            w.zapis = nullptr;
            w.oczekiwanie.PrzyPauzie({});
        }
    } odlacz{*this};

    if (!zapisWynikow.Utworz()) {
        widok.WlaczEdytory(true);
        return {TZakonczenie::Blad, podsumowanie};
    }
    return {Uruchom(start, std::move(*pomin)), podsumowanie};
}

TZakonczenie TWysylka::Uruchom(TStart& start, std::set<std::size_t> pomin)
{
    if (wszyscyNaLiscie)
        return BezPolaczenia(start, std::move(pomin));
    if (!Polacz()) {
        zapis->Zamknij();
        widok.WlaczEdytory(true);
        return ostatniePolaczenie == TWynikLaczenia::Przerwane ? TZakonczenie::Logowanie : TZakonczenie::Polaczenie;
    }
    TLinieWysylki linie;
    if (!Linie(start, std::move(pomin), linie)) {
        Przerwij();
        return TZakonczenie::Blad;
    }
    oczekiwanie.ZacznijOdTeraz();
    ZapowiedzPrzebieg(linie);
    const TZakonczenie jak = Przebieg(linie);
    switch (jak) {
    case TZakonczenie::Gotowa:
        Zakoncz(start);
        break;
    case TZakonczenie::Przerwana:
        status(Komunikat::Przerwano);
        status(Komunikat::JakWznowic);
        Przerwij();
        break;
    default:
        Przerwij();
        break;
    }
    return jak;
}
