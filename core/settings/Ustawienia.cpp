/*
 * Loads and saves the program's settings in the INI file of a given directory, and chooses that
 * directory. Each Wczytaj function reads the whole file once through TOdczytIni and clamps stored
 * values or falls back to a default when they are out of range. Each Zapisz function sends its
 * keys in one WriteValues call, so a save replaces the file once and all of its keys land
 * together. The SMTP password is XORed with a phrase fixed at build time and hex-encoded, line
 * breaks in the signature are written as \ln, and the content type is stored as an index into two
 * parallel tables.
 */
#include "core/settings/Ustawienia.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/KodowanieZnakow.h"
#include "core/files/PlikTekstowy.h"
#include "core/files/Utf8.h"
#include "core/settings/Instalacja.h"
#include "core/settings/PlikIni.h"

#ifndef LISTOWIEC_KEY_PHRASE
#error "LISTOWIEC_KEY_PHRASE must be defined by the build"
#endif

namespace {

// Parallel tables indexed by the content-type setting: entry i gives the name and the MIME type of
// the same type.
constexpr std::array<const char*, LiczbaTypowZawartosci> TypyZawartosci = {
    "Plain Text", "Rich Enhanced Text", "Tab Separated Values", "HTML", "SGML", "XML"};
constexpr std::array<const char*, LiczbaTypowZawartosci> TypyMime = {
    "text/plain", "text/enriched", "text/tab-separated-values", "text/html", "text/sgml", "text/xml"};

TPlikIni Plik(const std::filesystem::path& katalog)
{
    return TPlikIni(katalog / NazwaPlikuIni);
}

// An index that lies outside its list means "nothing selected".
int Indeks(int wartosc, int liczba)
{
    // With 6 entries, index 3 stays 3, while 6 or -1 gives -1.
    return (wartosc >= 0 && wartosc < liczba) ? wartosc : -1;
}

// Booleans are stored as the integers 1 and 0.
std::string Flaga(bool wartosc)
{
    return wartosc ? "1" : "0";
}

const char* Cyfry = "0123456789abcdef";

int WartoscCyfry(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string NazwaTypuZawartosci(int indeks)
{
    return Indeks(indeks, LiczbaTypowZawartosci) < 0 ? "" : TypyZawartosci[static_cast<std::size_t>(indeks)];
}

std::string TypMime(int indeks)
{
    return Indeks(indeks, LiczbaTypowZawartosci) < 0 ? "" : TypyMime[static_cast<std::size_t>(indeks)];
}

int IndeksLubPierwszy(int indeks, int liczba)
{
    // Loads use this so that a stored index out of range, such as 9 of 6, falls back to the first
    // entry instead of selecting nothing.
    return Indeks(indeks, liczba) < 0 ? 0 : indeks;
}

const std::string& FrazaKlucza()
{
    // The phrase comes from the macro that the build must define; the #error above stops a build
    // without it.
    static const std::string fraza = LISTOWIEC_KEY_PHRASE;
    return fraza;
}

// Each byte is XORed with the phrase byte at the same position modulo the phrase length and
// written as two lowercase hex digits, so the output is twice as long as the input. For example,
// byte 0x41 XOR phrase byte 0x20 gives 0x61, written "61".
std::string ZakodujHaslo(const std::string& fraza, const std::string& haslo)
{
    std::string wynik;
    wynik.reserve(haslo.size() * 2);
    for (std::size_t i = 0; i < haslo.size(); ++i) {
        auto b = static_cast<unsigned char>(haslo[i]);
        if (!fraza.empty())
            b ^= static_cast<unsigned char>(fraza[i % fraza.size()]);
        wynik += Cyfry[b >> 4];
        wynik += Cyfry[b & 0x0F];
    }
    return wynik;
}

std::string OdkodujHaslo(const std::string& fraza, const std::string& zakodowane)
{
    std::string wynik;
    // Only whole pairs are decoded, so an odd trailing digit is ignored; k counts bytes, so the
    // phrase position matches the one used when encoding.
    std::size_t n = zakodowane.size() / 2;
    for (std::size_t k = 0; k < n; ++k) {
        int wysoka = WartoscCyfry(zakodowane[2 * k]);
        int niska = WartoscCyfry(zakodowane[2 * k + 1]);
        // A pair that is not two hex digits becomes the value 32 before the XOR, so one bad pair
        // spoils one byte and not the rest of the password.
        unsigned v = (wysoka < 0 || niska < 0) ? 32u : static_cast<unsigned>(wysoka * 16 + niska);
        if (!fraza.empty())
            v ^= static_cast<unsigned char>(fraza[k % fraza.size()]);
        wynik += static_cast<char>(v & 0xFF);
    }
    return wynik;
}

std::string ZakodujSygnature(const std::string& sygnatura)
{
    // A lone CR or LF is a line break too: written raw it would split the
    // INI value over two lines of the file.
    std::string wynik;
    // CR LF, a lone CR and a lone LF each become the three characters \ln. For example, "a" CR LF
    // "b" CR "c" is written "a\lnb\lnc".
    for (std::size_t i = 0; i < sygnatura.size(); ++i) {
        char c = sygnatura[i];
        if (c == '\r' || c == '\n') {
            wynik += "\\ln";
            if (c == '\r' && i + 1 < sygnatura.size() && sygnatura[i + 1] == '\n')
                ++i;
        } else {
            wynik += c;
        }
    }
    return wynik;
}

std::string OdkodujSygnature(const std::string& wartosc)
{
    std::string wynik;
    for (std::size_t i = 0; i < wartosc.size(); ++i) {
        // Every \ln comes back as CR LF, so a lone CR or LF in the signature returns as CR LF
        // after a save and a load.
        if (wartosc.compare(i, 3, "\\ln") == 0) {
            wynik += "\r\n";
            i += 2;
        } else {
            wynik += wartosc[i];
        }
    }
    return wynik;
}

namespace {

// The scrambled password holds bytes, not text: Windows-1250 as always when
// that code page has every character of it (so older files and programs
// keep agreeing), else UTF-8.
std::string HasloDoPliku(const std::string& haslo)
{
    const std::string w1250 = Utf8NaWindows1250(haslo);
    // The round trip through Windows-1250 tells whether every character fits that code page.
    // "zażółć" comes back unchanged and is stored as 6 single bytes; a character the code page
    // lacks alters the round trip, and the UTF-8 bytes are stored instead.
    return W1250NaUtf8(w1250) == haslo ? w1250 : haslo;
}

std::string HasloZPliku(const std::string& bajty)
{
    // Valid UTF-8 is taken as it stands and any other bytes as Windows-1250; an ASCII password is
    // valid UTF-8 and passes unchanged.
    return PoprawneUtf8(bajty) ? bajty : W1250NaUtf8(bajty);
}

} // namespace

TKonfigData WczytajKonfiguracje(const std::filesystem::path& katalog)
{
    const TOdczytIni ini = Plik(katalog).Odczyt();
    TKonfigData d;
    d.OdNazwa = ini.ReadString("Pola", "OdNazwa", "");
    d.OdAdres = ini.ReadString("Pola", "OdAdres", "");
    d.Serwer = ini.ReadString("Pola", "Serwer", "");
    d.Uzytkownik = ini.ReadString("Pola", "Uzytkownik", "");
    // Decoding runs in the reverse order of the save: unhex and XOR first, then HasloZPliku turns
    // the bytes into text.
    d.Haslo = HasloZPliku(OdkodujHaslo(FrazaKlucza(), ini.ReadString("Pola", "Haslo", "")));
    d.Logowanie = ini.ReadBool("Pola", "Logowanie", false);
    d.NazwaPliku = ini.ReadString("Pola", "NazwaPliku", "");
    d.Kodowanie = IndeksLubPierwszy(ini.ReadInteger("Pola", "Kodowanie", 0), LiczbaKodowan);
    d.TypZawartosci = IndeksLubPierwszy(ini.ReadInteger("Pola", "TypZawartosci", 0), LiczbaTypowZawartosci);
    d.TekstObokHtml = ini.ReadBool("Pola", "TekstObokHtml", false);
    d.Dzwiek = ini.ReadBool("Ustawienia", "Dzwiek", true);
    d.Archiwum = ini.ReadBool("Ustawienia", "Archiwum", true);
    d.Czas = ini.ReadBool("Ustawienia", "Czas", false);
    // A stored 0 connections becomes 1, and a value above MaksPolaczen becomes MaksPolaczen.
    d.Polaczenia = std::clamp(ini.ReadInteger("Ustawienia", "Polaczenia", 1), 1, MaksPolaczen);
    d.NaglowkiAntySpam = ini.ReadBool("Ustawienia", "NaglowkiAntySpam", true);
    d.LimitCzasu = std::max(ini.ReadInteger("Ustawienia", "LimitCzasu", 0), 0);
    // 0 stop the run (as it always did), 1 pass over and go on.
    d.PomijajOdrzucone = ini.ReadInteger("Ustawienia", "PoOdrzuceniu", 0) == 1;
    d.Tempo = std::max(ini.ReadInteger("Ustawienia", "Tempo", 0), 0);
    d.DolaczajSygnature = ini.ReadBool("Sygnatura", "DolaczajSygnature", false);
    d.Sygnatura = OdkodujSygnature(ini.ReadString("Sygnatura", "Tresc", ""));
    const std::string bezpieczenstwo = ini.ReadString("Polaczenie", "Bezpieczenstwo", "");
    // A missing Bezpieczenstwo key sets ZUstawienStarych, which below decides the default of
    // HasloBezSzyfrowania.
    d.ZUstawienStarych = bezpieczenstwo.empty();
    if (!CzytajBezpieczenstwo(bezpieczenstwo, d.Bezpieczenstwo))
        d.Bezpieczenstwo = TBezpieczenstwo::Brak;
    const int port = ini.ReadInteger("Polaczenie", "Port", 0);
    // A port outside 1..65535 loads as 0. The save writes 25 in its place, so a missing port reads
    // as 0 until the first save and as 25 after it.
    d.Port = (port >= 1 && port <= 65535) ? port : 0;
    d.Zaufany.Serwer = ini.ReadString("Polaczenie", "ZaufanySerwer", "");
    const int zaufanyPort = ini.ReadInteger("Polaczenie", "ZaufanyPort", 0);
    d.Zaufany.Port = (zaufanyPort >= 1 && zaufanyPort <= 65535) ? zaufanyPort : 0;
    d.Zaufany.Odcisk = ini.ReadString("Polaczenie", "ZaufanyOdcisk", "");
    const std::string metoda = ini.ReadString("Polaczenie", "Logowanie", "");
    if (!CzytajMetode(metoda, d.MetodaLogowania))
        d.MetodaLogowania = d.Serwer.empty() ? TMetodaLogowania::Automatyczna : TMetodaLogowania::Login;
    d.PolecenieTokenu = ini.ReadString("Polaczenie", "PolecenieTokenu", "");
    d.HasloWPortfelu = ini.ReadBool("Polaczenie", "HasloWPortfelu", false);
    // Only old-style settings with a server default to true here; new-style files and an empty
    // server default to false.
    d.HasloBezSzyfrowania = ini.ReadBool("Polaczenie", "HasloBezSzyfrowania", d.ZUstawienStarych && !d.Serwer.empty());
    d.TypZNazwy = ini.ReadBool("Zalacznik", "TypZNazwy", false);
    return d;
}

void ZapiszKonfiguracje(const std::filesystem::path& katalog, const TKonfigData& d)
{
    // One replacement of the file, so either every key below is written or none is. When
    // HasloWPortfelu is set, Haslo is written empty, so no scrambled copy stays in the file.
    // Indices out of range are stored as -1, the main port outside 1..65535 as 25, while
    // ZaufanyPort is written as it stands.
    Plik(katalog).WriteValues({
        {"Pola", "OdNazwa", d.OdNazwa},
        {"Pola", "OdAdres", d.OdAdres},
        {"Pola", "Serwer", d.Serwer},
        {"Pola", "Uzytkownik", d.Uzytkownik},
        {"Pola", "Haslo", d.HasloWPortfelu ? std::string() : ZakodujHaslo(FrazaKlucza(), HasloDoPliku(d.Haslo))},
        {"Pola", "Logowanie", Flaga(d.Logowanie)},
        {"Pola", "NazwaPliku", d.NazwaPliku},
        {"Pola", "Kodowanie", std::to_string(Indeks(d.Kodowanie, LiczbaKodowan))},
        {"Pola", "TypZawartosci", std::to_string(Indeks(d.TypZawartosci, LiczbaTypowZawartosci))},
        {"Pola", "TekstObokHtml", Flaga(d.TekstObokHtml)},
        {"Ustawienia", "Dzwiek", Flaga(d.Dzwiek)},
        {"Ustawienia", "Archiwum", Flaga(d.Archiwum)},
        {"Ustawienia", "Czas", Flaga(d.Czas)},
        {"Ustawienia", "Polaczenia", std::to_string(std::clamp(d.Polaczenia, 1, MaksPolaczen))},
        {"Ustawienia", "NaglowkiAntySpam", Flaga(d.NaglowkiAntySpam)},
        {"Ustawienia", "LimitCzasu", std::to_string(std::max(d.LimitCzasu, 0))},
        {"Ustawienia", "PoOdrzuceniu", d.PomijajOdrzucone ? "1" : "0"},
        {"Ustawienia", "Tempo", std::to_string(std::max(d.Tempo, 0))},
        {"Sygnatura", "DolaczajSygnature", Flaga(d.DolaczajSygnature)},
        {"Sygnatura", "Tresc", ZakodujSygnature(d.Sygnatura)},
        {"Polaczenie", "Port", std::to_string(d.Port >= 1 && d.Port <= 65535 ? d.Port : 25)},
        {"Polaczenie", "Bezpieczenstwo", NazwaBezpieczenstwa(d.Bezpieczenstwo)},
        {"Polaczenie", "ZaufanySerwer", d.Zaufany.Serwer},
        {"Polaczenie", "ZaufanyPort", std::to_string(d.Zaufany.Port)},
        {"Polaczenie", "ZaufanyOdcisk", d.Zaufany.Odcisk},
        {"Polaczenie", "Logowanie", NazwaMetody(d.MetodaLogowania)},
        {"Polaczenie", "PolecenieTokenu", d.PolecenieTokenu},
        {"Polaczenie", "HasloBezSzyfrowania", Flaga(d.HasloBezSzyfrowania)},
        {"Polaczenie", "HasloWPortfelu", Flaga(d.HasloWPortfelu)},
        {"Zalacznik", "TypZNazwy", Flaga(d.TypZNazwy)},
    });
}

void ZapiszZaufanyCertyfikat(const std::filesystem::path& katalog, const TZaufanyCertyfikat& zaufany)
{
    // Only the three trusted-certificate keys change; WriteValues reads the file first, so every
    // other key keeps its value.
    Plik(katalog).WriteValues({
        {"Polaczenie", "ZaufanySerwer", zaufany.Serwer},
        {"Polaczenie", "ZaufanyPort", std::to_string(zaufany.Port)},
        {"Polaczenie", "ZaufanyOdcisk", zaufany.Odcisk},
    });
}

TGlownaData WczytajGlowna(const std::filesystem::path& katalog)
{
    const TOdczytIni ini = Plik(katalog).Odczyt();
    TGlownaData d;
    d.Wysoki = ini.ReadBool("Glowna", "Wysoki", false);
    d.Niski = ini.ReadBool("Glowna", "Niski", false);
    d.Temat = ini.ReadString("Glowna", "Temat", "");
    return d;
}

void ZapiszGlowna(const std::filesystem::path& katalog, const TGlownaData& d)
{
    Plik(katalog).WriteValues({
        {"Glowna", "Wysoki", Flaga(d.Wysoki)},
        {"Glowna", "Niski", Flaga(d.Niski)},
        {"Glowna", "Temat", d.Temat},
    });
}

TDolaczData WczytajZalacznik(const std::filesystem::path& katalog)
{
    const TOdczytIni ini = Plik(katalog).Odczyt();
    TDolaczData d;
    d.Sciezka = ini.ReadString("Zalacznik", "Sciezka", "");
    d.DolaczajZalacznik = ini.ReadBool("Zalacznik", "Dolaczaj", false);
    return d;
}

void ZapiszZalacznik(const std::filesystem::path& katalog, const TDolaczData& d)
{
    Plik(katalog).WriteValues({
        {"Zalacznik", "Sciezka", d.Sciezka},
        {"Zalacznik", "Dolaczaj", Flaga(d.DolaczajZalacznik)},
    });
}

std::filesystem::path KatalogUstawien(const std::filesystem::path& katalogProgramu)
{
    // A writable program directory that is not a shared installation keeps the settings beside the
    // program. A shared or unwritable one sends them to the per-user config directory.
    if (!ProgramWspolny(katalogProgramu) && ::access(katalogProgramu.c_str(), W_OK) == 0)
        return katalogProgramu;

    std::filesystem::path baza;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        baza = xdg;   // XDG has relative values ignored
    } else {
        const char* dom = std::getenv("HOME");
        // Without HOME, or with an empty HOME, the base falls back to /.config.
        baza = std::filesystem::path(dom && dom[0] ? dom : "/") / ".config";
    }
    std::filesystem::path katalog = baza / "Listowiec";
    std::error_code blad;
    // The base is created with default permissions and the program's own directory with 0700, so
    // only its owner can enter it; a directory that already exists keeps its mode.
    std::filesystem::create_directories(baza, blad);
    // When this fails the choice still stands: the first save then reports
    // the failure with the file's full path.
    ::mkdir(katalog.c_str(), 0700);
    return katalog;
}
