// The one question before a run: what the recipients file holds and which
// characters the chosen character set would replace.

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Program.h"
#include "Rejestrator.h"
#include "core/settings/Ustawienia.h"

class PrzedWysylkaTest : public QObject {
    Q_OBJECT

    // Settings with a recipients file of the given bytes; port 1 on
    // loopback, so a run that does start fails at once.
    static void Ustawienia(const QTemporaryDir& katalog, const QByteArray& lista, int kodowanie)
    {
        Zapisz(katalog.filePath(QStringLiteral("lista.txt")), lista);
        TKonfigData dane;
        dane.Serwer = "127.0.0.1:1";
        dane.OdAdres = "nadawca@example.com";
        dane.NazwaPliku = katalog.filePath(QStringLiteral("lista.txt")).toStdString();
        dane.Kodowanie = kodowanie;
        dane.Dzwiek = false;
        dane.Archiwum = false;
        ZapiszKonfiguracje(Sciezka(katalog), dane);
    }

private slots:
    void plikZPustymiBlednymiIPowtorzonymi()
    {
        QTemporaryDir katalog;
        Ustawienia(katalog,
                   "a@example.com\n\nJan <jan@example.com>\nnie adres\nA@example.com\n\n", 1);
        TRejestrator pudelka;
        pudelka.odpowiedz = 2;   // Anuluj
        TProgram program(Sciezka(katalog));
        program.glowna.Wyslij->click();
        QCOMPARE(pudelka.pytania.size(), 1);
        QCOMPARE(pudelka.pytania[0].tekst,
                 QStringLiteral("Odbiorców w pliku: 2, pominięte wiersze: 3.\n"
                                "Puste wiersze: 2 (2, 6).\n"
                                "Wiersze bez poprawnego adresu: 1 (4).\n"
                                "Wiersz 4: „nie adres” nie jest adresem: brak znaku @ (znak 1)\n"
                                "Adresy powtórzone: 1 - a@example.com (wiersze 1, 5).\n"
                                "Wysłać każdemu adresowi tylko raz?"));
        QCOMPARE(pudelka.pytania[0].przyciski,
                 (QStringList{"Wyślij każdemu &raz", "Wyślij &wszystkim", "Anuluj"}));
        // Cancelled: the run never started.
        QCOMPARE(program.glowna.Stan->count(), 0);
        QVERIFY(program.glowna.Wyslij->isEnabled());
        QVERIFY(pudelka.wpisy.isEmpty());
    }

    void znakiPozaKodowaniemIOdpowiedzWyslij()
    {
        QTemporaryDir katalog;
        Ustawienia(katalog, "a@example.com\r\n", 0);   // ISO-8859-2
        TRejestrator pudelka;
        TProgram program(Sciezka(katalog));
        program.glowna.Temat->setText(QStringLiteral("Zaproszenie ☺"));
        program.glowna.Tresc->setPlainText(QStringLiteral("„Łódź” – zażółć\n☺"));
        program.glowna.Wyslij->click();
        QCOMPARE(pudelka.pytania.size(), 1);
        QCOMPARE(pudelka.pytania[0].tekst, QStringLiteral("Te znaki zostaną zastąpione: ☺ „ ” –; wysłać?"));
        // Sent: the run started (and failed to connect, as it should here).
        QVERIFY(program.glowna.Stan->count() > 0);

        // Nothing to say, nothing asked: Windows-1250 carries them all.
        TKonfigData dane = WczytajKonfiguracje(Sciezka(katalog));
        dane.Kodowanie = 1;
        ZapiszKonfiguracje(Sciezka(katalog), dane);
        program.konfig->FormCreate();
        program.glowna.Temat->setText(QStringLiteral("Zaproszenie"));
        program.glowna.Tresc->setPlainText(QStringLiteral("„Łódź” – zażółć"));
        program.glowna.Wyslij->click();
        QCOMPARE(pudelka.pytania.size(), 1);
    }

    // A file the run refuses gets no question about its lines: the run's
    // own message says what is wrong, and nothing starts.
    void plikOdrzucanyBezPytania()
    {
        QTemporaryDir katalog;
        Ustawienia(katalog, QByteArray("a@example.com\n\na@example.com\n\0", 30), 1);
        TRejestrator pudelka;
        TProgram program(Sciezka(katalog));
        program.glowna.Wyslij->click();
        QVERIFY(pudelka.pytania.isEmpty());
        QCOMPARE(pudelka.wpisy.size(), 1);
        QVERIFY(pudelka.wpisy[0].tekst.contains(QStringLiteral("zawiera bajt zerowy")));
        QCOMPARE(program.glowna.Stan->count(), 0);
    }

};

QTEST_MAIN(PrzedWysylkaTest)
#include "PrzedWysylkaTest.moc"
