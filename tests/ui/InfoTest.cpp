// The about box's walking icon and the link label.

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Program.h"
#include "Rejestrator.h"
#include "ui/Informacje.h"
#include "ui/RUrllabel.h"

class InfoTest : public QObject {
    Q_OBJECT

private slots:
    // The test calls EggTimer itself rather than waiting out the 25 ms interval, so every step is
    // exact. As counted here, the icon starts at Left 10 and moves 1 per tick: 80 ticks reach 90,
    // 130 more reach 220, and the next tick jumps it to -40. Another 130 ticks bring it back to
    // 90. A sound plays on the double click, at 90, on the jump and at 90 again, which makes four.
    void spacerIkonki()
    {
        TInfo info(nullptr);
        int dzwieki = 0;
        // The sound hook is replaced by a counter, so sounds are counted and not played.
        info.GrajDzwiek = [&] { ++dzwieki; };
        info.show();
        QCOMPARE(info.Egg->interval(), 25);
        QVERIFY(!info.Animuje());
        QCOMPARE(info.Left(), 10);

        // The first double click starts the walk, hides the name and plays the first sound.
        QTest::mouseDClick(info.Ikonka, Qt::LeftButton);
        QVERIFY(info.Animuje());
        QVERIFY(info.Nazwa->isHidden());
        QCOMPARE(dzwieki, 1);

        auto tyknij = [&](int razy) {
            for (int i = 0; i < razy; ++i)
                info.EggTimer();
        };
        tyknij(79);
        QCOMPARE(info.Left(), 89);
        QCOMPARE(dzwieki, 1);
        tyknij(1);   // 80 ticks: the middle of the way
        QCOMPARE(info.Left(), 90);
        QCOMPARE(dzwieki, 2);
        tyknij(130);
        QCOMPARE(info.Left(), 220);
        QCOMPARE(dzwieki, 2);
        tyknij(1);   // the jump back to the left
        QCOMPARE(info.Left(), -40);
        QCOMPARE(dzwieki, 3);
        tyknij(130);
        QCOMPARE(info.Left(), 90);
        QCOMPARE(dzwieki, 4);

        // A second double click stops the walk where it is.
        QTest::mouseDClick(info.Ikonka, Qt::LeftButton);
        // After stopping, the checks expect Left back at 10 and the name shown again, with no
        // extra sound.
        QVERIFY(!info.Animuje());
        QCOMPARE(info.Left(), 10);
        QVERIFY(!info.Nazwa->isHidden());
        QCOMPARE(dzwieki, 4);
    }

    // Clicking OK hides the box and also ends a walk that is under way, so Left and the name are
    // back at their resting state.
    void okKonczySpacer()
    {
        TInfo info(nullptr);
        info.GrajDzwiek = [] {};
        info.show();
        info.IkonkaDblClick();
        for (int i = 0; i < 5; ++i)
            info.EggTimer();
        info.OK->click();
        QVERIFY(!info.isVisible());
        QVERIFY(!info.Animuje());
        QCOMPARE(info.Left(), 10);
        QVERIFY(!info.Nazwa->isHidden());
    }

    void celeOdnosnikow()
    {
        TRUrllabel etykieta;
        etykieta.URL = QStringLiteral("example.org/a");
        QCOMPARE(etykieta.Cel(), QStringLiteral("http://example.org/a"));
        etykieta.UrlType = TUrlType::Ftp;
        QCOMPARE(etykieta.Cel(), QStringLiteral("ftp://example.org/a"));
        etykieta.UrlType = TUrlType::Custom;
        etykieta.CustomUrlType = QStringLiteral("news:");
        QCOMPARE(etykieta.Cel(), QStringLiteral("news:example.org/a"));
        etykieta.UrlType = TUrlType::Mail;
        etykieta.URL = QStringLiteral("jan@example.org");
        QCOMPARE(etykieta.Cel(), QStringLiteral("mailto:jan@example.org?Subject="));
        etykieta.SetMailSubject(QStringLiteral("Hej"));
        QCOMPARE(etykieta.Cel(), QStringLiteral("mailto:jan@example.org?Subject=Hej"));

        // A click hands the target over and does nothing else.
        QStringList otwarte;
        // Otworz is replaced so that a click only records the target and launches nothing.
        etykieta.Otworz = [&](const QString& cel) { otwarte << cel; };
        etykieta.setText(QStringLiteral("jan@example.org"));
        etykieta.show();
        QTest::mouseClick(&etykieta, Qt::LeftButton);
        QCOMPARE(otwarte, QStringList{QStringLiteral("mailto:jan@example.org?Subject=Hej")});
    }

