// The built listowiec-cli against aiosmtpd on loopback: what it prints, its
// exit status, what the server receives and what it leaves on disk.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/TekstTestowy.h"
#include "core/Ustawienia.h"
#include "core/ZapisPliku.h"
#include "support/AiosmtpdServer.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;

namespace {

struct TWynik {
    int kod = -1;
    std::string wyjscie;
    std::string bledy;
};

// Runs the program with a UTF-8 locale, the given standard input, and
// standard output and error on pipes (so neither is a terminal).
TWynik Uruchom(std::vector<std::string> argumenty, const std::string& wejscie = {})
{
    int we[2], wy[2], bl[2];
    if (::pipe(we) != 0 || ::pipe(wy) != 0 || ::pipe(bl) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_adddup2(&akcje, we[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&akcje, wy[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&akcje, bl[1], STDERR_FILENO);
    for (int fd : {we[0], we[1], wy[0], wy[1], bl[0], bl[1]})
        posix_spawn_file_actions_addclose(&akcje, fd);
    argumenty.insert(argumenty.begin(), LW_CLI_PROGRAM);
    std::vector<char*> argv;
    for (std::string& a : argumenty)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string lokalizacja = "LC_ALL=C.UTF-8", sciezka = "PATH=/usr/bin:/bin";
    char* env[] = {lokalizacja.data(), sciezka.data(), nullptr};
    pid_t pid = -1;
    int blad = ::posix_spawn(&pid, argv[0], &akcje, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&akcje);
    ::close(we[0]);
    ::close(wy[1]);
    ::close(bl[1]);
    if (blad != 0)
        throw std::runtime_error("posix_spawn");
    // Small inputs fit into the pipe at once.
    if (!wejscie.empty() && ::write(we[1], wejscie.data(), wejscie.size()) != static_cast<ssize_t>(wejscie.size()))
        throw std::runtime_error("write");
    ::close(we[1]);

    TWynik wynik;
    pollfd fds[2] = {{wy[0], POLLIN, 0}, {bl[0], POLLIN, 0}};
    std::string* cele[2] = {&wynik.wyjscie, &wynik.bledy};
    int otwarte = 2;
    while (otwarte > 0 && ::poll(fds, 2, 60000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char bufor[4096];
            ssize_t n = ::read(fds[i].fd, bufor, sizeof bufor);
            if (n > 0) {
                cele[i]->append(bufor, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --otwarte;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    wynik.kod = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return wynik;
}

std::string Wiersze(std::initializer_list<std::string> wiersze)
{
    std::string w;
    for (const std::string& t : wiersze)
        w += t + "\n";
    return w;
}

class ListowiecCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        konfig.OdNazwa = "Nadawca";
        konfig.OdAdres = "nadawca@example.com";
        konfig.Serwer = "127.0.0.1";
        konfig.Uzytkownik = "user";
        konfig.Haslo = "pass";
        konfig.Logowanie = true;
        konfig.NazwaPliku = (katalog / "lista.txt").string();
        std::ofstream(katalog / "lista.txt", std::ios::binary) << "a@example.com\r\nzly@example.com\r\n";
    }
    void Zapisz()
    {
        ZapiszKonfiguracje(katalog, konfig);
        ZapiszGlowna(katalog, TGlownaData{.Wysoki = false, .Niski = false, .Temat = "Z pliku"});
    }

    TKatalogTymczasowy tymczasowy{"lw-cli"};
    fs::path katalog = tymczasowy.Sciezka();
    TKonfigData konfig;
};

TEST_F(ListowiecCliTest, RunWithLoginAndTwoRecipients)
{
    AiosmtpdServer serwer({.login = "user:pass", .refuse = {}});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    Zapisz();
    const std::string ini = WczytajPlik(katalog / "Listowiec.ini").value();

    // The body comes from standard input with a lone LF, an LF CR pair, a
    // lone CR, and a zero byte that ends it.
    const char tresc[] = "Dzie\xF1 dobry\n\rdrugi\rtrzeci\0reszta";
    TWynik w = Uruchom({"--dir", katalog.string(), "--port", std::to_string(serwer.Port()), "--subject",
                        "Zebranie w środę", "--body", "-"},
                       std::string(tresc, sizeof tresc - 1));

    EXPECT_EQ(w.kod, 0) << w.bledy;
    EXPECT_EQ(w.wyjscie, Wiersze({"Trwa łączenie...", "Połączenie nawiązane poprawnie", "Trwa autoryzacja...",
                                  "Autoryzacja przebiegła pomyślnie", "Odbiorca nr 1  (a@example.com)",
                                  "Wiadomość została wysłana poprawnie", "Odbiorca nr 2  (zly@example.com)",
                                  "Wiadomość została wysłana poprawnie", "Trwa dokonywanie wpisu do archiwum...",
                                  "Wpis wykonano poprawnie", "Trwa rozłączanie...", "Rozłączono poprawnie"}));
    EXPECT_EQ(w.bledy, "") << "no progress bar when standard error is not a terminal";

    auto wiadomosci = serwer.Messages(2);
    ASSERT_EQ(wiadomosci.size(), 2u);
    EXPECT_EQ(wiadomosci[0].rcptTos, std::vector<std::string>{"a@example.com"});
    EXPECT_EQ(wiadomosci[1].rcptTos, std::vector<std::string>{"zly@example.com"});
    EXPECT_EQ(wiadomosci[0].login, "user");
    EXPECT_NE(wiadomosci[0].data.find("\r\n\r\nDzie\xF1 dobry\r\ndrugi\r\ntrzeci\r\n"), std::string::npos)
        << wiadomosci[0].data;

    const std::string archiwum = WczytajPlik(katalog / "Archiwum.txt").value_or("<brak>");
    const std::string poczatek = W1250("\r\n\r\nTemat: Zebranie w środę\r\nData: ");
    EXPECT_EQ(archiwum.substr(0, poczatek.size()), poczatek);
    const std::string koniec = W1250("\r\nTreść: \r\nDzień dobry\r\ndrugi\r\ntrzeci\r\n");
    ASSERT_GE(archiwum.size(), koniec.size());
    EXPECT_EQ(archiwum.substr(archiwum.size() - koniec.size()), koniec);
    EXPECT_EQ(WczytajPlik(katalog / "Listowiec.ini").value(), ini) << "the INI file is never written";
}

TEST_F(ListowiecCliTest, RefusedRecipientEndsWithStatusOne)
{
    AiosmtpdServer serwer({.login = "user:pass", .refuse = {"zly@example.com"}});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Czas = true;
    Zapisz();
    TWynik w = Uruchom({"--dir", katalog.string(), "--port=" + std::to_string(serwer.Port())});

    EXPECT_EQ(w.kod, 1) << w.bledy;
    const std::string oczekiwany_koniec = Wiersze({"Odbiorca nr 2  (zly@example.com)",
                                                   "Nie udało się wysłać wiadomości poprawnie",
                                                   "Trwa rozłączanie...", "Rozłączono poprawnie"});
    // Every line carries its time stamp: "[hh:mm:ss] ".
    std::string bezCzasu;
    std::size_t p = 0;
    while (p < w.wyjscie.size()) {
        std::size_t nl = w.wyjscie.find('\n', p);
        std::string wiersz = w.wyjscie.substr(p, nl - p);
        EXPECT_TRUE(wiersz.size() > 11 && wiersz[0] == '[' && wiersz.compare(9, 2, "] ") == 0) << wiersz;
        bezCzasu += wiersz.substr(std::min<std::size_t>(11, wiersz.size())) + "\n";
        p = nl == std::string::npos ? w.wyjscie.size() : nl + 1;
    }
    ASSERT_GE(bezCzasu.size(), oczekiwany_koniec.size());
    EXPECT_EQ(bezCzasu.substr(bezCzasu.size() - oczekiwany_koniec.size()), oczekiwany_koniec);
    EXPECT_EQ(serwer.Messages(1).size(), 1u);
    EXPECT_FALSE(fs::exists(katalog / "Archiwum.txt"));
}

TEST_F(ListowiecCliTest, RefusedSettingsAndCommandLinesEndWithStatusTwo)
{
    konfig.NazwaPliku.clear();
    Zapisz();
    TWynik w = Uruchom({"--dir", katalog.string(), "--port", "2525"});
    EXPECT_EQ(w.kod, 2);
    EXPECT_EQ(w.bledy, Wiersze({"Nie podałeś ścieżki dostępu do pliku zawierającego listę adresatów !",
                                "Możesz to zmienić korzystając z dialogu Konfiguracja."}));
    EXPECT_EQ(w.wyjscie, "");

    const std::vector<std::vector<std::string>> zle = {
        {"--port", "0"}, {"--port", "65536"}, {"--port", "25x"}, {"--port"}, {"--nieznana"}, {"nadmiar"},
        {"--dir", (katalog / "brak").string()}, {"--dir", katalog.string(), "--body", (katalog / "brak").string()},
    };
    for (const auto& argumenty : zle) {
        w = Uruchom(argumenty);
        EXPECT_EQ(w.kod, 2) << argumenty[0];
        EXPECT_EQ(w.wyjscie, "") << argumenty[0];
        EXPECT_EQ(w.bledy.rfind("listowiec-cli: ", 0), 0u) << w.bledy;
        EXPECT_EQ(w.bledy.find('\n'), w.bledy.size() - 1) << "one line: " << w.bledy;
    }
}

} // namespace

namespace {

// Everything after the Date line's value differs by nothing but the clock.
std::string BezDaty(std::string tekst)
{
    std::size_t p = tekst.find("\r\nDate: ");
    if (p != std::string::npos)
        tekst.erase(p, tekst.find("\r\n", p + 2) - p);
    return tekst;
}

std::string Zawartosc(const fs::path& sciezka)
{
    return WczytajPlik(sciezka).value_or("<brak>");
}

TEST_F(ListowiecCliTest, DryRunAndPreviewConnectNowhere)
{
    // No server anywhere: the settings name one, nothing may try it.
    std::ofstream(katalog / "lista.txt", std::ios::binary | std::ios::trunc)
        << "\xEF\xBB\xBFImię;E-mail\r\nŁucja;lucja@example.com\r\nJan;jan@example.com\r\n";
    std::ofstream(katalog / "tresc.txt", std::ios::binary) << W1250("Dzień dobry {{imie}}!\r\n");
    Zapisz();
    const fs::path proba = katalog / "proba";

    TWynik w = Uruchom({"--dir", katalog.string(), "--port", "1", "--body", (katalog / "tresc.txt").string(),
                        "--dry-run", proba.string()});
    EXPECT_EQ(w.kod, 0) << w.bledy;
    EXPECT_EQ(w.wyjscie, "Zapisane wiadomości: 2 (" + proba.string() + ")\n");
    EXPECT_NE(Zawartosc(proba / "0001.eml").find(W1250("Dzień dobry Łucja!")), std::string::npos);
    EXPECT_FALSE(fs::exists(proba / "0003.eml"));

    w = Uruchom({"--dir", katalog.string(), "--port", "1", "--body", (katalog / "tresc.txt").string(),
                 "--preview=2"});
    EXPECT_EQ(w.kod, 0) << w.bledy;
    EXPECT_EQ(BezDaty(w.wyjscie), BezDaty(Zawartosc(proba / "0002.eml")));
    EXPECT_NE(w.wyjscie.find("Dzie\xF1 dobry Jan!"), std::string::npos);

    w = Uruchom({"--dir", katalog.string(), "--preview", "3"});
    EXPECT_EQ(w.kod, 2);
    EXPECT_EQ(w.bledy, "listowiec-cli: nie ma odbiorcy o tym numerze; odbiorców jest 2\n");
    w = Uruchom({"--dir", katalog.string(), "--preview", "0"});
    EXPECT_EQ(w.kod, 2);

    // An unknown field stops the dry run before it writes anything.
    std::ofstream(katalog / "tresc.txt", std::ios::binary | std::ios::trunc) << "{{telefon}}";
    fs::remove_all(proba);
    w = Uruchom({"--dir", katalog.string(), "--body", (katalog / "tresc.txt").string(), "--dry-run",
                 proba.string()});
    EXPECT_EQ(w.kod, 2);
    EXPECT_EQ(w.bledy, "listowiec-cli: pola wiadomości nie dają się wypełnić:\n"
                       "  Nieznane pole {{telefon}}: plik odbiorców nie ma takiej kolumny\n");
    EXPECT_FALSE(fs::exists(proba / "0001.eml"));
}

} // namespace
