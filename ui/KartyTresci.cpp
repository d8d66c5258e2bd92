/*
 * Puts the body editor it is given on page 0 of a stacked widget and a new plain-text editor on
 * page 1, with a two-tab bar above them. The bar's currentChanged drives the stack's page, so the
 * tab index and the editor on screen always match. PokazKarty shows or hides the bar, and it
 * returns to page 0 before hiding.
 */
#include "ui/KartyTresci.h"

#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

TKartyTresci::TKartyTresci(QPlainTextEdit* tresc, QWidget* rodzic) : QWidget(rodzic)
{
    karty = new QTabBar(this);
    karty->addTab(QStringLiteral("HTML"));
    karty->addTab(QStringLiteral("Tekst"));
    karty->setTabToolTip(1, QStringLiteral("Wersja tekstowa wiadomości, wysyłana obok HTML; "
                                           "pusta: tekst odczytany ze strony"));
    karty->setExpanding(false);
    karty->setDrawBase(false);
    tekst = new QPlainTextEdit(this);
    tekst->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    tekst->setTabChangesFocus(true);
    tekst->setAccessibleName(QStringLiteral("Wersja tekstowa"));
    stos = new QStackedWidget(this);
    // addWidget reparents the caller's editor into the stack, which now lays it out. Its index 0
    // must match the "HTML" tab's index, because the bar's index is passed to the stack unchanged.
    stos->addWidget(tresc);
    stos->addWidget(tekst);
    connect(karty, &QTabBar::currentChanged, stos, &QStackedWidget::setCurrentIndex);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(karty);
    uklad->addWidget(stos, 1);
    // Starts with the bar hidden, which also selects page 0, so a new window shows only the body
    // editor.
    PokazKarty(false);
}

void TKartyTresci::PokazKarty(bool pokaz)
{
    // Going back to tab 0 before hiding emits currentChanged, which moves the stack back to the
    // body editor. Without this, a hidden bar could leave the text version on screen with no tab
    // to leave it.
    if (!pokaz)
        karty->setCurrentIndex(0);
    karty->setVisible(pokaz);
}
