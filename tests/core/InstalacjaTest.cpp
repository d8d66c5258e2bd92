// Where an installed program finds its files and keeps its settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/settings/Instalacja.h"
#include "core/settings/Ustawienia.h"
#include "support/KatalogTymczasowy.h"

namespace fs = std::filesystem;

namespace {

class InstalacjaTest : public ::testing::Test {
protected:
    fs::path Utworz(const fs::path& sciezka)
    {
        fs::create_directories(katalog / sciezka);
        return katalog / sciezka;
    }
    // The settings directory chosen with XDG_CONFIG_HOME pointing inside
    // the test's directory.
    fs::path Ustawienia(const fs::path& program)
    {
        ::setenv("XDG_CONFIG_HOME", (katalog / "cfg").c_str(), 1);
        fs::path wybrany = KatalogUstawien(program);
        ::unsetenv("XDG_CONFIG_HOME");
        return wybrany;
    }

    TKatalogTymczasowy tymczasowy{"lw-instalacja"};
    fs::path katalog = tymczasowy.Sciezka();
};

TEST_F(InstalacjaTest, ProgramInstalledForEveryone)
{
    // <prefix>/bin beside <prefix>/share/listowiec, as the package lays it
    // out: the files come from share, the settings never lie beside the
    // program, although this test (and root) may write there.
    fs::path bin = Utworz("usr/bin");
    fs::path dane = Utworz("usr/share/listowiec");
    EXPECT_TRUE(ProgramWspolny(bin));
    EXPECT_EQ(KatalogDanych(bin), dane);
    EXPECT_EQ(Ustawienia(bin), katalog / "cfg" / "Listowiec");
}

TEST_F(InstalacjaTest, PortableCopyAndBuildTree)
{
    // A directory of the user's own keeps everything beside the program; so
    // does a "bin" without share/listowiec next to it.
    for (const char* miejsce : {"Listowiec", "build/bin"}) {
        SCOPED_TRACE(miejsce);
        fs::path program = Utworz(miejsce);
        Utworz("build/share");
        EXPECT_FALSE(ProgramWspolny(program));
        EXPECT_EQ(KatalogDanych(program), program);
        EXPECT_EQ(Ustawienia(program), program);
    }
}

TEST_F(InstalacjaTest, UsersOwnEndSoundWins)
{
    fs::path ustawienia = Utworz("cfg/Listowiec");
    fs::path dane = Utworz("usr/share/listowiec");
    EXPECT_EQ(KatalogDzwieku(ustawienia, dane), dane);
    // A directory of that name is no sound.
    fs::create_directory(ustawienia / "Koniec.wav");
    EXPECT_EQ(KatalogDzwieku(ustawienia, dane), dane);
    fs::remove(ustawienia / "Koniec.wav");
    std::ofstream(ustawienia / "Koniec.wav") << "RIFF";
    EXPECT_EQ(KatalogDzwieku(ustawienia, dane), ustawienia);
}

} // namespace
