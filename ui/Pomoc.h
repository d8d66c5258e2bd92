#pragma once
// The help window: the program's help page (Pomoc.html beside the program)
// in a browser of its own. It is a separate top-level window, so it can be
// read while a dialog is open, and the main window closes it when it closes.

#include <QString>
#include <QWidget>

class QTextBrowser;

class TPomoc : public QWidget {
public:
    explicit TPomoc(QString plikPomocy);

    // Shows the page from its beginning (the contents) and brings the
    // window to the front.
    void PokazSpis();

    const QString& PlikPomocy() const { return plik; }
    QTextBrowser* Przegladarka;

private:
    QString plik;
};
