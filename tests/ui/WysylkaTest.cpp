// The whole mailing through the "Wyślij" button, against Debian's aiosmtpd
// on loopback, closing the window while a run waits on the network, and
// trusting a certificate that failed the check.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <memory>

#include "MilczacySerwer.h"
#include "Program.h"
#include "Rejestrator.h"
#include "core/settings/Ustawienia.h"
#include "smtp/IdSMTP.h"
#include "support/AiosmtpdServer.h"
#include "support/MimeCheck.h"
#include "support/TestCertificates.h"

namespace {
QStringList Linie(const QListWidget* lista)
{
    QStringList linie;
    for (int i = 0; i < lista->count(); ++i)
        linie << lista->item(i)->text();
    return linie;
}

// Settings for a run against 127.0.0.1, recipients file beside them.
void Przygotuj(const QTemporaryDir& katalog, const QByteArray& adresy)
{
    const QString plikAdresow = katalog.filePath(QStringLiteral("adresy.txt"));
    Zapisz(plikAdresow, adresy);
    Zapisz(katalog.filePath(QStringLiteral("Listowiec.ini")),
           "[Pola]\r\nOdNazwa=Jan Kowalski\r\nOdAdres=jan@example.org\r\nSerwer=127.0.0.1\r\n"
           "NazwaPliku=" + plikAdresow.toLocal8Bit() + "\r\n"
           "[Ustawienia]\r\nDzwiek=0\r\nArchiwum=1\r\nCzas=0\r\n");
}

// The program on the test server's port instead of 25, shown.
struct TProgramNaPorcie : TProgram {
    TProgramNaPorcie(const QTemporaryDir& katalog, int port) : TProgram(Sciezka(katalog))
    {
        glowna.Poczta->Port = port;
        glowna.show();
    }
};
} // namespace

class WysylkaTest : public QObject {
    Q_OBJECT

private slots:
    void wysylkaDoDwochOdbiorcow()
    {
        AiosmtpdServer serwer;
        QVERIFY2(serwer.Start(), serwer.Error().c_str());
        QTemporaryDir katalog;
        Przygotuj(katalog, "ala@example.org\r\nola@example.org\r\n");
        TProgramNaPorcie program(katalog, serwer.Port());
        TGlowna& okno = program.glowna;
        okno.Temat->setText(QStringLiteral("Zebranie"));
        okno.Tresc->setPlainText(QStringLiteral("Dzień dobry"));

        okno.Wyslij->click();

        QCOMPARE(Linie(okno.Stan),
                 (QStringList{"Trwa łączenie...", "Połączenie nawiązane poprawnie",
                              "Odbiorca nr 1  (ala@example.org)", "Wiadomość została wysłana poprawnie",
                              "Odbiorca nr 2  (ola@example.org)", "Wiadomość została wysłana poprawnie",
                              "Trwa dokonywanie wpisu do archiwum...", "Wpis wykonano poprawnie",
                              "Trwa rozłączanie...", "Rozłączono poprawnie"}));
        QCOMPARE(okno.Postep->maximum(), 2);
        QCOMPARE(okno.Postep->value(), 2);
        QVERIFY(okno.Temat->isEnabled() && okno.Tresc->isEnabled() && okno.Wyslij->isEnabled());

        const std::vector<StoredMessage> listy = serwer.Messages(2);
        QCOMPARE(listy.size(), std::size_t(2));
        QCOMPARE(listy[0].rcptTos, std::vector<std::string>{"ala@example.org"});
        QCOMPARE(listy[1].rcptTos, std::vector<std::string>{"ola@example.org"});
        QCOMPARE(listy[0].mailFrom, std::string("jan@example.org"));
        QVERIFY(listy[0].data.find("Subject: Zebranie") != std::string::npos);
        QVERIFY(listy[0].data.find("X-Mailer: Listowiec") != std::string::npos);
        QVERIFY(Czytaj(katalog.filePath(QStringLiteral("Archiwum.txt"))).contains("Temat: Zebranie\r\n"));
    }

    // The window and listowiec-cli write the archive's date and time in the
    // same format (the user's long date, the long time), one after the other
    // into one archive.
    void archiwumOknaIProgramuJednakowe()
    {
        AiosmtpdServer serwer;
        QVERIFY2(serwer.Start(), serwer.Error().c_str());
        QTemporaryDir katalog;
        Przygotuj(katalog, "ala@example.org\r\n");
        TProgramNaPorcie program(katalog, serwer.Port());
        program.glowna.Temat->setText(QStringLiteral("Z okna"));
        program.glowna.Wyslij->click();
        QProcess cli;
        cli.start(QStringLiteral(LW_CLI_PROGRAM), {QStringLiteral("--dir"), katalog.path(), QStringLiteral("--port"),
                                                   QString::number(serwer.Port()), QStringLiteral("--subject"),
                                                   QStringLiteral("Z programu")});
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitCode(), 0);

