// Settings file: Listowiec.ini holding any bytes loads without failing, gives
// single-line values of at most 2047 bytes without zero bytes, and what was loaded survives a
// save: saved and loaded again it reads the same, and saving one record
// leaves the others as they were (a save never loses settings).
//
// Input: the bytes of Listowiec.ini.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzInput.h"
#include "core/settings/Ustawienia.h"

namespace fs = std::filesystem;

namespace {

void RemoveDirectory();

const fs::path& Directory()
{
    // Memory-backed when possible: every save flushes the file to disk.
    static const fs::path dir = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("listowiec-ini-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    // Registered after dir is built, so it runs before dir is destroyed.
    static const bool removedAtExit = std::atexit(RemoveDirectory) == 0;
    (void)removedAtExit;
    return dir;
}

void RemoveDirectory()
{
    std::error_code ignored;
    fs::remove_all(Directory(), ignored);
}

// One line, and no zero byte: a value may end up in a message.
bool OneLine(const std::string& value)
{
    return value.size() <= 2047 && value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// Short enough to be written and read back whole (quotes included).
bool Fits(const std::string& value) { return value.size() <= 2045; }

bool Same(const TKonfigData& a, const TKonfigData& b)
{
    return a.OdNazwa == b.OdNazwa && a.OdAdres == b.OdAdres && a.Serwer == b.Serwer
           && a.Uzytkownik == b.Uzytkownik && a.Haslo == b.Haslo && a.Logowanie == b.Logowanie
           && a.NazwaPliku == b.NazwaPliku && a.Kodowanie == b.Kodowanie
           && a.TypZawartosci == b.TypZawartosci && a.Dzwiek == b.Dzwiek && a.Archiwum == b.Archiwum
           && a.Czas == b.Czas && a.DolaczajSygnature == b.DolaczajSygnature
           && a.Sygnatura == b.Sygnatura;
}

bool Same(const TGlownaData& a, const TGlownaData& b)
{
    return a.Wysoki == b.Wysoki && a.Niski == b.Niski && a.Temat == b.Temat;
}

bool Same(const TDolaczData& a, const TDolaczData& b)
{
    return a.Sciezka == b.Sciezka && a.DolaczajZalacznik == b.DolaczajZalacznik;
}

bool Fits(const TKonfigData& k)
{
    return Fits(k.OdNazwa) && Fits(k.OdAdres) && Fits(k.Serwer) && Fits(k.Uzytkownik)
           && Fits(ZakodujHaslo(FrazaKlucza(), k.Haslo)) && Fits(k.NazwaPliku)
           && Fits(ZakodujSygnature(k.Sygnatura));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path& dir = Directory();
    {
        std::ofstream out(dir / NazwaPlikuIni, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    const TKonfigData k = WczytajKonfiguracje(dir);
    const TGlownaData g = WczytajGlowna(dir);
    const TDolaczData z = WczytajZalacznik(dir);
    for (const std::string* v : {&k.OdNazwa, &k.OdAdres, &k.Serwer, &k.Uzytkownik, &k.NazwaPliku,
                                 &g.Temat, &z.Sciezka})
        LW_FUZZ_CHECK(OneLine(*v));
    LW_FUZZ_CHECK(k.Kodowanie >= -1 && k.Kodowanie < LiczbaKodowan);
    LW_FUZZ_CHECK(k.TypZawartosci >= -1 && k.TypZawartosci < LiczbaTypowZawartosci);

    // Each save keeps the other records and reads back as saved.
    ZapiszKonfiguracje(dir, k);
    if (Fits(k))
        LW_FUZZ_CHECK(Same(WczytajKonfiguracje(dir), k));
    LW_FUZZ_CHECK(Same(WczytajGlowna(dir), g));
    LW_FUZZ_CHECK(Same(WczytajZalacznik(dir), z));

    ZapiszGlowna(dir, g);
    if (Fits(g.Temat))
        LW_FUZZ_CHECK(Same(WczytajGlowna(dir), g));
    LW_FUZZ_CHECK(Same(WczytajZalacznik(dir), z));

    ZapiszZalacznik(dir, z);
    if (Fits(z.Sciezka))
        LW_FUZZ_CHECK(Same(WczytajZalacznik(dir), z));
    const TKonfigData after = WczytajKonfiguracje(dir);
    if (Fits(k))
        LW_FUZZ_CHECK(Same(after, k));
    return 0;
}
