#include "core/run/Wysylka.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <utility>

#include "core/Komunikaty.h"
#include "core/KomunikatyPolaczenia.h"
#include "core/connection/LaczenieZSerwerem.h"
#include "core/files/Linie.h"
#include "core/recipients/SprawdzenieOdbiorcow.h"
#include "core/recipients/SprawdzeniePrzedWysylka.h"
#include "core/compose/ListyOsobiste.h"
#include "core/recipients/Odbiorcy.h"
#include "core/files/PlikTekstowy.h"
#include "core/run/OgranicznikTempa.h"
#include "core/run/PolitykaPonowien.h"
#include "core/results/StanWznowienia.h"
#include "core/files/Utf8.h"
#include "core/compose/Wiadomosc.h"
#include "core/run/WysylkaNaraz.h"
#include "core/files/ZapisPliku.h"
#include "message/IdMessage.h"

namespace {

// How often the front end gets to handle input during a run, however fast
// the server answers (the window must react to "Przerwij" within 250 ms).
constexpr std::chrono::milliseconds OdstepZdarzen{40};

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

bool TylkoAscii(const std::string& tekst)
{
    return std::all_of(tekst.begin(), tekst.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80; });
}

// The archive entry: two empty lines, subject, date and time, the body as
// typed (one more empty line when it ends with a line break, one empty line
// for an empty body).
std::string WpisArchiwum(const std::string& temat, const std::string& data,
                         const std::string& czas, const std::string& tresc)
{
    std::string wpis = "\r\n\r\n";
    wpis += std::string(Komunikat::ArchiwumTemat) + temat + "\r\n";
    wpis += std::string(Komunikat::ArchiwumData) + data + "  " + czas + "\r\n";
    wpis += std::string(Komunikat::ArchiwumTresc) + "\r\n";
    for (const std::string& linia : PodzielNaLinie(tresc, false))
        wpis += linia + "\r\n";
    if (tresc.empty() || tresc.back() == '\r' || tresc.back() == '\n')
        wpis += "\r\n";
    return wpis;
}

// A message of which nothing could be written (its attachment became
// unreadable, say) is refused on a connection that stays as it was; its
// line says why, as that of a message sent alone does.
TWynikDostawy NieNapisany(std::exception_ptr blad)
{
    TWynikDostawy wynik{TLos::Odrzucono, 0, "", false};
    if (blad) {
        const TWynikDostawy opis = OpiszPorazke(blad, TSmtpWait::None, 0);
        wynik.Kod = opis.Kod;
        wynik.Tekst = opis.Tekst;
    }
    return wynik;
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
    if (const char* blad = SprawdzPrzedWysylka(konfig, dolacz).Blad) {
        widok.PokazBlad(KomunikatBledu, blad);
        return false;
    }
    return true;
}

void TWysylka::Status(const std::string& tekst)
{
    widok.DodajDoStatusu(tekst, czas);
}

void TWysylka::Porazka(const char* linia, const TWynikDostawy& wynik)
{
    Status(linia);
    const std::string powod = LiniaPowodu(wynik);
    if (!powod.empty())
        Status(powod);
}

void TWysylka::Rozlacz()
{
    Status(Komunikat::TrwaRozlaczanie);
    try {
        poczta.CloseLink();
    } catch (...) {
        Status(Komunikat::RozlaczenieNieudane);
        return;
    }
    Status(Komunikat::Rozlaczono);
}

void TWysylka::ObsluzZdarzenia(bool teraz)
{
    const TZegar::Chwila chwila = zegar->Teraz();
    if (!teraz && chwila - ostatnieZdarzenia < OdstepZdarzen)
        return;
    ostatnieZdarzenia = chwila;
    widok.ObsluzZdarzenia();
}

bool TWysylka::Polacz()
{
    poczta.SetTimeLimit(konfig.LimitCzasu);
    std::optional<TOdrzuconyCertyfikat> odrzucony;
    switch (PolaczZSerwerem(poczta, konfig, [this](const std::string& tekst) { Status(tekst); }, &odrzucony)) {
    case TWynikLaczenia::Gotowe:
        return true;
    case TWynikLaczenia::Przerwane:
        Rozlacz();
        return false;
    default:
        // The user may know this certificate (a server of their own): they
        // can trust exactly it, and the next run accepts it.
        if (odrzucony && widok.ZaufajCertyfikatowi(konfig.Serwer, poczta.Port(), odrzucony->Certyfikat,
                                                   odrzucony->Powod))
            Status(Komunikat::CertyfikatZapamietany + odrzucony->Certyfikat.Odcisk);
        return false;
    }
}

