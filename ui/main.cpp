// Listowiec: one message, sent separately to every line of a recipients
// file.

#include <QDir>
#include <QFile>
#include <QIcon>
#include <exception>
#include <filesystem>
#include <memory>

#include "core/settings/Instalacja.h"
#include "core/settings/Ustawienia.h"
#include "ui/Aplikacja.h"
#include "ui/Glowny.h"
#include "ui/Informacje.h"
#include "ui/Komunikaty.h"
#include "ui/Konfiguracja.h"
#include "ui/Zalaczniki.h"

namespace {
QIcon IkonaProgramu()
{
    QIcon ikona;
    for (int rozmiar : {16, 32, 48, 64, 128, 256})
        ikona.addFile(QStringLiteral(":/icons/listowiec-%1.png").arg(rozmiar), QSize(rozmiar, rozmiar));
    return QIcon::fromTheme(QStringLiteral("listowiec"), ikona);
}
} // namespace

int main(int argc, char** argv)
{
    TAplikacja aplikacja(argc, argv);
    aplikacja.setWindowIcon(IkonaProgramu());

    try {
        // Where the settings live is decided once, here: beside a program
        // of the user's own when the user may write there, else in the
        // user's configuration directory. The help page and the sound lie
        // beside the program or, installed for everyone, in share/listowiec.
        const std::filesystem::path katalogProgramu =
            QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
        const std::filesystem::path katalogUstawien = KatalogUstawien(katalogProgramu);

        // The order matters: the main window restores its state first, then
        // the settings dialog, the about box and the attachment dialog.
        TGlowna glowna(KatalogDanych(katalogProgramu), katalogUstawien);
        auto konfig = std::make_unique<TKonfig>(katalogUstawien, &glowna);
        auto info = std::make_unique<TInfo>(&glowna);
        auto dolacz = std::make_unique<TDolacz>(katalogUstawien, &glowna);
        glowna.Polacz(*konfig, *info, *dolacz);

        PokazNaStarcie(glowna, *konfig);
        return aplikacja.exec();
    } catch (const std::exception& blad) {
        PokazWyjatek(nullptr, blad);
    } catch (...) {
        PokazNieznanyBlad(nullptr);
    }
    return 1;
}
