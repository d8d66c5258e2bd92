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
    if (QFileInfo::exists(plik)) {
        QUrl adres = QUrl::fromLocalFile(plik);
        if (!kotwica.isEmpty())
            adres.setFragment(kotwica);
        // Read afresh each time, and scrolled to the section once laid out
        // (the browser waits until it is visible when it is not yet).
        Przegladarka->setSource(adres);
        Przegladarka->reload();
    } else {
        Przegladarka->setHtml(QStringLiteral("<p>Nie znaleziono pliku pomocy:<br><tt>%1</tt></p>")
                                  .arg(plik.toHtmlEscaped()));
    }
    if (kotwica.isEmpty())
        Przegladarka->verticalScrollBar()->setValue(0);
    show();
    raise();
    activateWindow();
}
