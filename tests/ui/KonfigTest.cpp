// The settings dialog: defaults, "Anuluj" and "OK", and the signature file.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <utility>

#include "Program.h"
#include "Rejestrator.h"
#include "keyring/PortfelHasel.h"
#include "ui/Konfiguracja.h"


class KonfigTest : public QObject {
    Q_OBJECT

private slots:
    void domyslneBezPlikuIni()
    {
        QTemporaryDir katalog;
        TKonfig dialog(Sciezka(katalog), nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Konfiguracja"));
        for (QLineEdit* pole : {dialog.OdNazwa, dialog.OdAdres, dialog.Serwer, dialog.Uzytkownik,
                                dialog.Haslo, dialog.NazwaPliku})
            QVERIFY(pole->text().isEmpty());
        // A first start proposes UTF-8, which keeps every character typed,
        // and attachment types from file names.
        QCOMPARE(dialog.Kodowanie->currentText(), QStringLiteral("UTF-8"));
        QVERIFY(dialog.TypZNazwy->isChecked());
        QCOMPARE(dialog.TypZawartosci->currentText(), QStringLiteral("Zwykły tekst"));
        QCOMPARE(dialog.Kodowanie->count(), 4);
        QVERIFY(dialog.NaglowkiAntySpam->isChecked());
        QCOMPARE(dialog.TypZawartosci->count(), 6);
        QVERIFY(!dialog.Logowanie->isChecked());
        QCOMPARE(dialog.MetodaLogowania->currentIndex(), static_cast<int>(TMetodaLogowania::Automatyczna));
        QVERIFY(!dialog.HasloBezSzyfrowania->isChecked());
        QVERIFY(dialog.Dzwiek->isChecked());
        QVERIFY(dialog.Archiwum->isChecked());
        QVERIFY(!dialog.Czas->isChecked());
        QVERIFY(!dialog.DolaczajSygnature->isChecked());
        QCOMPARE(dialog.OdNazwa->maxLength(), 100);
        QCOMPARE(dialog.Haslo->echoMode(), QLineEdit::Password);
    }

    void anulujPrzywracaSerwer()
    {
        QTemporaryDir katalog;
        TKonfig dialog(Sciezka(katalog), nullptr);
        dialog.show();
        dialog.Serwer->setText(QStringLiteral("poczta.example.pl"));
        dialog.OK->click();
        QVERIFY(!dialog.isVisible());

        dialog.show();
        dialog.Serwer->setText(QStringLiteral("inny.example.pl"));
        dialog.Kodowanie->setCurrentIndex(2);
        dialog.Anuluj->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.Serwer->text(), QStringLiteral("poczta.example.pl"));
        QCOMPARE(dialog.Kodowanie->currentIndex(), KodowanieUtf8);
        QCOMPARE(dialog.Dane().Serwer, std::string("poczta.example.pl"));
    }

    void plikBezKluczaZachowujeDawneKodowanie()
    {
        QTemporaryDir katalog;
        {
            std::ofstream ini(Sciezka(katalog) / "Listowiec.ini", std::ios::binary);
            ini << "[Pola]\r\nSerwer=poczta.example.pl\r\n";
        }
        TKonfig dialog(Sciezka(katalog), nullptr);
        QCOMPARE(dialog.Kodowanie->currentText(), QStringLiteral("ISO-8859-2"));
        QVERIFY(!dialog.TypZNazwy->isChecked());
        // Such a file signs in with LOGIN and may send the password in
        // clear; saved by the dialog it keeps LOGIN, and the box's state.
        QCOMPARE(dialog.MetodaLogowania->currentText(), QStringLiteral("LOGIN"));
        QVERIFY(!dialog.HasloBezSzyfrowania->isChecked());
        dialog.show();
        dialog.NaglowkiAntySpam->setChecked(false);
        dialog.OK->click();
        const TKonfigData zapisane = WczytajKonfiguracje(Sciezka(katalog));
        QVERIFY(!zapisane.NaglowkiAntySpam);
        QCOMPARE(zapisane.MetodaLogowania, TMetodaLogowania::Login);
        QVERIFY(!zapisane.HasloBezSzyfrowania);
        QVERIFY(!zapisane.ZUstawienStarych);
    }

    // Only XOAUTH2 and OAUTHBEARER run the token command, and they send no
    // password: the field the method does not use is greyed, from the file
    // as after a change, and the greyed password is still kept.
    void metodaLogowaniaWyszarzaTokenAlboHaslo()
    {
        QTemporaryDir katalog;
        TKonfigData zapis;
        zapis.Serwer = "poczta.example.pl";
        zapis.Haslo = "sekret";
        zapis.MetodaLogowania = TMetodaLogowania::OAuthBearer;
        ZapiszKonfiguracje(Sciezka(katalog), zapis);
        TKonfig dialog(Sciezka(katalog), nullptr);
        QVERIFY(dialog.PolecenieTokenu->isEnabled());
        QVERIFY(!dialog.Haslo->isEnabled());

        const std::pair<TMetodaLogowania, bool> metody[] = {
            {TMetodaLogowania::Automatyczna, false}, {TMetodaLogowania::Plain, false},
            {TMetodaLogowania::Login, false},        {TMetodaLogowania::XOAuth2, true},
            {TMetodaLogowania::OAuthBearer, true}};
        for (const auto& [metoda, zTokenem] : metody) {
            dialog.MetodaLogowania->setCurrentIndex(static_cast<int>(metoda));
            QCOMPARE(dialog.PolecenieTokenu->isEnabled(), zTokenem);
            QCOMPARE(dialog.LPolecenieTokenu->isEnabled(), zTokenem);
            QCOMPARE(dialog.Haslo->isEnabled(), !zTokenem);
            QCOMPARE(dialog.LHaslo->isEnabled(), !zTokenem);
        }

        dialog.show();
        dialog.OK->click();
        TKonfig ponownie(Sciezka(katalog), nullptr);
        QCOMPARE(ponownie.Haslo->text(), QStringLiteral("sekret"));
        QVERIFY(!ponownie.Haslo->isEnabled());
    }

