#pragma once
// The application object. It delivers events like QApplication but never
// lets an exception leave an event handler: whatever escapes one is shown in
// the standard error box and the program goes on. It speaks Polish in Qt's
// own dialogs too.

#include <QApplication>

class TAplikacja : public QApplication {
public:
    TAplikacja(int& argc, char** argv);

    bool notify(QObject* odbiorca, QEvent* zdarzenie) override;
};

// Qt's own texts (file dialogs, standard buttons, editors' menus) in Polish,
// from the translations installed with Qt; returns whether they were found.
bool WczytajTlumaczeniaQt(QCoreApplication& aplikacja);
