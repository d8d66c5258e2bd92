#include "core/settings/PlikIni.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>
#include <sys/stat.h>
#include <vector>

#include "coders/IdGlobal.h"
#include "core/files/Linie.h"
#include "core/settings/PrzeniesienieUstawien.h"
#include "core/files/PlikTekstowy.h"
#include "core/files/Utf8.h"
#include "core/files/ZapisPliku.h"

namespace {

// The profile functions read into a 2048-byte buffer with its terminating
// zero: 2047 characters, which the program's Windows-1250 years held in as
// many bytes.
constexpr std::size_t NajdluzszaWartosc = 2047;

// The value cut after its first NajdluzszaWartosc characters (never inside
// one).
void UtnijWartosc(std::string& wartosc)
{
    std::size_t znaki = 0;
    for (std::size_t i = 0; i < wartosc.size(); ++i) {
        if ((static_cast<unsigned char>(wartosc[i]) & 0xC0) == 0x80)
            continue;   // continues a character
        if (znaki++ == NajdluzszaWartosc) {
            wartosc.resize(i);
            return;
        }
    }
}

bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Przytnij(const std::string& tekst)
{
    std::size_t a = 0, b = tekst.size();
    while (a < b && Blank(tekst[a]))
        ++a;
    while (b > a && Blank(tekst[b - 1]))
        --b;
    return tekst.substr(a, b - a);
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<std::string> NazwaSekcji(const std::string& linia)
{
    std::string t = Przytnij(linia);
    if (t.empty() || t[0] != '[')
        return std::nullopt;
    std::size_t zamkniecie = t.find(']');
    return Przytnij(t.substr(1, zamkniecie == std::string::npos ? std::string::npos : zamkniecie - 1));
}

// The key of a "key=value" line, or nothing for a comment or any other line.
std::optional<std::string> NazwaKlucza(const std::string& linia)
{
    std::string t = Przytnij(linia);
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return std::nullopt;
    std::size_t rowna = linia.find('=');
    if (rowna == std::string::npos)
        return std::nullopt;
    return Przytnij(linia.substr(0, rowna));
}

// Blanks around a value are not part of it and one pair of enclosing double
// quotes is dropped, so hand-edited files read as expected; ZakodujWartosc
// quotes whatever would otherwise lose something.
std::string OdczytajWartosc(const std::string& linia)
{
    std::string w = Przytnij(linia.substr(linia.find('=') + 1));
    if (w.size() >= 2 && w.front() == '"' && w.back() == '"')
        w = w.substr(1, w.size() - 2);
    return w;
}

std::string ZakodujWartosc(std::string w)
{
    // A line break inside a value would start a new line of the file and
    // could pass for another key.
    for (char& c : w)
        if (c == '\r' || c == '\n')
            c = ' ';
    bool cytuj = !w.empty() && (Blank(w.front()) || Blank(w.back()));
    cytuj = cytuj || (w.size() >= 2 && w.front() == '"' && w.back() == '"');
    return cytuj ? "\"" + w + "\"" : w;
}

struct TMiejsce {
    std::size_t sekcja = std::string::npos;  // index of the section line
    std::size_t klucz = std::string::npos;   // index of the key line
    std::size_t ostatnia = 0;                // last non-blank line of the section
};

TMiejsce Znajdz(const std::vector<std::string>& linie, const std::string& sekcja,
                const std::string& klucz)
{
    TMiejsce m;
    for (std::size_t i = 0; i < linie.size(); ++i) {
        if (auto nazwa = NazwaSekcji(linie[i])) {
            if (m.sekcja != std::string::npos)
                break;   // the first section of that name is the one that counts
            if (SameTextAscii(*nazwa, sekcja)) {
                m.sekcja = i;
                m.ostatnia = i;
            }
            continue;
        }
        if (m.sekcja == std::string::npos)
            continue;
        if (!Przytnij(linie[i]).empty())
            m.ostatnia = i;
        if (m.klucz == std::string::npos) {
            auto nazwa = NazwaKlucza(linie[i]);
            if (nazwa && SameTextAscii(*nazwa, klucz))
                m.klucz = i;
        }
    }
    return m;
}

// The file's lines as the program's text. Some editors start a UTF-8 file
// with a byte-order mark, which would otherwise glue itself to the first
// section's name and hide that section. A zero byte has no place in a value
// (it would reach the message, where RFC 5322 forbids it) and is dropped.
// A file that is valid UTF-8 is read as UTF-8 (the program writes it so, and
// so do editors); any other is one written before, in Windows-1250.
std::vector<std::string> LinieIni(std::string bajty)
{
    if (bajty.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bajty.erase(0, 3);
    bajty.erase(std::remove(bajty.begin(), bajty.end(), '\0'), bajty.end());
    if (!PoprawneUtf8(bajty))
        bajty = W1250NaUtf8(bajty);
    return PodzielNaLinie(bajty, false);
}

bool CyfraSzesnastkowa(char c, unsigned& wartosc)
{
    if (c >= '0' && c <= '9')
        wartosc = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
        wartosc = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        wartosc = static_cast<unsigned>(c - 'A' + 10);
    else
        return false;
    return true;
}

} // namespace

int TekstNaLiczbe(const std::string& wejscie, int domyslna)
{
    std::string tekst = wejscie;
    if (tekst.size() > 2 && tekst[0] == '0' && (tekst[1] == 'x' || tekst[1] == 'X'))
        tekst = "$" + tekst.substr(2);
    std::size_t i = 0;
    while (i < tekst.size() && Blank(tekst[i]))
        ++i;
    bool ujemna = false;
    if (i < tekst.size() && (tekst[i] == '-' || tekst[i] == '+'))
        ujemna = tekst[i++] == '-';
    if (i < tekst.size() && tekst[i] == '$') {
        // Hexadecimal covers the full 32 bits, so $FFFFFFFF is -1.
        ++i;
        if (i == tekst.size() || tekst.size() - i > 8)
            return domyslna;
        unsigned long long v = 0;
        for (; i < tekst.size(); ++i) {
            unsigned cyfra;
            if (!CyfraSzesnastkowa(tekst[i], cyfra))
                return domyslna;
            v = v * 16 + cyfra;
        }
        auto bity = static_cast<uint32_t>(v);
        if (ujemna)
            bity = 0u - bity;
        return static_cast<int>(static_cast<int32_t>(bity));
    }
    if (i == tekst.size())
        return domyslna;
    long long v = 0;
    for (; i < tekst.size(); ++i) {
        if (tekst[i] < '0' || tekst[i] > '9')
            return domyslna;
        v = v * 10 + (tekst[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1)
            return domyslna;
    }
    if (ujemna)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return domyslna;
    return static_cast<int>(v);
}

TPlikIni::TPlikIni(const std::filesystem::path& sciezka)
    : sciezka(std::filesystem::absolute(sciezka))
{
}

TOdczytIni::TOdczytIni(const std::filesystem::path& sciezka)
{
    // Anything but a regular file of sensible size reads as no file: a FIFO
    // or a link to a device must neither block nor fill the memory.
    TBajtyPliku plik = CzytajZwyklyPlik(PlikDoOdczytu(sciezka), NajwiekszyPlikIni);
    if (!plik.Powod)
        linie = LinieIni(std::move(plik.Bajty));
}

std::string TOdczytIni::ReadString(const std::string& sekcja, const std::string& klucz,
                                   const std::string& domyslna) const
{
    std::string wynik = domyslna;
    TMiejsce m = Znajdz(linie, sekcja, klucz);
    if (m.klucz != std::string::npos)
        wynik = OdczytajWartosc(linie[m.klucz]);
    UtnijWartosc(wynik);
    return wynik;
}

int TOdczytIni::ReadInteger(const std::string& sekcja, const std::string& klucz, int domyslna) const
{
    return TekstNaLiczbe(ReadString(sekcja, klucz, ""), domyslna);
}

bool TOdczytIni::ReadBool(const std::string& sekcja, const std::string& klucz, bool domyslna) const
{
    return ReadInteger(sekcja, klucz, domyslna ? 1 : 0) != 0;
}

std::string TPlikIni::ReadString(const std::string& sekcja, const std::string& klucz,
                                 const std::string& domyslna) const
{
    return Odczyt().ReadString(sekcja, klucz, domyslna);
}

int TPlikIni::ReadInteger(const std::string& sekcja, const std::string& klucz, int domyslna) const
{
    return Odczyt().ReadInteger(sekcja, klucz, domyslna);
}

bool TPlikIni::ReadBool(const std::string& sekcja, const std::string& klucz, bool domyslna) const
{
    return Odczyt().ReadBool(sekcja, klucz, domyslna);
}

void TPlikIni::WriteString(const std::string& sekcja, const std::string& klucz,
                           const std::string& wartosc)
{
    WriteValues({{sekcja, klucz, wartosc}});
}

void TPlikIni::WriteValues(const std::vector<TWpisIni>& wpisy)
{
    auto niePowiodlo = [this] { return EIniFileException("Unable to write to " + sciezka.string()); };

    // Write through a symbolic link to the file it names, as an in-place
    // write would, instead of replacing the link.
    std::filesystem::path cel = sciezka;
    std::error_code blad;
    if (std::filesystem::is_symlink(cel, blad)) {
        cel = std::filesystem::weakly_canonical(cel, blad);
        if (blad)
            throw niePowiodlo();
    }

    std::vector<std::string> linie;
    struct stat st {};
    if (::stat(cel.c_str(), &st) == 0) {
        // A read-only file stays unwritten even for a user (such as root)
        // whom the rename beside it would let through.
        if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0)
            throw niePowiodlo();
        // A file too big to read is not replaced by the little this save
        // knows of it.
        TBajtyPliku stare = CzytajZwyklyPlik(cel, NajwiekszyPlikIni);
        if (stare.Powod)
            throw niePowiodlo();
        linie = LinieIni(std::move(stare.Bajty));
    } else if (errno != ENOENT) {
        throw niePowiodlo();
    } else if (std::filesystem::path zrodlo = ZrodloPrzeniesienia(sciezka); !zrodlo.empty()) {
        // The first save of settings read from elsewhere keeps all of them.
        TBajtyPliku stare = CzytajZwyklyPlik(zrodlo, NajwiekszyPlikIni);
        if (!stare.Powod)
            linie = LinieIni(std::move(stare.Bajty));
    }

    for (const TWpisIni& wpis : wpisy) {
        std::string nowa = wpis.Klucz + "=" + ZakodujWartosc(wpis.Wartosc);
        TMiejsce m = Znajdz(linie, wpis.Sekcja, wpis.Klucz);
        if (m.klucz != std::string::npos)
            linie[m.klucz] = nowa;
        else if (m.sekcja != std::string::npos)
            linie.insert(linie.begin() + static_cast<std::ptrdiff_t>(m.ostatnia) + 1, nowa);
        else {
            linie.push_back("[" + wpis.Sekcja + "]");
            linie.push_back(nowa);
        }
    }

    std::string tekst;
    for (const std::string& linia : linie)
        tekst += linia + "\r\n";
    if (!ZapiszPlikAtomowo(cel, tekst, 0600))
        throw niePowiodlo();
    ZapisanoPlik(sciezka);
}

void TPlikIni::WriteInteger(const std::string& sekcja, const std::string& klucz, int wartosc)
{
    WriteString(sekcja, klucz, std::to_string(wartosc));
}

void TPlikIni::WriteBool(const std::string& sekcja, const std::string& klucz, bool wartosc)
{
    WriteString(sekcja, klucz, wartosc ? "1" : "0");
}