    // Where a Secret Service runs (ctest runs this once more inside a D-Bus
    // session of its own with GNOME Keyring, LW_PORTFEL=1) the password goes
    // to the keyring and the file keeps none; elsewhere the file keeps it
    // scrambled. Either way the next dialog shows it again.
    void hasloWPortfeluLubWPliku()
    {
        const bool portfel = qgetenv("LW_PORTFEL") == "1";
        QTemporaryDir katalog;
        const QString haslo = QStringLiteral("tajne ąę");
        TKonfig dialog(Sciezka(katalog), nullptr);
        dialog.show();
        dialog.Serwer->setText(QStringLiteral("poczta.example.pl"));
        dialog.Uzytkownik->setText(QStringLiteral("jan"));
        dialog.Haslo->setText(haslo);
        dialog.OK->click();
        const QByteArray ini = Czytaj(katalog.filePath(QStringLiteral("Listowiec.ini")));
        QCOMPARE(ini.contains("\r\nHaslo=\r\n"), portfel);
        QCOMPARE(ini.contains("HasloWPortfelu=1\r\n"), portfel);
        QCOMPARE(OdczytajHaslo("poczta.example.pl", "jan").has_value(), portfel);
        TKonfig drugi(Sciezka(katalog), nullptr);
        QCOMPARE(drugi.Haslo->text(), haslo);

        // Another user: the keyring forgets the first one's password.
        dialog.show();
        dialog.Uzytkownik->setText(QStringLiteral("ola"));
        dialog.OK->click();
        QVERIFY(!OdczytajHaslo("poczta.example.pl", "jan"));
        QCOMPARE(OdczytajHaslo("poczta.example.pl", "ola").has_value(), portfel);
    }

    // The keyring could not be read when the dialog opened (here: no bus
    // yet): OK with the field left empty keeps the entry and the key.
    void hasloNieodczytaneZostajeWPortfelu()
    {
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS"), run = qgetenv("XDG_RUNTIME_DIR");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
        qputenv("XDG_RUNTIME_DIR", "");
        QTemporaryDir katalog;
        {
            std::ofstream ini(Sciezka(katalog) / "Listowiec.ini", std::ios::binary);
            ini << "[Pola]\r\nSerwer=poczta.example.pl\r\nUzytkownik=jan\r\nLogowanie=1\r\n"
                   "[Polaczenie]\r\nHasloWPortfelu=1\r\n";
        }
        TKonfig dialog(Sciezka(katalog), nullptr);
        dialog.show();
        QVERIFY(dialog.Haslo->text().isEmpty());
        dialog.OK->click();
        const bool zachowane = WczytajKonfiguracje(Sciezka(katalog)).HasloWPortfelu;
        for (auto [nazwa, wartosc] : {std::pair{"DBUS_SESSION_BUS_ADDRESS", bus}, std::pair{"XDG_RUNTIME_DIR", run}}) {
            if (wartosc.isNull())
                qunsetenv(nazwa);
            else
                qputenv(nazwa, wartosc);
        }
        QVERIFY(zachowane);
    }

    void okGdyPlikuNieMoznaZapisac()
    {
        QTemporaryDir katalog;
        TRejestrator pudelka;
        const std::filesystem::path brak = Sciezka(katalog) / "brak";
        TKonfig dialog(brak, nullptr);
        dialog.show();
        dialog.Serwer->setText(QStringLiteral("poczta.example.pl"));
        dialog.OK->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.Serwer->text(), QStringLiteral("poczta.example.pl"));
        QCOMPARE(pudelka.wpisy.size(), 1);
        QCOMPARE(pudelka.wpisy[0].rodzaj, TRodzajKomunikatu::Blad);
        QCOMPARE(pudelka.wpisy[0].tekst,
                 QStringLiteral("Unable to write to %1.")
                     .arg(QString::fromStdString((brak / "Listowiec.ini").string())));
    }

    void sygnaturaZPlikuZLf()
    {
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("podpis.txt"));
        {
            QFile f(plik);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Jan Kowalski\nul. D\xB3uga 1\n");
        }
        TKonfig dialog(Sciezka(katalog), nullptr);
        dialog.show();
        dialog.WczytajSygnature(plik);
        QCOMPARE(dialog.Sygnatura->toPlainText(), QStringLiteral("Jan Kowalski\nul. Długa 1\n"));
        QVERIFY(!dialog.DolaczajSygnature->isChecked());
        dialog.OK->click();
        QVERIFY(Czytaj(katalog.filePath(QStringLiteral("Listowiec.ini")))
                    .contains("Tresc=Jan Kowalski\\lnul. Długa 1\\ln\r\n"));
    }
};

QTEST_MAIN(KonfigTest)
#include "KonfigTest.moc"
