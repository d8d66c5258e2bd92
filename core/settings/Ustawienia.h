#pragma once
// core/settings: Listowiec.ini, where it lives and how it is carried over.
//
// The settings that survive between runs and their home, Listowiec.ini.
// Sections: Pola, Ustawienia, Sygnatura, Polaczenie (TKonfigData), Glowna
// (TGlownaData), Zalacznik (TDolaczData, and TKonfigData's TypZNazwy).
// Texts are UTF-8 (see PlikIni.h for the file).
//
// Every function takes the settings directory (see KatalogUstawien) so that
// nothing here depends on where the program lies. Loads never fail: a missing
// file, section or key gives the defaults below. A save writes every key of
// its record in one atomic replacement of the file (keys of other sections
// and lines it does not know stay as they were); when the file cannot be
// written it raises EIniFileException("Unable to write to <full path>") and
// the file keeps its old content. The record in memory is never touched.

#include <cstddef>
#include <filesystem>
#include <string>

#include "core/files/KodowanieZnakow.h"

#include "core/settings/UstawieniaPolaczenia.h"

// The settings record, edited by the settings dialog.
struct TKonfigData {
    std::string OdNazwa;     // sender's display name
    std::string OdAdres;     // sender's address, also the reply-to address
    std::string Serwer;      // SMTP server
    std::string Uzytkownik;  // user name for AUTH LOGIN
    std::string Haslo;       // plain in memory, scrambled only in the file
    bool Logowanie = false;  // the server needs AUTH LOGIN
    std::string NazwaPliku;  // recipients file, one entry a line
    int Kodowanie = 0;       // index into the character sets
    int TypZawartosci = 0;   // index into the content types
    bool Dzwiek = true;      // end sound after a run
    bool Archiwum = true;    // archive entry after a run
    bool Czas = false;       // time-stamped status lines
    int Polaczenia = 1;      // connections at once during a run, 1 to MaksPolaczen
    // The X-Listowiec-AntySpam lines (the sender's login, host name, IP
    // address and server) in every message.
    bool NaglowkiAntySpam = true;
    int LimitCzasu = 0;      // seconds that no single network wait may exceed; 0: the RFC 5321 limits
    bool PomijajOdrzucone = false;  // a refused address is recorded and the run goes on
    int Tempo = 0;           // at most this many messages a minute; 0: no limit
    bool DolaczajSygnature = false;
    std::string Sygnatura;   // lines separated by CR LF
    // [Polaczenie]. A file from before these keys (no Bezpieczenstwo key)
    // reads as port 0 (the client's own, 25), no security, and
    // ZUstawienStarych set.
    int Port = 0;
    TBezpieczenstwo Bezpieczenstwo = TBezpieczenstwo::Brak;
    TZaufanyCertyfikat Zaufany;
    bool ZUstawienStarych = false;
    // How to sign in; a file without the Logowanie key signs in with LOGIN
    // as it always did (a file that never named a server is new settings:
    // automatic).
    TMetodaLogowania MetodaLogowania = TMetodaLogowania::Login;
    // The command (no shell) that prints the access token for XOAUTH2 and
    // OAUTHBEARER.
    std::string PolecenieTokenu;
    // The password (or token) may go to a server that is neither reached
    // over an encrypted connection nor on this machine. A file without the
    // key allows it when it is from before the security setting.
    bool HasloBezSzyfrowania = true;
    // The password is kept in the system keyring (see keyring/): the file
    // holds none, and a front end fills Haslo from the keyring.
    bool HasloWPortfelu = false;
    // [Zalacznik] TypZNazwy: the attachment's MIME type comes from its file
    // name (see TypZalacznika.h). A file without the key sends
    // application/octet-stream as the program always did.
    bool TypZNazwy = false;
    // [Pola] TekstObokHtml: an HTML body goes out as multipart/alternative
    // with a plain-text part first (see TekstObokHtml in Wiadomosc.h). A
    // file without the key sends the page alone, as the program always did.
    bool TekstObokHtml = false;
};

// The compose state of the main window. At most one of Wysoki and Niski is
// meant to be true; when a hand-edited file sets both, the window applies
// Wysoki first and Niski second.
struct TGlownaData {
    bool Wysoki = false;
    bool Niski = false;
    std::string Temat;
    // The plain-text version the user wrote of an HTML body (CR LF between
    // lines, UTF-8); empty: the text is read from the page. Not kept in the
    // file, as the body is not.
    std::string TekstObok;
};

// The attachment choice.
struct TDolaczData {
    std::string Sciezka;
    bool DolaczajZalacznik = false;
};

// The largest attachment the attachment dialog accepts, 100 * 1024 bytes;
// the run checks it again before it sends.
inline constexpr std::size_t NajwiekszyZalacznik = 102400;

// Servers cap the connections of one client; a few are plenty.
inline constexpr int MaksPolaczen = 10;

// The lists whose index the settings hold: the character sets (see
// NazwaKodowania in core/files/KodowanieZnakow.h) and the content types.
inline constexpr int LiczbaTypowZawartosci = 6;
// "Plain Text", "Rich Enhanced Text", "Tab Separated Values", "HTML",
// "SGML", "XML"; "" outside the list.
std::string NazwaTypuZawartosci(int indeks);
// "text/plain", "text/enriched", ...; "" outside the list.
std::string TypMime(int indeks);
// The index itself when it lies in a list of liczba entries, else 0: a
// hand-edited value outside the list means its first entry, as the settings
// dialog shows it.
int IndeksLubPierwszy(int indeks, int liczba);

inline constexpr const char* NazwaPlikuIni = "Listowiec.ini";

TKonfigData WczytajKonfiguracje(const std::filesystem::path& katalog);
void ZapiszKonfiguracje(const std::filesystem::path& katalog, const TKonfigData& dane);
// Stores the one trusted certificate ([Polaczenie] ZaufanySerwer,
// ZaufanyPort, ZaufanyOdcisk) and leaves every other key as it is.
void ZapiszZaufanyCertyfikat(const std::filesystem::path& katalog, const TZaufanyCertyfikat& zaufany);
TGlownaData WczytajGlowna(const std::filesystem::path& katalog);
void ZapiszGlowna(const std::filesystem::path& katalog, const TGlownaData& dane);
TDolaczData WczytajZalacznik(const std::filesystem::path& katalog);
void ZapiszZalacznik(const std::filesystem::path& katalog, const TDolaczData& dane);

// The reversible scrambling of the stored password: two lowercase hex digits
// per byte, each byte XORed with the key phrase.
std::string ZakodujHaslo(const std::string& fraza, const std::string& haslo);
std::string OdkodujHaslo(const std::string& fraza, const std::string& zakodowane);
// The program's key phrase (fixed at build time, never to change).
const std::string& FrazaKlucza();

// A multi-line text as one INI value: every line break becomes "\ln".
std::string ZakodujSygnature(const std::string& sygnatura);
std::string OdkodujSygnature(const std::string& wartosc);

// Where the settings and the archive live: the program directory when the
// user may write there and the program is not one installed for everyone
// (see ProgramWspolny), else $XDG_CONFIG_HOME/Listowiec (by default
// ~/.config/Listowiec), created with mode 0700 when missing.
std::filesystem::path KatalogUstawien(const std::filesystem::path& katalogProgramu);
