#pragma once
// Common frame of the program's three dialogs: a fixed size, a title bar
// without a system menu or buttons, modal to the main window only (the help
// window stays usable), and no way out but the dialog's own buttons - Escape
// and the window manager's close request are ignored.

#include <QDialog>

class TOknoDialogowe : public QDialog {
public:
    explicit TOknoDialogowe(QWidget* rodzic);

    // Ends the dialog (used by its buttons).
    void Zamknij(int wynik = QDialog::Accepted) { QDialog::done(wynik); }

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* zdarzenie) override;
};
