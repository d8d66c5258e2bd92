// The main window: start-up state, the priority pair, the body's file
// round trip, status lines, the editor's menu and the send checks, its
// layout and place across starts, the file choosers and the results file.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <memory>

#include "Program.h"
#include "Rejestrator.h"
#include "core/settings/Ustawienia.h"
#include "core/run/WidokWysylki.h"
#include "ui/AkcjeEdytora.h"
#include "ui/Aplikacja.h"
#include "ui/Przycisk.h"
#include "ui/Pulpit.h"


namespace {
// The name filters of the file chooser that otworz opens, and the one
// chosen at first; the chooser is closed unchosen.
QStringList FiltryWybieraka(const std::function<void()>& otworz)
{
    QStringList filtry;
    QTimer::singleShot(0, [&filtry] {
        auto* wybierak = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        for (int i = 0; i < 100 && !wybierak; ++i) {
            QTest::qWait(20);
            wybierak = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        }
        if (!wybierak)
            return;
        filtry = wybierak->nameFilters();
        filtry.prepend(wybierak->selectedNameFilter());
        wybierak->reject();
    });
    otworz();
    return filtry;
}

// Whether the status line wears the style's icon for its kind ('-' plain,
// 'X' a failure, '!' a deferral).
char ZnakLinii(const QListWidget* lista, int i)
{
    const QImage ikona = lista->item(i)->icon().pixmap(16, 16).toImage();
    if (ikona.isNull())
        return '-';
    const auto jest = [&](QStyle::StandardPixmap wzor) {
        return lista->style()->standardIcon(wzor, nullptr, lista).pixmap(16, 16).toImage() == ikona;
    };
    return jest(QStyle::SP_MessageBoxCritical) ? 'X' : jest(QStyle::SP_MessageBoxWarning) ? '!' : '?';
}
} // namespace

