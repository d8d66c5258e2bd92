#pragma once
// Common frame of the program's dialogs: modal to the main window only (the
// help window stays usable), with the keys a desktop user expects. Enter
// accepts (the dialog's "OK"), Escape and the title bar's close button
// cancel ("Anuluj" where the dialog has one), F1 opens the help at the
// dialog's own section. Enter on a focused button presses that button
// instead, and a multi-line editor keeps its Enter for new lines.

#include <QDialog>
#include <QString>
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

    // The anchor of the dialog's section of the help page (see TPomoc).
    virtual QString KotwicaPomocy() const { return kotwicaPomocy; }
    void UstawKotwicePomocy(const QString& kotwica) { kotwicaPomocy = kotwica; }

    // Opens the help at a section (the whole page when empty); set once by
    // the main window for every dialog and box.
    static void UstawPomoc(std::function<void(const QString& kotwica)> pomoc);
    static void PokazPomoc(const QString& kotwica);

protected:
    void closeEvent(QCloseEvent* zdarzenie) override;
    void keyPressEvent(QKeyEvent* zdarzenie) override;

private:
    QString kotwicaPomocy;
};
