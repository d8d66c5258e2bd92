/*
 * Implements the run's view for a terminal. Status lines go to standard output, while check
 * messages and resume notices go to standard error. When standard error is a terminal, a progress
 * bar is kept on its last line. Before any text is written, ZmazPasek erases the bar
 * (pasekWidoczny records whether one is shown), so text never lands after it. Status lines then
 * redraw the bar. maksimum stays at -1 until the recipient count is known, and no bar is drawn
 * while it is.
 */
#include "cli/WidokTerminala.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "cli/TekstCli.h"
#include "cli/Terminal.h"
#include "core/Komunikaty.h"
#include "core/KomunikatyPolaczenia.h"
#include "core/files/Linie.h"

// Passed to posix_spawn so the player inherits this process's environment.
extern char** environ;

// Decided once at construction: with standard error redirected, no bar or escape sequence is ever
// written.
TWidokTerminala::TWidokTerminala(std::string temat, std::string tresc)
    : temat(std::move(temat)), tresc(std::move(tresc)), pasekNaTerminalu(::isatty(STDERR_FILENO) == 1)
{
}

// Erases the bar so whatever follows the program does not begin mid-line after it.
TWidokTerminala::~TWidokTerminala()
{
    ZmazPasek();
}

void TWidokTerminala::DodajDoStatusu(const std::string& tekst, bool czas)
{
    ZmazPasek();
    // Flushed before the bar is redrawn on standard error, so the two streams keep their order on
    // a shared terminal.
    std::string linia = NaTerminal(LiniaStatusu(tekst, czas, CzasDlugi())) + "\n";
    std::fputs(linia.c_str(), stdout);
    std::fflush(stdout);
    RysujPasek();
}

void TWidokTerminala::UstawPostep(int nowa)
{
    pozycja = nowa;
    RysujPasek();
}

void TWidokTerminala::UstawMaksimumPostepu(int nowe)
{
    maksimum = nowe;
    RysujPasek();
}

void TWidokTerminala::WlaczEdytory(bool wlaczone)
{
    if (wlaczone) {
        ZmazPasek();
        // Resetting maksimum to -1 makes later progress calls draw nothing until a new maximum is
        // set.
        maksimum = -1;
    }
}

void TWidokTerminala::PokazBlad(const std::string&, const std::string& tekst)
{
    // The check messages break their lines with LF CR, which the editor's
    // rules read as one break.
    std::string wiersze;
    // The text is built before the bar is erased, so the bar disappears only right before the
    // lines are written.
    for (const std::string& wiersz : PodzielNaLinie(TekstZPliku(tekst), false))
        wiersze += NaTerminal(wiersz) + "\n";
    ZmazPasek();
    std::fputs(wiersze.c_str(), stderr);
    std::fflush(stderr);
}

void TWidokTerminala::OdtworzDzwiek(const std::string& sciezka)
{
    // A fixed player, no shell and the file as one argument after "--": no
    // part of the path can ever be read as a command or an option.
    struct TOdtwarzacz {
        const char* program;
        std::vector<const char*> opcje;
    };
    // paplay is tried first, then aplay; the first that is executable and spawns ends the loop,
    // and with neither available nothing happens.
    const TOdtwarzacz odtwarzacze[] = {{"/usr/bin/paplay", {}}, {"/usr/bin/aplay", {"-q"}}};
    for (const TOdtwarzacz& o : odtwarzacze) {
        if (::access(o.program, X_OK) != 0)
            continue;
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(o.program));
        for (const char* opcja : o.opcje)
            argv.push_back(const_cast<char*>(opcja));
        argv.push_back(const_cast<char*>("--"));
        argv.push_back(const_cast<char*>(sciezka.c_str()));
        argv.push_back(nullptr);
        // The player's own complaints (no sound card) stay off the terminal.
        posix_spawn_file_actions_t akcje;
        posix_spawn_file_actions_init(&akcje);
        // Standard input is read from /dev/null, and standard output and error are written to it.
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            posix_spawn_file_actions_addopen(&akcje, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
        pid_t pid = -1;
        int blad = ::posix_spawn(&pid, o.program, &akcje, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&akcje);
        // Not waited for: the sound plays on after the program has ended.
        if (blad == 0)
            return;
    }
}