std::optional<TWynikDostawy> TWysylka::PrzygotujLinie(std::size_t i, const std::string& linia)
{
    const bool pomijaj = konfig.PomijajOdrzucone;
    try {
        if (osobiste)
            osobiste->UstawTekst(list, i);
        UstawOdbiorcow(list, linia);
    } catch (...) {
        // The line cannot be read as addresses: nobody to send to.
        TWynikDostawy wynik = OpiszPorazke(std::current_exception(), TSmtpWait::None, 0);
        wynik.Los = pomijaj ? TLos::Pominieto : TLos::Odrzucono;
        wynik.Zerwane = false;
        return wynik;
    }
    // A blank line used to go out as a message without recipients, which
    // the server refuses; passing over refusals passes over that too.
    if (pomijaj && list.Recipients.Count() == 0)
        return TWynikDostawy{TLos::Pominieto, 0, Komunikat::PominietoWiersz, false};
    return std::nullopt;
}

TWynikDostawy TWysylka::Dostarcz(std::size_t i, const std::string& linia)
{
    if (std::optional<TWynikDostawy> wynik = PrzygotujLinie(i, linia))
        return *wynik;
    return poczta.Dostarcz(list);
}

TWynikDostawy TWysylka::Probuj(std::size_t i, const std::string& linia, int proba, TOgranicznikTempa& tempo,
                               bool& polaczony, bool& nieDotarto)
{
    TWynikDostawy wynik;
    for (;; ++proba) {
        if (!polaczony) {
            // 421 or a broken connection: a new one, signed in again. When
            // that fails after a first try, the line keeps that try's fate.
            if (!Polacz()) {
                nieDotarto = proba == 1;
                break;
            }
            polaczony = true;
        }
        if (tempo.Wlaczony()) {
            const TZegar::Chwila kiedy = tempo.Nastepna(zegar->Teraz());
            if (!Czekaj(kiedy)) {
                nieDotarto = proba == 1;
                podsumowanie.Przerwano = true;
                break;
            }
            tempo.Start(std::max(kiedy, zegar->Teraz()));
        }
        biezacyNr = NrLinii(i);
        biezacaLinia = &linia;
        wynik = Dostarcz(i, linia);
        biezacaLinia = nullptr;
        Zapisz(NrLinii(i), linia, wynik);
        if (wynik.Zerwane) {
            try {
                poczta.CloseLink();
            } catch (...) {
            }
            polaczony = false;
        }
        if (!konfig.PomijajOdrzucone || !TPolitykaPonowien::Ponowic(wynik) || zatrzymanie.Zadano())
            break;
        const std::optional<std::chrono::seconds> przerwa = TPolitykaPonowien::Przerwa(proba + 1);
        if (!przerwa)
            break;
        ZapowiedzPonowienie(wynik, *przerwa);
        if (!Czekaj(zegar->Teraz() + *przerwa)) {
            podsumowanie.Przerwano = true;
            break;
        }
    }
    return wynik;
}

void TWysylka::ZapowiedzPonowienie(const TWynikDostawy& wynik, std::chrono::seconds przerwa)
{
    Porazka(Komunikat::WiadomoscNieWyslana, wynik);
    Status(std::string(Komunikat::PonownaProba) + std::to_string(przerwa.count()) + Komunikat::PonownaProbaO
           + GodzinaZa(przerwa) + ")");
}

