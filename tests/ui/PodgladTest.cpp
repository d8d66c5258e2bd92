// The preview opened from the main window steps through the recipients of
// a CSV table, each with their own subject, body and signature.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Program.h"
#include "Rejestrator.h"
#include "ui/KartyTresci.h"
#include "ui/Podglad.h"

#include <QTabBar>

class PodgladTest : public QObject {
    Q_OBJECT

private slots:
    void przechodziPrzezOdbiorcow()
    {
        // Everything the program reads and writes lives in this directory, so each test starts
        // from no settings and no earlier files.
        QTemporaryDir katalog;
        const QString plikAdresow = katalog.filePath(QStringLiteral("adresy.csv"));
        // Row 1 is the header, so the recipients are on rows 2 to 4. The quoted town keeps its
        // comma, "<Kraków>" tests HTML escaping, and Ewa's town is left empty.
        Zapisz(plikAdresow, QStringLiteral("Imię;Miasto;E-mail\r\n"
                                           "Łucja;\"Łódź, Bałuty\";lucja@example.com\r\n"
                                           "Jan;<Kraków>;jan@example.com\r\n"
                                           "Ewa;;ewa@example.com\r\n")
                                .toUtf8());
        TKonfigData ustawienia;
        ustawienia.OdAdres = "jan@example.org";
        ustawienia.NazwaPliku = plikAdresow.toStdString();
        ustawienia.TypZawartosci = 3;   // HTML: values escaped
        ustawienia.DolaczajSygnature = true;
        // The placeholder is spelt "imie", while the column is "Imię". The expected bodies still
        // show each first name, so the match must allow for case and the missing diacritic.
        ustawienia.Sygnatura = "-- \r\n{{imie}}";
        ZapiszKonfiguracje(Sciezka(katalog), ustawienia);
        const QString cennik = katalog.filePath(QStringLiteral("cennik.txt"));
        Zapisz(cennik, "Cennik");
        // The attachment is enabled, and the preview shows only its file name, not the full path.
        ZapiszZalacznik(Sciezka(katalog), TDolaczData{cennik.toStdString(), true});

        // Declared before the program, so it is already in place when the program is built; an
        // empty wpisy later means no message box was shown.
        TRejestrator pudelka;
        TProgram program(Sciezka(katalog));
        program.glowna.show();
        program.glowna.Temat->setText(QStringLiteral("Dla {{Imię}}"));
        program.glowna.Tresc->setPlainText(QStringLiteral("<p>{{miasto}}</p>"));
        program.glowna.Podglad->click();
        QVERIFY(pudelka.wpisy.isEmpty());
        TPodglad* podglad = program.glowna.OknoPodgladu();
        QVERIFY(podglad);
        QVERIFY(podglad->isVisible());
        // One recipient per data row. Ewa is counted even though her town field is empty.
        QCOMPARE(podglad->Liczba(), std::size_t(3));
        QCOMPARE(podglad->Zalacznik->text(), QStringLiteral("cennik.txt"));
        // Ewa's town is empty: the check before a run would stop there.
        QCOMPARE(podglad->Uwagi->text(), QStringLiteral("Linia 4: puste pole „Miasto”"));

        // The body as it is sent: the signature escaped as HTML.
        struct TOczekiwany { QString odbiorca, temat, tresc; };
        // Each body ends with the signature: its "\r\n" becomes "<br>\n", and a "<br>" line
        // separates it from the body.
        const TOczekiwany oczekiwane[] = {
            {"nr 1 z 3 (wiersz 2 pliku): lucja@example.com", "Dla Łucja", "<p>Łódź, Bałuty</p>\n<br>\n-- <br>\nŁucja\n"},
            {"nr 2 z 3 (wiersz 3 pliku): jan@example.com", "Dla Jan", "<p>&lt;Kraków&gt;</p>\n<br>\n-- <br>\nJan\n"},
            {"nr 3 z 3 (wiersz 4 pliku): ewa@example.com", "Dla Ewa", "<p></p>\n<br>\n-- <br>\nEwa\n"},
        };
        QVERIFY(!podglad->Poprzedni->isEnabled());
        for (const TOczekiwany& o : oczekiwane) {
            QCOMPARE(podglad->Odbiorca->text(), o.odbiorca);
            QCOMPARE(podglad->Temat->text(), o.temat);
            QCOMPARE(podglad->Tresc->toPlainText(), o.tresc);
            // The third click lands on a button already disabled at the last recipient, so the
            // zero-based index stays at 2.
            podglad->Nastepny->click();
        }
        QCOMPARE(podglad->Biezacy(), std::size_t(2));
        QVERIFY(!podglad->Nastepny->isEnabled());
        podglad->Poprzedni->click();
        QCOMPARE(podglad->Temat->text(), QStringLiteral("Dla Jan"));
        podglad->Zamknij->click();
        QVERIFY(!podglad->isVisible());
    }

