// The one check before a mailing, shared by the run, the window's preview
// and the command line's dry run: which of the run's fixed messages each
// recipients file and attachment gets, and the list's bytes when none.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "TekstTestowy.h"
#include "core/Komunikaty.h"
#include "core/files/PlikTekstowy.h"
#include "core/recipients/SprawdzeniePrzedWysylka.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;

namespace {

// Two lines with CRLF endings, one a bare address and one with a display name. Every case that
// expects bytes expects exactly these.
const std::string DobraLista = "a@example.com\r\nJan <b@example.com>\r\n";

// Writes the bytes verbatim and returns the path as the setting would hold it.
std::string Plik(const fs::path& sciezka, const std::string& bajty)
{
    std::ofstream(sciezka, std::ios::binary) << bajty;
    return sciezka.string();
}

// Sparse: a size past a limit costs no disk.
std::string Rozmiar(const fs::path& sciezka, std::uintmax_t rozmiar)
{
    Plik(sciezka, "a");
    fs::resize_file(sciezka, rozmiar);
    return sciezka.string();
}

std::string Fifo(const fs::path& sciezka)
{
    // EXPECT rather than ASSERT is used here, because a fatal assertion cannot be used in a
    // function that returns std::string.
    EXPECT_EQ(::mkfifo(sciezka.c_str(), 0600), 0);
    return sciezka.string();
}

std::string Link(const fs::path& sciezka, const fs::path& cel)
{
    // The target need not exist, which the dangling-link case relies on.
    fs::create_symlink(cel, sciezka);
    return sciezka.string();
}

TEST(SprawdzeniePrzedWysylka, EveryFileGetsTheRunsMessage)
{
    using TUstaw = std::function<std::string(const fs::path&)>;
    const TUstaw dobraLista = [](const fs::path& d) { return Plik(d / "lista.txt", DobraLista); };
    // One row per case. Fields left out of a row take the defaults below, so most rows give only
    // the list, the attachment, the message and the bytes.
    struct Przypadek {
        const char* opis;
        TUstaw lista;       // makes the recipients file, gives the setting
        TUstaw zalacznik;   // the same for the attachment; none when empty
        const char* blad;
        // The expected list bytes. They are nullopt both when a message is expected and when the
        // list cannot be read.
        std::optional<std::string> bajty = std::nullopt;
        bool dolaczaj = true;   // the attachment goes with the message
    };
    // The FIFO cases finish only because the check rejects them without opening them, since
    // opening a FIFO for reading blocks until a writer appears. When both the list and the
    // attachment fail, the list's message is the one expected.
    const Przypadek przypadki[] = {
        {"a plain list", dobraLista, nullptr, nullptr, DobraLista},
        {"a Polish name, kept in Windows-1250, UTF-8 on disk",
         [](const fs::path& d) { Plik(d / "Łódź.txt", DobraLista); return (d / "Łódź.txt").string(); },
         nullptr, nullptr, DobraLista},
        {"no path", [](const fs::path&) { return std::string(); }, nullptr, Komunikat::BrakSciezki},
        {"no such file", [](const fs::path& d) { return (d / "brak.txt").string(); }, nullptr,
         Komunikat::BrakPliku},
        {"a directory", [](const fs::path& d) { return d.string(); }, nullptr, Komunikat::BrakPliku},
        {"a FIFO, never opened", [](const fs::path& d) { return Fifo(d / "fifo"); }, nullptr,
         Komunikat::BrakPliku},
        {"a link to a device", [](const fs::path& d) { return Link(d / "zero", "/dev/zero"); }, nullptr,
         Komunikat::BrakPliku},
        {"a dangling link", [](const fs::path& d) { return Link(d / "pusty", d / "nic"); }, nullptr,
         Komunikat::BrakPliku},
        {"over 64 MB", [](const fs::path& d) { return Rozmiar(d / "wielka.txt", NajwiekszaListaAdresatow + 1); },
         nullptr, Komunikat::ListaZaDuza},
        {"a zero byte", [](const fs::path& d) { return Plik(d / "zero.txt", std::string("a@example.com\0x", 15)); },
         nullptr, Komunikat::ListaZBajtemZerowym},
        // There, but every read fails: the run says so after connecting.
        {"there but unreadable", [](const fs::path&) { return std::string("/proc/self/mem"); }, nullptr,
         nullptr},
        {"an attachment of any bytes, up to the limit", dobraLista,
         [](const fs::path& d) { return Rozmiar(d / "cennik.bin", NajwiekszyZalacznik); }, nullptr, DobraLista},
        {"an attachment over the limit", dobraLista,
         [](const fs::path& d) { return Rozmiar(d / "cennik.bin", NajwiekszyZalacznik + 1); },
         Komunikat::ZalacznikZaDuzy},
        {"no such attachment", dobraLista, [](const fs::path& d) { return (d / "brak.bin").string(); },
         Komunikat::ZalacznikNieIstnieje},
        {"an attachment that is a directory", dobraLista, [](const fs::path& d) { return d.string(); },
         Komunikat::ZalacznikNieIstnieje},
        {"an attachment that is a FIFO", dobraLista, [](const fs::path& d) { return Fifo(d / "fifo.bin"); },
         Komunikat::ZalacznikNieIstnieje},
        {"the list's message before the attachment's",
         [](const fs::path& d) { return (d / "brak.txt").string(); },
         [](const fs::path& d) { return (d / "brak.bin").string(); }, Komunikat::BrakPliku},
        {"no path before the attachment's", [](const fs::path&) { return std::string(); },
         [](const fs::path& d) { return (d / "brak.bin").string(); }, Komunikat::BrakSciezki},
        {"an attachment left out is not looked at", dobraLista,
         [](const fs::path& d) { return (d / "brak.bin").string(); }, nullptr, DobraLista, false},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // A fresh directory per case, so fixed names such as lista.txt, fifo and brak.bin never
        // meet a file left by an earlier case.
        TKatalogTymczasowy katalog("lw-przed");
        TKonfigData konfig;
        konfig.NazwaPliku = p.lista(katalog.Sciezka());
        TDolaczData dolacz;
        // Without an attachment maker the attachment settings stay at their defaults. The last row
        // sets a path but leaves DolaczajZalacznik false, so the missing file must not be looked
        // at.
        if (p.zalacznik) {
            dolacz.DolaczajZalacznik = p.dolaczaj;
            dolacz.Sciezka = p.zalacznik(katalog.Sciezka());
        }
        const TSprawdzeniePrzedWysylka wynik = SprawdzPrzedWysylka(konfig, dolacz);
        // EXPECT_STREQ treats two null pointers as equal, so a row expecting no message passes
        // only when Blad is null too.
        EXPECT_STREQ(wynik.Blad, p.blad);
        // Compares the whole optional, so a case expecting a message also requires that no bytes
        // come back.
        EXPECT_EQ(wynik.Lista, p.bajty);
    }
}

} // namespace
