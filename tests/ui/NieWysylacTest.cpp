// The "Lista nie wysyłać" dialog: adding by pasting, importing a file and
// removing selected rows, each saved at once to the file the runs read; a
// list that cannot be read is shown as such and never written over.

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Program.h"
#include "Rejestrator.h"
#include "core/recipients/ListaNieWysylac.h"
#include "ui/NieWysylac.h"

namespace {

// The addresses of the table's rows, read from column 0, top to bottom.
QStringList Adresy(const QTableWidget* tabela)
{
    QStringList adresy;
    for (int r = 0; r < tabela->rowCount(); ++r)
        adresy << tabela->item(r, 0)->text();
    return adresy;
}

} // namespace

class NieWysylacTest : public QObject {
    Q_OBJECT

private slots:
    void dodajImportujUsun()
    {
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("NieWysylac.csv"));
        // The list starts with a header row and one entry whose last column is okno.
        Zapisz(plik, "adres,powod,data,zrodlo\r\nstary@x.pl,dawno,2026-01-01T10:00:00+01:00,okno\r\n");
        TRejestrator pudelka;
        TNieWysylac dialog(plik.toStdString(), nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Lista nie wysyłać"));
        QCOMPARE(Adresy(dialog.Wpisy), QStringList{QStringLiteral("stary@x.pl")});
        QCOMPARE(dialog.Wpisy->item(0, 1)->text(), QStringLiteral("dawno"));

        // Several pasted at once, one already there, one unreadable.
        dialog.Wklejone->setPlainText(QStringLiteral("Ola <ola@Łódź.pl>, jan@example.com\nstary@X.PL\nnic tu\n"));
        dialog.Powod->setText(QStringLiteral("wypisali się"));
        dialog.Dodaj->click();
        QCOMPARE(Adresy(dialog.Wpisy), (QStringList{QStringLiteral("stary@x.pl"), QStringLiteral("ola@Łódź.pl"),
                                                    QStringLiteral("jan@example.com")}));
        QCOMPARE(dialog.Wynik->text(), QStringLiteral("Dodano: 2, już na liście: 1, wiersze bez adresu: 3"));
        QCOMPARE(dialog.Wpisy->item(1, 1)->text(), QStringLiteral("wypisali się"));
        // Entries added by pasting carry okno in the last column.
        QCOMPARE(dialog.Wpisy->item(1, 3)->text(), QStringLiteral("okno"));
        // What could not be read stays to be corrected; Enter adds it once it is.
        QCOMPARE(dialog.Wklejone->toPlainText(), QStringLiteral("Ola <ola@Łódź.pl>, jan@example.com\nstary@X.PL\nnic tu\n"));
        dialog.Wklejone->setPlainText(QStringLiteral("tu@x.pl"));
        // Once every line is read, Potwierdz adds the entries and empties the field.
        dialog.Potwierdz();
        QCOMPARE(dialog.Wynik->text(), QStringLiteral("Dodano: 1, już na liście: 0"));
        QVERIFY(dialog.Wklejone->toPlainText().isEmpty());
        dialog.Wpisy->selectionModel()->select(dialog.Wpisy->model()->index(3, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.Usun->click();
        QCOMPARE(dialog.Wynik->text(), QStringLiteral("Usunięto: 1"));

        // A web form's export.
        const QString eksport = katalog.filePath(QStringLiteral("formularz.csv"));
        Zapisz(eksport, "Data;E-mail\n1.12;ewa@example.com\n2.12;jan@EXAMPLE.com\n");
        dialog.Powod->clear();
        dialog.Importuj(eksport);
        QCOMPARE(dialog.Wynik->text(), QStringLiteral("Dodano: 1, już na liście: 1"));
        QCOMPARE(dialog.Wpisy->rowCount(), 4);
        QCOMPARE(dialog.Wpisy->item(3, 3)->text(), QStringLiteral("formularz.csv"));

        // Two rows removed.
        dialog.Wpisy->selectionModel()->select(dialog.Wpisy->model()->index(0, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.Wpisy->selectionModel()->select(dialog.Wpisy->model()->index(2, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.Usun->click();
        QCOMPARE(Adresy(dialog.Wpisy), (QStringList{QStringLiteral("ola@Łódź.pl"), QStringLiteral("ewa@example.com")}));
        // No messages were logged through the whole sequence.
        QVERIFY(pudelka.wpisy.isEmpty());

        // Saved as it stands: what the next run and the next dialog read.
        const QByteArray zapisany = Czytaj(plik);
        QVERIFY(zapisany.startsWith("adres,powod,data,zrodlo\r\nola@Łódź.pl,wypisali się,"));
        // Three CRLF line ends: the header and two entries.
        QCOMPARE(zapisany.count("\r\n"), 3);
        // The saved file can be read neither by its group nor by others.
        QCOMPARE(QFile(plik).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        TNieWysylac znowu(plik.toStdString(), nullptr);
        QCOMPARE(Adresy(znowu.Wpisy), Adresy(dialog.Wpisy));
        // A fresh load finds ewa whatever the letter case.
        QVERIFY(TListaNieWysylac::Wczytaj(plik.toStdString())->ZawieraWpis("ewa@EXAMPLE.COM"));
    }

    void listaNieczytelna()
    {
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("NieWysylac.csv"));
        // A directory at the file's path makes the list unreadable.
        QVERIFY(QDir(katalog.path()).mkdir(QStringLiteral("NieWysylac.csv")));
        TNieWysylac dialog(plik.toStdString(), nullptr);
        QVERIFY(dialog.Wynik->text().startsWith(QStringLiteral("Nie można odczytać pliku ")));
        // With the list unreadable, all three actions are disabled, so the dialog cannot write
        // over it.
        QVERIFY(!dialog.Dodaj->isEnabled());
        QVERIFY(!dialog.Import->isEnabled());
        QVERIFY(!dialog.Usun->isEnabled());
    }
};

QTEST_MAIN(NieWysylacTest)
#include "NieWysylacTest.moc"
