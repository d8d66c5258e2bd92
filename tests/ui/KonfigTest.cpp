// The settings dialog: defaults, "Anuluj" and "OK", the signature file, the
// keyboard among its pages, and the first start.

#include <QCheckBox>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <utility>

#include "Program.h"
#include "Rejestrator.h"
#include "keyring/PortfelHasel.h"
#include "ui/Aplikacja.h"
#include "ui/Konfiguracja.h"

namespace {
void ZapiszIni(const QTemporaryDir& katalog)
{
    Zapisz(katalog.filePath(QStringLiteral("Listowiec.ini")), "[Pola]\r\nSerwer=poczta.example.pl\r\n");
}

// The key each mnemonic of the dialog's labels, buttons and group boxes
// stands for, on every page, with the text that carries it.
QList<QPair<QKeySequence, QString>> Mnemoniki(const TKonfig& dialog)
{
    QList<QPair<QKeySequence, QString>> mnemoniki;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            mnemoniki.append({QKeySequence::mnemonic(l->text()), l->text()});
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            mnemoniki.append({b->shortcut(), b->toolTip() + b->text()});
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            mnemoniki.append({QKeySequence::mnemonic(g->title()), g->title()});
    }
    return mnemoniki;
}
} // namespace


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
        // attachment types from file names and a text part beside HTML.
        QCOMPARE(dialog.Kodowanie->currentText(), QStringLiteral("UTF-8"));
        QVERIFY(dialog.TypZNazwy->isChecked());
        QVERIFY(dialog.TekstObokHtml->isChecked());
        QCOMPARE(dialog.TypZawartosci->currentText(), QStringLiteral("Zwykły tekst"));
        QCOMPARE(dialog.Kodowanie->count(), 4);
        // The headers that show every recipient the sender's login and
        // machine are proposed off.
        QVERIFY(!dialog.NaglowkiAntySpam->isChecked());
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
        QVERIFY(dialog.NaglowkiAntySpam->isChecked());
        QVERIFY(!dialog.TekstObokHtml->isChecked());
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

    // Typing starts in a field: on a first start the sender's address
    // under the line that says what a mailing needs, else the first field
    // of the page shown.
    void fokusPoOtwarciu()
    {
        QTemporaryDir katalog;
        TKonfig pierwszy(Sciezka(katalog), nullptr);
        QVERIFY(pierwszy.PierwszyStart());
        QVERIFY(Aktywuj(&pierwszy));
        QCOMPARE(pierwszy.Zakladki->currentWidget(), pierwszy.StronaSerwera);
        QCOMPARE(QApplication::focusWidget(), pierwszy.OdAdres);
        QVERIFY(pierwszy.Wskazowka->isVisible());
        QVERIFY(pierwszy.Wskazowka->text().startsWith(QStringLiteral("Do wysyłki potrzebne są: adres nadawcy")));
        // Saved once, the settings are no newcomer's any more.
        pierwszy.OK->click();
        QVERIFY(!pierwszy.PierwszyStart());

        auto pierwszePola = [](TKonfig& dialog) {
            const std::pair<QWidget*, QWidget*> strony[] = {{dialog.StronaSerwera, dialog.OdNazwa},
                                                            {dialog.StronaWiadomosci, dialog.Kodowanie},
                                                            {dialog.StronaOpcji, dialog.Dzwiek}};
            for (const auto& [strona, pole] : strony) {
                dialog.Zakladki->setCurrentWidget(strona);
                QVERIFY(Aktywuj(&dialog));
                QCOMPARE(QApplication::focusWidget(), pole);
                QVERIFY(!dialog.Wskazowka->isVisible());
                dialog.Anuluj->click();
            }
        };
        pierwszePola(pierwszy);
        TKonfig zPliku(Sciezka(katalog), nullptr);
        pierwszePola(zPliku);
    }

    // Each page has its key, from every page, and no label or button of any
    // page uses one of them; Ctrl+Tab and Ctrl+Shift+Tab go round the pages
    // even from a combo box, which would otherwise take them for a search.
    void klawiszeZakladek()
    {
        QTemporaryDir katalog;
        ZapiszIni(katalog);
        TKonfig dialog(Sciezka(katalog), nullptr);
        QList<QKeySequence> klawiszeStron;
        for (QShortcut* skrot : dialog.findChildren<QShortcut*>())
            if (skrot->key()[0].keyboardModifiers() == Qt::AltModifier)
                klawiszeStron.append(skrot->key());
        QVERIFY(klawiszeStron.size() >= dialog.Zakladki->count());
        for (const auto& [klawisz, tekst] : Mnemoniki(dialog))
            QVERIFY2(!klawiszeStron.contains(klawisz), qPrintable(tekst));
        for (int i = 0; i < dialog.Zakladki->count(); ++i)
            QCOMPARE(dialog.Zakladki->tabToolTip(i), QStringLiteral("Alt+%1").arg(i + 1));

        QVERIFY(Aktywuj(&dialog));
        for (int z = 0; z < dialog.Zakladki->count(); ++z)
            for (int na = 0; na < dialog.Zakladki->count(); ++na) {
                dialog.Zakladki->setCurrentIndex(z);
                QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(Qt::Key_1 + na), Qt::AltModifier);
                QCOMPARE(dialog.Zakladki->currentIndex(), na);
                QVERIFY(dialog.Zakladki->currentWidget()->isAncestorOf(QApplication::focusWidget()));
            }

        struct TPrzypadek {
            QComboBox* TKonfig::*skad;
            Qt::Key klawisz;
            Qt::KeyboardModifiers modyfikatory;
            QWidget* TKonfig::*strona;
        };
        const TPrzypadek przypadki[] = {
            {&TKonfig::Bezpieczenstwo, Qt::Key_Tab, Qt::ControlModifier, &TKonfig::StronaWiadomosci},
            {&TKonfig::TypZawartosci, Qt::Key_Tab, Qt::ControlModifier, &TKonfig::StronaOpcji},
            {&TKonfig::PoOdrzuceniu, Qt::Key_Tab, Qt::ControlModifier, &TKonfig::StronaSerwera},
            {&TKonfig::PoOdrzuceniu, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
             &TKonfig::StronaWiadomosci},
            {&TKonfig::MetodaLogowania, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
             &TKonfig::StronaOpcji},
        };
        for (const TPrzypadek& p : przypadki) {
            QComboBox* skad = dialog.*(p.skad);
            dialog.Zakladki->setCurrentWidget(skad->parentWidget()->parentWidget());
            skad->setFocus();
            const int indeks = skad->currentIndex();
            QTest::keyClick(skad, p.klawisz, p.modyfikatory);
            QCOMPARE(dialog.Zakladki->currentWidget(), dialog.*(p.strona));
            QVERIFY(dialog.Zakladki->currentWidget()->isAncestorOf(QApplication::focusWidget()));
            QCOMPARE(skad->currentIndex(), indeks);
        }
    }

    // No settings file: the main window comes up and the settings open over
    // it, the sender's address first; cancelled, the program goes on, and
    // Wyślij says where the missing settings are given. With a file, the
    // window comes up alone.
    void pierwszyStartOtwieraKonfiguracje()
    {
        QTemporaryDir katalog;
        TRejestrator pudelka;
        TProgram program(Sciezka(katalog));
        TKonfig& k = *program.konfig;
        PokazNaStarcie(program.glowna, k);
        QVERIFY(program.glowna.isVisible());
        QTRY_VERIFY(k.isVisible());
        QCOMPARE(k.parentWidget(), &program.glowna);
        QVERIFY(k.isModal());
        QTRY_COMPARE(QApplication::focusWidget(), k.OdAdres);
        QTest::keyClicks(k.OdAdres, QStringLiteral("jan@example.pl"));
        QTest::keyClick(k.OdAdres, Qt::Key_Escape);
        QTRY_VERIFY(!k.isVisible());
        QVERIFY(k.OdAdres->text().isEmpty());
        program.glowna.Wyslij->click();
        QCOMPARE(pudelka.wpisy.size(), 1);
        QVERIFY(pudelka.wpisy[0].tekst.endsWith(QStringLiteral("Konfiguracja.")));

        QTemporaryDir zPlikiem;
        ZapiszIni(zPlikiem);
        TProgram drugi(Sciezka(zPlikiem));
        PokazNaStarcie(drugi.glowna, *drugi.konfig);
        QCoreApplication::processEvents();
        QVERIFY(drugi.glowna.isVisible());
        QVERIFY(!drugi.konfig->isVisible());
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
