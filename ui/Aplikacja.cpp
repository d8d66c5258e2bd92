#include "ui/Aplikacja.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/Komunikaty.h"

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
