// The built listowiec-cli against aiosmtpd on loopback: what it prints, its
// exit status, what the server receives and what it leaves on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <regex>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/TekstTestowy.h"
#include "core/settings/Ustawienia.h"
#include "core/files/ZapisPliku.h"
#include "support/AiosmtpdServer.h"
#include "support/KatalogTymczasowy.h"
#include "support/MimeCheck.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificates.h"

namespace fs = std::filesystem;

namespace {

struct TWynik {
    int kod = -1;
    std::string wyjscie;
    std::string bledy;
};

// Runs the program with a UTF-8 locale, the given standard input, and
// standard output and error on pipes (so neither is a terminal).
// sygnaly: signals sent to the program, each after the given ms from the start;
// srodowisko: variables beside the locale and PATH; nadzorca: a program
// (full path first) that runs this one, e.g. strace.
TWynik Uruchom(std::vector<std::string> argumenty, const std::string& wejscie = {},
               std::vector<std::pair<int, int>> sygnaly = {}, std::vector<std::string> srodowisko = {},
               const std::vector<std::string>& nadzorca = {})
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
    argumenty.insert(argumenty.begin(), nadzorca.begin(), nadzorca.end());
    std::vector<char*> argv;
    for (std::string& a : argumenty)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string lokalizacja = "LC_ALL=C.UTF-8", sciezka = "PATH=/usr/bin:/bin";
    srodowisko.push_back(lokalizacja);
    srodowisko.push_back(sciezka);
    std::vector<char*> env;
    for (std::string& zmienna : srodowisko)
        env.push_back(zmienna.data());
    env.push_back(nullptr);
    pid_t pid = -1;
    int blad = ::posix_spawn(&pid, argv[0], &akcje, nullptr, argv.data(), env.data());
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

