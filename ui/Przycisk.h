#pragma once
// The program's flat buttons: no frame until the mouse is over them, never
// take the keyboard focus, and always show a picture - the desktop theme's
// when it has one, else the program's own.

#include <QString>

class QIcon;
class QToolButton;
class QWidget;

// ikonaMotywu is a freedesktop icon name ("mail-send"); ikonaWlasna the
// base name of a picture in the program's resources (":/icons/<name>.png").
QIcon IkonaPrzycisku(const char* ikonaMotywu, const char* ikonaWlasna);

// A button with a caption beside its picture (an empty caption gives a
// picture-only button). podpowiedz is shown when the mouse rests on it.
QToolButton* UtworzPrzycisk(QWidget* rodzic, const QString& napis, const char* ikonaMotywu,
                            const char* ikonaWlasna, const QString& podpowiedz = QString());
