#include "ui/OknoDialogowe.h"

#include <QCloseEvent>

TOknoDialogowe::TOknoDialogowe(QWidget* rodzic)
    : QDialog(rodzic, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(false);
}

void TOknoDialogowe::closeEvent(QCloseEvent* zdarzenie)
{
    // done() hides the dialog without a close event; anything else asking it
    // to close (the window manager, Alt+F4) is refused.
    zdarzenie->ignore();
}