    std::thread nadawca([pid, sygnaly] {
        for (const auto& [ms, numer] : sygnaly) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            ::kill(pid, numer);
        }
    });
    struct TDolacz {
        std::thread& t;
        ~TDolacz() { t.join(); }
    } dolacz{nadawca};
    TWynik wynik;
    pollfd fds[2] = {{wy[0], POLLIN, 0}, {bl[0], POLLIN, 0}};
    std::string* cele[2] = {&wynik.wyjscie, &wynik.bledy};
    int otwarte = 2;
    // A program that hangs is killed rather than waited for: the test then
    // fails on its status instead of never ending.
    const auto koniec = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (otwarte > 0) {
        const auto zostalo = std::chrono::duration_cast<std::chrono::milliseconds>(
            koniec - std::chrono::steady_clock::now());
        if (zostalo.count() <= 0 || ::poll(fds, 2, static_cast<int>(zostalo.count())) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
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
    for (const pollfd& p : fds)
        if (p.fd >= 0)
            ::close(p.fd);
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
    // A mailing to o1@example.com ... oN@example.com, with no sign-in and
    // no archive entry; the settings saved.
    void MailingDo(int n)
    {
        std::string lista;
        for (int i = 1; i <= n; ++i)
            lista += "o" + std::to_string(i) + "@example.com\r\n";
        std::ofstream(katalog / "lista.txt", std::ios::binary) << lista;
        konfig.Logowanie = false;
        konfig.Archiwum = false;
        Zapisz();
    }
    void Zapisz()
    {
        ZapiszKonfiguracje(katalog, konfig);
        ZapiszGlowna(katalog, TGlownaData{.Wysoki = false, .Niski = false, .Temat = "Z pliku", .TekstObok = {}});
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

    // The body comes from standard input with a lone LF, an LF CR pair and a
    // lone CR.
    const char tresc[] = "Dzie\xF1 dobry\n\rdrugi\rtrzeci";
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

    // "127.1" reaches the same server, but only the resolver reads it as
    // this machine: the password is not sent in clear, and the run failed.
    konfig.Serwer = "127.1";
    konfig.HasloBezSzyfrowania = false;
    Zapisz();
    w = Uruchom({"--dir", katalog.string(), "--port", std::to_string(serwer.Port()), "--body", "-"}, "x");
    EXPECT_EQ(w.kod, 1) << w.bledy;
    EXPECT_NE(w.wyjscie.find("Połączenie nawiązane poprawnie\nHasło nie zostanie wysłane bez szyfrowania do "
                             "serwera spoza tego komputera"),
              std::string::npos)
        << w.wyjscie;
    EXPECT_EQ(w.wyjscie.find("Trwa autoryzacja"), std::string::npos) << w.wyjscie;
}

TEST_F(ListowiecCliTest, RefusedRecipientEndsWithStatusOne)
{
    AiosmtpdServer serwer({.login = "user:pass", .refuse = {"zly@example.com"}});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Czas = true;
    Zapisz();
    TWynik w = Uruchom({"--dir", katalog.string(), "--port=" + std::to_string(serwer.Port())});

    EXPECT_EQ(w.kod, 1) << w.bledy;
    const std::string oczekiwany_koniec =
        Wiersze({"Odbiorca nr 2  (zly@example.com)", "Nie udało się wysłać wiadomości poprawnie",
                 "Odpowiedź serwera: 550 5.1.1 Mailbox unavailable",
                 "Wysłano: 1, odrzucono: 1, odroczono: 0, niepewne: 0, pominięto: 0"});
    const std::string zamkniecie = Wiersze({"Trwa rozłączanie...", "Rozłączono poprawnie"});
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
    // Between the tally and the closing lines: where the results file is.
    ASSERT_NE(bezCzasu.find(oczekiwany_koniec + "Wyniki zapisano w pliku: " + katalog.string() + "/Wyniki "),
              std::string::npos)
        << bezCzasu;
    ASSERT_GE(bezCzasu.size(), zamkniecie.size());
    EXPECT_EQ(bezCzasu.substr(bezCzasu.size() - zamkniecie.size()), zamkniecie);
    EXPECT_EQ(serwer.Messages(1).size(), 1u);
    EXPECT_FALSE(fs::exists(katalog / "Archiwum.txt"));
}

// A table whose address cell is empty on one line and unreadable on another,
// in a directory whose name holds Polish letters and blanks: everyone else
// gets their message, the two lines are passed over with their rows, and
// the status names the whole path of the results file.
TEST_F(ListowiecCliTest, LinesWithoutAnAddressArePassedOverAndEveryoneElseGetsIt)
{
    AiosmtpdServer serwer;
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    katalog /= "Wysyłka – październik";
    fs::create_directory(katalog);
    konfig.NazwaPliku = (katalog / "lista.csv").string();
    std::ofstream(katalog / "lista.csv", std::ios::binary)
        << "Imię;E-mail\r\nAla;ala@example.com\r\nBez adresu;\r\nOla;ola@example.com\r\nEla;ela(at)example\r\n"
           "Ula;ula@example.com\r\n";
    konfig.Logowanie = false;
    konfig.Archiwum = false;
    Zapisz();
    TWynik w = Uruchom({"--dir", katalog.string(), "--port", std::to_string(serwer.Port()), "--subject",
                        "Dzień dobry {{Imię}}", "--body", "-"},
                       "Zaproszenie");

    EXPECT_EQ(w.kod, 0) << w.bledy;
    EXPECT_NE(w.wyjscie.find(Wiersze({"Odbiorca nr 2  ()", "Pominięto: wiersz nie zawiera adresu"})), std::string::npos)
        << w.wyjscie;
    EXPECT_NE(w.wyjscie.find("Wysłano: 3, odrzucono: 0, odroczono: 0, niepewne: 0, pominięto: 2\n"
                             "Wyniki zapisano w pliku: " + katalog.string() + "/Wyniki "),
              std::string::npos)
        << w.wyjscie;
    std::vector<std::string> adresaci;
    for (const StoredMessage& m : serwer.Messages(3))
        adresaci.insert(adresaci.end(), m.rcptTos.begin(), m.rcptTos.end());
    std::sort(adresaci.begin(), adresaci.end());
    EXPECT_EQ(adresaci, (std::vector<std::string>{"ala@example.com", "ola@example.com", "ula@example.com"}));

    std::string wyniki;
    for (const auto& wpis : fs::directory_iterator(katalog))
        if (wpis.path().extension() == ".csv" && wpis.path().filename().string().rfind("Wyniki ", 0) == 0)
            wyniki = WczytajPlik(wpis.path()).value_or("");
    EXPECT_NE(wyniki.find("\r\n3,,pominięto,,Pominięto: wiersz nie zawiera adresu,"), std::string::npos) << wyniki;
    EXPECT_NE(wyniki.find("\r\n5,ela(at)example,pominięto,,"), std::string::npos) << wyniki;
}

// Sign-in left off for a server that wants it: the first refusal (530)
// ends the run even with --keep-going, rather than trying everyone.
TEST_F(ListowiecCliTest, ASenderRefusalEndsTheRunWhateverIsPassedOver)
{
    AiosmtpdServer serwer({.login = "user:pass", .requireAuth = true});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    MailingDo(5);
    const TWynik w = Uruchom({"--dir", katalog.string(), "--port", std::to_string(serwer.Port()), "--keep-going"});
    EXPECT_EQ(w.kod, 1) << w.bledy;
    EXPECT_NE(w.wyjscie.find(Wiersze({"Odbiorca nr 1  (o1@example.com)", "Nie udało się wysłać wiadomości poprawnie",
                                      "Odpowiedź serwera: 530 5.7.0 Authentication required",
                                      "Serwer nie przyjmuje poczty od tego nadawcy lub bez logowania, więc wysyłkę "
                                      "przerwano. Sprawdź adres nadawcy i logowanie."})),
              std::string::npos)
        << w.wyjscie;
    EXPECT_EQ(w.wyjscie.find("Odbiorca nr 2"), std::string::npos) << w.wyjscie;
    EXPECT_TRUE(serwer.Messages(1, 300).empty());
}

TEST_F(ListowiecCliTest, CtrlCFinishesTheMessageInFlightThenSaysGoodbye)
{
    // The first Ctrl-C comes while the server thinks over the second
    // message's RSET: that message still goes out whole, the third does not,
    // QUIT is sent and the closing lines printed; the exit status is 130.
    const std::vector<std::string> wiadomosc = {"C: MAIL FROM:*", "S: 250 ok", "C: RCPT TO:*", "S: 250 ok",
                                                "C: DATA", "S: 354 go", "UNTIL: .", "S: 250 ok"};
    ScriptedServer serwer(JoinScript({{"S: 220 hi", "C: EHLO *", "S: 250 ok", "C: RSET", "S: 250 ok"}, wiadomosc,
                                      {"C: RSET", "SLEEP: 1500", "S: 250 ok"}, wiadomosc, {"C: QUIT"}}));
    konfig.Logowanie = false;
    Zapisz();
    std::ofstream(katalog / "lista.txt", std::ios::binary) << "a@example.com\r\nb@example.com\r\nc@example.com\r\n";
    TWynik w = Uruchom({"--dir", katalog.string(), "--port", std::to_string(serwer.Port())}, {}, {{700, SIGINT}});

    EXPECT_EQ(w.kod, 130) << w.bledy;
    EXPECT_NE(w.wyjscie.find(Wiersze({"Odbiorca nr 2  (b@example.com)", "Wiadomość została wysłana poprawnie",
                                      "Wysyłkę przerwano na życzenie użytkownika"})),
              std::string::npos)
        << w.wyjscie;
    const std::string koniec = Wiersze({"Trwa rozłączanie...", "Rozłączono poprawnie"});
    ASSERT_GE(w.wyjscie.size(), koniec.size());
    EXPECT_EQ(w.wyjscie.substr(w.wyjscie.size() - koniec.size()), koniec);
    EXPECT_TRUE(serwer.WaitFinished());
    EXPECT_EQ(serwer.Mismatches(), std::vector<std::string>{});

    // A second Ctrl-C ends the program at once, even in a wait that would
    // last a minute.
    ScriptedServer milczacy({"SLEEP: 3000"});
    const auto start = std::chrono::steady_clock::now();
    w = Uruchom({"--dir", katalog.string(), "--port", std::to_string(milczacy.Port()), "--timeout", "60"}, {},
                {{300, SIGINT}, {200, SIGINT}});
    EXPECT_EQ(w.kod, 130);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// --token-command stands in for the settings' command (which would fail
// here): split into words like it, run without a shell, so "|" and "$HOME"
// reach the token as typed. Both ways of giving the value.
TEST_F(ListowiecCliTest, TokenCommandFromTheCommandLine)
{
    konfig.MetodaLogowania = TMetodaLogowania::XOAuth2;
    konfig.PolecenieTokenu = "/bin/false";
    std::ofstream(katalog / "lista.txt", std::ios::binary | std::ios::trunc) << "a@example.com\r\n";
    Zapisz();
    const std::string polecenie = "/usr/bin/printf %s|%s \"tok 1\" $HOME";
    for (const bool zeZnakiemRownosci : {false, true}) {
        // base64 of "user=user^Aauth=Bearer tok 1|$HOME^A^A"
        ScriptedServer serwer({"S: 220 hi", "C: EHLO *", "S: 250-ok", "S: 250 AUTH XOAUTH2",
                               "C: AUTH XOAUTH2 dXNlcj11c2VyAWF1dGg9QmVhcmVyIHRvayAxfCRIT01FAQE=", "S: 235 ok",
                               "C: RSET", "S: 250 ok", "C: MAIL FROM:*", "S: 250 ok", "C: RCPT TO:*", "S: 250 ok",
                               "C: DATA", "S: 354 go", "UNTIL: .", "S: 250 ok", "C: QUIT"});
        std::vector<std::string> argumenty = {"--dir", katalog.string(), "--port", std::to_string(serwer.Port())};
        if (zeZnakiemRownosci) {
            argumenty.push_back("--token-command=" + polecenie);
        } else {
            argumenty.push_back("--token-command");
            argumenty.push_back(polecenie);
        }
        TWynik w = Uruchom(argumenty);
        EXPECT_EQ(w.kod, 0) << w.wyjscie << w.bledy;
        EXPECT_NE(w.wyjscie.find(Wiersze({"Metoda logowania: XOAUTH2", "Trwa pobieranie tokenu dostępu...",
                                          "Autoryzacja przebiegła pomyślnie"})),
                  std::string::npos)
            << w.wyjscie;
        EXPECT_TRUE(serwer.WaitFinished());
        EXPECT_EQ(serwer.Mismatches(), std::vector<std::string>{});
    }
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
        {"--port", "0"}, {"--port", "65536"}, {"--port", "25x"}, {"--port"}, {"--connections", "0"}, {"--connections", "11"}, {"--nieznana"}, {"nadmiar"},
        {"--dir", (katalog / "brak").string()}, {"--dir", katalog.string(), "--body", (katalog / "brak").string()},
        {"--security", "ssl"}, {"--security"}, {"--trust-fingerprint", "AB:CD"}, {"--auth", "cram-md5"},
        {"--token-command"}, {"--token-command="},
    };
    for (const auto& argumenty : zle) {
        w = Uruchom(argumenty);
        EXPECT_EQ(w.kod, 2) << argumenty[0];
        EXPECT_EQ(w.wyjscie, "") << argumenty[0];
        EXPECT_EQ(w.bledy.rfind("listowiec-cli: ", 0), 0u) << w.bledy;
        EXPECT_EQ(w.bledy.find('\n'), w.bledy.size() - 1) << "one line: " << w.bledy;
    }
}

// Sign-in on and no password to be had (none in the settings, or kept in a
// keyring that is not there): the run never starts, and the line says where
// the password comes from.
TEST_F(ListowiecCliTest, SignInWithoutAPasswordSendsNothing)
{
    struct TPrzypadek {
        const char* nazwa;
        bool wPortfelu;
        std::string bledy;
    };
    const TPrzypadek przypadki[] = {
        {"kept in a keyring that is not there", true,
         "listowiec-cli: brak hasła do logowania: jest w portfelu systemowym, ale portfel nie odpowiada albo go "
         "nie zawiera; uruchom program w sesji z odblokowanym portfelem albo wpisz hasło ponownie w oknie "
         "Konfiguracja (pole Hasło); nic nie wysłano\n"},
        {"none in the settings", false,
         "listowiec-cli: brak hasła do logowania: ustawienia go nie zawierają; wpisz je w oknie Konfiguracja "
         "(pole Hasło) albo wyłącz tam logowanie; nic nie wysłano\n"},
    };
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        konfig.Haslo.clear();
        konfig.HasloWPortfelu = p.wPortfelu;
        Zapisz();
        // No session bus in the program's environment: no keyring answers.
        const TWynik w = Uruchom({"--dir", katalog.string(), "--port", "2525"});
        EXPECT_EQ(w.kod, 2);
        EXPECT_EQ(w.wyjscie, "") << "not even a connection is tried";
        EXPECT_EQ(w.bledy, p.bledy);
    }
}

// Every file a run reads, replaced by something that is not what it seems:
// each ends at once with its message and status 2 before anything is sent,
// or (a byte-order mark, a zero byte where bytes are free) is sent right.
TEST_F(ListowiecCliTest, FilesThatAreNotWhatTheySeem)
{
    AiosmtpdServer serwer;
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Logowanie = false;
    konfig.Archiwum = false;
    konfig.Dzwiek = false;
    const fs::path ini = katalog / "Listowiec.ini", lista = katalog / "lista.txt",
                   tresc = katalog / "tresc.txt", zalacznik = katalog / "cennik.txt";

    enum class Rodzaj { Fifo, LinkDoZera, Katalog, BajtZerowy, Bom, Wielki };
    struct Przypadek {
        fs::path plik;
        Rodzaj rodzaj;
        int kod;
        std::string bledy;            // standard error, UTF-8
        std::string naSerwerze = {};  // bytes the stored message holds
    };
    const std::string nieZwykly = " (to nie jest zwykły plik)\n";
    auto cliIni = [&](const std::string& powod) {
        return "listowiec-cli: nie można odczytać pliku ustawień: " + ini.string() + powod;
    };
    auto cliTresc = [&](const std::string& powod) {
        return "listowiec-cli: nie można odczytać treści z pliku: " + tresc.string() + powod;
    };
    const std::string brakListy = Wiersze({"Plik zawierający listę adresatów podany w dialogu Konfiguracja nie "
                                           "istnieje !",
                                           "Sprawdź czy podałeś poprawną ścieżkę dotępu."});
    const std::string brakZalacznika = "Wskazany plik załącznika nie istnieje !\n";
    const std::vector<Przypadek> przypadki = {
        {ini, Rodzaj::Fifo, 2, cliIni(nieZwykly)},
        {ini, Rodzaj::LinkDoZera, 2, cliIni(nieZwykly)},
        {ini, Rodzaj::Katalog, 2, cliIni(nieZwykly)},
        {ini, Rodzaj::Wielki, 2, cliIni(" (rozmiar przekracza 1 MB)\n")},
        // A zero byte in a value is dropped, never sent (RFC 5322).
        {ini, Rodzaj::BajtZerowy, 0, "", "From: \"Nadawca\" <nadawca@example.com>"},
        {ini, Rodzaj::Bom, 0, "", "From: \"Nadawca\" <nadawca@example.com>"},
        {lista, Rodzaj::Fifo, 2, brakListy},
        {lista, Rodzaj::LinkDoZera, 2, brakListy},
        {lista, Rodzaj::Katalog, 2, brakListy},
        {lista, Rodzaj::Wielki, 2,
         Wiersze({"Plik zawierający listę adresatów podany w dialogu Konfiguracja jest większy niż 64 MB !",
                  "Sprawdź czy podałeś poprawną ścieżkę dostępu."})},
        {lista, Rodzaj::BajtZerowy, 2,
         Wiersze({"Plik zawierający listę adresatów podany w dialogu Konfiguracja zawiera bajt zerowy, więc "
                  "nie jest plikiem tekstowym !",
                  "Sprawdź czy podałeś poprawną ścieżkę dostępu."})},
        {lista, Rodzaj::Bom, 0, "", "<a@example.com>"},
        {tresc, Rodzaj::Fifo, 2, cliTresc(nieZwykly)},
        {tresc, Rodzaj::LinkDoZera, 2, cliTresc(nieZwykly)},
        {tresc, Rodzaj::Katalog, 2, cliTresc(nieZwykly)},
        {tresc, Rodzaj::Wielki, 2, cliTresc(" (rozmiar przekracza 16 MB)\n")},
        {tresc, Rodzaj::BajtZerowy, 2,
         cliTresc(" (plik zawiera bajt zerowy, więc nie jest plikiem tekstowym)\n")},
        {tresc, Rodzaj::Bom, 0,
         "listowiec-cli: uwaga: treść zawiera znaki, których nie ma w Windows-1250; zostaną wysłane jako "
         "\"?\": ☺ (U+263A)\n",
         W1250("\r\n\r\nDzień dobry ?\r\n")},
        {zalacznik, Rodzaj::Fifo, 2, brakZalacznika},
        {zalacznik, Rodzaj::LinkDoZera, 2, brakZalacznika},
        {zalacznik, Rodzaj::Katalog, 2, brakZalacznika},
        {zalacznik, Rodzaj::Wielki, 2, "Plik będący załącznikiem musi być mniejszy niż 100 KB\n"},
        // An attachment may hold any byte.
        {zalacznik, Rodzaj::BajtZerowy, 0, "", "\r\nYQBi\r\n"},
    };

    std::size_t wyslane = 0;
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.plik.filename().string() + " #" + std::to_string(static_cast<int>(p.rodzaj)));
        // A fresh set of good files, then one of them spoilt.
        for (const fs::path& f : {ini, lista, tresc, zalacznik})
            fs::remove_all(f);
        Zapisz();
        TDolaczData dolacz{.Sciezka = zalacznik.string(), .DolaczajZalacznik = true};
        ZapiszZalacznik(katalog, dolacz);
        std::ofstream(lista, std::ios::binary) << "a@example.com\r\n";
        std::ofstream(tresc, std::ios::binary) << "Tre\x9C\xE6\r\n";
        std::ofstream(zalacznik, std::ios::binary) << "cennik";

        const std::string dobre = WczytajPlik(p.plik).value_or("");
        fs::remove(p.plik);
        switch (p.rodzaj) {
        case Rodzaj::Fifo:
            ASSERT_EQ(::mkfifo(p.plik.c_str(), 0600), 0);
            break;
        case Rodzaj::LinkDoZera:
            fs::create_symlink("/dev/zero", p.plik);
            break;
        case Rodzaj::Katalog:
            fs::create_directory(p.plik);
            break;
        case Rodzaj::Wielki:
            // Sparse: one byte over the limit costs no disk.
            std::ofstream(p.plik, std::ios::binary) << dobre;
            fs::resize_file(p.plik, p.plik == zalacznik ? 102401 : p.plik == lista ? (64u << 20) + 1
                                                              : p.plik == tresc  ? (16u << 20) + 1
                                                                                 : (1u << 20) + 1);
            break;
        case Rodzaj::BajtZerowy: {
            std::string bajty = dobre;
            if (p.plik == ini)
                bajty.replace(bajty.find("Nadawca"), 7, std::string("Nada\0wca", 8));
            else if (p.plik == zalacznik)
                bajty = std::string("a\0b", 3);
            else
                bajty.insert(1, 1, '\0');
            std::ofstream(p.plik, std::ios::binary) << bajty;
            break;
        }
        case Rodzaj::Bom:
            std::ofstream(p.plik, std::ios::binary)
                << "\xEF\xBB\xBF"
                << (p.plik == tresc ? "Dzień dobry ☺\r\n" : p.plik == lista ? "Łucja Żak <a@example.com>\r\n"
                                                                             : dobre);
            break;
        }

        const TWynik w = Uruchom({"--dir", katalog.string(), "--port", std::to_string(serwer.Port()), "--body",
                                  tresc.string()});
        EXPECT_EQ(w.kod, p.kod) << w.bledy;
        EXPECT_EQ(w.bledy, p.bledy);
        if (p.kod == 2) {
            EXPECT_EQ(w.wyjscie, "") << "nothing connected, nothing sent";
            // The dry run and the preview refuse the lists and attachments the
            // run refuses, with the first line of its message.
            if (p.plik == lista || p.plik == zalacznik) {
                const fs::path proba = katalog / "proba";
                for (const std::vector<std::string>& tryb :
                     {std::vector<std::string>{"--dry-run", proba.string()}, {"--preview", "1"}}) {
                    std::vector<std::string> argumenty = {"--dir", katalog.string(), "--body", tresc.string()};
                    argumenty.insert(argumenty.end(), tryb.begin(), tryb.end());
                    const TWynik b = Uruchom(argumenty);
                    EXPECT_EQ(b.kod, 2) << tryb[0];
                    EXPECT_EQ(b.bledy, "listowiec-cli: " + p.bledy.substr(0, p.bledy.find('\n') + 1)) << tryb[0];
                    EXPECT_EQ(b.wyjscie, "") << tryb[0];
                }
                EXPECT_FALSE(fs::exists(proba));
            }
            continue;
        }
        auto wiadomosci = serwer.Messages(++wyslane);
        ASSERT_EQ(wiadomosci.size(), wyslane);
        const std::string& dane = wiadomosci.back().data;
        EXPECT_NE(dane.find(p.naSerwerze), std::string::npos) << dane;
        EXPECT_EQ(dane.find('\0'), std::string::npos);
    }
    EXPECT_EQ(serwer.Messages().size(), wyslane);

    // A body from standard input is held to the same rules.
    const TWynik w = Uruchom({"--dir", katalog.string(), "--port", std::to_string(serwer.Port()), "--body", "-"},
                             std::string("Tre\x9C\xE6\0reszta", 12));
    EXPECT_EQ(w.kod, 2);
    EXPECT_EQ(w.bledy, "listowiec-cli: nie można odczytać treści ze standardowego wejścia (plik zawiera bajt "
                       "zerowy, więc nie jest plikiem tekstowym)\n");
    EXPECT_EQ(w.wyjscie, "");
}

