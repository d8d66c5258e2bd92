#pragma once
// One run of a mailing at a time: a lock file beside its results files,
// ".Wyniki [fingerprint].lock", held exclusively (flock) for the whole run by
// whichever program runs it, the window or listowiec-cli. The kernel lets go
// of it when the process ends, however it ends, so a killed run never leaves
// the mailing locked. Different mailings have different locks and run side
// by side.

#include <filesystem>
#include <string>

class TBlokadaWysylki {
public:
    enum class TStan {
        Wzieta,    // this run holds it
        Zajeta,    // another run of the same mailing holds it
        Blad       // the lock file could not be made: no record could be kept either
    };

    TBlokadaWysylki() = default;
    ~TBlokadaWysylki() { Zwolnij(); }
    TBlokadaWysylki(const TBlokadaWysylki&) = delete;
    TBlokadaWysylki& operator=(const TBlokadaWysylki&) = delete;

    // Takes the lock of the mailing with this fingerprint in katalog, without
    // waiting for it.
    TStan Wez(const std::filesystem::path& katalog, const std::string& odcisk);
    void Zwolnij();
    // The system's reason when the lock file could not be made.
    const std::string& Powod() const { return powod; }

    static std::filesystem::path Sciezka(const std::filesystem::path& katalog, const std::string& odcisk)
    {
        return katalog / (".Wyniki [" + odcisk + "].lock");
    }

private:
    int fd = -1;
    std::string powod;
};