        QList<QByteArray> daty;
        for (const QByteArray& linia : Czytaj(katalog.filePath(QStringLiteral("Archiwum.txt"))).split('\n'))
            if (linia.startsWith("Data: "))
                daty.append(linia.trimmed());
        QCOMPARE(daty.size(), 2);
        // The same day in both; the times differ only in their digits.
        const auto Ksztalt = [](QByteArray linia) {
            for (char& c : linia)
                if (c >= '0' && c <= '9')
                    c = '9';
            return linia;
        };
        QCOMPARE(Ksztalt(daty[1]), Ksztalt(daty[0]));
        QCOMPARE(daty[1].left(daty[1].lastIndexOf("  ")), daty[0].left(daty[0].lastIndexOf("  ")));
    }

    // In UTF-8 what Windows-1250 lacks (arrows, ticks, emoji) stays as typed
    // in the subject, the body and a signature that went through the
    // settings dialog, and a recipient's name goes out in real UTF-8.
    // A table whose address cell is empty on one line, with an address that
    // repeats: after "Wyślij każdemu raz" everyone else gets their message,
    // and the line is passed over with its row in the results file.
    void pustaKomorkaAdresuNieZatrzymujeWysylki()
    {
        AiosmtpdServer serwer;
        QVERIFY2(serwer.Start(), serwer.Error().c_str());
        QTemporaryDir katalog;
        Przygotuj(katalog, "Imię;E-mail\r\nAla;ala@example.org\r\nBez adresu;\r\nOla;ola@example.org\r\n"
                           "Ala;ala@example.org\r\n");
        TProgramNaPorcie program(katalog, serwer.Port());
        TGlowna& okno = program.glowna;
        okno.Temat->setText(QStringLiteral("Dzień dobry {{Imię}}"));
        okno.Tresc->setPlainText(QStringLiteral("Zaproszenie"));
        TRejestrator pudelka;
        // "Wyślij każdemu raz", then "Nie" to opening the results file.
        pudelka.odpowiedzi = {0, 1};

        okno.Wyslij->click();

        QVERIFY(pudelka.wpisy.isEmpty());
        QCOMPARE(pudelka.pytania.size(), 2);
        QCOMPARE(pudelka.pytania[0].tekst,
                 QStringLiteral("Odbiorców w pliku: 2, pominięte wiersze: 1.\n"
                                "Puste wiersze: 1 (3).\n"
                                "Adresy powtórzone: 1 - ala@example.org (wiersze 2, 5).\n"
                                "Wysłać każdemu adresowi tylko raz?"));
        const QStringList linie = Linie(okno.Stan);
        const qsizetype pusty = linie.indexOf(QStringLiteral("Odbiorca nr 2  ()"));
        QVERIFY(pusty > 0);
        QCOMPARE(linie.value(pusty + 1), QStringLiteral("Pominięto: wiersz nie zawiera adresu"));
        QVERIFY(linie.contains(QStringLiteral("Wysłano: 2, odrzucono: 0, odroczono: 0, niepewne: 0, pominięto: 2")));
        std::vector<std::string> adresaci;
        for (const StoredMessage& m : serwer.Messages(2))
            adresaci.insert(adresaci.end(), m.rcptTos.begin(), m.rcptTos.end());
        std::sort(adresaci.begin(), adresaci.end());
        QCOMPARE(adresaci, (std::vector<std::string>{"ala@example.org", "ola@example.org"}));

        const QStringList pliki = QDir(katalog.path()).entryList({QStringLiteral("Wyniki *.csv")});
        QCOMPARE(pliki.size(), 1);
        const QString wyniki = QString::fromUtf8(Czytaj(katalog.filePath(pliki[0])));
        QVERIFY2(wyniki.contains(QStringLiteral("\r\n3,,pominięto,,Pominięto: wiersz nie zawiera adresu,")),
                 qPrintable(wyniki));
        QVERIFY2(wyniki.contains(QStringLiteral("\r\n5,ala@example.org,pominięto,,ten adres już otrzymał wiadomość,")),
                 qPrintable(wyniki));
    }

    void utf8ZachowujeKazdyZnak()
    {
        AiosmtpdServer serwer;
        QVERIFY2(serwer.Start(), serwer.Error().c_str());
        QTemporaryDir katalog;
        Przygotuj(katalog, "Łucja Żak <lucja@example.org>\r\n");
        // The dialog's OK saves the port with the rest.
        const QString ini = katalog.filePath(QStringLiteral("Listowiec.ini"));
        Zapisz(ini, Czytaj(ini) + "[Polaczenie]\r\nPort=" + QByteArray::number(serwer.Port()) + "\r\n");
        TProgramNaPorcie program(katalog, serwer.Port());
        TGlowna& okno = program.glowna;
        const QString podpis = QStringLiteral("-- \nŁucja → ✓ 🙂");
        QTimer::singleShot(0, program.konfig.get(), [&] {
            program.konfig->Kodowanie->setCurrentIndex(KodowanieUtf8);
            program.konfig->DolaczajSygnature->setChecked(true);
            program.konfig->Sygnatura->setPlainText(podpis);
            program.konfig->OK->click();
        });
        okno.Konfiguracja->click();
        QVERIFY(!program.konfig->isVisible());
        // Opened again and closed with OK, the signature is what was typed.
        QTimer::singleShot(0, program.konfig.get(), [&] { program.konfig->OK->click(); });
        okno.Konfiguracja->click();
        QCOMPARE(program.konfig->Sygnatura->toPlainText(), podpis);
        QVERIFY(Czytaj(ini).contains("Łucja → ✓ 🙂"));

        okno.Temat->setText(QStringLiteral("Zebranie → ✓ 🙂"));
        okno.Tresc->setPlainText(QStringLiteral("Dzień dobry → ✓ 🙂"));
        okno.Wyslij->click();

        QVERIFY2(Linie(okno.Stan).contains(QStringLiteral("Wiadomość została wysłana poprawnie")),
                 qPrintable(Linie(okno.Stan).join(QLatin1Char('|'))));
        const std::vector<StoredMessage> listy = serwer.Messages(1);
        QCOMPARE(listy.size(), std::size_t(1));
        const MimeView v = ParseMime(listy[0].data);
        QCOMPARE(v.Defects, std::vector<std::string>{});
        QCOMPARE(QString::fromStdString(v.SubjectUtf8), QStringLiteral("Zebranie → ✓ 🙂"));
        QCOMPARE(v.ToNamesUtf8, std::vector<std::string>{"Łucja Żak"});
        QCOMPARE(v.Leaves.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(v.Leaves[0].TextUtf8),
                 QStringLiteral("Dzień dobry → ✓ 🙂\r\n-- \r\nŁucja → ✓ 🙂\r\n"));
    }

    // Closing the window during a run asks first: going back leaves the
    // run be; saying so stops it and closes the window.
    void zamkniecieWTrakcieWysylki()
    {
        TMilczacySerwer serwer;
        QVERIFY(serwer.Port() != 0);
        QTemporaryDir katalog;
        Przygotuj(katalog, "ala@example.org\r\n");
        TProgramNaPorcie program(katalog, serwer.Port());
        TGlowna& okno = program.glowna;
        okno.Temat->setText(QStringLiteral("Przerwana"));
        TRejestrator rejestrator;

        // The closes come from the event loop that the run's wait pumps.
        bool zamykano = false;
        QTimer::singleShot(200, &okno, [&] {
            rejestrator.odpowiedz = 1;
            okno.close();
            QVERIFY(okno.isVisible() && okno.TrwaWysylka());
        });
        QTimer::singleShot(400, &okno, [&] {
            rejestrator.odpowiedz = 0;
            zamykano = true;
            okno.close();
        });
        okno.Wyslij->click();

        QVERIFY(zamykano);
        QCOMPARE(rejestrator.pytania.size(), 2);
        QVERIFY(rejestrator.pytania[0].tekst.startsWith(QStringLiteral("Trwa wysyłka. Przerwać ją i zamknąć okno?")));
        QCOMPARE(rejestrator.pytania[0].przyciski,
                 (QStringList{QStringLiteral("&Przerwij i zamknij"), QStringLiteral("&Wróć do wysyłki")}));
        QVERIFY(!okno.TrwaWysylka());
        QVERIFY(!okno.isVisible());
        // The failure line, then what cut the wait short.
        QVERIFY(Linie(okno.Stan).contains(QStringLiteral("Nie udało się nawiązać połączenia")));
        QVERIFY(Czytaj(katalog.filePath(QStringLiteral("Listowiec.ini"))).contains("Temat=Przerwana\r\n"));
    }

    // The same mailing in clear, over STARTTLS and over TLS from the first
    // byte: the server keeps the same bytes each time (but for the Date and
    // Message-ID lines), and the window tells how the connection is secured.
    void wysylkaSzyfrowana()
    {
        const TestCertificates& certs = TestCertificates::Get();
        QVERIFY2(!certs.Directory().empty(), certs.Error().c_str());
        certs.TrustTestAuthority();
        std::vector<std::string> wzor;
        for (const std::string tryb : {"", "starttls", "implicit"}) {
            AiosmtpdServer serwer({.login = "jan:tajne", .refuse = {}, .defer = {}},
                                  {tryb, certs.Pem("good"), certs.Key("good")});
            QVERIFY2(serwer.Start(), serwer.Error().c_str());
            QTemporaryDir katalog;
            Przygotuj(katalog, "ala@example.org\r\nOla <ola@example.org>\r\n");
            const QString ini = katalog.filePath(QStringLiteral("Listowiec.ini"));
            const QByteArray bezpieczenstwo = tryb.empty() ? "brak" : tryb == "starttls" ? "starttls" : "tls";
            Zapisz(ini, Czytaj(ini).replace("Serwer=127.0.0.1", "Serwer=localhost")
                            + "[Polaczenie]\r\nBezpieczenstwo=" + bezpieczenstwo + "\r\nPort="
                            + QByteArray::number(serwer.Port()) + "\r\nLogowanie=auto\r\n");
            Zapisz(ini, Czytaj(ini).replace("[Pola]\r\n", "[Pola]\r\nUzytkownik=jan\r\nLogowanie=1\r\nHaslo="
                                                            + QByteArray::fromStdString(ZakodujHaslo(FrazaKlucza(), "tajne"))
                                                            + "\r\n"));
            TProgramNaPorcie program(katalog, serwer.Port());
            TGlowna& okno = program.glowna;
            okno.Temat->setText(QStringLiteral("Zebranie"));
            okno.Tresc->setPlainText(QStringLiteral("Dzień dobry,\nzapraszamy w środę."));
            okno.Wyslij->click();

            const QStringList linie = Linie(okno.Stan);
            QCOMPARE(linie.constLast(), QStringLiteral("Rozłączono poprawnie"));
            QVERIFY2(linie.contains(QStringLiteral("Metoda logowania: PLAIN")), qPrintable(linie.join('\n')));
            const bool szyfrowane = std::any_of(linie.begin(), linie.end(), [](const QString& l) {
                return l.startsWith(QStringLiteral("Połączenie szyfrowane: TLSv1.3"));
            });
            QCOMPARE(szyfrowane, !tryb.empty());
            QCOMPARE(linie.contains(QStringLiteral("Trwa włączanie szyfrowania (STARTTLS)...")), tryb == "starttls");
            std::vector<std::string> dane;
            for (const StoredMessage& m : serwer.Messages(2))
                dane.push_back(WithoutDateAndMessageId(m.data));
            QCOMPARE(dane.size(), std::size_t(2));
            if (wzor.empty())
                wzor = dane;
            else
                QVERIFY(dane == wzor);
        }
    }

    // A self-signed certificate: refused, then trusted on the user's word
    // (kept in the settings file) and the run goes on with it, as do later
    // runs; a different certificate for that server and port is refused.
    void zaufanieDoCertyfikatu()
    {
        const TestCertificates& certs = TestCertificates::Get();
        QVERIFY2(!certs.Directory().empty(), certs.Error().c_str());
        certs.TrustTestAuthority();
        AiosmtpdServer serwer({}, {"implicit", certs.Pem("selfsigned"), certs.Key("selfsigned")});
        QVERIFY2(serwer.Start(), serwer.Error().c_str());
        QTemporaryDir katalog;
        Przygotuj(katalog, "ala@example.org\r\n");
        const QString ini = katalog.filePath(QStringLiteral("Listowiec.ini"));
        Zapisz(ini, Czytaj(ini) + "[Polaczenie]\r\nBezpieczenstwo=tls\r\nPort="
                        + QByteArray::number(serwer.Port()) + "\r\n");
        TProgramNaPorcie program(katalog, serwer.Port());
        TGlowna& okno = program.glowna;
        okno.Temat->setText(QStringLiteral("Szyfrowana"));
        TRejestrator rejestrator;
        const QString odcisk = QString::fromStdString(certs.Fingerprint("selfsigned"));

        okno.Wyslij->click();
        QCOMPARE(rejestrator.pytania.size(), 1);
        QVERIFY2(rejestrator.pytania[0].tekst.contains(odcisk), qPrintable(rejestrator.pytania[0].tekst));
        QVERIFY(rejestrator.pytania[0].tekst.contains(QStringLiteral("samopodpisany")));
        QCOMPARE(Linie(okno.Stan).mid(2, 5),
                 (QStringList{"Certyfikat serwera odrzucony: certyfikat jest samopodpisany, nie wystawił go żaden "
                              "zaufany urząd",
                              "Odcisk SHA-256 certyfikatu: " + odcisk,
                              "Certyfikat zapisano jako zaufany dla tego serwera i portu; następna wysyłka go "
                              "przyjmie. Odcisk SHA-256: " + odcisk,
                              "Trwa łączenie...", "Połączenie nawiązane poprawnie"}));
        QVERIFY(Linie(okno.Stan).contains(
            "Certyfikat serwera przyjęty jako zaufany przez użytkownika, odcisk SHA-256: " + odcisk));
        QCOMPARE(serwer.Messages(1).size(), std::size_t(1));
        QVERIFY(Czytaj(ini).contains("ZaufanyOdcisk=" + odcisk.toLatin1() + "\r\n"));
        QVERIFY(Czytaj(ini).contains("ZaufanyPort=" + QByteArray::number(serwer.Port()) + "\r\n"));

        okno.Wyslij->click();
        QCOMPARE(rejestrator.pytania.size(), 1);
        QVERIFY(Linie(okno.Stan).contains(
            "Certyfikat serwera przyjęty jako zaufany przez użytkownika, odcisk SHA-256: " + odcisk));
        QCOMPARE(serwer.Messages(2).size(), std::size_t(2));

        // Another certificate where the trusted one was: refused, asked
        // about anew, and the stored fingerprint stays when the user says no.
        AiosmtpdServer inny({}, {"implicit", certs.Pem("selfsigned2"), certs.Key("selfsigned2")});
        QVERIFY2(inny.Start(), inny.Error().c_str());
        program.konfig->Port->setValue(inny.Port());
        program.konfig->OKClick();
        QVERIFY(program.konfig->ZaufajCertyfikatowi({"127.0.0.1", inny.Port(), odcisk.toStdString()}));
        rejestrator.odpowiedz = 1;
        okno.Wyslij->click();
        QCOMPARE(rejestrator.pytania.size(), 2);
        const QString innyOdcisk = QString::fromStdString(certs.Fingerprint("selfsigned2"));
        QVERIFY(rejestrator.pytania[1].tekst.contains(innyOdcisk));
        QVERIFY(Linie(okno.Stan).contains("Odcisk SHA-256 certyfikatu: " + innyOdcisk));
        QVERIFY(Czytaj(ini).contains("ZaufanyOdcisk=" + odcisk.toLatin1() + "\r\n"));
        QCOMPARE(inny.Messages(0, 300).size(), std::size_t(0));
    }

    // One mailing started from the window and from listowiec-cli at once:
    // one of them sends it, the other refuses and says why; every
    // recipient gets it once.
    void jednaWysylkaZOknaIProgramu_data()
    {
        QTest::addColumn<bool>("programPierwszy");
        QTest::newRow("the program first, the window 0.5 s later") << true;
        QTest::newRow("the window first, the program during its run") << false;
    }
    void jednaWysylkaZOknaIProgramu()
    {
        QFETCH(bool, programPierwszy);
        AiosmtpdServer serwer;
        QVERIFY2(serwer.Start(), serwer.Error().c_str());
        QTemporaryDir katalog;
        QByteArray adresy;
        for (int i = 1; i <= 8; ++i)
            adresy += "o" + QByteArray::number(i) + "@example.org\r\n";
        Przygotuj(katalog, adresy);
        // Ten messages a second: a run lasts most of a second.
        const QString ini = katalog.filePath(QStringLiteral("Listowiec.ini"));
        Zapisz(ini, Czytaj(ini) + "Tempo=600\r\nArchiwum=0\r\n");
        TRejestrator rejestrator;
        TProgramNaPorcie program(katalog, serwer.Port());
        TGlowna& okno = program.glowna;
        okno.Temat->setText(QStringLiteral("Zebranie"));
        okno.Tresc->setPlainText(QStringLiteral("Dzień dobry"));

        QProcess cli;
        const auto Uruchom = [&] {
            cli.start(QStringLiteral(LW_CLI_PROGRAM),
                      {QStringLiteral("--dir"), katalog.path(), QStringLiteral("--port"), QString::number(serwer.Port()),
                       QStringLiteral("--subject"), QStringLiteral("Zebranie"), QStringLiteral("--body"),
                       QStringLiteral("-")});
            cli.write(QStringLiteral("Dzień dobry").toUtf8());
            cli.closeWriteChannel();
        };
        if (programPierwszy) {
            Uruchom();
            QTest::qWait(500);
        } else {
            // Run by the window's first wait on the network.
            QTimer::singleShot(0, &okno, Uruchom);
        }
        okno.Wyslij->click();
        // It may have ended while the window's run pumped events.
        QVERIFY(cli.state() == QProcess::NotRunning || cli.waitForFinished(20000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);

        const QString odmowaCli = QString::fromUtf8(cli.readAllStandardError());
        const bool oknoOdmowilo = std::any_of(rejestrator.wpisy.begin(), rejestrator.wpisy.end(), [](const auto& w) {
            return w.tekst.contains(QStringLiteral("trwa już w innym oknie lub programie"));
        });
        QCOMPARE(oknoOdmowilo, cli.exitCode() == 0);
        if (!oknoOdmowilo) {
            QCOMPARE(cli.exitCode(), 2);
            QVERIFY2(odmowaCli.contains(QStringLiteral("trwa już w innym oknie lub programie")), qPrintable(odmowaCli));
        }
        std::map<std::string, int> ile;
        for (const StoredMessage& m : serwer.Messages(9, 1000))
            for (const std::string& r : m.rcptTos)
                ++ile[r];
        QCOMPARE(ile.size(), std::size_t(8));
        for (const auto& [adres, n] : ile)
            QVERIFY2(n == 1, adres.c_str());
    }

    // A mailing whose run was cut off after its last message (no end row):
    // sending it again asks first, and Enter sends nothing; only the
    // button that says so sends it to everyone again.
    void ukonczonaWysylkaPytaZanimWysleJaPonownie()
    {
        AiosmtpdServer serwer;
        QVERIFY2(serwer.Start(), serwer.Error().c_str());
        QTemporaryDir katalog;
        Przygotuj(katalog, "ala@example.org\r\nola@example.org\r\n");
        TProgramNaPorcie program(katalog, serwer.Port());
        TGlowna& okno = program.glowna;
        okno.Temat->setText(QStringLiteral("Zebranie"));
        okno.Tresc->setPlainText(QStringLiteral("Dzień dobry"));
        okno.Wyslij->click();
        QCOMPARE(serwer.Messages(2).size(), std::size_t(2));
        const QStringList wyniki = QDir(katalog.path()).entryList({QStringLiteral("Wyniki *.csv")});
        QCOMPARE(wyniki.size(), 1);
        const QString plik = katalog.filePath(wyniki[0]);
        const QByteArray bajty = Czytaj(plik);
        QVERIFY(bajty.contains(",,koniec,"));
        Zapisz(plik, bajty.left(bajty.lastIndexOf(",,koniec,")));

        // Answers the real box: Enter, or a click on the button named.
        QString pytanie, domyslny;
        const auto Odpowiedz = [&](const QString& przycisk) {
            QTimer::singleShot(50, &okno, [&, przycisk] {
                auto* pudelko = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(pudelko);
                pytanie = pudelko->text();
                domyslny = pudelko->defaultButton() ? pudelko->defaultButton()->text() : QString();
                if (przycisk.isEmpty()) {
                    QTest::keyClick(pudelko, Qt::Key_Return);
                    return;
                }
                for (QAbstractButton* b : pudelko->buttons())
                    if (b->text() == przycisk)
                        b->click();
            });
        };
        Odpowiedz({});
        okno.Wyslij->click();
        QVERIFY2(pytanie.contains(QStringLiteral("została już wykonana do końca")), qPrintable(pytanie));
        QCOMPARE(domyslny, QStringLiteral("&Anuluj"));
        QCOMPARE(serwer.Messages(3, 300).size(), std::size_t(2));

        Odpowiedz(QStringLiteral("&Wyślij ponownie"));
        okno.Wyslij->click();
        QCOMPARE(serwer.Messages(4).size(), std::size_t(4));
    }
};

QTEST_MAIN(WysylkaTest)
#include "WysylkaTest.moc"
