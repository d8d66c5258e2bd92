// "Przerwij" in the middle of a run of 20,000 against a local server that
// answers at once, one message after another and pipelined: the run stops
// within a quarter of a second, and the window's event loop never goes that
// long without handling input.

#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Program.h"
#include "Rejestrator.h"
#include "smtp/IdSMTP.h"
#include "support/SzybkiSerwer.h"

namespace {
// A recipients file of 20,000 addresses and the settings of a mailing to
// them (its [Ustawienia] section ends with ustawienia).
void DwadziesciaTysiecy(const QTemporaryDir& katalog, const QByteArray& ustawienia)
{
    QByteArray adresy;
    for (int i = 0; i < 20000; ++i)
        adresy += "osoba" + QByteArray::number(i) + "@example.org\r\n";
    const QString plikAdresow = katalog.filePath(QStringLiteral("adresy.txt"));
    Zapisz(plikAdresow, adresy);
    Zapisz(katalog.filePath(QStringLiteral("Listowiec.ini")),
           "[Pola]\r\nOdAdres=jan@example.org\r\nSerwer=127.0.0.1\r\nNazwaPliku=" + plikAdresow.toLocal8Bit()
               + "\r\n[Ustawienia]\r\nDzwiek=0\r\nArchiwum=0\r\n" + ustawienia);
}
} // namespace

class PrzerwijTest : public QObject {
    Q_OBJECT

private slots:
    void przerwijWTrakcieSzybkiejWysylki_data()
    {
        QTest::addColumn<bool>("potokowo");
        QTest::newRow("jedna po drugiej") << false;
        QTest::newRow("potokiem") << true;
    }

    void przerwijWTrakcieSzybkiejWysylki()
    {
        QFETCH(bool, potokowo);
        SzybkiSerwer serwer(potokowo);
        QVERIFY(serwer.Port() != 0);
        QTemporaryDir katalog;
        DwadziesciaTysiecy(katalog, "");
        TRejestrator rejestrator;
        rejestrator.odpowiedz = 1;   // do not open the results file
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        okno.Poczta->Port = serwer.Port();
        okno.show();

        // A timer that notes how late it fires: the longest gap between two
        // of its runs is the longest the event loop went without input.
        QElapsedTimer zegar;
        qint64 poprzedni = -1;
        qint64 najdluzszaPrzerwa = 0;
        QTimer tykanie;
        tykanie.setInterval(5);
        connect(&tykanie, &QTimer::timeout, &okno, [&] {
            const qint64 teraz = zegar.elapsed();
            if (poprzedni >= 0)
                najdluzszaPrzerwa = qMax(najdluzszaPrzerwa, teraz - poprzedni);
            poprzedni = teraz;
        });
        qint64 nacisniety = -1;
        int wyslaneDoNacisniecia = 0;
        // Pressed once the run is well under way (however slow a sanitizer
        // build makes its start).
        QTimer naciskanie;
        naciskanie.setInterval(10);
        connect(&naciskanie, &QTimer::timeout, &okno, [&] {
            if (nacisniety >= 0 || serwer.Wiadomosci() < 100)
                return;
            wyslaneDoNacisniecia = serwer.Wiadomosci();
            nacisniety = zegar.elapsed();
            okno.Przerwij->click();
        });
        naciskanie.start();
        zegar.start();
        tykanie.start();
        okno.Wyslij->click();   // returns when the run has ended
        const qint64 koniec = zegar.elapsed();
        tykanie.stop();

        QVERIFY2(nacisniety >= 0, "the button was pressed during the run");
        QVERIFY2(wyslaneDoNacisniecia > 0, "the run was under way");
        QVERIFY2(serwer.Wiadomosci() < 20000, "the run stopped before its end");
        QCOMPARE(serwer.NajwiecejNaRaz() > 1, potokowo);
        QVERIFY2(koniec - nacisniety < 250, qPrintable(QStringLiteral("stopped after %1 ms").arg(koniec - nacisniety)));
        QVERIFY2(najdluzszaPrzerwa < 250, qPrintable(QStringLiteral("input waited %1 ms").arg(najdluzszaPrzerwa)));

        QStringList linie;
        for (int i = 0; i < okno.Stan->count(); ++i)
            linie << okno.Stan->item(i)->text();
        QVERIFY(linie.contains(QStringLiteral("Wysyłkę przerwano na życzenie użytkownika")));
        QVERIFY(linie.contains(QStringLiteral("Rozłączono poprawnie")));
        QVERIFY(okno.Wyslij->isEnabled());
        QVERIFY(!okno.Przerwij->isEnabled());
        // The window offered the results file.
        QCOMPARE(rejestrator.pytania.size(), 1);
    }

    // Closing the window in the middle of a run that passes over refusals
    // (and would try again and reconnect) stops it there and ends the
    // program, without a question to a window that is gone.
    void zamkniecieWTrakcieSzybkiejWysylki()
    {
        SzybkiSerwer serwer;
        QVERIFY(serwer.Port() != 0);
        QTemporaryDir katalog;
        DwadziesciaTysiecy(katalog, "PoOdrzuceniu=1\r\n");
        TRejestrator rejestrator;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        okno.Poczta->Port = serwer.Port();
        okno.show();

        QElapsedTimer zegar;
        qint64 zamkniete = -1;
        QTimer zamykanie;
        zamykanie.setInterval(10);
        connect(&zamykanie, &QTimer::timeout, &okno, [&] {
            if (zamkniete >= 0 || serwer.Wiadomosci() < 100)
                return;
            zamkniete = zegar.elapsed();
            okno.close();
        });
        zamykanie.start();
        zegar.start();
        okno.Wyslij->click();   // returns when the run has ended
        const qint64 koniec = zegar.elapsed();

        QVERIFY2(zamkniete >= 0, "the window was closed during the run");
        QVERIFY(!okno.TrwaWysylka());
        QVERIFY(!okno.isVisible());
        const int wyslane = serwer.Wiadomosci();
        QVERIFY2(wyslane < 20000, "the run stopped before its end");
        QVERIFY2(koniec - zamkniete < 1000, qPrintable(QStringLiteral("ended %1 ms after the close").arg(koniec - zamkniete)));
        QTest::qWait(200);
        QCOMPARE(serwer.Wiadomosci(), wyslane);
        // The only question: whether to stop the run and close.
        QCOMPARE(rejestrator.pytania.size(), 1);
        QCOMPARE(rejestrator.pytania[0].przyciski.first(), QStringLiteral("&Przerwij i zamknij"));
    }
};

QTEST_MAIN(PrzerwijTest)
#include "PrzerwijTest.moc"