// The same recipients file saved as UTF-8 (with and without a byte-order
// mark) or as Windows-1250 gives the same bytes on the wire.
TEST_F(ListowiecCliTest, Utf8AndWindows1250RecipientsFilesSendTheSameBytes)
{
    AiosmtpdServer serwer;
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Logowanie = false;
    konfig.Archiwum = false;
    Zapisz();
    const std::string wiersz = "Łucja Żak <lucja@example.com>\r\n";
    const std::vector<std::string> pliki = {W1250(wiersz), wiersz, "\xEF\xBB\xBF" + wiersz};
    for (const std::string& bajty : pliki) {
        std::ofstream(katalog / "lista.txt", std::ios::binary | std::ios::trunc) << bajty;
        const TWynik w = Uruchom({"--dir", katalog.string(), "--port", std::to_string(serwer.Port())});
        EXPECT_EQ(w.kod, 0) << w.bledy;
        EXPECT_EQ(w.bledy, "");
        EXPECT_NE(w.wyjscie.find("Odbiorca nr 1  (Łucja Żak <lucja@example.com>)\n"), std::string::npos)
            << w.wyjscie;
    }
    const auto wiadomosci = serwer.Messages(pliki.size());
    ASSERT_EQ(wiadomosci.size(), pliki.size());
    auto naglowekTo = [](const std::string& dane) {
        const std::size_t a = dane.find("\r\nTo: ");
        return a == std::string::npos ? std::string() : dane.substr(a, dane.find("\r\n", a + 2) - a);
    };
    EXPECT_NE(naglowekTo(wiadomosci[0].data), "");
    for (const StoredMessage& m : wiadomosci) {
        EXPECT_EQ(m.rcptTos, std::vector<std::string>{"lucja@example.com"});
        EXPECT_EQ(naglowekTo(m.data), naglowekTo(wiadomosci[0].data));
    }
}

