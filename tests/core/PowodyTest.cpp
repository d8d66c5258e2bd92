// What a failure says when its reason is in English or a bare code: the
// reason line as it always was, then a Polish line with what happened and
// what to do, in the status lines and in the results file. One case for each
// such reason, against scripted loopback servers (a name that must not
// resolve is answered by the test's own resolver; waits are shortened
// through the client's limits).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "WysylkaTestowa.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/connection/OczekiwaniePorzucone.h"
#include "core/results/CzytnikWynikow.h"
#include "core/run/Wysylka.h"
#include "message/IdMessage.h"
#include "smtp/IdAntiFreeze.h"
#include "smtp/IdSMTP.h"
#include "smtp/IdStack.h"
#include "support/KatalogTymczasowy.h"
#include "support/ScriptedServer.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t Limit = 500;   // ms, every wait

// The user presses Przerwij once the server has the sign-in and says
// nothing more: the pump gives the wait up, as the front ends' pumps do
// once the request has waited long enough.
class TPrzerwijPoAuth : public TIdAntiFreezeBase {
public:
    TPrzerwijPoAuth(const ScriptedServer& serwer, TZatrzymanie& zatrzymanie) : serwer(serwer), zatrzymanie(zatrzymanie)
    {
        IdleTimeOut = 50;
    }
    void PumpMessages() override
    {
        if (serwer.Received().find("AUTH ") == std::string::npos)
            return;
        zatrzymanie.Popros();
        throw EOczekiwaniePorzucone();
    }

private:
    const ScriptedServer& serwer;
    TZatrzymanie& zatrzymanie;
};

const std::vector<std::string> Powitanie = {"S: 220 ready", "C: EHLO *", "S: 250 ok"};
const std::vector<std::string> PowitaniePotokowe = {"S: 220 ready", "C: EHLO *", "S: 250-ok", "S: 250 PIPELINING"};
const std::vector<std::string> Pierwszy = {"C: RSET", "S: 250 ok", "C: MAIL FROM:*", "S: 250 ok", "C: RCPT TO:*",
                                           "S: 250 ok", "C: DATA", "S: 354 go on", "UNTIL: .", "S: 250 queued"};

struct TPrzypadek {
    const char* nazwa;
    std::vector<std::string> skrypt;
    std::function<void(TKonfigData&)> ustaw;
    // The lines after "Trwa łączenie..." up to the tally (or the end); a
    // line ending in "*" compares only what comes before it.
    std::vector<std::string> status;
    std::string wyniki;   // the reply column of the last row, empty: no results file
};

// A plain SMTP greeting where TLS from the first byte was expected.
const char* const NieTls = "Serwer nie mówi TLS na tym porcie: wybierz STARTTLS albo port 465";

