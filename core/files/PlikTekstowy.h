#pragma once
// core/files: reading and writing the user's files safely, and the text helpers beside them.
//
// Reading the files a user hands the program (settings, recipients, a body)
// so that no file can hang it or exhaust its memory: only a regular file is
// accepted, it is opened without blocking (a FIFO or a device never waits
// for a writer), and it is read up to a size limit. Text files are then
// checked for zero bytes and taken as UTF-8 when they are valid UTF-8 (with
// or without a byte-order mark), else as Windows-1250, and the program
// holds them as UTF-8.
//
//     TTekstPliku t = CzytajPlikTekstowy(sciezka, NajwiekszaTresc);
//     if (t.Powod) pokaz(OpisPowodu(*t.Powod, NajwiekszaTresc));

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Limits for what each kind of file may sensibly hold.
inline constexpr std::size_t NajwiekszyPlikIni = 1024 * 1024;
inline constexpr std::size_t NajwiekszaTresc = 16 * 1024 * 1024;
inline constexpr std::size_t NajwiekszaListaAdresatow = 64 * 1024 * 1024;

// Why a file was not taken.
enum class TPowodOdmowy {
    NieIstnieje,     // no such file (or a dangling link)
    NieZwyklyPlik,   // a directory, FIFO, device or socket
    ZaDuzy,          // more bytes than the limit
    BladOdczytu,     // open or read failed otherwise (permissions, I/O)
    BajtZerowy,      // a text file that holds a zero byte
};

// A short Polish description, e.g. "to nie jest zwykły plik";
// for ZaDuzy it names the limit.
std::string OpisPowodu(TPowodOdmowy powod, std::size_t limit);

// A file's bytes, or why there are none.
struct TBajtyPliku {
    std::string Bajty;
    std::optional<TPowodOdmowy> Powod;
};

// Whether sciezka names a regular file (links followed) of at most limit
// bytes, looked at without opening it; nothing when it does.
std::optional<TPowodOdmowy> SprawdzZwyklyPlik(const std::filesystem::path& sciezka, std::size_t limit);

// The whole file at sciezka when it is a regular file (links followed) of at
// most limit bytes.
TBajtyPliku CzytajZwyklyPlik(const std::filesystem::path& sciezka, std::size_t limit);
// Everything a descriptor gives (standard input: a file, a pipe, a
// terminal) up to limit bytes; it may block as its source does. The
// descriptor stays open.
TBajtyPliku CzytajDeskryptor(int fd, std::size_t limit);

// A text in the program's form, UTF-8.
struct TTekstPliku {
    std::string Tekst;   // UTF-8; line ends as in the file
    bool Utf8 = false;   // the file was read as UTF-8
    std::optional<TPowodOdmowy> Powod;   // Tekst is empty when set
};

// The bytes of a text file as text: a zero byte refuses it (BajtZerowy);
// a UTF-8 byte-order mark is dropped; bytes that are valid UTF-8 are taken
// as they are, any others as Windows-1250 and converted (the five bytes the
// code page leaves unassigned become U+FFFD).
TTekstPliku TekstZBajtow(std::string bajty);
// CzytajZwyklyPlik followed by TekstZBajtow.
TTekstPliku CzytajPlikTekstowy(const std::filesystem::path& sciezka, std::size_t limit);

// Whether bajty is well-formed UTF-8 (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool PoprawneUtf8(const std::string& bajty);