    void wersjaTekstowaObokHtml()
    {
        // The text version typed in the window's "Tekst" tab, shown before
        // the page as the message carries them; the tabs are there only
        // while the settings send the text beside an HTML body.
        QTemporaryDir katalog;
        const QString plikAdresow = katalog.filePath(QStringLiteral("adresy.csv"));
        Zapisz(plikAdresow, QStringLiteral("Imię;E-mail\r\nŁucja;lucja@example.com\r\n").toUtf8());
        TKonfigData ustawienia;
        ustawienia.OdAdres = "jan@example.org";
        ustawienia.NazwaPliku = plikAdresow.toStdString();
        ustawienia.TypZawartosci = 3;
        ZapiszKonfiguracje(Sciezka(katalog), ustawienia);

        TRejestrator pudelka;
        TProgram program(Sciezka(katalog));
        program.glowna.show();
        // TekstObokHtml starts false, so the tabs stay hidden until the settings change.
        QVERIFY(!program.glowna.KartyTresci->Karty()->isVisible());
        ustawienia.TekstObokHtml = true;
        // The file must be written before FormCreate rereads it. OKClick then applies the change
        // to the main window.
        ZapiszKonfiguracje(Sciezka(katalog), ustawienia);
        program.konfig->FormCreate();
        program.konfig->OKClick();
        QVERIFY(program.glowna.KartyTresci->Karty()->isVisible());

        // With the "Tekst" tab left empty, the test expects the plain part to be the HTML with its
        // tags removed: "Dzień dobry Łucja".
        program.glowna.Tresc->setPlainText(QStringLiteral("<p>Dzień <b>dobry</b> {{imię}}</p>"));
        program.glowna.Podglad->click();
        QCOMPARE(program.glowna.OknoPodgladu()->Tresc->toPlainText(),
                 QStringLiteral("[text/plain]\nDzień dobry Łucja\n[text/html]\n<p>Dzień <b>dobry</b> Łucja</p>"));
        program.glowna.OknoPodgladu()->Zamknij->click();

        // Tab 1 is "Tekst". Once text is typed there, it replaces the derived plain version, while
        // the HTML part stays the same.
        program.glowna.KartyTresci->Karty()->setCurrentIndex(1);
        QVERIFY(program.glowna.KartyTresci->Tekst()->isVisible());
        program.glowna.KartyTresci->Tekst()->setPlainText(QStringLiteral("Cześć {{imię}}"));
        program.glowna.Podglad->click();
        QCOMPARE(program.glowna.OknoPodgladu()->Tresc->toPlainText(),
                 QStringLiteral("[text/plain]\nCześć Łucja\n[text/html]\n<p>Dzień <b>dobry</b> Łucja</p>"));
        QVERIFY(pudelka.wpisy.isEmpty());
    }