TWysylka::TDalej TWysylka::Rozstrzygnij(const TWynikDostawy& wynik)
{
    switch (wynik.Los) {
    case TLos::Wyslano:
        ++podsumowanie.Wyslano;
        Status(Komunikat::WiadomoscWyslana);
        break;
    case TLos::Pominieto:
        ++podsumowanie.Pominieto;
        Status(wynik.Tekst == Komunikat::PominietoWiersz ? std::string(Komunikat::PominietoWiersz)
                                                          : std::string(Komunikat::PominietoWiersz) + " ("
                                                                + wynik.Tekst + ")");
        break;
    case TLos::Odrzucono:
        ++podsumowanie.Odrzucono;
        Porazka(Komunikat::WiadomoscNieWyslana, wynik);
        break;
    case TLos::Odroczono:
        ++podsumowanie.Odroczono;
        Porazka(Komunikat::WiadomoscNieWyslana, wynik);
        break;
    case TLos::WWatpliwosci:
        ++podsumowanie.Niepewne;
        Porazka(Komunikat::WiadomoscNieWyslana, wynik);
        break;
    }
    if (podsumowanie.Przerwano
        || (zatrzymanie.Zadano() && wynik.Los != TLos::Wyslano && wynik.Los != TLos::Pominieto)) {
        // The wait of the message in flight was given up on request.
        podsumowanie.Przerwano = true;
        return TDalej::Zatrzymano;
    }
    // Passing over refusals passes over what stays deferred or in doubt
    // as well: the results file lists them, and a later run takes them up.
    if (wynik.Los == TLos::Wyslano || wynik.Los == TLos::Pominieto || konfig.PomijajOdrzucone)
        return TDalej::Tak;
    return TDalej::Koniec;
}

TWysylka::TDalej TWysylka::WyslijNaraz(const std::vector<std::string>& odbiorcy, const std::set<std::size_t>& pomin,
                                        const std::vector<bool>& powtorzony, int polaczen,
                                        TOgranicznikTempa& tempo, bool& polaczony)
{
    auto postep = [&](std::size_t gotowe) {
        widok.UstawPostep(static_cast<int>(std::min<std::size_t>(gotowe, INT_MAX)));
    };
    std::size_t gotowe = 0;
    std::vector<std::size_t> linie;
    for (std::size_t i = 0; i < odbiorcy.size(); ++i) {
        if (pomin.count(NrLinii(i)) > 0) {
            ++gotowe;
        } else if (powtorzony[i]) {
            Status(std::string(Komunikat::OdbiorcaNr) + std::to_string(i + 1) + "  (" + odbiorcy[i] + ")");
            Status(Komunikat::PowtorzonyPominiety);
            ZapiszPowtorzony(i, odbiorcy[i]);
            ++gotowe;
        } else {
            linie.push_back(i);
        }
    }
    postep(gotowe);

    // "Try later" waits until the pass is over: the pipelines keep going.
    struct TPonowienie {
        std::size_t i;
        TWynikDostawy wynik;
        TZegar::Chwila kiedy;
    };
    std::vector<TPonowienie> ponowienia;
    std::optional<TWynikDostawy> nieWyslany;   // the line set up last names nobody to send to
    TDalej koniec = TDalej::Tak;
    struct TNieWysylac {};

    TWysylkaNaraz(poczta, list).Wyslij(
        linie.size(), polaczen, konfig.Logowanie,
        [&](std::size_t n) {
            nieWyslany = PrzygotujLinie(linie[n], odbiorcy[linie[n]]);
            if (nieWyslany)
                throw TNieWysylac{};
        },
        [&](std::size_t n, const TDeliveryOutcome* wynikDostawy, std::exception_ptr blad) {
            const std::size_t i = linie[n];
            const TWynikDostawy wynik = wynikDostawy ? poczta.OpiszWynik(*wynikDostawy)
                                        : nieWyslany ? *nieWyslany
                                                     : NieNapisany(blad);
            Zapisz(NrLinii(i), odbiorcy[i], wynik);
            // The line's number, address and fate together, whatever order
            // the connections report in.
            Status(std::string(Komunikat::OdbiorcaNr) + std::to_string(i + 1) + "  (" + odbiorcy[i] + ")");
            const std::optional<std::chrono::seconds> przerwa =
                konfig.PomijajOdrzucone && TPolitykaPonowien::Ponowic(wynik) && !zatrzymanie.Zadano()
                    ? TPolitykaPonowien::Przerwa(2)
                    : std::nullopt;
            if (przerwa) {
                ZapowiedzPonowienie(wynik, *przerwa);
                ponowienia.push_back({i, wynik, zegar->Teraz() + *przerwa});
            } else {
                koniec = Rozstrzygnij(wynik);
                postep(++gotowe);
            }
            // Stop starts no further line; those under way still finish.
            ObsluzZdarzenia();
            if (koniec == TDalej::Tak && zatrzymanie.Zadano())
                koniec = TDalej::Zatrzymano;
            if (koniec != TDalej::Tak)
                return false;
            // The run's own connection went away (421, a broken link): a new
            // one, signed in again, for the lines still to come.
            if (!poczta.Sprawny() && konfig.PomijajOdrzucone) {
                try {
                    poczta.CloseLink();
                } catch (...) {
                }
                if (!Polacz()) {
                    koniec = TDalej::Koniec;
                    return false;
                }
            }
            return true;
        },
        [&](std::size_t n) { ZapiszWToku(NrLinii(linie[n]), odbiorcy[linie[n]]); });

    if (koniec != TDalej::Tak) {
        // What still waited for another try stays deferred.
        podsumowanie.Odroczono += ponowienia.size();
        return koniec;
    }
    // The tries after "try later", one at a time, each when its pause is over.
    polaczony = poczta.Sprawny();
    if (!polaczony) {
        try {
            poczta.CloseLink();
        } catch (...) {
        }
    }
    for (std::size_t k = 0; k < ponowienia.size(); ++k) {
        const TPonowienie& p = ponowienia[k];
        if (!Czekaj(p.kiedy)) {
            podsumowanie.Odroczono += ponowienia.size() - k;
            return TDalej::Zatrzymano;
        }
        Status(std::string(Komunikat::OdbiorcaNr) + std::to_string(p.i + 1) + "  (" + odbiorcy[p.i] + ")");
        bool nieDotarto = false;
        TWynikDostawy wynik = Probuj(p.i, odbiorcy[p.i], 2, tempo, polaczony, nieDotarto);
        if (nieDotarto) {
            podsumowanie.Odroczono += ponowienia.size() - k;
            return podsumowanie.Przerwano ? TDalej::Zatrzymano : TDalej::Koniec;
        }
        const TDalej dalej = Rozstrzygnij(wynik);
        if (dalej != TDalej::Tak) {
            podsumowanie.Odroczono += ponowienia.size() - k - 1;
            return dalej;
        }
        postep(++gotowe);
    }
    return TDalej::Tak;
}

