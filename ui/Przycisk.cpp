/*
 * TPrzycisk is a flat tool button that Tab reaches, that shows its focus with the style's focus
 * frame and that Enter presses. IkonaPrzycisku prefers the desktop theme's icon and falls back to
 * a picture in the resources. UtworzPrzycisk puts the two together and sets the caption, or for a
 * picture-only button its key and tooltip.
 */
#include "ui/Przycisk.h"

#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

TPrzycisk::TPrzycisk(QWidget* rodzic) : QToolButton(rodzic)
{
    setAutoRaise(true);
    // Tool buttons do not take focus from Tab by default; StrongFocus lets both Tab and a click
    // give it.
    setFocusPolicy(Qt::StrongFocus);
}

void TPrzycisk::paintEvent(QPaintEvent* zdarzenie)
{
    QToolButton::paintEvent(zdarzenie);
    if (!hasFocus())
        return;
    QStylePainter malarz(this);
    QStyleOptionFocusRect ramka;
    ramka.initFrom(this);
    // Drawn after the button's own painting, inset by one pixel so it sits inside the raised
    // frame.
    ramka.rect = rect().adjusted(1, 1, -1, -1);
    ramka.backgroundColor = palette().color(QPalette::Button);
    malarz.drawPrimitive(QStyle::PE_FrameFocusRect, ramka);
}

void TPrzycisk::keyPressEvent(QKeyEvent* zdarzenie)
{
    // Only Enter without a modifier; animateClick shows the press and then emits clicked.
    if ((zdarzenie->key() == Qt::Key_Return || zdarzenie->key() == Qt::Key_Enter)
        && zdarzenie->modifiers() == Qt::NoModifier) {
        animateClick();
        return;
    }
    QToolButton::keyPressEvent(zdarzenie);
}

QIcon IkonaPrzycisku(const char* ikonaMotywu, const char* ikonaWlasna)
{
    // The resource loader picks up the "@2x" picture beside it by itself.
    QIcon wlasna(QStringLiteral(":/icons/%1.png").arg(QLatin1String(ikonaWlasna)));
    return QIcon::fromTheme(QLatin1String(ikonaMotywu), wlasna);
}

QToolButton* UtworzPrzycisk(QWidget* rodzic, const QString& napis, const char* ikonaMotywu,
                            const char* ikonaWlasna, const QString& podpowiedz, const QString& skrot)
{
    auto* przycisk = new TPrzycisk(rodzic);
    przycisk->setIcon(IkonaPrzycisku(ikonaMotywu, ikonaWlasna));
    QString dymek = podpowiedz;
    // A caption's own "&" gives its key, so skrot is used only when there is no caption. E.g.
    // skrot "&Załącznik" gives Alt+Z, and the tooltip gets " (Alt+Z)" in the platform's notation.
    if (napis.isEmpty()) {
        przycisk->setToolButtonStyle(Qt::ToolButtonIconOnly);
        if (!skrot.isEmpty()) {
            const QKeySequence klawisze = QKeySequence::mnemonic(skrot);
            przycisk->setShortcut(klawisze);
            dymek += QStringLiteral(" (%1)").arg(klawisze.toString(QKeySequence::NativeText));
        }
    } else {
        przycisk->setText(napis);
        przycisk->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    if (!dymek.isEmpty())
        przycisk->setToolTip(dymek);
    return przycisk;
}
