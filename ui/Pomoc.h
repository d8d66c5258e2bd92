#pragma once
// The help window: the program's help page (Pomoc.html beside the program)
// in a browser of its own. It is a separate top-level window, so it can be
// read while a dialog is open, and the main window closes it when it closes.
// Each window and dialog of the program has its own section of the page,
// named by an anchor ("glowne-okno", "konfiguracja-opcje", ...), which F1
// there opens. Escape closes the help window.

#include <QString>
#include <QWidget>

class QTextBrowser;

class TPomoc : public QWidget {
public:
    explicit TPomoc(QString plikPomocy);

    // Shows the page at the section named kotwica (from its beginning, the
    // contents, when empty) and brings the window to the front.
    void Pokaz(const QString& kotwica = QString());

    const QString& PlikPomocy() const { return plik; }
    QTextBrowser* Przegladarka;

private:
    QString plik;
};
