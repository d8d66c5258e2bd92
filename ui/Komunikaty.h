#pragma once
// Message boxes of the program and the one place where errors become a box.
// No exception may travel through the window toolkit's event loop, so every
// handler that can fail runs inside Bezpiecznie(), which shows the error's
// text the way the program always has: a box with the program's title, the
// error icon and an OK button.

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

enum class TRodzajKomunikatu { Zwykly, Blad };

// How a box is shown. Tests put in a recorder, since a modal box would wait
// for a user; an empty function restores the real boxes.
using TPokazKomunikat = std::function<void(QWidget* okno, TRodzajKomunikatu rodzaj,
                                           const QString& tytul, const QString& tekst)>;
void UstawPokazKomunikat(TPokazKomunikat pokaz);

// A modal box owned by okno (may be null).
void PokazKomunikat(QWidget* okno, TRodzajKomunikatu rodzaj, const QString& tytul,
                    const QString& tekst);

// A question with buttons of its own, named in order ("&Wyślij", "Anuluj");
// returns the index of the one chosen. The button at index domyslny is the
// default (Enter), the last one is what Escape and the close button choose.
// F1 opens the help at the section named pomoc (the whole page when empty).
int ZadajPytanie(QWidget* okno, const QString& tytul, const QString& tekst,
                 const QStringList& przyciski, int domyslny = 0, const QString& pomoc = QString());

// How a question is asked. Tests put in an answerer; an empty function
// restores the real boxes.
using TZadajPytanie = std::function<int(QWidget* okno, const QString& tytul, const QString& tekst,
                                        const QStringList& przyciski)>;
void UstawZadajPytanie(TZadajPytanie zadaj);

// The standard error box for a failure nobody handled. The exception's text
// is UTF-8; a full stop is added when it ends in none.
void PokazWyjatek(QWidget* okno, const std::exception& blad);
void PokazNieznanyBlad(QWidget* okno);

// Runs dzialanie and turns anything it raises into the error box.
template <typename F>
void Bezpiecznie(QWidget* okno, F&& dzialanie)
{
    try {
        std::forward<F>(dzialanie)();
    } catch (const std::exception& blad) {
        PokazWyjatek(okno, blad);
    } catch (...) {
        PokazNieznanyBlad(okno);
    }
}
