/*
 * Scales design sizes by the widget font's height over 13 pixels.
 */
#include "ui/Wymiary.h"

#include <QFontMetrics>
#include <QWidget>
#include <QtMath>

double Skala(const QWidget* okno)
{
    const double wysokoscWzorca = 13.0;
    // A 26-pixel font gives 2.0, so Px(okno, 10) is 20; smaller fonts still get 1.0.
    return qMax(1.0, QFontMetrics(okno->font()).height() / wysokoscWzorca);
}

int Px(const QWidget* okno, int jednostki)
{
    return qRound(jednostki * Skala(okno));
}

QSize Rozmiar(const QWidget* okno, int szerokosc, int wysokosc)
{
    return QSize(Px(okno, szerokosc), Px(okno, wysokosc));
}

QSize NajmniejszyRozmiar(const QWidget* kontrolka, int szerokosc, int wysokosc)
{
    return Rozmiar(kontrolka, szerokosc, wysokosc).expandedTo(kontrolka->sizeHint());
}
