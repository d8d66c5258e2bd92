#include "ui/Przycisk.h"

#include <QIcon>
#include <QToolButton>

QIcon IkonaPrzycisku(const char* ikonaMotywu, const char* ikonaWlasna)
{
    // The resource loader picks up the "@2x" picture beside it by itself.
    QIcon wlasna(QStringLiteral(":/icons/%1.png").arg(QLatin1String(ikonaWlasna)));
    return QIcon::fromTheme(QLatin1String(ikonaMotywu), wlasna);
}

QToolButton* UtworzPrzycisk(QWidget* rodzic, const QString& napis, const char* ikonaMotywu,
                            const char* ikonaWlasna, const QString& podpowiedz)
{
    auto* przycisk = new QToolButton(rodzic);
    przycisk->setAutoRaise(true);
    przycisk->setFocusPolicy(Qt::NoFocus);
    przycisk->setIcon(IkonaPrzycisku(ikonaMotywu, ikonaWlasna));
    if (napis.isEmpty()) {
        przycisk->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        przycisk->setText(napis);
        przycisk->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    if (!podpowiedz.isEmpty())
        przycisk->setToolTip(podpowiedz);
    return przycisk;
}
