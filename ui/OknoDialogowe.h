#pragma once
// Common frame of the program's dialogs: modal to the main window only (the
// help window stays usable), with the keys a desktop user expects. Enter
// accepts (the dialog's "OK"), Escape and the title bar's close button
// cancel ("Anuluj" where the dialog has one), F1 opens the help. Enter on a
// focused button presses that button instead, and a multi-line editor keeps
// its Enter for new lines.

#include <QDialog>
#include <functional>

class TOknoDialogowe : public QDialog {
public:
    explicit TOknoDialogowe(QWidget* rodzic);

    // Ends the dialog (used by its buttons).
    void Zamknij(int wynik = QDialog::Accepted) { QDialog::done(wynik); }

    // What Enter does; by default the dialog closes accepted.
    virtual void Potwierdz() { Zamknij(QDialog::Accepted); }
    // What Escape and the close button do; by default the dialog closes
    // rejected.
    virtual void Odrzuc() { Zamknij(QDialog::Rejected); }

    void accept() override;
    void reject() override;

    // Opens the help; set once by the main window for every dialog.
    static void UstawPomoc(std::function<void()> pomoc);
    static void PokazPomoc();

protected:
    void closeEvent(QCloseEvent* zdarzenie) override;
    void keyPressEvent(QKeyEvent* zdarzenie) override;
};
