// listowiec-cli: the mailing run of the Listowiec window from a command line,
// with the same settings file, the same checks, the same status lines and the
// same archive. Only the argument parsing and the terminal view are its own.

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/Argumenty.h"
#include "cli/TekstCli.h"
#include "cli/Terminal.h"
#include "cli/WidokTerminala.h"
#include "core/Instalacja.h"
#include "core/KlientIdSMTP.h"
#include "core/Linie.h"
#include "core/Ustawienia.h"
#include "core/Wysylka.h"
#include "core/ZapisPliku.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"

namespace fs = std::filesystem;

namespace {

constexpr int KodKoniec = 0;
constexpr int KodBledu = 2;

// A refused command line or setting: one line on standard error, exit 2.
int Odmowa(const char* tekst, const std::string& fragment = {})
{
    std::string linia = "listowiec-cli: " + NaTerminal(tekst) + BezSterujacych(fragment) + "\n";
    std::fputs(linia.c_str(), stderr);
    return KodBledu;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // A reader of standard output that goes away must not end the run in the
    // middle of a mailing; writes then just fail.
    std::signal(SIGPIPE, SIG_IGN);

    const TWynikArgumentow odczyt = CzytajArgumenty(std::vector<std::string>(argv + 1, argv + argc));
    if (odczyt.Blad)
        return Odmowa(odczyt.Blad->Tekst.c_str(), odczyt.Blad->Fragment);
    const TArgumentyCli& argumenty = *odczyt.Argumenty;
    if (argumenty.Pomoc) {
        for (const std::string& wiersz : PodzielNaLinie(TekstCli::Uzycie, false))
            std::fputs((NaTerminal(wiersz) + "\n").c_str(), stdout);
        return KodKoniec;
    }
    if (argumenty.Wersja) {
        std::fputs("listowiec-cli " LISTOWIEC_VERSION "\n", stdout);
        return KodKoniec;
    }

    // The settings, the archive and the sound: the given directory, or where
    // the window keeps them (and, as there, the user's own Koniec.wav beside
    // the settings before the installed one).
    fs::path katalogUstawien;
    fs::path katalogDzwieku;
    if (argumenty.Katalog) {
        std::error_code blad;
        if (!fs::is_directory(*argumenty.Katalog, blad))
            return Odmowa(TekstCli::BrakKatalogu, *argumenty.Katalog);
        katalogUstawien = katalogDzwieku = *argumenty.Katalog;
    } else {
        std::error_code blad;
        fs::path program = fs::read_symlink("/proc/self/exe", blad);
        if (blad || program.empty())
            return Odmowa(TekstCli::BrakKataloguProgramu);
        katalogUstawien = KatalogUstawien(program.parent_path());
        katalogDzwieku = KatalogDzwieku(katalogUstawien, KatalogDanych(program.parent_path()));
    }

    std::string tresc;
    if (argumenty.Tresc) {
        std::optional<std::string> bajty =
            *argumenty.Tresc == "-" ? CzytajDoKonca(STDIN_FILENO) : WczytajPlik(fs::path(*argumenty.Tresc));
        if (!bajty)
            return *argumenty.Tresc == "-" ? Odmowa(TekstCli::TrescZWejscia)
                                           : Odmowa(TekstCli::TrescNieodczytana, *argumenty.Tresc);
        tresc = TekstZPliku(*bajty);
    }

    // Read once; nothing here is ever written back.
    const TKonfigData konfig = WczytajKonfiguracje(katalogUstawien);
    TGlownaData glowna = WczytajGlowna(katalogUstawien);
    const TDolaczData dolacz = WczytajZalacznik(katalogUstawien);
    // The window's exclusive buttons leave Niski alone down when both are set.
    if (glowna.Wysoki && glowna.Niski)
        glowna.Wysoki = false;
    if (argumenty.Temat) {
        // The subject editor holds one line; a line break here would end
        // the Subject header early.
        if (argumenty.Temat->find_first_of("\r\n") != std::string::npos)
            return Odmowa(TekstCli::TematWieloliniowy);
        std::optional<std::string> temat = ZTerminala(*argumenty.Temat);
        if (!temat)
            return Odmowa(TekstCli::TematNiekodowalny);
        glowna.Temat = *temat;
    }

    TWidokTerminala widok(glowna.Temat, tresc);
    TIdSMTP poczta;
    UstawPoczteProgramu(poczta, argumenty.Port);
    TKlientIdSMTP klient(poczta);
    TIdMessage list;
    TWysylka wysylka(widok, klient, list, konfig, glowna, dolacz, katalogDzwieku, katalogUstawien);
    try {
        wysylka.WyslijClick();
    } catch (const std::exception& e) {
        // Only the assembly raises (a sender address the parser rejects),
        // before anything was sent: a setting to correct, like a failed check.
        return Odmowa(TekstCli::WiadomoscNieprzygotowana, e.what());
    }
    return widok.KodWyjscia();
}
