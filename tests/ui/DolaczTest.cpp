// The attachment dialog's two refusals, its acceptance and its cancelling,
// and its width.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Program.h"
#include "Rejestrator.h"
#include "ui/Zalaczniki.h"

class DolaczTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a path, the file to create there, the tick of the attachment box and the
    // error text expected after OK. 102400 bytes, exactly 100 KiB, passes and 102401 fails, so the
    // limit is inclusive; a directory gets the missing-file message.
    void sprawdzenie_data()
    {
        QTest::addColumn<QString>("nazwa");      // "" for an empty path
        QTest::addColumn<int>("rozmiar");        // -1: no such file, -2: a directory
        QTest::addColumn<bool>("zaznaczony");
        QTest::addColumn<QString>("komunikat");  // "" when accepted
        const QString brak = QStringLiteral("Wskazany plik załącznika nie istnieje !");
        const QString duzy = QStringLiteral("Plik będący załącznikiem musi być mniejszy niż 100 KB");
        QTest::newRow("exactly 100 KB") << "a.bin" << 102400 << true << QString();
        QTest::newRow("one byte more") << "a.bin" << 102401 << true << duzy;
        // An unticked choice is only remembered; its file cannot block "OK".
        QTest::newRow("large, box off") << "a.bin" << 5000000 << false << QString();
        QTest::newRow("missing, box off") << "brak.bin" << -1 << false << QString();
        QTest::newRow("missing, box on") << "brak.bin" << -1 << true << brak;
        QTest::newRow("a directory") << "katalog" << -2 << true << brak;
        QTest::newRow("empty path, box on") << "" << 0 << true << QString();
        QTest::newRow("empty path, box off") << "" << 0 << false << QString();
    }
    // A size of 0 or more creates a file of that many bytes by resizing it, -2 a directory and -1
    // nothing; an empty name leaves the path empty.
    void sprawdzenie()
    {
        QFETCH(QString, nazwa);
        QFETCH(int, rozmiar);
        QFETCH(bool, zaznaczony);
        QFETCH(QString, komunikat);

        QTemporaryDir katalog;
        QString sciezka;
        if (!nazwa.isEmpty()) {
            sciezka = katalog.filePath(nazwa);
            if (rozmiar == -2) {
                QVERIFY(QDir(katalog.path()).mkdir(nazwa));
            } else if (rozmiar >= 0) {
                QFile plik(sciezka);
                QVERIFY(plik.open(QIODevice::WriteOnly));
                QVERIFY(plik.resize(rozmiar));
            }
        }

        // pudelka's entries are what the test checks for messages: none on acceptance, exactly one
        // error entry with title and text on refusal.
        TRejestrator pudelka;
        TDolacz dialog(katalog.path().toStdString(), nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Załącznik"));
        dialog.show();
        dialog.Sciezka->setText(sciezka);
        dialog.DolaczajZalacznik->setChecked(zaznaczony);
        dialog.OK->click();

        // On acceptance the choice is stored: a second dialog on the same directory shows the same
        // path and tick. On refusal the dialog stays open and no Listowiec.ini appears there.
        const QString ini = katalog.filePath(QStringLiteral("Listowiec.ini"));
        if (komunikat.isEmpty()) {
            QVERIFY(pudelka.wpisy.isEmpty());
            QVERIFY(!dialog.isVisible());
            QCOMPARE(QString::fromStdString(dialog.Dane().Sciezka), sciezka);
            QCOMPARE(dialog.Dane().DolaczajZalacznik, zaznaczony);
            TDolacz znowu(katalog.path().toStdString(), nullptr);
            QCOMPARE(znowu.Sciezka->text(), sciezka);
            QCOMPARE(znowu.DolaczajZalacznik->isChecked(), zaznaczony);
        } else {
            QCOMPARE(pudelka.wpisy.size(), 1);
            QCOMPARE(pudelka.wpisy[0].rodzaj, TRodzajKomunikatu::Blad);
            QCOMPARE(pudelka.wpisy[0].tytul, QStringLiteral("Błąd"));
            QCOMPARE(pudelka.wpisy[0].tekst, komunikat);
            QVERIFY(dialog.isVisible());
            QVERIFY(!QFile::exists(ini));
        }
    }

    // Choosing a file ticks the box; cancelling clears both the path and the tick, and Dane() then
    // reports the box off.
    void wybranyPlikZaznaczaAnulujPrzywraca()
    {
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("cennik.pdf"));
        Zapisz(plik, "%PDF");
        TDolacz dialog(katalog.path().toStdString(), nullptr);
        dialog.show();
        dialog.WybranoPlik(plik);
        QVERIFY(dialog.DolaczajZalacznik->isChecked());
        dialog.Anuluj->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.Sciezka->text().isEmpty());
        QVERIFY(!dialog.DolaczajZalacznik->isChecked());
        QVERIFY(!dialog.Dane().DolaczajZalacznik);
    }

    // After OK the main window's attachment button is checked and its tooltip names the chosen
    // file.
    void spinaczPokazujeZalacznik()
    {
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("cennik.pdf"));
        Zapisz(plik, "%PDF");
        TProgram program(Sciezka(katalog));
        QVERIFY(!program.glowna.Zalacznik->isChecked());
        program.dolacz->show();
        program.dolacz->WybranoPlik(plik);
        program.dolacz->OK->click();
        QVERIFY(program.glowna.Zalacznik->isChecked());
        QVERIFY(program.glowna.Zalacznik->toolTip().contains(QStringLiteral("cennik.pdf")));
    }

    // A long path can be read whole: the dialog widens, the field with it,
    // and no button is cut at its least size.
    void szerszeOknoSzerszePole()
    {
        QTemporaryDir katalog;
        TDolacz dialog(katalog.path().toStdString(), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Once the window is shown, each button is at least as wide as its size hint.
        for (QToolButton* przycisk : {dialog.OK, dialog.Anuluj})
            QVERIFY(przycisk->width() >= przycisk->sizeHint().width());
        const int pole = dialog.Sciezka->width();
        dialog.resize(dialog.width() + 200, dialog.height());
        // QTRY_COMPARE waits until the layout has been applied after the resize; the field must
        // take all 200 extra pixels.
        QTRY_COMPARE(dialog.Sciezka->width(), pole + 200);
    }
};

QTEST_MAIN(DolaczTest)
#include "DolaczTest.moc"
