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

namespace {

// A started command: its process and the read ends of its two streams.
struct TProces {
    pid_t Pid = -1;
    int Wyjscie = -1;
    int Bledy = -1;
};

// What came of waiting for the command.
struct TPrzebiegPolecenia {
    std::string Wyjscie, Bledy;
    bool CzasMinal = false;
    bool Zakonczone = false;
    bool StrumienOtwarty = false;
    int Status = 0;
};

// Starts the command without a shell, its input /dev/null. Returns the
// error number of posix_spawnp (0 when it started), or -1 without pipes.
int Uruchom(std::vector<std::string>& slowa, TProces& proces)
{
    int wy[2], bl[2];
    if (::pipe2(wy, O_CLOEXEC) != 0)
        return -1;
    if (::pipe2(bl, O_CLOEXEC) != 0) {
        ::close(wy[0]);
        ::close(wy[1]);
        return -1;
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
    const int blad = ::posix_spawnp(&proces.Pid, argv[0], &akcje, &atrybuty, argv.data(), environ);
    posix_spawnattr_destroy(&atrybuty);
    posix_spawn_file_actions_destroy(&akcje);
    ::close(wy[1]);
    ::close(bl[1]);
    if (blad != 0) {
        ::close(wy[0]);
        ::close(bl[0]);
        return blad;
    }
    proces.Wyjscie = wy[0];
    proces.Bledy = bl[0];
    return 0;
}

// Reads both streams until the command has ended and closed them, all
// within the one limit, then stops whatever is left and closes the pipes.
// The command's end is looked for between reads: it may close its streams
// and go on, or end while something it started still holds them.
TPrzebiegPolecenia Czekaj(const TProces& proces, int limitMs)
{
    TPrzebiegPolecenia p;
    pollfd fds[2] = {{proces.Wyjscie, POLLIN, 0}, {proces.Bledy, POLLIN, 0}};
    std::string* cele[2] = {&p.Wyjscie, &p.Bledy};
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    int otwarte = 2;
    while (true) {
        if (!p.Zakonczone) {
            pid_t r;
            while ((r = ::waitpid(proces.Pid, &p.Status, WNOHANG)) < 0 && errno == EINTR) {
            }
            p.Zakonczone = (r == proces.Pid) || (r < 0);
        }
        if (otwarte == 0 && p.Zakonczone)
            break;
        const auto zostalo = std::chrono::duration_cast<std::chrono::milliseconds>(
            koniec - std::chrono::steady_clock::now()).count();
        if (zostalo <= 0) {
            p.CzasMinal = !p.Zakonczone;
            break;
        }
        // Once it has ended, only what it wrote before is waited for: a
        // stream still open then is held by something it left running.
        // Otherwise a short slice, so its end is seen soon.
        const int czekaj = p.Zakonczone ? 0 : static_cast<int>(std::min<long long>(zostalo, otwarte > 0 ? 50 : 10));
        const int r = ::poll(fds, 2, czekaj);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0 && p.Zakonczone)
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
    for (pollfd& f : fds)
        if (f.fd >= 0)
            ::close(f.fd);
    p.StrumienOtwarty = otwarte > 0;
    // The whole group: the command if it still runs, and whatever it left.
    if (p.CzasMinal || p.StrumienOtwarty)
        ::kill(-proces.Pid, SIGKILL);
    if (!p.Zakonczone) {
        ::kill(proces.Pid, SIGKILL);   // should the group not have been made
        while (::waitpid(proces.Pid, &p.Status, 0) < 0 && errno == EINTR) {
        }
    }
    return p;
}

} // namespace

TWynikPolecenia UruchomPolecenieTokenu(const std::string& polecenie, int limitMs)
{
    TWynikPolecenia wynik;
    std::vector<std::string> slowa = PodzielPolecenie(polecenie);
    if (slowa.empty()) {
        wynik.Blad = "brak polecenia";
        return wynik;
    }
    TProces proces;
    const int blad = Uruchom(slowa, proces);
    if (blad < 0)
        return {false, {}, "pipe"};
    if (blad != 0) {
        wynik.Blad = "nie udało się uruchomić " + TekstSerwera(slowa[0]);
        return wynik;
    }
    const TPrzebiegPolecenia p = Czekaj(proces, limitMs);
    if (p.CzasMinal) {
        wynik.Blad = "polecenie nie skończyło się w " + std::to_string(limitMs / 1000) + " s";
        return wynik;
    }
    if (!WIFEXITED(p.Status) || WEXITSTATUS(p.Status) != 0) {
        wynik.Blad = "polecenie zakończyło się kodem "
                     + std::to_string(WIFEXITED(p.Status) ? WEXITSTATUS(p.Status) : 128 + WTERMSIG(p.Status));
        const std::string powod = PierwszyWiersz(p.Bledy);
        if (!powod.empty())
            wynik.Blad += ": " + TekstSerwera(powod);
        return wynik;
    }
    wynik.Token = PierwszyWiersz(p.Wyjscie);
    if (wynik.Token.empty()) {
        wynik.Blad = "polecenie nie wypisało tokenu";
        return wynik;
    }
    wynik.Udane = true;
    return wynik;
}
