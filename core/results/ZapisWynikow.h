#pragma once
// This run's rows in its results file: a new file named after the subject,
// the time and the mailing's fingerprint, or, for a resumed mailing, the file
// the earlier run left, whose rows this run goes on with. Nothing is sent
// without its record: the file is made, and on disk, before the first
// connection, and a row that cannot be written ends the run (the status says
// which file and why). A new file that got no recipient's row is removed
// again, so a run that never reached a recipient leaves none behind.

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

    ~TZapisWynikow() { Zamknij(); }
    TZapisWynikow(const TZapisWynikow&) = delete;
    TZapisWynikow& operator=(const TZapisWynikow&) = delete;

    // The name a new file gets: the subject and the fingerprint.
    void Nazwij(const std::string& temat, const std::string& odcisk)
    {
        this->temat = temat;
        this->odcisk = odcisk;
    }
    // The rows go on in an existing file (a resumed mailing).
    void Kontynuuj(const std::filesystem::path& istniejacy);

    // Makes or opens the file and puts it on disk; false after the status
    // line that says why not.
    bool Utworz();
    // A row could not be written (said on the status once).
    bool Blad() const { return blad || plik.Blad() != 0; }
    // Rows of recipient lines this run wrote.
    std::size_t Wierszy() const { return plik.Wierszy(); }
    // The end row of a run that reached its end, then Zamknij.
    void ZakonczWysylke();

    void Zapisz(std::size_t nr, const std::string& linia, const TWynikDostawy& wynik);
    // The row of a line whose text has left before the server's verdict.
    void ZapiszWToku(std::size_t nr, const std::string& linia);
    void Utrwal() { plik.Utrwal(); }
    void Zamknij();

    bool Otwarty() const { return plik.Otwarty(); }
    // Empty while the file has not been named.
    const std::filesystem::path& Sciezka() const { return sciezka; }
    // The file's name as the status shows it.
    const std::string& Nazwa() const { return nazwa; }

private:
    bool Otworz();
    void SprawdzBlad();

    TPlikWynikow plik;
    TZegar& zegar;
    std::filesystem::path katalog;
    TStatus status;
    std::string temat;
    std::string odcisk;
    std::filesystem::path sciezka;
    std::string nazwa;
    bool blad = false;       // the file could not be opened or written: said once
    bool nowy = false;       // made by this run
};