    // The label's type is not Mail here, so the subject is refused: it stays empty and one plain
    // message is recorded.
    void tematTylkoDlaPoczty()
    {
        TRejestrator pudelka;
        TRUrllabel etykieta;
        etykieta.SetMailSubject(QStringLiteral("Hej"));
        QVERIFY(etykieta.MailSubject().isEmpty());
        QCOMPARE(pudelka.wpisy.size(), 1);
        QCOMPARE(pudelka.wpisy[0].rodzaj, TRodzajKomunikatu::Zwykly);
        QCOMPARE(pudelka.wpisy[0].tekst, QStringLiteral("Must be only on MAIL type"));
    }

    // Without the mouse the label is blue, underlined and shows a pointing hand.
    void kolorPodMysza()
    {
        TRUrllabel etykieta;
        etykieta.ActiveColor = QColor(128, 0, 128);
        int weszla = 0, wyszla = 0;
        etykieta.OnMouseEnter = [&](TRUrllabel&) { ++weszla; };
        etykieta.OnMouseLeave = [&](TRUrllabel&) { ++wyszla; };
        auto kolor = [&] { return etykieta.palette().color(QPalette::WindowText); };
        QCOMPARE(kolor(), QColor(Qt::blue));
        QVERIFY(etykieta.font().underline());
        QCOMPARE(etykieta.cursor().shape(), Qt::PointingHandCursor);

        // The events are sent directly, so no real pointer is needed.
        QEnterEvent wejscie(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QEvent wyjscie(QEvent::Leave);
        QCoreApplication::sendEvent(&etykieta, &wejscie);
        QCOMPARE(kolor(), QColor(128, 0, 128));
        QCoreApplication::sendEvent(&etykieta, &wyjscie);
        QCOMPARE(kolor(), QColor(Qt::blue));

        // With DetectMouse off the colour stays blue, yet both hooks still run, which makes two
        // enters and two leaves in all.
        etykieta.DetectMouse = false;
        QCoreApplication::sendEvent(&etykieta, &wejscie);
        QCOMPARE(kolor(), QColor(Qt::blue));
        QCoreApplication::sendEvent(&etykieta, &wyjscie);
        QCOMPARE(weszla, 2);
        QCOMPARE(wyszla, 2);
    }

    // No placeholder links while the project has no address or home page
    // of its own, and Enter closes the box: OK has the keyboard.
    void bezZastepczychOdnosnikowEnterZamyka()
    {
        TInfo info(nullptr);
        info.GrajDzwiek = [] {};
        // (The link label has no meta-object of its own.)
        for (QLabel* etykieta : info.findChildren<QLabel*>())
            if (auto* odnosnik = dynamic_cast<TRUrllabel*>(etykieta))
                QVERIFY2(!odnosnik->Cel().contains(QStringLiteral("example.")), qPrintable(odnosnik->Cel()));
        // The box is shown twice, so OK must take the keyboard again on the second showing, and
        // Return must close the box each time.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(Aktywuj(&info));
            QCOMPARE(QApplication::focusWidget(), info.OK);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(!info.isVisible());
        }
    }
};

QTEST_MAIN(InfoTest)
#include "InfoTest.moc"
