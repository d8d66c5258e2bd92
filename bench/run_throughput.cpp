// Messages per second of the whole mailing run (TWysylka: checks, status
// lines, progress, the results file written and flushed as it goes, the
// archive entry) over one loopback connection, N recipients of a plain
// list, against the in-process sink. Built from this tree and, by
// bench/run_throughput.sh, from an older revision too, so that the cost of
// what the run has gained shows as a ratio measured on the same machine in
// the same minutes.
//
//   run_throughput [--count 2000] [--runs 5]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/SzybkiSerwer.h"
#include "core/KlientIdSMTP.h"
#include "core/Wysylka.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"

namespace {

// A front end that shows nothing.
class TBezOkna : public TWidokWysylki {
public:
    void DodajDoStatusu(const std::string&, bool) override { ++linie; }
    void WyczyscStatus() override {}
    void UstawPostep(int) override {}
    void UstawMaksimumPostepu(int) override {}
    void WlaczEdytory(bool) override {}
    void PrzeniesFokusNaStatus() override {}
    std::string Temat() const override { return "Zaproszenie na zebranie"; }
    std::string Tresc() const override { return tresc; }
    void PokazBlad(const std::string&, const std::string& tekst) override { std::fprintf(stderr, "%s\n", tekst.c_str()); }
    std::string DataDluga() const override { return "13 grudnia 2026"; }
    std::string CzasDlugi() const override { return "12:00:00"; }
    void OdtworzDzwiek(const std::string&) override {}
    std::string tresc;
    long linie = 0;
};

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int count = 2000, runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opcja = argv[i];
        if (opcja == "--count")
            count = std::atoi(argv[i + 1]);
        else if (opcja == "--runs")
            runs = std::atoi(argv[i + 1]);
    }
    SzybkiSerwer sink;
    const std::filesystem::path katalog =
        std::filesystem::temp_directory_path() / ("lw-run-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(katalog);
    {
        std::ofstream lista(katalog / "lista.txt", std::ios::binary);
        for (int i = 0; i < count; ++i)
            lista << "Odbiorca " << i << " <odbiorca" << i << "@example.com>\r\n";
    }
    TKonfigData konfig;
    konfig.OdNazwa = "Nadawca";
    konfig.OdAdres = "nadawca@example.com";
    konfig.Serwer = "127.0.0.1";
    konfig.NazwaPliku = (katalog / "lista.txt").string();
    konfig.Dzwiek = false;
    konfig.Archiwum = true;
    TGlownaData glowna;
    TDolaczData dolacz;
    TBezOkna widok;
    for (int i = 0; i < 20; ++i)
        widok.tresc += "Linia tre\x9C" "ci numer " + std::to_string(i) + " z polskimi literami \xB9\xEA\x9C\xE6.\r\n";

    std::vector<double> tempa;
    for (int r = 0; r < runs; ++r) {
        TIdSMTP smtp;
        UstawPoczteProgramu(smtp, sink.Port());
        TKlientIdSMTP klient(smtp);
        TIdMessage list;
        // A new body each run: a finished mailing is not resumed anyway, but
        // each run then writes a results file of its own.
        widok.tresc += "Przebieg " + std::to_string(r) + "\r\n";
        TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalog, katalog);
        const auto start = std::chrono::steady_clock::now();
        wysylka.WyslijClick();
        const std::chrono::duration<double> czas = std::chrono::steady_clock::now() - start;
        tempa.push_back(count / czas.count());
        std::printf("run %d: %.0f msg/s\n", r + 1, tempa.back());
    }
    std::printf("median of %d, %d messages each: %.0f msg/s (%ld status lines)\n", runs, count, Mediana(tempa),
                widok.linie);
    std::filesystem::remove_all(katalog);
    return 0;
}