bool TWysylka::OtworzWyniki()
{
    if (!wyniki)
        return false;
    if (sciezkaWynikow.empty()) {
        // Made with the first row: a run that never got to a recipient
        // leaves no file behind.
        const std::string nazwa = NazwaPlikuWynikow(temat, zegar->Kalendarz(), odcisk);
        nazwaWynikow = nazwa;
        sciezkaWynikow = katalogArchiwum / W1250NaUtf8(nazwa);
    }
    if (!wyniki->Otwarty() && !bladWynikow && !wyniki->Otworz(sciezkaWynikow)) {
        bladWynikow = true;
        Status(std::string(Komunikat::PlikWynikowNieudany) + nazwaWynikow);
    }
    return wyniki->Otwarty();
}

void TWysylka::Zapisz(std::size_t nr, const std::string& linia, const TWynikDostawy& wynik)
{
    if (OtworzWyniki())
        wyniki->Dopisz(nr, linia, wynik);
}

void TWysylka::ZapiszPowtorzony(std::size_t i, const std::string& linia)
{
    // Not a failure (the user chose it), but a fate: a later resume must not
    // count the line as still to send.
    Zapisz(NrLinii(i), linia, {TLos::Pominieto, 0, Komunikat::PowtorzonyWyniki, false});
}

void TWysylka::ZapiszWToku(std::size_t nr, const std::string& linia)
{
    if (OtworzWyniki())
        wyniki->DopiszWToku(nr, linia);
}

bool TWysylka::Czekaj(TZegar::Chwila doKiedy)
{
    while (true) {
        if (zatrzymanie.Zadano())
            return false;
        if (wyniki)
            wyniki->Utrwal();
        const TZegar::Chwila teraz = zegar->Teraz();
        if (teraz >= doKiedy)
            return true;
        ObsluzZdarzenia(true);
        zegar->Spij(std::min<std::chrono::milliseconds>(
            OdstepZdarzen, std::chrono::ceil<std::chrono::milliseconds>(doKiedy - teraz)));
    }
}

std::string TWysylka::GodzinaZa(std::chrono::steady_clock::duration od)
{
    const std::time_t kiedy =
        zegar->Kalendarz() + static_cast<std::time_t>(std::chrono::ceil<std::chrono::seconds>(od).count());
    std::tm t{};
    ::localtime_r(&kiedy, &t);
    char bufor[16];
    std::strftime(bufor, sizeof bufor, "%H:%M:%S", &t);
    return bufor;
}

