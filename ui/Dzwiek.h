#pragma once
// One WAV sound played without waiting for it to end. Starting it again cuts
// off a playback still running. Where the machine has no sound output the
// sound is silently skipped.

#include <QObject>
#include <QUrl>

class QSoundEffect;

class TDzwiek : public QObject {
public:
    explicit TDzwiek(QObject* rodzic = nullptr);
    ~TDzwiek() override;

    // A file ("file:") or a resource ("qrc:") URL.
    void Graj(const QUrl& zrodlo);

private:
    QSoundEffect* efekt = nullptr;   // made on the first playback
};
