#pragma once
// The body editor's menu, shown on its context click, with keys that work
// while it has the focus: undo, cut, copy, paste, delete, select all, and
// the body loaded from a file or saved to one. An item is offered only when
// it can act.

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QPlainTextEdit;
class QWidget;

class TAkcjeEdytora : public QObject {
public:
    // The menu and its items belong to okno, which also owns the file
    // dialogs and the error boxes.
    TAkcjeEdytora(QPlainTextEdit* edytor, QWidget* okno);

    // Handlers.
    void Cofnij();
    void Wytnij();
    void Kopiuj();
    void Wklej();
    void Usun();
    void ZaznaczWszystko();
    // Ask for a file name, then load or save the body.
    void WczytajTresc();
    void ZapiszTresc();

    // The file parts of the two menu items, once a name is chosen. Loading
    // turns every line break into CR LF and stops at a zero byte; saving
    // writes the text as it is and adds ".txt" to a name without an
    // extension. Both raise on a file error; the body then stays as it was.
    void WczytajTrescZ(const QString& sciezka);
    QString ZapiszTrescDo(const QString& sciezka);

    QMenu* Menu;
    QAction* Cofnij1;
    QAction* Wytnij1;
    QAction* Kopiuj1;
    QAction* Wklej1;
    QAction* Usu1;
    QAction* Zaznaczwszystko1;
    QAction* Wczytajzpliku1;
    QAction* Zapiszdopliku1;

private:
    void UtworzPozycje();
    // Turns each item on or off by what it could do now.
    void Odswiez();

    QPlainTextEdit* edytor;
    QWidget* okno;
};
