// The token command's end: a command that closes its streams and goes on,
// or one that ends while something it started holds them, is bounded by the
// limit and leaves nothing running. The commands are small shell scripts.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "core/connection/PolecenieTokenu.h"
#include "support/KatalogTymczasowy.h"

namespace {

using Zegar = std::chrono::steady_clock;

// The process the script wrote to the file is gone (or only waits to be
// reaped), within a couple of seconds.
bool Zakonczony(const std::string& plikPid)
{
    std::string pid;
    for (int i = 0; i < 100 && pid.empty(); ++i) {
        std::ifstream(plikPid) >> pid;
        if (pid.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid.empty())
        return false;
    for (int i = 0; i < 100; ++i) {
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string nr, nazwa, stan;
        if (!(stat >> nr >> nazwa >> stan) || stan == "Z")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(PolecenieTokenu, EndsWithinTheLimitAndLeavesNothingRunning)
{
    TKatalogTymczasowy katalog{"lw-token"};
    const std::string plik = katalog.Sciezka().string() + "/pid";
    const std::string zapiszPid = "sleep 30 & echo $! > " + plik + "; ";
    struct {
        const char* nazwa;
        std::string skrypt;
        int limitMs;
        bool udane;
        std::string tekst;   // the token, or the reason
        bool potomek;        // the script left a process whose pid is in the file
    } przypadki[] = {
        {"closes its streams and goes on", "exec >&- 2>&-; sleep 30", 1000, false,
         "polecenie nie skończyło się w 1 s", false},
        {"prints the token and leaves a process holding the streams", zapiszPid + "echo tok-1", 10000, true,
         "tok-1", true},
        {"runs past the limit with a process of its own", zapiszPid + "sleep 30", 1000, false,
         "polecenie nie skończyło się w 1 s", true},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        std::remove(plik.c_str());
        const auto start = Zegar::now();
        const TWynikPolecenia w = UruchomPolecenieTokenu("/bin/sh -c '" + p.skrypt + "'", p.limitMs);
        EXPECT_LT(std::chrono::duration<double>(Zegar::now() - start).count(), 5.0);
        EXPECT_EQ(w.Udane, p.udane);
        EXPECT_EQ(p.udane ? w.Token : w.Blad, p.tekst);
        if (p.potomek) {
            EXPECT_TRUE(Zakonczony(plik));
        }
    }
}

} // namespace
