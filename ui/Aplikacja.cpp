#include "ui/Aplikacja.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "ui/Glowny.h"
#include "ui/Komunikaty.h"
#include "ui/Konfiguracja.h"

TAplikacja::TAplikacja(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Listowiec"));
    setOrganizationName(QStringLiteral("Listowiec"));
    setDesktopFileName(QStringLiteral("listowiec"));
    WczytajTlumaczeniaQt(*this);
}

bool WczytajTlumaczeniaQt(QCoreApplication& aplikacja)
{
    // The program is Polish whatever the desktop's language, so its file
    // dialogs and message box buttons are too.
    auto* tlumacz = new QTranslator(&aplikacja);
    if (!tlumacz->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete tlumacz;
        return false;
    }
    return aplikacja.installTranslator(tlumacz);
}

bool TAplikacja::notify(QObject* odbiorca, QEvent* zdarzenie)
{
    try {
        return QApplication::notify(odbiorca, zdarzenie);
    } catch (const std::exception& blad) {
        PokazWyjatek(nullptr, blad);
    } catch (...) {
        PokazNieznanyBlad(nullptr);
    }
    return false;
}

void PokazNaStarcie(TGlowna& glowna, TKonfig& konfig)
{
    // The window has put itself where it was last closed (or, the first
    // time, in the middle of the screen).
    glowna.show();
    // Once the event loop runs, so that the main window is mapped first and
    // the dialog comes up over it; open() leaves that loop the only one.
    if (konfig.PierwszyStart())
        QTimer::singleShot(0, &konfig, [&konfig] { konfig.open(); });
}
