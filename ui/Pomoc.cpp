#include "ui/Pomoc.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/Wymiary.h"

TPomoc::TPomoc(QString plikPomocy) : QWidget(nullptr, Qt::Window), plik(std::move(plikPomocy))
{
    setWindowTitle(QStringLiteral("Listowiec - pomoc"));
    Przegladarka = new QTextBrowser(this);
    // Links inside the page move within it; links to the outside go to the
    // desktop's browser.
    Przegladarka->setOpenExternalLinks(true);
    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->addWidget(Przegladarka);
    resize(Rozmiar(this, 460, 520));
}

void TPomoc::PokazSpis()
{
    if (QFileInfo::exists(plik)) {
        Przegladarka->setSource(QUrl::fromLocalFile(plik));
        Przegladarka->reload();
    } else {
        Przegladarka->setHtml(QStringLiteral("<p>Nie znaleziono pliku pomocy:<br><tt>%1</tt></p>")
                                  .arg(plik.toHtmlEscaped()));
    }
    Przegladarka->verticalScrollBar()->setValue(0);
    show();
    raise();
    activateWindow();
}
