#include "core/connection/PolecenieTokenu.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/connection/WynikDostawy.h"

extern char** environ;

namespace {

constexpr std::size_t NajwiecejBajtow = 65536;

std::string Przytnij(const std::string& tekst)
{
    const auto poczatek = tekst.find_first_not_of(" \t\r\n");
    if (poczatek == std::string::npos)
        return {};
    return tekst.substr(poczatek, tekst.find_last_not_of(" \t\r\n") - poczatek + 1);
}

std::string PierwszyWiersz(const std::string& tekst)
{
    const std::string t = Przytnij(tekst);
    return Przytnij(t.substr(0, t.find_first_of("\r\n")));
}

} // namespace

std::vector<std::string> PodzielPolecenie(const std::string& polecenie)
{
    std::vector<std::string> slowa;
    std::string slowo;
    bool jest = false;
    char cudzyslow = 0;
    for (std::size_t i = 0; i < polecenie.size(); ++i) {
        const char c = polecenie[i];
        if (cudzyslow) {
            if (c == cudzyslow)
                cudzyslow = 0;
            else if (c == '\\' && cudzyslow == '"' && i + 1 < polecenie.size())
                slowo += polecenie[++i];
            else
                slowo += c;
        } else if (c == '"' || c == '\'') {
            cudzyslow = c;
            jest = true;
        } else if (c == '\\' && i + 1 < polecenie.size()) {
            slowo += polecenie[++i];
            jest = true;
        } else if (c == ' ' || c == '\t') {
            if (jest)
                slowa.push_back(slowo);
            slowo.clear();
            jest = false;
        } else {
            slowo += c;
            jest = true;
        }
    }
    if (jest)
        slowa.push_back(slowo);
    return slowa;
}

TWynikPolecenia UruchomPolecenieTokenu(const std::string& polecenie, int limitMs)
{
    TWynikPolecenia wynik;
    std::vector<std::string> slowa = PodzielPolecenie(polecenie);
    if (slowa.empty()) {
        wynik.Blad = "brak polecenia";
        return wynik;
    }
    int wy[2], bl[2];
    if (::pipe2(wy, O_CLOEXEC) != 0)
        return {false, {}, "pipe"};
    if (::pipe2(bl, O_CLOEXEC) != 0) {
        ::close(wy[0]);
        ::close(wy[1]);
        return {false, {}, "pipe"};
    }
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_addopen(&akcje, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&akcje, wy[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&akcje, bl[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& s : slowa)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    // A process group of its own: whatever the command starts goes with it
    // when it is stopped, and nothing it left behind holds the pipes open.
    posix_spawnattr_t atrybuty;
    posix_spawnattr_init(&atrybuty);
    posix_spawnattr_setflags(&atrybuty, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&atrybuty, 0);
    pid_t pid = -1;
    const int blad = ::posix_spawnp(&pid, argv[0], &akcje, &atrybuty, argv.data(), environ);
    posix_spawnattr_destroy(&atrybuty);
    posix_spawn_file_actions_destroy(&akcje);
    ::close(wy[1]);
    ::close(bl[1]);
    if (blad != 0) {
        ::close(wy[0]);
        ::close(bl[0]);
        wynik.Blad = "nie udało się uruchomić " + TekstSerwera(slowa[0]);
        return wynik;
    }

    // Reads both streams until the command has ended and closed them, all
    // within the one limit. The command's end is looked for between reads:
    // it may close its streams and go on, or end while something it started
    // still holds them.
    std::string wyjscie, bledy;
    pollfd fds[2] = {{wy[0], POLLIN, 0}, {bl[0], POLLIN, 0}};
    std::string* cele[2] = {&wyjscie, &bledy};
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    bool czasMinal = false;
    bool zakonczone = false;
    int status = 0;
    int otwarte = 2;
    while (true) {
        if (!zakonczone) {
            pid_t r;
            while ((r = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
            }
            zakonczone = (r == pid) || (r < 0);
        }
        if (otwarte == 0 && zakonczone)
            break;
        const auto zostalo = std::chrono::duration_cast<std::chrono::milliseconds>(
            koniec - std::chrono::steady_clock::now()).count();
        if (zostalo <= 0) {
            czasMinal = !zakonczone;
            break;
        }
        // Once it has ended, only what it wrote before is waited for: a
        // stream still open then is held by something it left running.
        // Otherwise a short slice, so its end is seen soon.
        const int czekaj = zakonczone ? 0 : static_cast<int>(std::min<long long>(zostalo, otwarte > 0 ? 50 : 10));
        const int r = ::poll(fds, 2, czekaj);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0 && zakonczone)
            break;
        if (r <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char bufor[4096];
            const ssize_t n = ::read(fds[i].fd, bufor, sizeof bufor);
            if (n > 0 && cele[i]->size() < NajwiecejBajtow) {
                cele[i]->append(bufor, static_cast<std::size_t>(n));
            } else if (n <= 0 && !(n < 0 && errno == EINTR)) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --otwarte;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0)
            ::close(p.fd);
    // The whole group: the command if it still runs, and whatever it left.
    if (czasMinal || otwarte > 0)
        ::kill(-pid, SIGKILL);
    if (!zakonczone) {
        ::kill(pid, SIGKILL);   // should the group not have been made
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (czasMinal) {
        wynik.Blad = "polecenie nie skończyło się w " + std::to_string(limitMs / 1000) + " s";
        return wynik;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        wynik.Blad = "polecenie zakończyło się kodem "
                     + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        const std::string powod = PierwszyWiersz(bledy);
        if (!powod.empty())
            wynik.Blad += ": " + TekstSerwera(powod);
        return wynik;
    }
    wynik.Token = PierwszyWiersz(wyjscie);
    if (wynik.Token.empty()) {
        wynik.Blad = "polecenie nie wypisało tokenu";
        return wynik;
    }
    wynik.Udane = true;
    return wynik;
}
