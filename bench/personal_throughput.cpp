// Messages per second over one loopback SMTP connection for a mailing with
// fields (each recipient's subject and body filled and the body rebuilt)
// beside the same mailing without fields (one message, only its recipients
// change), as the mailing run sends them. The target: with fields at least
// 0.8 times the rate without.
//
//   personal_throughput [--count 2000] [--runs 5]
//
// The server is a sink in a thread of this program that answers every
// command at once (smtp-sink's behaviour), so the client's own work is what
// is measured. Runs alternate between the two mailings; medians are shown.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/connection/KlientIdSMTP.h"
#include "core/compose/ListyOsobiste.h"
#include "core/recipients/Odbiorcy.h"
#include "core/compose/Wiadomosc.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "Pomiary.h"
#include "support/SzybkiSerwer.h"

namespace {

// A recipients table of count rows: first name, surname, address.
std::string Tabela(int count)
{
    std::string t = "Imię;Nazwisko;E-mail\r\n";
    for (int i = 0; i < count; ++i)
        t += "Anna" + std::to_string(i) + ";\"Kowalska, z d. Nowak\";odbiorca" + std::to_string(i) + "@example.com\r\n";
    return t;
}

double Przebieg(int port, const TKonfigData& konfig, const TGlownaData& glowna, const std::string& tresc,
                const TOdbiorcy& odbiorcy, bool zPolami)
{
    TIdSMTP smtp;
    UstawPoczteProgramu(smtp, port);
    smtp.Host = "127.0.0.1";
    TKlientIdSMTP klient(smtp);
    TIdMessage list;
    // Without fields: the same texts up to their first field.
    TGlownaData stan = glowna;
    if (!zPolami)
        stan.Temat = glowna.Temat.substr(0, glowna.Temat.find("{{"));
    const std::string tekst = zPolami ? tresc : tresc.substr(0, tresc.find("{{"));
    TListyOsobiste listy(konfig, stan.Temat, tekst, odbiorcy);

    const auto start = std::chrono::steady_clock::now();
    PrzygotujWiadomosc(list, konfig, stan, TDolaczData{}, tekst);
    klient.OpenLink(-1);
    for (std::size_t n = 0; n < odbiorcy.Liczba(); ++n) {
        listy.UstawTekst(list, n);   // nothing at all without fields
        UstawOdbiorcow(list, odbiorcy.Wiersze()[n].Wpis, konfig.Kodowanie);
        klient.DeliverMessage(list);
    }
    klient.CloseLink();
    const std::chrono::duration<double> czas = std::chrono::steady_clock::now() - start;
    return static_cast<double>(odbiorcy.Liczba()) / czas.count();
}

} // namespace

int main(int argc, char** argv)
{
    const TOpcjePomiaru opcje = CzytajOpcje(argc, argv);
    const int count = opcje.count, runs = opcje.runs;
    SzybkiSerwer sink;
    TKonfigData konfig;
    konfig.OdNazwa = "Nadawca";
    konfig.OdAdres = "nadawca@example.com";
    konfig.Serwer = "127.0.0.1";
    konfig.Kodowanie = 0;   // ISO-8859-2, the default: the body is converted per message
    konfig.DolaczajSygnature = true;
    konfig.Sygnatura = "-- \r\nZ poważaniem\r\nZarząd";
    TGlownaData glowna;
    glowna.Temat = "Zaproszenie na zebranie dla {{imie}}";
    std::string tresc;
    for (int i = 0; i < 20; ++i)
        tresc += "Linia treści numer " + std::to_string(i) + " z polskimi literami ąęść.\r\n";
    tresc += "Szanowna Pani {{imię}} {{nazwisko}},\r\n";
    const TOdbiorcy odbiorcy = TOdbiorcy::ZPliku(Tabela(count));

    std::vector<double> bez, z;
    for (int r = 0; r < runs; ++r) {
        bez.push_back(Przebieg(sink.Port(), konfig, glowna, tresc, odbiorcy, false));
        z.push_back(Przebieg(sink.Port(), konfig, glowna, tresc, odbiorcy, true));
        std::printf("run %d: without fields %.0f msg/s, with fields %.0f msg/s\n", r + 1, bez.back(), z.back());
    }
    const double mb = Mediana(bez), mz = Mediana(z);
    std::printf("median of %d, %d messages each: without fields %.0f msg/s, with fields %.0f msg/s, ratio %.2f\n",
                runs, count, mb, mz, mz / mb);
    return 0;
}