    // Each address once, on its first line; lines without a valid address
    // only counted: the count the question before a run gives.
    void liczyJakPytaniePrzedWysylka()
    {
        QTemporaryDir katalog;
        const QString plikAdresow = katalog.filePath(QStringLiteral("adresy.txt"));
        Zapisz(plikAdresow, "ala@example.com\r\n\r\nola@example.com\r\nnie adres\r\nALA@example.com\r\n");
        TKonfigData ustawienia;
        ustawienia.Serwer = "127.0.0.1:1";
        ustawienia.OdAdres = "jan@example.org";
        ustawienia.NazwaPliku = plikAdresow.toStdString();
        ZapiszKonfiguracje(Sciezka(katalog), ustawienia);

        TRejestrator pudelka;
        // The question before the run is answered with Anuluj, so the unreachable server at port 1
        // is never contacted.
        pudelka.odpowiedz = 2;   // Anuluj
        TProgram program(Sciezka(katalog));
        program.glowna.show();
        program.glowna.Podglad->click();
        TPodglad* podglad = program.glowna.OknoPodgladu();
        QVERIFY(podglad);
        QCOMPARE(podglad->Liczba(), std::size_t(2));
        QCOMPARE(podglad->Odbiorca->text(), QStringLiteral("nr 1 z 2 (wiersz 1 pliku): ala@example.com"));
        podglad->Nastepny->click();
        QCOMPARE(podglad->Odbiorca->text(), QStringLiteral("nr 2 z 2 (wiersz 3 pliku): ola@example.com"));
        QVERIFY(!podglad->Nastepny->isEnabled());

        program.glowna.Wyslij->click();
        QCOMPARE(pudelka.pytania.size(), 1);
        const QString liczba = QStringLiteral("Odbiorców w pliku: 2, pominięte wiersze: 2.");
        QCOMPARE(podglad->Uwagi->text(), liczba);
        // The first line of the question matches the preview's Uwagi label, so both show the same
        // count.
        QCOMPARE(pudelka.pytania[0].tekst.section(QLatin1Char('\n'), 0, 0), liczba);
    }

    // No settings are written, so the path to the recipients file is empty. Clicking the preview
    // gives one message and opens no window.
    void bezPlikuAdresatow()
    {
        QTemporaryDir katalog;
        TRejestrator pudelka;
        TProgram program(Sciezka(katalog));
        program.glowna.Podglad->click();
        QCOMPARE(pudelka.wpisy.size(), 1);
        QVERIFY(pudelka.wpisy[0].tekst.startsWith(QStringLiteral("Nie podałeś ścieżki")));
        QVERIFY(!program.glowna.OknoPodgladu());
    }

    // What the run would refuse, the preview refuses with the run's message.
    void odmawiaJakWysylka()
    {
        struct TPrzypadek {
            QByteArray lista;
            bool zalacznik;
            QString tekst;
        };
        // The explicit length 31 (15 + the NUL + 15) keeps the bytes after the zero. Built from a
        // plain C string, the array would stop at the NUL.
        const TPrzypadek przypadki[] = {
            {QByteArray("a@example.com\r\n\0b@example.com\r\n", 31), false,
             QStringLiteral("Plik zawierający listę adresatów podany w dialogu Konfiguracja zawiera bajt zerowy, "
                            "więc nie jest plikiem tekstowym !\nSprawdź czy podałeś poprawną ścieżkę dostępu.")},
            {"a@example.com\r\n", true, QStringLiteral("Wskazany plik załącznika nie istnieje !")},
        };
        for (const TPrzypadek& p : przypadki) {
            QTemporaryDir katalog;
            const QString plikAdresow = katalog.filePath(QStringLiteral("adresy.txt"));
            Zapisz(plikAdresow, p.lista);
            TKonfigData ustawienia;
            ustawienia.NazwaPliku = plikAdresow.toStdString();
            ZapiszKonfiguracje(Sciezka(katalog), ustawienia);
            const QString brak = katalog.filePath(QStringLiteral("brak.txt"));
            // Both cases point at the missing brak.txt. Only the second enables it, so only the
            // second fails on it; the first fails earlier on the zero byte.
            ZapiszZalacznik(Sciezka(katalog), TDolaczData{brak.toStdString(), p.zalacznik});

            TRejestrator pudelka;
            TProgram program(Sciezka(katalog));
            program.glowna.Podglad->click();
            QCOMPARE(pudelka.wpisy.size(), 1);
            QCOMPARE(pudelka.wpisy[0].tekst, p.tekst);
            // A refused check leaves no preview window behind.
            QVERIFY(!program.glowna.OknoPodgladu());
        }
    }
};

// QTEST_MAIN provides main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(PodgladTest)
#include "PodgladTest.moc"
