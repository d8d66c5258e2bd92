/*
 * Plays a sound effect on demand, creating the QSoundEffect on first use and restarting it on each
 * call.
 */
#include "ui/Dzwiek.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

TDzwiek::TDzwiek(QObject* rodzic) : QObject(rodzic) {}

TDzwiek::~TDzwiek() = default;

void TDzwiek::Graj(const QUrl& zrodlo)
{
    // With no default output device, nothing is created or played.
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    if (!efekt)
        efekt = new QSoundEffect(this);
    efekt->stop();
    if (efekt->source() != zrodlo)
        efekt->setSource(zrodlo);   // loads in the background; play() waits for it
    efekt->play();
}