// STARTTLS from the settings file; TLS from the command line, where a
// self-signed certificate is refused with its fingerprint until that
// fingerprint is given with --trust-fingerprint.
TEST_F(ListowiecCliTest, SecureConnectionsFromFileAndCommandLine)
{
    const TestCertificates& certs = TestCertificates::Get();
    ASSERT_FALSE(certs.Directory().empty()) << certs.Error();
    const std::vector<std::string> zaufanie = {"SSL_CERT_FILE=" + certs.Authority(),
                                               "SSL_CERT_DIR=" + certs.Directory() + "/none"};
    konfig.Serwer = "localhost";
    // The server keeps the same bytes in clear and over STARTTLS (but for
    // the Date and Message-ID lines).
    std::vector<std::string> wzor;
    for (const std::string tryb : {"", "starttls"}) {
        AiosmtpdServer serwer({.login = "user:pass", .refuse = {}, .defer = {}},
                              {tryb, certs.Pem("good"), certs.Key("good")});
        ASSERT_TRUE(serwer.Start()) << serwer.Error();
        konfig.Bezpieczenstwo = tryb.empty() ? TBezpieczenstwo::Brak : TBezpieczenstwo::StartTls;
        konfig.Port = serwer.Port();
        Zapisz();
        TWynik w = Uruchom({"--dir", katalog.string()}, {}, {}, zaufanie);
        EXPECT_EQ(w.wyjscie.find("Połączenie szyfrowane: TLSv1.3") != std::string::npos, !tryb.empty())
            << w.wyjscie;
        std::vector<std::string> dane;
        for (const StoredMessage& m : serwer.Messages(2))
            dane.push_back(WithoutDateAndMessageId(m.data));
        ASSERT_EQ(dane.size(), 2u);
        if (wzor.empty())
            wzor = dane;
        else
            EXPECT_EQ(dane, wzor);
    }
    AiosmtpdServer serwer({.login = "user:pass", .refuse = {}}, {"implicit", certs.Pem("selfsigned"), certs.Key("selfsigned")});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Bezpieczenstwo = TBezpieczenstwo::Brak;
    konfig.Port = 25;
    Zapisz();
    const std::string port = std::to_string(serwer.Port());
    TWynik w = Uruchom({"--dir", katalog.string(), "--security", "tls", "--port", port}, {}, {}, zaufanie);
    EXPECT_EQ(w.kod, 1);
    const std::string odcisk = certs.Fingerprint("selfsigned");
    EXPECT_NE(w.wyjscie.find("Odcisk SHA-256 certyfikatu: " + odcisk + "\n"), std::string::npos) << w.wyjscie;

    std::string maleLitery = odcisk;
    for (char& c : maleLitery)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    w = Uruchom({"--dir", katalog.string(), "--security=tls", "--port", port, "--trust-fingerprint", maleLitery,
                 "--auth", "plain"},
                {}, {}, zaufanie);
    EXPECT_NE(w.wyjscie.find("Metoda logowania: PLAIN\n"), std::string::npos) << w.wyjscie;
    EXPECT_NE(w.wyjscie.find("przyjęty jako zaufany przez użytkownika, odcisk SHA-256: " + odcisk), std::string::npos)
        << w.wyjscie;
    EXPECT_EQ(serwer.Messages(2).size(), 2u);
}

} // namespace

