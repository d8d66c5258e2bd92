#include "ui/OknoDialogowe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QShortcut>

#include "ui/Komunikaty.h"

namespace {
std::function<void(const QString&)>& Pomoc()
{
    static std::function<void(const QString&)> pomoc;
    return pomoc;
}
} // namespace

TOknoDialogowe::TOknoDialogowe(QWidget* rodzic)
    : QDialog(rodzic, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(false);
    // The main window's F1 cannot reach past a modal dialog; each dialog
    // has its own.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { PokazPomoc(KotwicaPomocy()); });
}

void TOknoDialogowe::UstawPomoc(std::function<void(const QString& kotwica)> pomoc)
{
    Pomoc() = std::move(pomoc);
}

void TOknoDialogowe::PokazPomoc(const QString& kotwica)
{
    if (Pomoc())
        Pomoc()(kotwica);
}

void TOknoDialogowe::accept()
{
    Bezpiecznie(this, [this] { Potwierdz(); });
}

void TOknoDialogowe::reject()
{
    Bezpiecznie(this, [this] { Odrzuc(); });
}

void TOknoDialogowe::closeEvent(QCloseEvent* zdarzenie)
{
    // done() hides the dialog without a close event; this is the window
    // manager's close button or Alt+F4, which cancel.
    zdarzenie->ignore();
    reject();
}

void TOknoDialogowe::keyPressEvent(QKeyEvent* zdarzenie)
{
    const bool enter = zdarzenie->key() == Qt::Key_Return || zdarzenie->key() == Qt::Key_Enter;
    if (enter && (zdarzenie->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A focused button presses itself before the event gets here; any
        // other control (a field, a box, a list) lets Enter accept.
        accept();
        return;
    }
    if (zdarzenie->matches(QKeySequence::Cancel)) {
        reject();
        return;
    }
    QDialog::keyPressEvent(zdarzenie);
}
