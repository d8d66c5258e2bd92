#include "ui/Aplikacja.h"

#include "ui/Komunikaty.h"

TAplikacja::TAplikacja(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Listowiec"));
    setOrganizationName(QStringLiteral("Listowiec"));
    setDesktopFileName(QStringLiteral("listowiec"));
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