namespace {

// Two writings of one message differ by nothing but the clock in the Date
// line and the Message-ID every message gets anew.
std::string BezDaty(std::string tekst)
{
    for (const char* naglowek : {"\r\nDate: ", "\r\nMessage-ID: "}) {
        std::size_t p = tekst.find(naglowek);
        if (p != std::string::npos)
            tekst.erase(p, tekst.find("\r\n", p + 2) - p);
    }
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

TEST_F(ListowiecCliTest, InUtf8TheDryRunAndThePreviewAreTheMessageSent)
{
    // Every character as typed, emoji included, in the saved subject, the
    // body file, the signature and a recipient's name.
    AiosmtpdServer serwer({.login = "", .refuse = {}});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Logowanie = false;
    konfig.Archiwum = false;
    konfig.Kodowanie = KodowanieUtf8;
    konfig.OdNazwa = "Biuro → ✓";
    konfig.DolaczajSygnature = true;
    konfig.Sygnatura = "-- \r\nŁucja 🙂";
    ZapiszKonfiguracje(katalog, konfig);
    ZapiszGlowna(katalog, TGlownaData{.Wysoki = false, .Niski = false, .Temat = "Zebranie → ✓ 🙂", .TekstObok = {}});
    std::ofstream(katalog / "lista.txt", std::ios::binary | std::ios::trunc) << "Łucja Żak <lucja@example.com>\r\n";
    std::ofstream(katalog / "tresc.txt", std::ios::binary) << "Dzień dobry → ✓ 🙂\r\n";
    const fs::path proba = katalog / "proba";
    const std::vector<std::string> wspolne = {"--dir", katalog.string(), "--port", std::to_string(serwer.Port()),
                                              "--body", (katalog / "tresc.txt").string()};
    auto z = [&](std::vector<std::string> dalej) {
        dalej.insert(dalej.begin(), wspolne.begin(), wspolne.end());
        return dalej;
    };

    TWynik w = Uruchom(z({"--dry-run", proba.string()}));
    EXPECT_EQ(w.kod, 0) << w.bledy;
    EXPECT_EQ(w.bledy, "");
    const std::string proby = Zawartosc(proba / "0001.eml");
    w = Uruchom(z({"--preview", "1"}));
    EXPECT_EQ(w.kod, 0) << w.bledy;
    EXPECT_EQ(BezDaty(w.wyjscie), BezDaty(proby));
    w = Uruchom(wspolne);
    EXPECT_EQ(w.kod, 0) << w.bledy;
    EXPECT_EQ(w.bledy, "") << "nothing replaced, nothing to warn of";
    const auto wiadomosci = serwer.Messages(1);
    ASSERT_EQ(wiadomosci.size(), 1u);
    EXPECT_EQ(BezDaty(wiadomosci[0].data), BezDaty(proby));

    const MimeView v = ParseMime(wiadomosci[0].data);
    EXPECT_EQ(v.Defects, std::vector<std::string>{});
    EXPECT_EQ(v.SubjectUtf8, "Zebranie → ✓ 🙂");
    EXPECT_EQ(v.FromNamesUtf8, std::vector<std::string>{"Biuro → ✓"});
    EXPECT_EQ(v.ToNamesUtf8, std::vector<std::string>{"Łucja Żak"});
    ASSERT_EQ(v.Leaves.size(), 1u);
    EXPECT_EQ(v.Leaves[0].TextUtf8, "Dzień dobry → ✓ 🙂\r\n\r\n-- \r\nŁucja 🙂\r\n");
}

TEST_F(ListowiecCliTest, TextBodyGoesBesideThePageAsPreviewed)
{
    AiosmtpdServer serwer;
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Logowanie = false;
    konfig.Archiwum = false;
    konfig.Kodowanie = KodowanieIso;
    konfig.TypZawartosci = 3;
    ZapiszKonfiguracje(katalog, konfig);
    std::ofstream(katalog / "lista.txt", std::ios::binary | std::ios::trunc) << "ola@example.com\r\n";
    std::ofstream(katalog / "tresc.html", std::ios::binary) << "<p>Dzień <b>dobry</b></p>\r\n";
    std::ofstream(katalog / "tekst.txt", std::ios::binary) << "Dzień dobry – tekst\r\n";
    const std::vector<std::string> wspolne = {"--dir", katalog.string(), "--port", std::to_string(serwer.Port()),
                                              "--body", (katalog / "tresc.html").string(),
                                              "--text-body", (katalog / "tekst.txt").string()};
    std::vector<std::string> podglad = wspolne;
    podglad.insert(podglad.end(), {"--preview", "1"});

    TWynik w = Uruchom(podglad);
    EXPECT_EQ(w.kod, 0) << w.bledy;
    const std::string pokazana = w.wyjscie;
    w = Uruchom(wspolne);
    EXPECT_EQ(w.kod, 0) << w.bledy;
    const auto wiadomosci = serwer.Messages(1);
    ASSERT_EQ(wiadomosci.size(), 1u);
    EXPECT_EQ(WithBoundaryStandIn(BezDaty(wiadomosci[0].data)), WithBoundaryStandIn(BezDaty(pokazana)));
    const MimeView v = ParseMime(wiadomosci[0].data);
    EXPECT_EQ(v.Defects, std::vector<std::string>{});
    ASSERT_EQ(v.Leaves.size(), 2u);
    EXPECT_EQ(v.Leaves[0].Type, "text/plain");
    EXPECT_EQ(v.Leaves[0].TextUtf8, "Dzień dobry - tekst\r\n");
    EXPECT_EQ(v.Leaves[1].TextUtf8, "<p>Dzień <b>dobry</b></p>\r\n");

    // Beside a body that is no page the text version has no place.
    konfig.TypZawartosci = 0;
    ZapiszKonfiguracje(katalog, konfig);
    w = Uruchom(podglad);
    EXPECT_EQ(w.kod, 2);
    EXPECT_NE(w.bledy.find("--text-body"), std::string::npos) << w.bledy;
}

TEST_F(ListowiecCliTest, KilledMidwayThenResumedEveryoneGetsOneMessage)
{
    std::vector<std::string> odrzucani;
    std::string lista;
    for (int i = 1; i <= 1000; ++i) {
        const std::string adres = "o" + std::to_string(i) + "@example.com";
        if (i % 200 == 3)
            odrzucani.push_back(adres);
        lista += adres + "\r\n";
    }
    AiosmtpdServer serwer({.login = "", .refuse = odrzucani});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    konfig.Logowanie = false;
    konfig.Archiwum = false;
    Zapisz();
    std::ofstream(katalog / "lista.txt", std::ios::binary) << lista;
    const std::vector<std::string> wspolne = {"--dir", katalog.string(), "--port", std::to_string(serwer.Port()),
                                              "--keep-going"};

    // Ten a second, killed after two seconds: somewhere in the first tens.
    std::vector<std::string> pierwszy = wspolne;
    pierwszy.insert(pierwszy.end(), {"--rate", "600"});
    TWynik w = Uruchom(pierwszy, {}, {{2000, SIGKILL}});
    ASSERT_EQ(w.kod, 128 + SIGKILL);
    const std::size_t przedZabiciem = serwer.Messages().size();
    EXPECT_GT(przedZabiciem, 0u);
    EXPECT_LT(przedZabiciem, 990u);

    // The next run goes on where that one ended, and says so.
    w = Uruchom(wspolne);
    EXPECT_EQ(w.kod, 1) << "some addresses were refused";
    EXPECT_NE(w.bledy.find("wznawiam przerwaną wysyłkę"), std::string::npos) << w.bledy;
    std::map<std::string, int> ile;
    for (const StoredMessage& m : serwer.Messages(995, 60000))
        for (const std::string& r : m.rcptTos)
            ++ile[r];
    EXPECT_EQ(ile.size(), 995u);
    for (const auto& [adres, n] : ile)
        EXPECT_EQ(n, 1) << adres;

    // Each delivered line's row carries the server's reply to its own
    // message: the queue id names the message that went to that line.
    const std::vector<StoredMessage> dostarczone = serwer.Messages();
    std::size_t wierszy = 0;
    for (const auto& wpis : fs::directory_iterator(katalog)) {
        if (wpis.path().extension() != ".csv")
            continue;
        std::istringstream plik(WczytajPlik(wpis.path()).value_or(""));
        for (std::string wiersz; std::getline(plik, wiersz);) {
            const std::size_t przecinek = wiersz.find(',');
            const std::size_t los = wiersz.find(",wysłano,250,2.0.0 OK: queued as ");
            if (przecinek == std::string::npos || los == std::string::npos)
                continue;
            ++wierszy;
            const std::size_t numer = std::stoul(wiersz.substr(los + std::strlen(",wysłano,250,2.0.0 OK: queued as ")));
            ASSERT_GE(numer, 1u);
            ASSERT_LE(numer, dostarczone.size());
            EXPECT_EQ(dostarczone[numer - 1].rcptTos,
                      std::vector<std::string>{wiersz.substr(przecinek + 1, los - przecinek - 1)})
                << wiersz;
        }
    }
    // All but perhaps the one the kill caught between its reply and its row.
    EXPECT_LE(wierszy, dostarczone.size());
    EXPECT_GE(wierszy + 1, dostarczone.size());
}

TEST_F(ListowiecCliTest, OneRunOfAMailingAtATimeAndAFinishedOneStaysFinished)
{
    MailingDo(8);
    AiosmtpdServer serwer({.login = ""});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    // Ten messages a second: the first run lasts most of a second.
    const std::vector<std::string> wspolne = {"--dir", katalog.string(), "--port", std::to_string(serwer.Port()),
                                              "--rate", "600"};
    std::size_t oczekiwane = 0;
    for (int odstep : {0, 500}) {
        SCOPED_TRACE(odstep);
        TWynik pierwszy, drugi;
        std::thread t([&] { pierwszy = Uruchom(wspolne); });
        std::this_thread::sleep_for(std::chrono::milliseconds(odstep + 50));
        drugi = Uruchom(wspolne);
        t.join();
        // One of them sent the mailing; the other refused at once.
        const TWynik& odmowa = pierwszy.kod == 2 ? pierwszy : drugi;
        EXPECT_EQ(pierwszy.kod + drugi.kod, 2) << pierwszy.bledy << drugi.bledy;
        EXPECT_NE(odmowa.bledy.find("trwa już w innym oknie lub programie"), std::string::npos) << odmowa.bledy;
        oczekiwane += 8;
        std::map<std::string, int> ile;
        for (const StoredMessage& m : serwer.Messages(oczekiwane, 20000))
            for (const std::string& r : m.rcptTos)
                ++ile[r];
        EXPECT_EQ(ile.size(), 8u);
        for (const auto& [adres, n] : ile)
            EXPECT_EQ(n, static_cast<int>(oczekiwane / 8)) << adres;
    }

    // Killed after its last message, before its end row (during QUIT): the
    // same command sends nothing and says so; --all sends it again.
    fs::path wyniki;
    for (const auto& wpis : fs::directory_iterator(katalog))
        if (wpis.path().extension() == ".csv" && (wyniki.empty() || wpis.path() > wyniki))
            wyniki = wpis.path();
    std::string bajty = WczytajPlik(wyniki).value_or("");
    ASSERT_NE(bajty.rfind(",,koniec,"), std::string::npos);
    ASSERT_TRUE(ZapiszPlikAtomowo(wyniki, bajty.substr(0, bajty.rfind(",,koniec,")), 0600));
    TWynik w = Uruchom(wspolne);
    EXPECT_EQ(w.kod, 0);
    EXPECT_NE(w.bledy.find("została już wykonana do końca"), std::string::npos) << w.bledy;
    EXPECT_NE(w.bledy.find("--all"), std::string::npos);
    std::vector<std::string> wszystkim = wspolne;
    wszystkim.push_back("--all");
    w = Uruchom(wszystkim);
    EXPECT_EQ(w.kod, 0) << w.bledy;
    EXPECT_EQ(serwer.Messages(oczekiwane + 8, 20000).size(), oczekiwane + 8);
}

} // namespace

namespace {

// The environment of a program traced by strace: the sanitizer build's leak
// check cannot work under ptrace and would fail the program at its exit.
const std::vector<std::string> SrodowiskoPodStrace = {"ASAN_OPTIONS=detect_leaks=0"};

// The ordinal (from 1) of the `ktory`-th call of `wywolanie` made by the
// traced program's main thread whose data, as strace quotes it, begins with
// `poczatek`; 0 if there is none. The log is strace's, written with -f:
// every line begins with the thread's id, the main thread's first.
int NumerWywolania(const std::string& log, const std::string& wywolanie, const std::string& poczatek, int ktory = 1)
{
    std::istringstream wiersze(log);
    std::string wiersz, watek;
    int numer = 0;
    while (std::getline(wiersze, wiersz)) {
        const std::size_t spacja = wiersz.find(' ');
        if (spacja == std::string::npos)
            continue;
        if (watek.empty())
            watek = wiersz.substr(0, spacja);
        const std::size_t nazwa = wiersz.find_first_not_of(' ', spacja);
        if (wiersz.compare(0, spacja, watek) != 0 || nazwa == std::string::npos ||
            wiersz.compare(nazwa, wywolanie.size() + 1, wywolanie + "(") != 0)
            continue;
        ++numer;
        const std::size_t dane = wiersz.find('"');
        if (dane != std::string::npos && wiersz.compare(dane + 1, poczatek.size(), poczatek) == 0 && --ktory == 0)
            return numer;
    }
    return 0;
}

} // namespace

// SIGKILL at each stage of a run's end, the kill put on one system call by
// strace: the same command then sends nothing and says the mailing is done;
// --all sends it again.
TEST_F(ListowiecCliTest, KilledAtTheEndOfARunTheSameCommandSendsNothing)
{
    MailingDo(3);
    AiosmtpdServer serwer({.login = ""});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    struct TEtap {
        const char* opis;
        const char* wywolanie;
        const char* poczatek;
    };
    const TEtap etapy[] = {
        {"after the last 250, before its row", "write", "3,o3@example.com,wys"},
        {"at QUIT", "sendto", "QUIT"},
        {"after QUIT, before the end row", "write", ",,koniec,"},
    };
    std::size_t wyslane = 0;
    const auto Polecenie = [&](const std::string& temat) {
        return std::vector<std::string>{"--dir", katalog.string(), "--port", std::to_string(serwer.Port()),
                                        "--subject", temat};
    };
    for (const TEtap& etap : etapy) {
        SCOPED_TRACE(etap.opis);
        const std::string temat = std::string("Etap ") + etap.opis;
        // A whole run of another mailing of the same size, traced, tells
        // which call to stop the next one at.
        const fs::path log = katalog / "strace.log";
        TWynik w = Uruchom(Polecenie("Próba " + temat), {}, {}, SrodowiskoPodStrace,
                           {"/usr/bin/strace", "-f", "-qq", "-s", "64", "-e", "trace=write,sendto", "-o", log.string()});
        ASSERT_EQ(w.kod, 0) << w.bledy;
        const int numer = NumerWywolania(WczytajPlik(log).value_or(""), etap.wywolanie, etap.poczatek);
        ASSERT_GT(numer, 0) << WczytajPlik(log).value_or("");
        wyslane += 3;
        ASSERT_EQ(serwer.Messages(wyslane).size(), wyslane);

        const std::string zabij = std::string("inject=") + etap.wywolanie + ":error=EIO:signal=KILL:when=" +
                                  std::to_string(numer);
        w = Uruchom(Polecenie(temat), {}, {}, SrodowiskoPodStrace,
                    {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", std::string("trace=") + etap.wywolanie,
                     "-e", zabij});
        ASSERT_EQ(w.kod, 128 + SIGKILL) << w.bledy;
        wyslane += 3;
        ASSERT_EQ(serwer.Messages(wyslane).size(), wyslane);

        w = Uruchom(Polecenie(temat));
        EXPECT_EQ(w.kod, 0) << w.bledy;
        EXPECT_NE(w.bledy.find("została już wykonana do końca"), std::string::npos) << w.bledy;
        EXPECT_EQ(serwer.Messages(wyslane + 1, 300).size(), wyslane);

        std::vector<std::string> wszystkim = Polecenie(temat);
        wszystkim.push_back("--all");
        w = Uruchom(wszystkim);
        EXPECT_EQ(w.kod, 0) << w.bledy;
        wyslane += 3;
        EXPECT_EQ(serwer.Messages(wyslane).size(), wyslane);
    }
}

// Killed after the second line's in-doubt row, as its text leaves (the
// final "." with it): the server delivers nothing for that line, and the
// resume leaves it in doubt rather than sending it again.
TEST_F(ListowiecCliTest, KilledAsTheTextLeavesTheLineStaysInDoubt)
{
    MailingDo(3);
    AiosmtpdServer serwer({.login = ""});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    const auto Polecenie = [&](const std::string& temat) {
        return std::vector<std::string>{"--dir", katalog.string(), "--port", std::to_string(serwer.Port()),
                                        "--subject", temat};
    };
    const fs::path log = katalog / "strace.log";
    TWynik w = Uruchom(Polecenie("Próba"), {}, {}, SrodowiskoPodStrace,
                       {"/usr/bin/strace", "-f", "-qq", "-s", "64", "-e", "trace=write,sendto", "-o", log.string()});
    ASSERT_EQ(w.kod, 0) << w.bledy;
    const std::string slad = WczytajPlik(log).value_or("");
    const int wiersz = NumerWywolania(slad, "write", "2,o2@example.com,w toku,");
    const int tekst = NumerWywolania(slad, "sendto", "From:", 2);
    ASSERT_GT(tekst, 0) << slad;
    ASSERT_GT(wiersz, 0) << slad;
    ASSERT_EQ(NumerWywolania(slad, "write", "2,o2@example.com,wys"), wiersz + 1)
        << "nothing written between the in-doubt row and the text";
    ASSERT_EQ(serwer.Messages(3).size(), 3u);

    w = Uruchom(Polecenie("Temat"), {}, {}, SrodowiskoPodStrace,
                {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=sendto", "-e",
                 "inject=sendto:error=EIO:signal=KILL:when=" + std::to_string(tekst)});
    ASSERT_EQ(w.kod, 128 + SIGKILL) << w.bledy;
    ASSERT_EQ(serwer.Messages(4).size(), 4u);

    w = Uruchom(Polecenie("Temat"));
    EXPECT_EQ(w.kod, 0) << w.bledy;
    EXPECT_NE(w.bledy.find("otrzymało ją już 1, pozostało 2"), std::string::npos) << w.bledy;
    EXPECT_NE(w.bledy.find("mogła już dotrzeć; pomijam ich (--resend-in-doubt wysyła ponownie):\n  2  (o2@example.com)\n"),
              std::string::npos)
        << w.bledy;
    const std::vector<StoredMessage> wszystkie = serwer.Messages(6, 300);
    ASSERT_EQ(wszystkie.size(), 5u);
    EXPECT_EQ(wszystkie[3].rcptTos, std::vector<std::string>{"o1@example.com"});
    EXPECT_EQ(wszystkie[4].rcptTos, std::vector<std::string>{"o3@example.com"});
}

namespace {

// A tmpfs of its own on an empty directory, for as long as the object
// lives; Zamontowany() is false where this process may not mount.
class TMaleTmpfs {
public:
    TMaleTmpfs(const fs::path& gdzie, const std::string& opcje) : sciezka(gdzie)
    {
        fs::create_directories(sciezka);
        zamontowany = ::mount("tmpfs", sciezka.c_str(), "tmpfs", 0, opcje.c_str()) == 0;
    }
    ~TMaleTmpfs()
    {
        if (zamontowany)
            ::umount2(sciezka.c_str(), MNT_DETACH);
    }
    bool Zamontowany() const { return zamontowany; }
    bool TylkoDoOdczytu() { return ::mount(nullptr, sciezka.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    // Fills the file system, then frees `wolne` bytes of it again.
    void Zapelnij(off_t wolne)
    {
        const fs::path zapychacz = sciezka / "zapychacz";
        const int fd = ::open(zapychacz.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string strona(4096, 'x');
        off_t zapisane = 0;
        for (ssize_t n; (n = ::write(fd, strona.data(), strona.size())) > 0;)
            zapisane += n;
        if (::ftruncate(fd, zapisane > wolne ? zapisane - wolne : 0) != 0)
            ADD_FAILURE() << "ftruncate";
        ::close(fd);
    }

private:
    fs::path sciezka;
    bool zamontowany = false;
};

} // namespace

// Results that cannot be written: nothing goes out without its row. A
// directory the run may not write in, or a full disk, stop it before it
// connects; a disk filling up mid-run stops it after the message in flight.
TEST_F(ListowiecCliTest, NoMessageGoesOutWithoutItsRow)
{
    MailingDo(100);
    AiosmtpdServer serwer({.login = ""});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    enum class TStan { TylkoDoOdczytu, Pelny, ZapelniaSie };
    struct TPrzypadek {
        const char* opis;
        TStan stan;
        const char* powod;
    };
    const TPrzypadek przypadki[] = {
        {"read-only directory", TStan::TylkoDoOdczytu, "Nie można utworzyć pliku blokady wysyłki: "},
        {"full disk", TStan::Pelny, "Nie można zapisać pliku wyników "},
        {"disk filling up mid-run", TStan::ZapelniaSie, "Nie można zapisać pliku wyników "},
    };
    std::size_t wyslane = 0;
    for (const TPrzypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        const fs::path ustawienia = katalog / p.opis;
        TMaleTmpfs tmpfs(ustawienia, "size=64k,mode=0700");
        if (!tmpfs.Zamontowany())
            GTEST_SKIP() << "this process may not mount a tmpfs";
        ZapiszKonfiguracje(ustawienia, konfig);
        ZapiszGlowna(ustawienia, TGlownaData{.Wysoki = false, .Niski = false, .Temat = p.opis, .TekstObok = {}});
        if (p.stan == TStan::TylkoDoOdczytu)
            ASSERT_TRUE(tmpfs.TylkoDoOdczytu());
        else
            tmpfs.Zapelnij(p.stan == TStan::Pelny ? 0 : 4096);

        const TWynik w = Uruchom({"--dir", ustawienia.string(), "--port", std::to_string(serwer.Port())});
        EXPECT_EQ(w.kod, 1) << w.wyjscie << w.bledy;
        const std::string wszystko = w.wyjscie + w.bledy;
        const std::size_t linia = wszystko.find(p.powod);
        ASSERT_NE(linia, std::string::npos) << wszystko;
        const std::string przyczyna = p.stan == TStan::TylkoDoOdczytu ? "Read-only file system" : "No space left on device";
        EXPECT_NE(wszystko.find(przyczyna, linia), std::string::npos) << wszystko;

        const std::vector<StoredMessage> dostarczone = serwer.Messages(wyslane + 1, 300);
        if (p.stan != TStan::ZapelniaSie) {
            EXPECT_EQ(dostarczone.size(), wyslane);
            continue;
        }
        // Some went before the disk was full, not all; each has its row.
        ASSERT_GT(dostarczone.size(), wyslane + 5);
        ASSERT_LT(dostarczone.size(), wyslane + 100);
        std::string wiersze;
        for (const auto& wpis : fs::directory_iterator(ustawienia))
            if (wpis.path().extension() == ".csv")
                wiersze += WczytajPlik(wpis.path()).value_or("");
        for (std::size_t i = wyslane; i < dostarczone.size(); ++i)
            EXPECT_NE(wiersze.find("," + dostarczone[i].rcptTos.at(0) + ","), std::string::npos)
                << dostarczone[i].rcptTos.at(0);
        wyslane = dostarczone.size();
    }
}

namespace {

// The do-not-send list: brought in from a form's export and a text file,
// counted; a run passes over whoever is on it; with nobody else left it
// connects nowhere; a list named that is not there stops the run.
TEST_F(ListowiecCliTest, DoNotSendListFromFilesAndInARun)
{
    const fs::path lista = katalog / "NieWysylac.csv";
    std::ofstream(katalog / "formularz.csv", std::ios::binary) << "Data;E-mail\n1.12;o1@example.com\n2.12;\n3.12;o2@Example.COM\n";
    struct TImport {
        std::vector<std::string> argumenty;
        int kod;
        std::string wyjscie;
    };
    const TImport importy[] = {
        {{"--add-do-not-send", (katalog / "formularz.csv").string()}, 1,
         "Dodano do listy „nie wysyłać”: 2, już na niej: 0, nieczytelne wiersze: 1 (3)\n"},
        {{"--add-do-not-send=" + (katalog / "formularz.csv").string()}, 1,
         "Dodano do listy „nie wysyłać”: 0, już na niej: 2, nieczytelne wiersze: 1 (3)\n"},
        {{"--add-do-not-send", (katalog / "lista.txt").string(), "--do-not-send", (katalog / "inna.csv").string()}, 0,
         "Dodano do listy „nie wysyłać”: 2, już na niej: 0, nieczytelne wiersze: 0\n"},
    };
    for (const TImport& i : importy) {
        std::vector<std::string> argumenty = {"--dir", katalog.string()};
        argumenty.insert(argumenty.end(), i.argumenty.begin(), i.argumenty.end());
        const TWynik w = Uruchom(argumenty);
        EXPECT_EQ(w.kod, i.kod) << w.bledy;
        EXPECT_EQ(w.wyjscie, i.wyjscie);
    }
    const std::string zapisana = WczytajPlik(lista).value_or("<brak>");
    EXPECT_TRUE(std::regex_match(zapisana, std::regex("adres,powod,data,zrodlo\r\n"
                                                      "o1@example.com,,20\\d\\d-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d,formularz.csv\r\n"
                                                      "o2@Example.COM,,20[-0-9T:+]+,formularz.csv\r\n")))
        << zapisana;
    EXPECT_TRUE(fs::exists(katalog / "inna.csv"));

    // o1 and o2 on the list, o3 not: one message, to o3.
    MailingDo(3);
    AiosmtpdServer serwer;
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    TWynik w = Uruchom({"--dir", katalog.string(), "--port", std::to_string(serwer.Port())});
    EXPECT_EQ(w.kod, 0) << w.bledy;
    EXPECT_NE(w.wyjscie.find("Pominięto adresatów z listy „nie wysyłać”: 2\n"), std::string::npos) << w.wyjscie;
    EXPECT_NE(w.wyjscie.find("Odbiorca nr 2  (o2@example.com)\nPominięto: adres jest na liście „nie wysyłać”\n"),
              std::string::npos)
        << w.wyjscie;
    const auto wiadomosci = serwer.Messages(1);
    ASSERT_EQ(wiadomosci.size(), 1u);
    EXPECT_EQ(wiadomosci[0].rcptTos, std::vector<std::string>{"o3@example.com"});

    // Everyone on the other list: nothing sent, nothing connected (nobody listens there).
    std::ofstream(katalog / "lista.txt", std::ios::binary) << "a@example.com\r\nzly@example.com\r\n";
    w = Uruchom({"--dir", katalog.string(), "--port", "1", "--do-not-send", (katalog / "inna.csv").string()});
    EXPECT_EQ(w.kod, 0) << w.bledy;
    EXPECT_EQ(w.wyjscie.find("Trwa łączenie"), std::string::npos) << w.wyjscie;
    EXPECT_NE(w.wyjscie.find("Wszyscy adresaci są na liście „nie wysyłać”: nic nie wysłano\n"), std::string::npos)
        << w.wyjscie;

    w = Uruchom({"--dir", katalog.string(), "--port", "1", "--do-not-send", (katalog / "brak.csv").string()});
    EXPECT_EQ(w.kod, 2);
    EXPECT_EQ(w.bledy, "listowiec-cli: nie ma pliku listy „nie wysyłać”: " + (katalog / "brak.csv").string() + "\n");
    EXPECT_EQ(w.wyjscie, "");
}

} // namespace
