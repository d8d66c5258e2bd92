#include "ui/Pulpit.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

void OtworzNaPulpicie(const QUrl& adres, QObject* kontekst, std::function<void()> nieOtwarto)
{
    // Qt starts xdg-open and reports only whether it started; xdg-open
    // itself ends with a code other than 0 when no program handles the type
    // (or the one it found did not start). It may also stay for as long as
    // that program runs: the process is left to end on its own, never
    // stopped, and belongs to nobody who would stop it.
    const QString otwieracz = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (otwieracz.isEmpty() || !adres.isLocalFile()) {
        if (!QDesktopServices::openUrl(adres))
            nieOtwarto();
        return;
    }
    auto* proces = new QProcess;
    QObject::connect(proces, &QProcess::finished, kontekst,
                     [nieOtwarto](int kod, QProcess::ExitStatus jak) {
                         if (jak != QProcess::NormalExit || kod != 0)
                             nieOtwarto();
                     });
    QObject::connect(proces, &QProcess::errorOccurred, kontekst, [nieOtwarto](QProcess::ProcessError blad) {
        if (blad == QProcess::FailedToStart)
            nieOtwarto();
    });
    QObject::connect(proces, &QProcess::finished, proces, &QObject::deleteLater);
    QObject::connect(proces, &QProcess::errorOccurred, proces, [proces](QProcess::ProcessError blad) {
        if (blad == QProcess::FailedToStart)
            proces->deleteLater();
    });
    proces->setProcessChannelMode(QProcess::ForwardedChannels);
    // The file's URL as one argument, no shell between: nothing in the name
    // can become an option or a command.
    proces->start(otwieracz, {adres.toString(QUrl::FullyEncoded)});
}
