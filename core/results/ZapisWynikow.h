#pragma once
// This run's rows in its results file. The file is made with the first row
// (a run that never got to a recipient leaves none), named after the subject,
// the time and the mailing's fingerprint, or, for a resumed mailing, is the
// file the earlier run left, whose rows this run goes on with. A file that
// cannot be made is said once on the status and the run goes on.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "core/Zegar.h"
#include "core/connection/WynikDostawy.h"
#include "core/results/PlikWynikow.h"

class TZapisWynikow {
public:
    using TStatus = std::function<void(const std::string&)>;

    TZapisWynikow(TZegar& zegar, std::filesystem::path katalog, TStatus status)
        : plik(zegar), zegar(zegar), katalog(std::move(katalog)), status(std::move(status))
    {
    }

    // The name a new file gets: the subject and the fingerprint.
    void Nazwij(const std::string& temat, const std::string& odcisk)
    {
        this->temat = temat;
        this->odcisk = odcisk;
    }
    // The rows go on in an existing file (a resumed mailing).
    void Kontynuuj(const std::filesystem::path& istniejacy);

    void Zapisz(std::size_t nr, const std::string& linia, const TWynikDostawy& wynik);
    // The row of a line whose text has left before the server's verdict.
    void ZapiszWToku(std::size_t nr, const std::string& linia);
    void Utrwal() { plik.Utrwal(); }
    void Zamknij() { plik.Zamknij(); }

    bool Otwarty() const { return plik.Otwarty(); }
    // Empty while the file has not been named.
    const std::filesystem::path& Sciezka() const { return sciezka; }
    // The file's name as the status shows it (Windows-1250).
    const std::string& Nazwa() const { return nazwa; }

private:
    bool Otworz();

    TPlikWynikow plik;
    TZegar& zegar;
    std::filesystem::path katalog;
    TStatus status;
    std::string temat;
    std::string odcisk;
    std::filesystem::path sciezka;
    std::string nazwa;
    bool blad = false;   // the file could not be opened: said once
};
