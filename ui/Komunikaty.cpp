/*
 * Sends every box and question through a replaceable function held in a function-local static.
 * When one is installed it alone runs and no Qt box appears; otherwise a QMessageBox is built and
 * run modally. Errors reach PokazWyjatek or PokazNieznanyBlad, which take the active window as
 * parent when none is given and use the application name as the title.
 */
#include "ui/Komunikaty.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include "ui/OknoDialogowe.h"
#include "ui/Tekst.h"

namespace {
TPokazKomunikat& Pokaz()
{
    // Built on first use, so a setter called early, before any box, still finds a constructed
    // object.
    static TPokazKomunikat pokaz;
    return pokaz;
}

TZadajPytanie& Zadaj()
{
    static TZadajPytanie zadaj;
    return zadaj;
}

// Trims the text and ends it as a sentence: "Connection refused" becomes "Connection refused.",
// while "Failed!", "Why?" or an empty text stay as they are.
QString TekstBledu(QString tekst)
{
    tekst = tekst.trimmed();
    if (!tekst.isEmpty() && !tekst.endsWith(QLatin1Char('.')) && !tekst.endsWith(QLatin1Char('!'))
        && !tekst.endsWith(QLatin1Char('?')))
        tekst += QLatin1Char('.');
    return tekst;
}
} // namespace

void UstawPokazKomunikat(TPokazKomunikat pokaz)
{
    Pokaz() = std::move(pokaz);
}

void PokazKomunikat(QWidget* okno, TRodzajKomunikatu rodzaj, const QString& tytul,
                    const QString& tekst)
{
    if (Pokaz()) {
        Pokaz()(okno, rodzaj, tytul, tekst);
        return;
    }
    // Only Blad gets the Critical icon; Zwykly shows none.
    QMessageBox pudelko(rodzaj == TRodzajKomunikatu::Blad ? QMessageBox::Critical
                                                         : QMessageBox::NoIcon,
                        tytul, tekst, QMessageBox::Ok, okno);
    pudelko.exec();
}

void PokazWyjatek(QWidget* okno, const std::exception& blad)
{
    if (!okno)
        okno = QApplication::activeWindow();
    PokazKomunikat(okno, TRodzajKomunikatu::Blad, QCoreApplication::applicationName(),
                   TekstBledu(ZUtf8(blad.what())));
}

void PokazNieznanyBlad(QWidget* okno)
{
    if (!okno)
        okno = QApplication::activeWindow();
    PokazKomunikat(okno, TRodzajKomunikatu::Blad, QCoreApplication::applicationName(),
                   QStringLiteral("Unknown error."));
}

void UstawZadajPytanie(TZadajPytanie zadaj)
{
    Zadaj() = std::move(zadaj);
}

int ZadajPytanie(QWidget* okno, const QString& tytul, const QString& tekst,
                 const QStringList& przyciski, int domyslny, const QString& pomoc)
{
    // A test answerer is given neither domyslny nor pomoc, so it picks its index without them.
    if (Zadaj())
        return Zadaj()(okno, tytul, tekst, przyciski);
    QMessageBox pudelko(QMessageBox::Question, tytul, tekst, QMessageBox::NoButton, okno);
    // Modal to its window only, as the dialogs are: the help that F1 opens
    // can be read and scrolled before the question is answered.
    pudelko.setWindowModality(Qt::WindowModal);
    // A path or a fingerprint in the text can be selected and copied.
    pudelko.setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &pudelko);
    QObject::connect(f1, &QShortcut::activated, &pudelko, [pomoc] { TOknoDialogowe::PokazPomoc(pomoc); });
    QList<QAbstractButton*> lista;
    for (qsizetype i = 0; i < przyciski.size(); ++i) {
        // A lone button is never given the reject role, so a one-button question still ends as
        // accepted. With two or more buttons, only the last one rejects.
        const bool ostatni = i + 1 == przyciski.size() && przyciski.size() > 1;
        QPushButton* przycisk =
            pudelko.addButton(przyciski[i], ostatni ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        if (i == domyslny)
            pudelko.setDefaultButton(przycisk);
        lista.append(przycisk);
    }
    // Escape and the title bar's close button both click the escape button, so either of them
    // picks the last index.
    if (!lista.isEmpty())
        pudelko.setEscapeButton(lista.constLast());
    pudelko.exec();
    const auto wybrany = lista.indexOf(pudelko.clickedButton());
    // indexOf gives -1 when no recorded button was clicked, and that maps to the last index. With
    // an empty button list the result is -1.
    return wybrany < 0 ? static_cast<int>(lista.size()) - 1 : static_cast<int>(wybrany);
}
