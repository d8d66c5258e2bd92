#pragma once
// The body editor and, beside an HTML body, the plain-text version of it: two
// tabs, "HTML" (the body editor itself) and "Tekst". The tabs show only while
// the settings send a text part beside the page; otherwise the body editor
// stands alone, as it always did.

#include <QWidget>

class QPlainTextEdit;
class QStackedWidget;
class QTabBar;

class TKartyTresci : public QWidget {
public:
    // Takes the body editor into its first tab.
    TKartyTresci(QPlainTextEdit* tresc, QWidget* rodzic);

    QTabBar* Karty() const { return karty; }
    // The text version (empty: the text is read from the page).
    QPlainTextEdit* Tekst() const { return tekst; }
    // The tabs, or the body editor alone (then showing the body).
    void PokazKarty(bool pokaz);

private:
    QTabBar* karty;
    QStackedWidget* stos;
    QPlainTextEdit* tekst;
};
