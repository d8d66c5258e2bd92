// The memory a resume takes to read a long results file back. Rows are
// appended through the program's own writer (each line "w toku", then its
// outcome, as the pipelined run writes them; a line in a hundred refused),
// then a fresh process of this same program reads the file back as a
// resume does (ZnajdzNiedokonczona, lines ten past the last written still
// to go) and reports its peak resident size (getrusage, ru_maxrss).
//
//   resume_memory [--rows 3000000 | --mb 160] [--limit-mb 50]
//
// Exits 1 when the peak is over the limit. Never run by ctest.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/results/PlikWynikow.h"
#include "core/results/StanWznowienia.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string Odcisk = "0123456789abcdef";

// Lines written: rows until count rows or mb megabytes, whichever is set.
std::size_t Zapisz(const fs::path& plik, std::size_t wiersze, std::size_t mb)
{
    TPlikWynikow wyniki(ZegarSystemowy());
    if (!wyniki.Otworz(plik)) {
        std::fprintf(stderr, "cannot create %s\n", plik.c_str());
        std::exit(2);
    }
    std::size_t linie = 0;
    std::size_t zapisane = 0;
    for (std::size_t nr = 1;; ++nr) {
        if (mb ? nr % 1000 == 1 && fs::file_size(plik) >= mb * 1024 * 1024 : zapisane >= wiersze)
            break;
        const std::string adres = "Odbiorca " + std::to_string(nr) + " <odbiorca" + std::to_string(nr) + "@example.com>";
        wyniki.DopiszWToku(nr, adres);
        const TWynikDostawy wynik = nr % 100 == 7
                                        ? TWynikDostawy{TLos::Odrzucono, 550, "5.1.1 <odbiorca" + std::to_string(nr)
                                                            + "@example.com>: Recipient address rejected: User unknown"}
                                        : TWynikDostawy{TLos::Wyslano, 250, "2.0.0 Ok: queued as 4F2A1B3C5D" + std::to_string(nr)};
        wyniki.Dopisz(nr, adres, wynik);
        zapisane += 2;
        linie = nr;
    }
    return linie;
}

int Czytaj(const fs::path& katalog, std::size_t linie)
{
    std::vector<std::size_t> numery;
    for (std::size_t nr = 1; nr <= linie + 10; ++nr)
        numery.push_back(nr);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<TStanWznowienia> stan = ZnajdzNiedokonczona(katalog, Odcisk, numery);
    const std::chrono::duration<double> czas = std::chrono::steady_clock::now() - start;
    if (!stan) {
        std::fprintf(stderr, "no resume found\n");
        return 2;
    }
    rusage uzycie{};
    ::getrusage(RUSAGE_SELF, &uzycie);
    std::printf("read back in %.2f s: %zu sent, %zu to go, %zu broken rows; peak %.1f MB\n", czas.count(),
                stan->Wyslano, stan->Pozostalo, stan->LiczbaZepsutych, uzycie.ru_maxrss / 1024.0);
    return 0;
}

// This program again, reading: its peak is then the reading's alone.
long CzytajWInnymProcesie(const fs::path& katalog, std::size_t linie)
{
    const std::string liczba = std::to_string(linie);
    std::vector<std::string> slowa = {"/proc/self/exe", "--read", katalog.string(), liczba};
    std::vector<char*> argv;
    for (std::string& s : slowa)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    rusage uzycie{};
    if (::wait4(pid, &status, 0, &uzycie) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return uzycie.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--read")
        return Czytaj(argv[2], std::strtoull(argv[3], nullptr, 10));
    std::size_t wiersze = 3000000;
    std::size_t mb = 0;
    double limit = 50;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opcja = argv[i];
        if (opcja == "--rows")
            wiersze = std::strtoull(argv[i + 1], nullptr, 10);
        else if (opcja == "--mb")
            mb = std::strtoull(argv[i + 1], nullptr, 10);
        else if (opcja == "--limit-mb")
            limit = std::atof(argv[i + 1]);
    }
    const fs::path katalog = fs::temp_directory_path() / ("lw-resume-bench-" + std::to_string(::getpid()));
    fs::create_directories(katalog);
    const fs::path plik = katalog / ("Wyniki 2026-12-13 14-35-07 Zebranie [" + Odcisk + "].csv");
    const auto start = std::chrono::steady_clock::now();
    const std::size_t linie = Zapisz(plik, wiersze, mb);
    const std::chrono::duration<double> czas = std::chrono::steady_clock::now() - start;
    std::printf("%zu lines, %zu rows, %.1f MB written in %.1f s\n", linie, 2 * linie,
                fs::file_size(plik) / (1024.0 * 1024.0), czas.count());
    std::fflush(stdout);
    const long szczyt = CzytajWInnymProcesie(katalog, linie);
    std::error_code blad;
    fs::remove_all(katalog, blad);
    if (szczyt < 0) {
        std::fprintf(stderr, "reading back failed\n");
        return 2;
    }
    const bool dobrze = szczyt / 1024.0 < limit;
    std::printf("peak resident size of the resume: %.1f MB (limit %.0f MB): %s\n", szczyt / 1024.0, limit,
                dobrze ? "ok" : "OVER");
    return dobrze ? 0 : 1;
}
