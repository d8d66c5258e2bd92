#pragma once
// The windows are laid out with Qt layouts; the few sizes they still name
// (an editor's area, a progress bar's height) are given in the units of the
// original design, drawn for a font 13 pixels high, and grow with the font
// the desktop actually uses so that nothing is cut.

#include <QSize>

class QWidget;

// Pixels per design unit for the widget's font (never below 1).
double Skala(const QWidget* okno);
int Px(const QWidget* okno, int jednostki);
QSize Rozmiar(const QWidget* okno, int szerokosc, int wysokosc);
// A control's least size: the design size, grown to what its text and icon
// need in the font in use, so that nothing of it is cut.
QSize NajmniejszyRozmiar(const QWidget* kontrolka, int szerokosc, int wysokosc);