TWidokWysylki::TWznowienie TWidokTerminala::ZapytajOWznowienie(std::size_t wyslano, std::size_t pozostalo)
{
    // With Wszyscy set, nothing is printed and the whole list is sent again.
    if (Wszyscy)
        return TWznowienie::Wszyscy;
    ZmazPasek();
    const std::string linia = "listowiec-cli: " + NaTerminal(std::string(TekstCli::Wznawiam) + std::to_string(wyslano)
                                                             + TekstCli::Wznawiam2 + std::to_string(pozostalo)
                                                             + TekstCli::Wznawiam3)
                              + "\n";
    std::fputs(linia.c_str(), stderr);
    std::fflush(stderr);
    // Nothing is asked: the remaining recipients are always taken, and the line says how many got
    // it and how many are left.
    return TWznowienie::Reszta;
}

TWidokWysylki::TWznowienie TWidokTerminala::ZapytajOUkonczonej(const std::string& kiedy)
{
    if (Wszyscy)
        return TWznowienie::Wszyscy;
    ZmazPasek();
    const std::string linia
        = "listowiec-cli: " + NaTerminal(std::string(TekstCli::Ukonczona) + kiedy + TekstCli::Ukonczona2) + "\n";
    std::fputs(linia.c_str(), stderr);
    std::fflush(stderr);
    // A mailing that already finished is not repeated unless Wszyscy is set.
    return TWznowienie::Anuluj;
}

bool TWidokTerminala::ZapytajONiepewnych(const std::vector<std::string>& linie)
{
    ZmazPasek();
    std::string tekst = "listowiec-cli: "
                        + NaTerminal(NiepewnymPonownie ? TekstCli::Niepewni2 : TekstCli::Niepewni) + "\n";
    for (const std::string& l : linie)
        tekst += "  " + NaTerminal(l) + "\n";
    std::fputs(tekst.c_str(), stderr);
    std::fflush(stderr);
    // The header line matches the answer (Niepewni2 when resending); each doubtful line follows,
    // indented by two spaces.
    return NiepewnymPonownie;
}

void TWidokTerminala::RysujPasek()
{
    // maksimum <= 0 also protects the division below from zero.
    if (!pasekNaTerminalu || maksimum <= 0)
        return;
    int kolumny = 80;
    winsize rozmiar{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &rozmiar) == 0 && rozmiar.ws_col > 0)
        kolumny = rozmiar.ws_col;
    const std::string liczby = " " + std::to_string(pozycja) + "/" + std::to_string(maksimum);
    // One column less than the width, so the cursor never wraps the line.
    const int szerokosc = std::min(50, kolumny - 3 - static_cast<int>(liczby.size()));
    std::string linia = "\r";
    // On a narrow terminal only the numbers appear; for example, 10 columns with " 3/10" leaves 2
    // cells.
    if (szerokosc >= 5) {
        // clamp keeps the filled part between 0 and szerokosc even if pozycja goes past maksimum;
        // long long keeps the product from overflowing int.
        const int pelne = static_cast<int>(static_cast<long long>(szerokosc) * std::clamp(pozycja, 0, maksimum)
                                           / maksimum);
        linia += "[" + std::string(pelne, '#') + std::string(szerokosc - pelne, '-') + "]";
    }
    // Erasing to the end of the line removes what is left of a longer earlier bar.
    linia += liczby + "\x1b[K";
    std::fputs(linia.c_str(), stderr);
    std::fflush(stderr);
    pasekWidoczny = true;
}

void TWidokTerminala::ZmazPasek()
{
    if (!pasekWidoczny)
        return;
    // Returns to column 0 and clears the line, leaving the cursor where the next text should
    // start.
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    pasekWidoczny = false;
}
