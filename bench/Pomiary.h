#pragma once
// What the benchmarks of the whole mailing run share: their two options, the
// median, a front end that shows nothing, and a mailing of count plain
// recipients in a folder of its own.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/settings/Ustawienia.h"
#include "core/run/WidokWysylki.h"

struct TOpcjePomiaru {
    int count = 2000;
    int runs = 5;
    int bodyKb = 0;   // 0: the body of twenty lines
};

// --count N --runs N --body-kb N; other words (a benchmark's own flags) are
// left to it.
inline TOpcjePomiaru CzytajOpcje(int argc, char** argv)
{
    TOpcjePomiaru o;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string opcja = argv[i];
        int* wartosc = opcja == "--count" ? &o.count
                     : opcja == "--runs"  ? &o.runs
                     : opcja == "--body-kb" ? &o.bodyKb
                                            : nullptr;
        if (wartosc)
            *wartosc = std::atoi(argv[++i]);
    }
    return o;
}

inline double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A front end that shows nothing (but counts the status lines).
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

// A mailing of count recipients ("Odbiorca i <odbiorcaI@example.com>") with
// a body of twenty lines with Polish letters, in a temporary folder that
// holds the list, the archive and the results files while it lives.
struct TWysylkaPomiarowa {
    TWysylkaPomiarowa(const std::string& nazwa, int count)
        : katalog(std::filesystem::temp_directory_path() / (nazwa + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(katalog);
        std::ofstream lista(katalog / "lista.txt", std::ios::binary);
        for (int i = 0; i < count; ++i)
            lista << "Odbiorca " << i << " <odbiorca" << i << "@example.com>\r\n";
        konfig.OdNazwa = "Nadawca";
        konfig.OdAdres = "nadawca@example.com";
        konfig.Serwer = "127.0.0.1";
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        konfig.Dzwiek = false;
        for (int i = 0; i < 20; ++i)
            widok.tresc += "Linia treści numer " + std::to_string(i) + " z polskimi literami ąęść.\r\n";
    }
    ~TWysylkaPomiarowa()
    {
        std::error_code blad;
        std::filesystem::remove_all(katalog, blad);
    }
    // A body of at least kb KB: more of the same lines.
    void PowiekszTresc(int kb)
    {
        while (widok.tresc.size() < std::size_t(kb) * 1024)
            widok.tresc += "Dalsza linia treści, dzięki którym list rośnie.\r\n";
    }
    TWysylkaPomiarowa(const TWysylkaPomiarowa&) = delete;
    TWysylkaPomiarowa& operator=(const TWysylkaPomiarowa&) = delete;

    std::filesystem::path katalog;
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    TBezOkna widok;
};