const std::vector<TPrzypadek> Przypadki = {
    {"a stalled sign-in stopped with Przerwij",
     {"S: 220 ready", "C: EHLO *", "S: 250-ok", "S: 250 AUTH LOGIN", "C: AUTH LOGIN", "SLEEP: 5000"},
     [](TKonfigData& k) {
         k.Logowanie = true;
         k.Uzytkownik = "jan";
         k.Haslo = "tajne";
     },
     {"Połączenie nawiązane poprawnie", "Trwa autoryzacja...", "Autoryzacja nie powiodła się", "Błąd: Operation aborted.", "Przerwano na żądanie"},
     ""},
    {"TLS from the first byte to a plain server", {"S: 220 ready", "SLEEP: 2000"},
     [](TKonfigData& k) { k.Bezpieczenstwo = TBezpieczenstwo::Tls; },
     {"Nie udało się nawiązać połączenia", "Błąd szyfrowania:*wrong version number", NieTls}, ""},
    {"421 and a close between two messages", JoinScript({Powitanie, Pierwszy, {"S: 421 4.4.2 idle too long", "CLOSE"}}),
     nullptr,
     {"Połączenie nawiązane poprawnie", Odbiorca(1, "a@x.pl"), "Wiadomość została wysłana poprawnie",
      Odbiorca(2, "b@x.pl"), "Nie udało się wysłać wiadomości poprawnie", "Odpowiedź serwera: 421 4.4.2 idle too long",
      "Serwer zamknął połączenie: 421 4.4.2 idle too long; spróbuj ponownie później"},
     "4.4.2 idle too long – Serwer zamknął połączenie: 421 4.4.2 idle too long; spróbuj ponownie później"},
    {"421 and a close with commands in flight",
     JoinScript({PowitaniePotokowe,
                 {"C: RSET", "C: MAIL FROM:*", "C: RCPT TO:*", "C: DATA", "S: 421 4.3.2 Service not available",
                  "CLOSE"}}),
     nullptr,
     {"Połączenie nawiązane poprawnie", Odbiorca(1, "a@x.pl"), "Nie udało się wysłać wiadomości poprawnie",
      "Odpowiedź serwera: 421 4.3.2 Service not available",
      "Serwer zamknął połączenie: 421 4.3.2 Service not available; spróbuj ponownie później",
      Odbiorca(2, "b@x.pl"), "Nie udało się wysłać wiadomości poprawnie",
      "Odpowiedź serwera: 421 4.3.2 Service not available",
      "Serwer zamknął połączenie: 421 4.3.2 Service not available; spróbuj ponownie później"},
     "4.3.2 Service not available – Serwer zamknął połączenie: 421 4.3.2 Service not available; spróbuj ponownie "
     "później"},
    {"no reply in time", JoinScript({Powitanie, {"C: RSET", "S: 250 ok", "C: MAIL FROM:*", "SLEEP: 1500"}}), nullptr,
     {"Połączenie nawiązane poprawnie", Odbiorca(1, "a@x.pl"), "Nie udało się wysłać wiadomości poprawnie",
      "Przekroczono limit czasu (0,5 s): brak odpowiedzi na MAIL FROM",
      "Serwer nie odpowiedział w ciągu 0,5 s"},
     "Przekroczono limit czasu (0,5 s): brak odpowiedzi na MAIL FROM – Serwer nie odpowiedział w ciągu 0,5 s"},
    {"no reply in time with commands in flight",
     JoinScript({PowitaniePotokowe, {"C: RSET", "C: MAIL FROM:*", "C: RCPT TO:*", "C: DATA", "SLEEP: 1500"}}),
     nullptr,
     {"Połączenie nawiązane poprawnie", Odbiorca(1, "a@x.pl"), "Nie udało się wysłać wiadomości poprawnie",
      "Przekroczono limit czasu (0,5 s): brak odpowiedzi na RSET",
      "Serwer nie odpowiedział w ciągu 0,5 s", Odbiorca(2, "b@x.pl"),
      "Nie udało się wysłać wiadomości poprawnie", "Przekroczono limit czasu (0,5 s): brak odpowiedzi na RSET",
      "Serwer nie odpowiedział w ciągu 0,5 s"},
     "Przekroczono limit czasu (0,5 s): brak odpowiedzi na RSET – Serwer nie odpowiedział w ciągu 0,5 s"},
    {"a server name that does not resolve", {}, [](TKonfigData& k) { k.Serwer = "poczta.nieznana.invalid"; },
     {"Nie udało się nawiązać połączenia", "Błąd połączenia: Socket Error # 11001 Host not found.",
      "Nie znaleziono serwera „poczta.nieznana.invalid”: sprawdź nazwę serwera"},
     ""},
};