bool TWysylka::Wznow(const std::string& tresc, std::optional<std::string>& bajtyListy,
                     const std::optional<TOdbiorcy>& tabela, std::set<std::size_t>& pomin)
{
    if (!bajtyListy) {
        TBajtyPliku lista = CzytajZwyklyPlik(SciezkaPliku(konfig.NazwaPliku), NajwiekszaListaAdresatow);
        if (lista.Powod)
            return true;   // the run itself reports an unreadable file, after connecting
        bajtyListy = std::move(lista.Bajty);
    }
    odcisk = OdciskWysylki(konfig.OdAdres, temat, tresc, dolacz, konfig.NazwaPliku, *bajtyListy);
    // A mailing without fields reads its recipients again after signing in,
    // as the program always did; this table is only for the question.
    std::optional<TOdbiorcy> wlasna;
    const TOdbiorcy& odbiorcy = tabela ? *tabela : wlasna.emplace(TOdbiorcy::ZPliku(*bajtyListy));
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
        return true;
    switch (widok.ZapytajOWznowienie(stan->Wyslano, stan->Pozostalo)) {
    case TWidokWysylki::TWznowienie::Anuluj:
        return false;
    case TWidokWysylki::TWznowienie::Wszyscy:
        return true;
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
    sciezkaWynikow = stan->Plik;
    nazwaWynikow = stan->Plik.filename().string();
    return true;
}

void TWysylka::PokazWyniki()
{
    if (!wyniki || !wyniki->Otwarty())
        return;
    const std::string katalog = katalogArchiwum.string();
    {
        const TPodsumowanie& p = podsumowanie;
        Status(std::string(Komunikat::Podsumowanie) + std::to_string(p.Wyslano) + Komunikat::PodsumowanieOdrzucono
               + std::to_string(p.Odrzucono) + Komunikat::PodsumowanieOdroczono + std::to_string(p.Odroczono)
               + Komunikat::PodsumowanieNiepewne + std::to_string(p.Niepewne) + Komunikat::PodsumowaniePominieto
               + std::to_string(p.Pominieto));
        // The name in the status's own code page; the directory only when
        // it can be shown as it is.
        std::string pokaz = nazwaWynikow;
        if (TylkoAscii(katalog))
            pokaz = (katalogArchiwum / nazwaWynikow).string();
        Status(std::string(Komunikat::PlikWynikow) + pokaz);
    }
}

void TWysylka::WyslijClick()
{
    // The window keeps handling input while the network waits, so the send
    // button can fire again inside a run; that second run would rebuild the
    // message being sent and talk over the open connection.
    if (trwa)
        return;
    if (!Sprawdz())
        return;
    const std::filesystem::path plikListy = SciezkaPliku(konfig.NazwaPliku);

    // The settings the messages are built with stay those of the start.
    const TKonfigData konfigListu = konfig;
    TGlownaData stan = glowna;
    stan.Temat = widok.Temat();
    const std::string tresc = widok.Tresc();

    // A personal mailing needs its recipients before anything is sent: a
    // field that names no column, or a recipient without its value, stops
    // it here. A mailing without fields reads them after signing in, as
    // the program always did.
    std::optional<TOdbiorcy> tabela;
    std::optional<std::string> bajtyListy;   // the recipients file, once read
    osobiste.reset();
    if (MaPola(konfigListu, stan.Temat, tresc)) {
        TBajtyPliku plik = CzytajZwyklyPlik(plikListy, NajwiekszaListaAdresatow);
        if (plik.Powod) {
            widok.PokazBlad(KomunikatBledu, Komunikat::BrakPliku);
            return;
        }
        bajtyListy = std::move(plik.Bajty);
        tabela.emplace(TOdbiorcy::ZPliku(*bajtyListy));
        osobiste.emplace(konfigListu, stan.Temat, tresc, *tabela);
        const std::vector<std::string> bledy = OpiszBledyPol(osobiste->Sprawdz());
        if (!bledy.empty()) {
            std::string tekst = Komunikat::PolaNiewypelnione;
            for (const std::string& blad : bledy)
                tekst += "\n\r" + blad;
            widok.PokazBlad(KomunikatBledu, tekst);
            return;
        }
    }

    TBlokada blokada(trwa);
    czas = konfig.Czas;
    podsumowanie = {};
    sciezkaWynikow.clear();
    nazwaWynikow.clear();
    niepewneBezPonowienia.clear();
    odcisk.clear();
    bladWynikow = false;
    zatrzymanie.Wyczysc();

    widok.UstawPostep(0);
    widok.WyczyscStatus();

    temat = stan.Temat;
    const TTekstyUtf8 utf8{widok.TematUtf8(), widok.TrescUtf8()};
    PrzygotujWiadomosc(list, konfigListu, stan, dolacz, tresc, &utf8);

    std::set<std::size_t> pomin;
    if (!Wznow(tresc, bajtyListy, tabela, pomin))
        return;
    bajtyListy.reset();

    widok.WlaczEdytory(false);
    widok.PrzeniesFokusNaStatus();

    TPlikWynikow plikWynikow(*zegar);
    wyniki = &plikWynikow;
    // The line whose text has left is recorded in doubt at once: should the
    // program die before the server's answer, the next run will not send it
    // again unasked.
    poczta.SetOnTextSent([this] {
        if (biezacaLinia)
            ZapiszWToku(biezacyNr, *biezacaLinia);
    });
    struct TOdlacz {
        TWysylka& w;
        ~TOdlacz()
        {
            w.wyniki = nullptr;
            w.biezacaLinia = nullptr;
            w.poczta.SetOnTextSent({});
        }
    } odlacz{*this};

    // The end of a run that did not reach the last line. The tally and the
    // results file come before the closing lines, which stay the last ones.
    auto przerwij = [&] {
        PokazWyniki();
        Rozlacz();
        plikWynikow.Zamknij();
        widok.WlaczEdytory(true);
        if (!sciezkaWynikow.empty())
            widok.ZaproponujWyniki(sciezkaWynikow.string());
    };

    if (!Polacz()) {
        widok.WlaczEdytory(true);
        return;
    }

    if (!tabela) {
        TBajtyPliku plik = CzytajZwyklyPlik(plikListy, NajwiekszaListaAdresatow);
        if (plik.Powod) {
            Status(Komunikat::ListaNieodczytana);
            przerwij();
            return;
        }
        tabela.emplace(TOdbiorcy::ZPliku(plik.Bajty));
    }
    // The entries addressed: the lines of a plain list, a table's address cells.
    std::vector<std::string> odbiorcy;
    odbiorcy.reserve(tabela->Liczba());
    numeryLinii.clear();
    for (const TOdbiorca& odbiorca : tabela->Wiersze()) {
        odbiorcy.push_back(odbiorca.Wpis);
        numeryLinii.push_back(odbiorca.Linia);
    }
    widok.UstawMaksimumPostepu(static_cast<int>(std::min<std::size_t>(odbiorcy.size(), INT_MAX)));
    ostatnieZdarzenia = zegar->Teraz();
    const std::size_t pominiete = static_cast<std::size_t>(
        std::count_if(numeryLinii.begin(), numeryLinii.end(), [&](std::size_t nr) { return pomin.count(nr) > 0; }));
    if (pominiete > 0)
        Status(std::string(Komunikat::Wznowienie) + std::to_string(pominiete));
    for (const auto& [nr, linia] : niepewneBezPonowienia)
        Zapisz(nr, linia, {TLos::Pominieto, 0, Komunikat::NiepewneBezPonowienia, false});

    TOgranicznikTempa tempo(konfig.Tempo);
    if (tempo.Wlaczony())
        Status(std::string(Komunikat::TempoLinia) + std::to_string(konfig.Tempo) + Komunikat::TempoKoniec
               + GodzinaZa(tempo.Pozostalo(odbiorcy.size() - pominiete)));

    // Send to each address once: the entries whose addresses an earlier line
    // of this run already has are skipped.
    std::vector<bool> powtorzony(odbiorcy.size(), false);
    if (RazNaAdres) {
        std::set<std::string> wyslane;
        for (std::size_t i = 0; i < odbiorcy.size(); ++i) {
            const std::string klucz = KluczOdbiorcy(odbiorcy[i]);
            powtorzony[i] = !klucz.empty() && !wyslane.insert(klucz).second;
        }
    }

    // Several deliveries under way at once where the server pipelines or the
    // settings ask for more connections; otherwise one at a time, as always.
    // A paced run goes one at a time: the pace spaces the messages anyway.
    const int polaczen = std::clamp(konfig.Polaczenia, 1, MaksPolaczen);
    const bool naraz = (polaczen > 1 || poczta.Potokowo()) && !tempo.Wlaczony();
    bool polaczony = true;
    if (naraz) {
        switch (WyslijNaraz(odbiorcy, pomin, powtorzony, polaczen, tempo, polaczony)) {
        case TDalej::Tak:
            break;
        case TDalej::Zatrzymano:
            podsumowanie.Przerwano = true;
            break;
        case TDalej::Koniec:
            przerwij();
            return;
        }
    }
    for (std::size_t i = 0; !naraz && i < odbiorcy.size(); ++i) {
        ObsluzZdarzenia();
        if (zatrzymanie.Zadano()) {
            podsumowanie.Przerwano = true;
            break;
        }
        if (pomin.count(NrLinii(i)) > 0) {
            widok.UstawPostep(static_cast<int>(std::min<std::size_t>(i + 1, INT_MAX)));
            continue;
        }
        Status(std::string(Komunikat::OdbiorcaNr) + std::to_string(i + 1) + "  (" + odbiorcy[i] + ")");
        if (powtorzony[i]) {
            Status(Komunikat::PowtorzonyPominiety);
            ZapiszPowtorzony(i, odbiorcy[i]);
            widok.UstawPostep(static_cast<int>(std::min<std::size_t>(i + 1, INT_MAX)));
            continue;
        }
        bool nieDotarto = false;   // stopped or cut off before the line was tried
        const TWynikDostawy wynik = Probuj(i, odbiorcy[i], 1, tempo, polaczony, nieDotarto);
        if (nieDotarto) {
            if (podsumowanie.Przerwano)
                break;
            przerwij();
            return;
        }
        const TDalej dalej = Rozstrzygnij(wynik);
        if (dalej == TDalej::Zatrzymano)
            break;
        if (dalej == TDalej::Koniec) {
            przerwij();
            return;
        }
        widok.UstawPostep(static_cast<int>(std::min<std::size_t>(i + 1, INT_MAX)));
    }
    odbiorcy.clear();

    if (podsumowanie.Przerwano) {
        Status(Komunikat::Przerwano);
        Status(Komunikat::JakWznowic);
        przerwij();
        return;
    }

    if (konfig.Archiwum) {
        Status(Komunikat::TrwaWpis);
        Status(DopiszDoArchiwum(stan.Temat, tresc) ? Komunikat::WpisWykonany : Komunikat::WpisNieudany);
    }

    // A run where everyone got the message keeps its historical lines.
    const bool wszyscy = podsumowanie.Niedostarczone() == 0 && podsumowanie.Pominieto == 0;
    if (!wszyscy)
        PokazWyniki();
    Rozlacz();
    plikWynikow.Zamknij();

    if (konfig.Dzwiek) {
        std::filesystem::path dzwiek = katalogProgramu / "Koniec.wav";
        if (IstniejacyPlik(dzwiek))
            widok.OdtworzDzwiek(dzwiek.string());
    }
    widok.WlaczEdytory(true);
    if (!wszyscy && !sciezkaWynikow.empty())
        widok.ZaproponujWyniki(sciezkaWynikow.string());
}

bool TWysylka::DopiszDoArchiwum(const std::string& temat, const std::string& tresc)
{
    std::filesystem::path sciezka = katalogArchiwum / "Archiwum.txt";
    std::string stare;
    mode_t tryb = 0600;   // it holds every message sent
    struct stat st {};
    if (::stat(sciezka.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0)
            return false;
        auto bajty = WczytajPlik(sciezka);
        if (!bajty)
            return false;
        tryb = st.st_mode & 07777;
        // Every old line goes back with CR LF after it. A zero byte does not
        // end the text here: cutting there would drop older entries for good.
        for (const std::string& linia : PodzielNaLinie(*bajty, false))
            stare += linia + "\r\n";
    } else if (errno != ENOENT) {
        return false;
    }
    return ZapiszPlikAtomowo(sciezka, stare + WpisArchiwum(temat, widok.DataDluga(), widok.CzasDlugi(), tresc),
                             tryb);
}
