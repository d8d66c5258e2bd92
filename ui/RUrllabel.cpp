/*
 * TRUrllabel is a label that acts as a link: blue, underlined, a pointing hand and reachable with
 * Tab. A left click released inside it, or an unmodified Enter or Space, passes Cel() to Otworz,
 * which by default hands it to the desktop. Cel builds the target from UrlType's prefix and URL,
 * adding the subject for mail links. With DetectMouse set, the colour changes to ActiveColor under
 * the mouse and back to blue when it leaves, and the optional OnMouseEnter and OnMouseLeave
 * callbacks run either way.
 */
#include "ui/RUrllabel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QUrl>

#include "ui/Komunikaty.h"

TRUrllabel::TRUrllabel(QWidget* rodzic) : QLabel(rodzic)
{
    UstawKolor(Qt::blue);
    QFont czcionka = font();
    czcionka.setUnderline(true);
    setFont(czcionka);
    setCursor(Qt::PointingHandCursor);
    // A link is a control: Tab reaches it, Enter or Space opens it.
    setFocusPolicy(Qt::StrongFocus);
    Otworz = [](const QString& cel) { QDesktopServices::openUrl(QUrl(cel)); };
}

void TRUrllabel::SetMailSubject(const QString& temat)
{
    // A subject makes sense only for a mail link; for any other type a message box is shown and
    // the subject stays as it was.
    if (UrlType != TUrlType::Mail) {
        PokazKomunikat(window(), TRodzajKomunikatu::Zwykly, QCoreApplication::applicationName(),
                       QStringLiteral("Must be only on MAIL type"));
        return;
    }
    mailSubject = temat;
}

QString TRUrllabel::Cel() const
{
    switch (UrlType) {
    case TUrlType::Http:
        return QStringLiteral("http://") + URL;
    case TUrlType::Mail:
        return QStringLiteral("mailto:") + URL + QStringLiteral("?Subject=") + mailSubject;
    case TUrlType::Ftp:
        return QStringLiteral("ftp://") + URL;
    case TUrlType::Custom:
        return CustomUrlType + URL;
    }
    // Reached only by a value outside the four cases; it returns URL with no prefix.
    return URL;
}

void TRUrllabel::enterEvent(QEnterEvent* zdarzenie)
{
    if (DetectMouse)
        UstawKolor(ActiveColor);
    QLabel::enterEvent(zdarzenie);
    if (OnMouseEnter)
        OnMouseEnter(*this);
}

void TRUrllabel::leaveEvent(QEvent* zdarzenie)
{
    // Back to the link blue whatever colour the label had before.
    if (DetectMouse)
        UstawKolor(Qt::blue);
    QLabel::leaveEvent(zdarzenie);
    if (OnMouseLeave)
        OnMouseLeave(*this);
}

void TRUrllabel::mouseReleaseEvent(QMouseEvent* zdarzenie)
{
    QLabel::mouseReleaseEvent(zdarzenie);
    // Checked on release and only inside the label, so pressing and dragging off the label opens
    // nothing.
    if (zdarzenie->button() == Qt::LeftButton && rect().contains(zdarzenie->position().toPoint())
        && Otworz)
        Otworz(Cel());
}

void TRUrllabel::keyPressEvent(QKeyEvent* zdarzenie)
{
    const int klawisz = zdarzenie->key();
    // Keys with a modifier, or any key when Otworz is empty, go on to QLabel.
    if ((klawisz == Qt::Key_Return || klawisz == Qt::Key_Enter || klawisz == Qt::Key_Space)
        && zdarzenie->modifiers() == Qt::NoModifier && Otworz) {
        Otworz(Cel());
        return;
    }
    QLabel::keyPressEvent(zdarzenie);
}

void TRUrllabel::paintEvent(QPaintEvent* zdarzenie)
{
    QLabel::paintEvent(zdarzenie);
    if (!hasFocus())
        return;
    QStylePainter malarz(this);
    QStyleOptionFocusRect ramka;
    ramka.initFrom(this);
    // Around the contents rectangle, inside any frame and margin the label has.
    ramka.rect = contentsRect();
    malarz.drawPrimitive(QStyle::PE_FrameFocusRect, ramka);
}

void TRUrllabel::UstawKolor(const QColor& kolor)
{
    // The text colour is set through the palette's WindowText role, which QLabel paints its text
    // with.
    QPalette paleta = palette();
    paleta.setColor(QPalette::WindowText, kolor);
    setPalette(paleta);
}
