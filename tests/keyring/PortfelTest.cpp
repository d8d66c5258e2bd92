// The password in the system keyring: where a Secret Service runs (GNOME
// Keyring in a D-Bus session of the test's own, see z_portfelem.sh) it goes
// there and the settings file keeps none, and listowiec-cli signs in with
// it; where none runs the file keeps the scrambled password as it always
// did. ctest runs this program both ways; LW_PORTFEL says which.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/settings/Ustawienia.h"
#include "core/files/ZapisPliku.h"
#include "keyring/PortfelHasel.h"
#include "support/AiosmtpdServer.h"
#include "support/KatalogTymczasowy.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool OczekiwanyPortfel()
{
    const char* wartosc = std::getenv("LW_PORTFEL");
    return wartosc && std::string(wartosc) == "1";
}

std::string Ini(const fs::path& katalog)
{
    return WczytajPlik(katalog / "Listowiec.ini").value_or("<brak>");
}

// listowiec-cli with the settings of katalog; its exit status.
int UruchomCli(const fs::path& katalog, int port)
{
    std::string program = LW_CLI_PROGRAM, dir = "--dir", kat = katalog.string(), opcja = "--port",
                numer = std::to_string(port);
    char* argv[] = {program.data(), dir.data(), kat.data(), opcja.data(), numer.data(), nullptr};
    // Its status lines are not this test's business.
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    posix_spawn_file_actions_addopen(&akcje, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int blad = ::posix_spawn(&pid, argv[0], &akcje, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&akcje);
    if (blad != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Portfel, PasswordGoesToTheKeyringWhereOneRuns)
{
    ASSERT_EQ(JestPortfel(), OczekiwanyPortfel());
    TKatalogTymczasowy tymczasowy{"lw-portfel"};
    const fs::path katalog = tymczasowy.Sciezka();
    // Polish letters go through the keyring as UTF-8 and come back.
    const std::string haslo = "Zażółć ąę";
    TKonfigData konfig;
    konfig.OdAdres = "nadawca@example.com";
    konfig.Serwer = "127.0.0.1";
    konfig.Uzytkownik = "user";
    konfig.Haslo = haslo;
    konfig.Logowanie = true;
    PrzeniesHasloDoPortfela(konfig);
    ZapiszKonfiguracje(katalog, konfig);

    const std::string ini = Ini(katalog);
    // In the file as always: the Windows-1250 bytes, scrambled.
    const std::string zakodowane = ZakodujHaslo(FrazaKlucza(), "Za\xBF\xF3\xB3\xE6 \xB9\xEA");
    TKonfigData odczyt = WczytajKonfiguracje(katalog);
    if (OczekiwanyPortfel()) {
        EXPECT_TRUE(konfig.HasloWPortfelu);
        EXPECT_NE(ini.find("Haslo=\r\n"), std::string::npos) << ini;
        EXPECT_NE(ini.find("HasloWPortfelu=1\r\n"), std::string::npos) << ini;
        EXPECT_EQ(odczyt.Haslo, "");
        EXPECT_EQ(OdczytajHaslo("127.0.0.1", "user"), haslo);
    } else {
        EXPECT_FALSE(konfig.HasloWPortfelu);
        EXPECT_NE(ini.find("Haslo=" + zakodowane + "\r\n"), std::string::npos) << ini;
        EXPECT_EQ(OdczytajHaslo("127.0.0.1", "user"), std::nullopt);
    }
    EXPECT_TRUE(UzupelnijHaslo(odczyt));
    EXPECT_EQ(odczyt.Haslo, haslo);

    // The command-line program signs in with the stored password.
    std::ofstream(katalog / "lista.txt", std::ios::binary) << "a@example.com\r\n";
    konfig.NazwaPliku = (katalog / "lista.txt").string();
    konfig.Haslo = "haslo";
    konfig.Archiwum = false;
    PrzeniesHasloDoPortfela(konfig);
    ZapiszKonfiguracje(katalog, konfig);
    AiosmtpdServer serwer({.login = "user:haslo", .refuse = {}, .defer = {}});
    ASSERT_TRUE(serwer.Start()) << serwer.Error();
    EXPECT_EQ(UruchomCli(katalog, serwer.Port()), 0);
    EXPECT_EQ(serwer.Messages(1).size(), 1u);

    // An empty password takes the stored one away.
    konfig.Haslo.clear();
    PrzeniesHasloDoPortfela(konfig);
    EXPECT_FALSE(konfig.HasloWPortfelu);
    EXPECT_EQ(OdczytajHaslo("127.0.0.1", "user"), std::nullopt);
}

} // namespace
