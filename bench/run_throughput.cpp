// Messages per second of the whole mailing run (TWysylka: checks, status
// lines, progress, the results file written and flushed as it goes, the
// archive entry) over one loopback connection, N recipients of a plain
// list, against the in-process sink. Built from this tree and, by
// bench/run_throughput.sh, from an older revision too, so that the cost of
// what the run has gained shows as a ratio measured on the same machine in
// the same minutes.
//
//   run_throughput [--count 2000] [--runs 5]

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Pomiary.h"
#include "support/SzybkiSerwer.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/run/Wysylka.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"

int main(int argc, char** argv)
{
    const TOpcjePomiaru opcje = CzytajOpcje(argc, argv);
    SzybkiSerwer sink;
    TWysylkaPomiarowa w("lw-run-bench", opcje.count);
    w.konfig.Archiwum = true;

    std::vector<double> tempa;
    for (int r = 0; r < opcje.runs; ++r) {
        TIdSMTP smtp;
        UstawPoczteProgramu(smtp, sink.Port());
        TKlientIdSMTP klient(smtp);
        TIdMessage list;
        // A new body each run: a finished mailing is not resumed anyway, but
        // each run then writes a results file of its own.
        w.widok.tresc += "Przebieg " + std::to_string(r) + "\r\n";
        TWysylka wysylka(w.widok, klient, list, w.konfig, w.glowna, w.dolacz, w.katalog, w.katalog);
        const auto start = std::chrono::steady_clock::now();
        wysylka.Wyslij();
        const std::chrono::duration<double> czas = std::chrono::steady_clock::now() - start;
        tempa.push_back(opcje.count / czas.count());
        std::printf("run %d: %.0f msg/s\n", r + 1, tempa.back());
    }
    std::printf("median of %d, %d messages each: %.0f msg/s (%ld status lines)\n", opcje.runs, opcje.count,
                Mediana(tempa), w.widok.linie);
    return 0;
}