class GlownaTest : public QObject {
    Q_OBJECT

private slots:
    void pierwszyStartBezPlikuIni()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        QCOMPARE(okno.windowTitle(), QStringLiteral("Listowiec"));
        QVERIFY(okno.Temat->text().isEmpty());
        QVERIFY(!okno.Wysoki->isChecked());
        QVERIFY(!okno.Niski->isChecked());
        QVERIFY(okno.Tresc->toPlainText().isEmpty());
        QCOMPARE(okno.Stan->count(), 0);
        QCOMPARE(okno.Postep->value(), 0);
        QCOMPARE(okno.Postep->maximum(), 100);
        // Start-up reads only; the file appears with the first save.
        QVERIFY(!QFile::exists(katalog.filePath(QStringLiteral("Listowiec.ini"))));
        // The body editor has the focus when the window opens.
        okno.show();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        QCOMPARE(QApplication::focusWidget(), okno.Tresc);
    }

    void kazdyPrzyciskMaObrazek()
    {
        // Without a desktop icon theme the program's own pictures stand in.
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        // The dialogs are the main window's children: 11 buttons of its own,
        // 4 in the settings, 3 in the attachment dialog, 2 in the about box
        // (the tab bar's scroll arrows are Qt's).
        QList<QToolButton*> przyciski = program.glowna.findChildren<QToolButton*>();
        przyciski.removeIf([](QToolButton* p) { return !dynamic_cast<TPrzycisk*>(p); });
        QCOMPARE(przyciski.size(), 11 + 4 + 3 + 2);
        for (QToolButton* przycisk : przyciski)
            QVERIFY2(!przycisk->icon().pixmap(16, 16).isNull(), qPrintable(przycisk->text() + przycisk->toolTip()));
    }

    void wysokiPotemNiski()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        okno.Wysoki->click();
        QVERIFY(okno.Wysoki->isChecked());
        QVERIFY(!okno.Niski->isChecked());
        okno.Niski->click();
        QVERIFY(!okno.Wysoki->isChecked());
        QVERIFY(okno.Niski->isChecked());
        okno.Niski->click();
        QVERIFY(!okno.Wysoki->isChecked());
        QVERIFY(!okno.Niski->isChecked());
        QVERIFY(!okno.Dane().Wysoki && !okno.Dane().Niski);
    }

    void obaZapisaneZostajeNiski()
    {
        QTemporaryDir katalog;
        Zapisz(katalog.filePath(QStringLiteral("Listowiec.ini")),
               "[Glowna]\r\nWysoki=1\r\nNiski=1\r\nTemat=Zebranie\r\n");
        TProgram program(Sciezka(katalog));
        QVERIFY(!program.glowna.Wysoki->isChecked());
        QVERIFY(program.glowna.Niski->isChecked());
        QCOMPARE(program.glowna.Temat->text(), QStringLiteral("Zebranie"));
    }

    void zamkniecieZapisujeTemat()
    {
        QTemporaryDir katalog;
        {
            TProgram program(Sciezka(katalog));
            program.glowna.show();
            program.glowna.Temat->setText(QStringLiteral("Zażółć gęślą jaźń"));
            program.glowna.Wysoki->click();
            QVERIFY(program.glowna.close());
        }
        const QByteArray ini = Czytaj(katalog.filePath(QStringLiteral("Listowiec.ini")));
        QVERIFY(ini.contains("Temat=Zażółć gęślą jaźń"));
        TProgram znowu(Sciezka(katalog));
        QCOMPARE(znowu.glowna.Temat->text(), QStringLiteral("Zażółć gęślą jaźń"));
        QVERIFY(znowu.glowna.Wysoki->isChecked());
    }

    void zamkniecieGdyZapisZawodziMimoToZamyka()
    {
        // The failure is the user's to fix; keeping them in the program
        // would lose more. It is shown once, and the window closes.
        QTemporaryDir katalog;
        TRejestrator pudelka;
        TProgram program(Sciezka(katalog) / "brak" / "katalogu");
        program.glowna.show();
        QVERIFY(program.glowna.close());
        QVERIFY(!program.glowna.isVisible());
        QCOMPARE(pudelka.wpisy.size(), 1);
        QVERIFY(pudelka.wpisy[0].tekst.startsWith(QStringLiteral("Unable to write to ")));
    }

    void ustawieniaObokProgramuPrzenoszonePrzyPierwszymZapisie()
    {
        // The program lies where the user cannot write; its INI is read and
        // goes with the first save to the user's own directory.
        QTemporaryDir katalogProgramu, katalogUzytkownika;
        const QString stary = katalogProgramu.filePath(QStringLiteral("Listowiec.ini"));
        const QByteArray tresc = "[Pola]\r\nSerwer=poczta.example.pl\r\n[Glowna]\r\nTemat=Zebranie\r\n";
        Zapisz(stary, tresc);
        TRejestrator pudelka;
        TProgram program(Sciezka(katalogProgramu), Sciezka(katalogUzytkownika));
        QCOMPARE(program.konfig->Serwer->text(), QStringLiteral("poczta.example.pl"));
        QCOMPARE(program.glowna.Temat->text(), QStringLiteral("Zebranie"));
        const QString nowy = katalogUzytkownika.filePath(QStringLiteral("Listowiec.ini"));
        QVERIFY(!QFile::exists(nowy));

        program.konfig->show();
        program.konfig->Uzytkownik->setText(QStringLiteral("jan"));
        program.konfig->OK->click();
        const QByteArray ini = Czytaj(nowy);
        QVERIFY(ini.contains("Serwer=poczta.example.pl\r\n"));
        QVERIFY(ini.contains("Uzytkownik=jan\r\n"));
        QVERIFY(ini.contains("Temat=Zebranie\r\n"));
        QCOMPARE(Czytaj(stary), tresc);
        QCOMPARE(pudelka.wpisy.size(), 1);
        QCOMPARE(pudelka.wpisy[0].rodzaj, TRodzajKomunikatu::Zwykly);
        QVERIFY2(pudelka.wpisy[0].tekst.contains(nowy), qPrintable(pudelka.wpisy[0].tekst));
        // Said once: later saves go to the new file without a word.
        program.konfig->show();
        program.konfig->OK->click();
        QCOMPARE(pudelka.wpisy.size(), 1);
    }

    void trescZLfZapisanaZCrLf()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        const QString wejscie = katalog.filePath(QStringLiteral("list.txt"));
        Zapisz(wejscie, "Dzie\xF1 dobry,\nzapraszamy\n\nna zebranie.\n");
        okno.Edycja->WczytajTrescZ(wejscie);
        QCOMPARE(okno.Tresc->toPlainText(), QStringLiteral("Dzień dobry,\nzapraszamy\n\nna zebranie.\n"));
        QCOMPARE(okno.Tresc->document()->blockCount(), 5);

        // A name without an extension gets ".txt".
        const QString zapisany = okno.Edycja->ZapiszTrescDo(katalog.filePath(QStringLiteral("kopia")));
        QCOMPARE(zapisany, katalog.filePath(QStringLiteral("kopia.txt")));
        // Saved as UTF-8, what Linux programs read.
        QCOMPARE(Czytaj(zapisany), QByteArray("Dzie\xC5\x84 dobry,\r\nzapraszamy\r\n\r\nna zebranie.\r\n"));
        // What the run gets is the same CR LF text.
        QCOMPARE(okno.Widok().Tresc(), std::string("Dzień dobry,\r\nzapraszamy\r\n\r\nna zebranie.\r\n"));
    }

    void plikUtf8I1250TaSamaTrescICofniecie_data()
    {
        QTest::addColumn<QByteArray>("bajty");
        QTest::newRow("UTF-8") << QByteArray("\xC5\x81ucja \xC5\xBB" "ak\n\xE2\x80\x9Ez\xC5\x82oty\xE2\x80\x9D\n");
        QTest::newRow("UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBF\xC5\x81ucja \xC5\xBB" "ak\r\n\xE2\x80\x9Ez\xC5\x82oty\xE2\x80\x9D\r\n");
        QTest::newRow("Windows-1250") << QByteArray("\xA3ucja \xAF" "ak\r\n\x84z\xB3oty\x94\r\n");
    }
    void plikUtf8I1250TaSamaTrescICofniecie()
    {
        QFETCH(QByteArray, bajty);
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        okno.Tresc->setPlainText(QStringLiteral("poprzednia treść"));
        const QString plik = katalog.filePath(QStringLiteral("list.txt"));
        Zapisz(plik, bajty);
        okno.Edycja->WczytajTrescZ(plik);
        QCOMPARE(okno.Tresc->toPlainText(), QStringLiteral("Łucja Żak\n„złoty”\n"));
        // Loading is one step back.
        QVERIFY(okno.Edycja->Cofnij1->isEnabled());
        okno.Edycja->Cofnij1->trigger();
        QCOMPARE(okno.Tresc->toPlainText(), QStringLiteral("poprzednia treść"));
    }

    void szkicPrzetrwaPonownyStart()
    {
        QTemporaryDir katalog;
        {
            TProgram program(Sciezka(katalog));
            program.glowna.show();
            program.glowna.Temat->setText(QStringLiteral("Spotkanie ☺"));
            program.glowna.Tresc->setPlainText(QStringLiteral("Dzień dobry,\n\nzapraszamy.\n"));
            QVERIFY(program.glowna.close());
        }
        QVERIFY(QFile::exists(katalog.filePath(QStringLiteral("Szkic.txt"))));
        TProgram znowu(Sciezka(katalog));
        QCOMPARE(znowu.glowna.Temat->text(), QStringLiteral("Spotkanie ☺"));
        QCOMPARE(znowu.glowna.Tresc->toPlainText(), QStringLiteral("Dzień dobry,\n\nzapraszamy.\n"));
    }

    void pozycjeMenuTylkoGdyMogaDzialac()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        const TAkcjeEdytora& edycja = *okno.Edycja;
        okno.Tresc->setPlainText(QStringLiteral("abc"));
        QVERIFY(!edycja.Wytnij1->isEnabled());
        QVERIFY(!edycja.Kopiuj1->isEnabled());
        QVERIFY(!edycja.Usu1->isEnabled());
        QVERIFY(!edycja.Cofnij1->isEnabled());
        edycja.Zaznaczwszystko1->trigger();
        QVERIFY(edycja.Kopiuj1->isEnabled() && edycja.Wytnij1->isEnabled() && edycja.Usu1->isEnabled());
        okno.Tresc->clear();
        QVERIFY(!edycja.Zaznaczwszystko1->isEnabled());
    }

    void oknaDialogowQtPoPolsku()
    {
        QVERIFY(WczytajTlumaczeniaQt(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Szukaj w:"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Anuluj"));
    }

    void nieczytelnyPlikNieZmieniaTresci()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        program.glowna.Tresc->setPlainText(QStringLiteral("bez zmian"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 program.glowna.Edycja->WczytajTrescZ(katalog.filePath(QStringLiteral("brak.txt"))));
        QCOMPARE(program.glowna.Tresc->toPlainText(), QStringLiteral("bez zmian"));
    }

    void liniaStatusuZCzasem()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        okno.show();
        for (int i = 0; i < 30; ++i)
            okno.Widok().DodajDoStatusu("Odbiorca nr " + std::to_string(i + 1), false);
        okno.Widok().DodajDoStatusu("Trwa łączenie...", true);
        QCOMPARE(okno.Stan->count(), 31);
        QCOMPARE(okno.Stan->item(0)->text(), QStringLiteral("Odbiorca nr 1"));
        const QString ostatnia = okno.Stan->item(30)->text();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\[\\d{1,2}:\\d\\d:\\d\\d[^\\]]*\\] Trwa łączenie\\.\\.\\.$"))
                     .match(ostatnia)
                     .hasMatch(),
                 qPrintable(ostatnia));
        // The newest line is scrolled into view.
        QVERIFY(okno.Stan->viewport()->rect().intersects(okno.Stan->visualItemRect(okno.Stan->item(30))));
    }

    void menuEdytora()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        const TAkcjeEdytora& edycja = *okno.Edycja;
        const QList<QAction*> akcje = edycja.Menu->actions();
        QStringList napisy;
        for (QAction* akcja : akcje)
            napisy << (akcja->isSeparator() ? QStringLiteral("-")
                                            : akcja->text() + QLatin1Char('|') + akcja->shortcut().toString());
        QCOMPARE(napisy, (QStringList{"Cofnij|Ctrl+Z", "-", "Wytnij|Ctrl+X", "Kopiuj|Ctrl+C",
                                      "Wklej|Ctrl+V", "Usuń|", "-", "Zaznacz wszystko|Ctrl+A", "-",
                                      "Wczytaj z pliku|Ctrl+I", "Zapisz do pliku|Ctrl+S"}));

        okno.Tresc->setPlainText(QStringLiteral("abc def"));
        edycja.Zaznaczwszystko1->trigger();
        QCOMPARE(okno.Tresc->textCursor().selectedText(), QStringLiteral("abc def"));
        edycja.Usu1->trigger();
        QVERIFY(okno.Tresc->toPlainText().isEmpty());
        edycja.Cofnij1->trigger();
        QCOMPARE(okno.Tresc->toPlainText(), QStringLiteral("abc def"));
    }

    void wyslijBezPlikuAdresow()
    {
        QTemporaryDir katalog;
        TRejestrator pudelka;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        okno.Widok().DodajDoStatusu("poprzednia", false);
        okno.Wyslij->click();
        QCOMPARE(pudelka.wpisy.size(), 1);
        QCOMPARE(pudelka.wpisy[0].rodzaj, TRodzajKomunikatu::Blad);
        QCOMPARE(pudelka.wpisy[0].tytul, QStringLiteral("Błąd"));
        QCOMPARE(pudelka.wpisy[0].tekst,
                 QStringLiteral("Nie podałeś ścieżki dostępu do pliku zawierającego listę adresatów !\n"
                                "Możesz to zmienić korzystając z dialogu Konfiguracja."));
        // A failed check touches nothing else.
        QCOMPARE(okno.Stan->count(), 1);
        QVERIFY(okno.Wyslij->isEnabled());
        QVERIFY(okno.Temat->isEnabled());
    }

    // The window comes back where and as large as it was closed, maximised
    // too; a settings file without its place opens it at the size its
    // layout asks for.
    void oknoWracaTakieJakieBylo_data()
    {
        QTest::addColumn<bool>("zmaksymalizowane");
        QTest::newRow("moved and resized") << false;
        QTest::newRow("maximised") << true;
    }
    void oknoWracaTakieJakieBylo()
    {
        QFETCH(bool, zmaksymalizowane);
        QTemporaryDir katalog;
        Zapisz(katalog.filePath(QStringLiteral("Listowiec.ini")), "[Glowna]\r\nTemat=Zebranie\r\n");
        QRect miejsce;
        {
            TProgram program(Sciezka(katalog));
            TGlowna& okno = program.glowna;
            okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            QVERIFY((okno.geometry().center() - okno.screen()->availableGeometry().center()).manhattanLength() <= 4);
            okno.setGeometry(QRect(okno.pos() + QPoint(5, 10), okno.size() + QSize(10, 40)));
            miejsce = okno.geometry();
            if (zmaksymalizowane)
                okno.showMaximized();
            QTRY_COMPARE(okno.isMaximized(), zmaksymalizowane);
            QVERIFY(okno.close());
        }
        TProgram znowu(Sciezka(katalog));
        TGlowna& okno = znowu.glowna;
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QCOMPARE(okno.isMaximized(), zmaksymalizowane);
        if (zmaksymalizowane) {
            QTRY_COMPARE(okno.frameGeometry(), okno.screen()->availableGeometry());
            okno.showNormal();
        }
        QTRY_COMPARE(okno.geometry(), miejsce);
    }

    // Made larger, the window gives the status list at least half of the
    // height it gained: on a maximised window the run's lines can be read.
    void listaPostepuRosnieZOknem()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        const int lista = okno.Stan->height(), tresc = okno.Tresc->height(), wysokosc = okno.height();
        okno.showMaximized();
        QTRY_VERIFY(okno.height() > wysokosc + 200);
        QTRY_VERIFY(okno.Stan->height() - lista >= (okno.height() - wysokosc) / 2);
        // The body grows as well.
        QVERIFY(okno.Tresc->height() > tresc);
    }

    // At the window's least width every button shows its whole text.
    void przyciskiNieObcinaneWNajwezszymOknie()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        okno.show();
        okno.resize(okno.minimumSize().expandedTo(okno.minimumSizeHint()));
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        for (QToolButton* przycisk : okno.GNarzedzia->findChildren<QToolButton*>())
            QTRY_VERIFY2(przycisk->width() >= przycisk->sizeHint().width(), qPrintable(przycisk->text()));
    }

    // The status list marks failures with the style's error icon and what
    // the server put off with its warning icon; the texts stay as they are.
    void wierszePorazekZIkona_data()
    {
        QTest::addColumn<QStringList>("linie");
        QTest::addColumn<QString>("znaki");
        QTest::newRow("sent") << QStringList{"Odbiorca nr 1  (ala@example.org)", "Wiadomość została wysłana poprawnie"}
                              << "--";
        QTest::newRow("refused")
            << QStringList{"Nie udało się wysłać wiadomości poprawnie", "Odpowiedź serwera: 550 5.1.1 no such user",
                           "Wysłano: 0, odrzucono: 1"}
            << "XX-";
        QTest::newRow("deferred, tried later")
            << QStringList{"Nie udało się wysłać wiadomości poprawnie", "Odpowiedź serwera: 451 4.7.1 try later",
                           "Ponowna próba za 60 s (o 12:01:00)"}
            << "!!!";
        QTest::newRow("no connection")
            << QStringList{"Trwa łączenie...", "Nie udało się nawiązać połączenia",
                           "Błąd połączenia: Connection refused"}
            << "-XX";
        QTest::newRow("sign-in refused")
            << QStringList{"Autoryzacja nie powiodła się", "Odpowiedź serwera: 535 5.7.8 bad credentials",
                           "Trwa rozłączanie...", "Rozłączono poprawnie"}
            << "XX--";
        QTest::newRow("a failure after a deferral stays a failure")
            << QStringList{"Odpowiedź serwera: 451 4.3.0 later", "Nie udało się poprawnie rozłączyć"} << "!X";
    }
    void wierszePorazekZIkona()
    {
        QFETCH(QStringList, linie);
        QFETCH(QString, znaki);
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& okno = program.glowna;
        okno.show();
        okno.Widok().DodajDoStatusu("Trwa łączenie...", false);
        for (const QString& linia : linie)
            okno.Widok().DodajDoStatusu(linia.toStdString(), true);
        QString wynik;
        for (int i = 1; i < okno.Stan->count(); ++i) {
            QVERIFY(okno.Stan->item(i)->text().endsWith(QStringLiteral("] ") + linie[i - 1]));
            wynik += QLatin1Char(ZnakLinii(okno.Stan, i));
            // Lines are as high as the first, plain one; an icon fits.
            QVERIFY(okno.Stan->visualItemRect(okno.Stan->item(i)).height() >= okno.Stan->iconSize().height());
        }
        QCOMPARE(wynik, znaki);
    }

    // The recipients' chooser shows CSV files as well as text files; the
    // attachment's shows every file, with a dot in its name or without.
    void filtryWybierakowPlikow()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        QCOMPARE(FiltryWybieraka([&] { program.konfig->PrzegladajClick(); }),
                 (QStringList{"Listy adresatów (*.txt *.csv)", "Listy adresatów (*.txt *.csv)",
                              "Pliki CSV (*.csv)", "Pliki tekstowe (*.txt)", "Wszystkie pliki (*)"}));
        QCOMPARE(FiltryWybieraka([&] { program.dolacz->PrzegladajClick(); }),
                 (QStringList{"Wszystkie pliki (*)", "Wszystkie pliki (*)"}));
    }

    // "Otwórz" on the results file: handed to the desktop; when nothing
    // there opens it, a box says so with the path, which can be copied or
    // whose folder can be opened instead.
    void otwarciePlikuWynikow_data()
    {
        QTest::addColumn<bool>("otwiera");       // whether the desktop opens the file
        QTest::addColumn<int>("odpowiedz");      // the button chosen in the box that follows
        QTest::addColumn<QString>("schowek");
        QTest::addColumn<QStringList>("otwarte");
        const QString plik = QStringLiteral("/tmp/wyniki/Wyniki 2026-12-14 09-30-00 Zebranie [1a2b].csv");
        const QString url = QUrl::fromLocalFile(plik).toString();
        QTest::newRow("opened") << true << 0 << QString() << QStringList{url};
        QTest::newRow("copy the path") << false << 0 << plik << QStringList{url};
        QTest::newRow("open the folder")
            << false << 1 << QString() << QStringList{url, QUrl::fromLocalFile(QStringLiteral("/tmp/wyniki")).toString()};
        QTest::newRow("close") << false << 2 << QString() << QStringList{url};
    }
    void otwarciePlikuWynikow()
    {
        QFETCH(bool, otwiera);
        QFETCH(int, odpowiedz);
        QFETCH(QString, schowek);
        QFETCH(QStringList, otwarte);
        const QString plik = QStringLiteral("/tmp/wyniki/Wyniki 2026-12-14 09-30-00 Zebranie [1a2b].csv");
        QTemporaryDir katalog;
        TRejestrator pudelka;
        TProgram program(Sciezka(katalog));
        QApplication::clipboard()->clear();
        QStringList adresy;
        program.glowna.OtworzAdres = [&](const QUrl& adres, const std::function<void()>& nieOtwarto) {
            adresy << adres.toString();
            pudelka.odpowiedz = odpowiedz;
            if (!otwiera)
                nieOtwarto();
        };
        program.glowna.Widok().ZaproponujWyniki(plik.toStdString());

        QCOMPARE(adresy, otwarte);
        QCOMPARE(pudelka.pytania.size(), otwiera ? 1 : 2);
        QCOMPARE(pudelka.pytania[0].przyciski, (QStringList{"&Otwórz", "&Nie"}));
        if (!otwiera) {
            QCOMPARE(pudelka.pytania[1].tytul, QStringLiteral("Wyniki wysyłki"));
            QVERIFY2(pudelka.pytania[1].tekst.contains(QStringLiteral("\n") + plik + QStringLiteral("\n")),
                     qPrintable(pudelka.pytania[1].tekst));
            QCOMPARE(pudelka.pytania[1].przyciski, (QStringList{"&Kopiuj ścieżkę", "Otwórz &folder", "&Zamknij"}));
        }
        QCOMPARE(QApplication::clipboard()->text(), schowek);
        // The folder would not open either: said in a box of its own.
        QCOMPARE(pudelka.wpisy.size(), odpowiedz == 1 ? 1 : 0);
    }

    // The desktop's opener ends with a code other than 0 when no program
    // opens the file: that is word that the file was not opened.
    void otwieraczPulpitu_data()
    {
        QTest::addColumn<int>("kod");
        QTest::newRow("opened") << 0;
        QTest::newRow("no program for the type") << 3;
    }
    void otwieraczPulpitu()
    {
        QFETCH(int, kod);
        QTemporaryDir katalog;
        const QString otwieracz = katalog.filePath(QStringLiteral("xdg-open"));
        const QString zapis = katalog.filePath(QStringLiteral("argumenty"));
        Zapisz(otwieracz, "#!/bin/sh\necho \"$@\" > '" + zapis.toUtf8() + "'\nexit " + QByteArray::number(kod) + "\n");
        QVERIFY(QFile::setPermissions(otwieracz, QFile::ReadOwner | QFile::ExeOwner));
        const QByteArray sciezka = qgetenv("PATH");
        qputenv("PATH", katalog.path().toUtf8() + ":" + sciezka);
        const QString plik = katalog.filePath(QStringLiteral("Wyniki 1.csv"));
        int nieOtwarto = 0;
        QObject kontekst;
        OtworzNaPulpicie(QUrl::fromLocalFile(plik), &kontekst, [&] { ++nieOtwarto; });
        qputenv("PATH", sciezka);
        QTRY_COMPARE(Czytaj(zapis), QUrl::fromLocalFile(plik).toEncoded() + "\n");
        QTRY_COMPARE(nieOtwarto, kod == 0 ? 0 : 1);
        QTest::qWait(50);
        QCOMPARE(nieOtwarto, kod == 0 ? 0 : 1);
    }
};

QTEST_MAIN(GlownaTest)
#include "GlownaTest.moc"
