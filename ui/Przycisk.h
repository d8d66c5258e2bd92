#pragma once
// The program's flat buttons: no frame until the mouse or the keyboard focus
// is on them, always a picture - the desktop theme's when it has one, else
// the program's own - and reachable with Tab like any other control.

#include <QString>
#include <QToolButton>

class QIcon;
class QWidget;

// A flat button that shows the keyboard focus with the style's focus frame
// (the style draws none on a raised-only-under-the-mouse button) and that
// Enter presses as Space does.
class TPrzycisk : public QToolButton {
public:
    explicit TPrzycisk(QWidget* rodzic);

protected:
    void paintEvent(QPaintEvent* zdarzenie) override;
    void keyPressEvent(QKeyEvent* zdarzenie) override;
};

// ikonaMotywu is a freedesktop icon name ("mail-send"); ikonaWlasna the
// base name of a picture in the program's resources (":/icons/<name>.png").
QIcon IkonaPrzycisku(const char* ikonaMotywu, const char* ikonaWlasna);

// A button with a caption beside its picture. The caption may carry an
// "&" before its Alt+letter key ("&Wyślij"). A picture-only button takes an
// empty caption; its key, if any, goes in skrot ("&Załącznik" gives Alt+Z)
// and is named in the tooltip. podpowiedz is shown when the mouse rests on it.
QToolButton* UtworzPrzycisk(QWidget* rodzic, const QString& napis, const char* ikonaMotywu,
                            const char* ikonaWlasna, const QString& podpowiedz = QString(),
                            const QString& skrot = QString());
