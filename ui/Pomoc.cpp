#include "ui/Pomoc.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QKeySequence>
#include <QScrollBar>
#include <QShortcut>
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
    // A window opened with a key closes with one.
    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void TPomoc::Pokaz(const QString& kotwica)
{
    // Read afresh each time.
    if (QFileInfo::exists(plik)) {
        Przegladarka->setSource(QUrl::fromLocalFile(plik));
        Przegladarka->reload();
    } else {
        Przegladarka->setHtml(QStringLiteral("<p>Nie znaleziono pliku pomocy:<br><tt>%1</tt></p>")
                                  .arg(plik.toHtmlEscaped()));
    }
    show();
    raise();
    activateWindow();
    // Scrolled once shown: on a desktop, a browser already on screen stayed
    // where it was when the anchor came with its source.
    if (kotwica.isEmpty())
        Przegladarka->verticalScrollBar()->setValue(0);
    else
        Przegladarka->scrollToAnchor(kotwica);
}
