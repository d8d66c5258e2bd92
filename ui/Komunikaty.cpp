#include "ui/Komunikaty.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/Tekst.h"

namespace {
TPokazKomunikat& Pokaz()
{
    static TPokazKomunikat pokaz;
    return pokaz;
}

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
                   TekstBledu(ZAnsi(blad.what())));
}

void PokazNieznanyBlad(QWidget* okno)
{
    if (!okno)
        okno = QApplication::activeWindow();
    PokazKomunikat(okno, TRodzajKomunikatu::Blad, QCoreApplication::applicationName(),
                   QStringLiteral("Unknown error."));
}
