/*
 * Runs one pass of pending Qt events while a network call waits, then throws EOczekiwaniePorzucone
 * once interrupted or once the stop object, given the current time, reports the wait should be
 * given up.
 */
#include "ui/Zamarzacz.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

void TIdAntiFreeze::PumpMessages()
{
    if (!przerwane) {
        if (ApplicationHasPriority) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        } else if (auto* dyspozytor = QAbstractEventDispatcher::instance()) {
            // One pass over what is waiting, without blocking.
            dyspozytor->processEvents(QEventLoop::AllEvents);
        }
    }
    // Checked after pumping, so a Przerwij() made by an event just handled throws in the same
    // call; with no stop object set, only przerwane ends the wait.
    if (przerwane || (zatrzymanie && zatrzymanie->Porzucic(std::chrono::steady_clock::now())))
        throw EOczekiwaniePorzucone();
}