// The reply column of the results file's last row, and whether the file
// reads back without a broken row.
std::string OstatniaOdpowiedz(const fs::path& katalog, bool& czytelny)
{
    czytelny = false;
    for (const auto& wpis : fs::directory_iterator(katalog)) {
        if (wpis.path().extension() != ".csv")
            continue;
        TCzytnikWynikow czytnik;
        czytelny = czytnik.Otworz(wpis.path());
        while (auto wiersz = czytnik.Nastepny())
            czytelny = czytelny && !wiersz->Zepsuty;
        std::ifstream plik(wpis.path(), std::ios::binary);
        std::string linia, ostatni;
        while (std::getline(plik, linia))
            if (!linia.empty() && linia[0] >= '1' && linia[0] <= '9')
                ostatni = linia;
        // nr,wiersz,wynik,kod,"odpowiedz",czas: the field between the
        // fourth comma and the last one, unquoted.
        std::size_t od = 0;
        for (int i = 0; i < 4; ++i)
            od = ostatni.find(',', od) + 1;
        std::string pole = ostatni.substr(od, ostatni.rfind(',') - od);
        if (pole.size() >= 2 && pole.front() == '"')
            pole = pole.substr(1, pole.size() - 2);
        return pole;
    }
    return {};
}

TEST(Powody, EnglishAndBareCodesAreFollowedByAPolishLine)
{
    // Names are answered here: none leaves the machine.
    struct TResolwer {
        TResolwer()
        {
            SetResolver([](const std::string& nazwa, std::string& adres) {
                if (nazwa != "localhost")
                    return int32_t(Id_WSAHOST_NOT_FOUND);
                adres = "127.0.0.1";
                return int32_t(0);
            });
        }
        ~TResolwer() { SetResolver({}); }
    } resolwer;
    for (const TPrzypadek& p : Przypadki) {
        SCOPED_TRACE(p.nazwa);
        TKatalogTymczasowy tymczasowy{"lw-powody"};
        const fs::path katalog = tymczasowy.Sciezka();
        std::ofstream(katalog / "lista.txt", std::ios::binary) << "a@x.pl\r\nb@x.pl\r\n";
        TStalyAdresLokalny adresLokalny;
        TKonfigData konfig;
        konfig.OdAdres = "nadawca@example.com";
        konfig.Serwer = "127.0.0.1";
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        konfig.Dzwiek = false;
        konfig.Archiwum = false;
        if (p.ustaw)
            p.ustaw(konfig);
        ScriptedServer serwer(p.skrypt);
        konfig.Port = serwer.Port();
        TGlownaData glowna;
        TDolaczData dolacz;
        TWidokRejestrujacy widok;
        TIdSMTP smtp;
        UstawPoczteProgramu(smtp);
        smtp.Timeouts = {Limit, Limit, Limit, Limit, Limit, Limit, 0};
        TKlientIdSMTP klient{smtp};
        TIdMessage list;
        TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
        TPrzerwijPoAuth pompa(serwer, wysylka.Zatrzymanie());
        wysylka.Wyslij();

        std::vector<std::string> linie(widok.status.begin() + 1, widok.status.end());
        while (!linie.empty() && (linie.back().rfind("Wysłano: ", 0) == 0 || linie.back().rfind("Wyniki ", 0) == 0
                                  || linie.back().rfind("Trwa rozłączanie", 0) == 0
                                  || linie.back().rfind("Rozłączono", 0) == 0
                                  || linie.back().rfind("Nie udało się poprawnie rozłączyć", 0) == 0))
            linie.pop_back();
        ASSERT_EQ(widok.status.front(), "Trwa łączenie...");
        ASSERT_EQ(linie.size(), p.status.size()) << ::testing::PrintToString(widok.status);
        for (std::size_t i = 0; i < linie.size(); ++i) {
            const std::string& o = p.status[i];
            if (const std::size_t gwiazdka = o.find('*'); gwiazdka != std::string::npos) {
                EXPECT_EQ(linie[i].substr(0, gwiazdka), o.substr(0, gwiazdka)) << i;
                const std::string koniec = o.substr(gwiazdka + 1);
                EXPECT_EQ(linie[i].substr(linie[i].size() - std::min(linie[i].size(), koniec.size())), koniec) << i;
            } else {
                EXPECT_EQ(linie[i], o) << i;
            }
        }
        bool czytelny = false;
        EXPECT_EQ(OstatniaOdpowiedz(katalog, czytelny), p.wyniki);
        if (!p.wyniki.empty()) {
            EXPECT_TRUE(czytelny) << "the results file reads back whole";
        }
    }
}

} // namespace
