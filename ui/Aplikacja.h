#pragma once
// The application object. It delivers events like QApplication but never
// lets an exception leave an event handler: whatever escapes one is shown in
// the standard error box and the program goes on. It speaks Polish in Qt's
// own dialogs too.

#include <QApplication>

class TGlowna;
class TKonfig;

class TAplikacja : public QApplication {
public:
    TAplikacja(int& argc, char** argv);

    bool notify(QObject* odbiorca, QEvent* zdarzenie) override;
};

// Qt's own texts (file dialogs, standard buttons, editors' menus) in Polish,
// from the translations installed with Qt; returns whether they were found.
bool WczytajTlumaczeniaQt(QCoreApplication& aplikacja);

// Shows the main window in the middle of its screen. On a first start the
// settings dialog opens over it as soon as it is up: nothing can be sent
// before the sender, the server and the recipients file are known.
void PokazNaStarcie(TGlowna& glowna, TKonfig& konfig);
