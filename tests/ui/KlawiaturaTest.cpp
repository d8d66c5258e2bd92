// Keyboard use of every window: Tab order, Alt+letter keys, Enter, Escape
// and the title bar's close button in the dialogs, F1 for the help.

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Program.h"
#include "Rejestrator.h"
#include "ui/Pomoc.h"
#include "ui/RUrllabel.h"

namespace {
// The controls Tab visits from the focused one, until it comes back.
QList<QWidget*> KolejnoscTab(QWidget* okno, QWidget* pierwszy)
{
    // Focus is set as if Tab had reached the control. The list starts from whatever focusWidget()
    // then reports, so a control that refuses focus makes the first entry differ from pierwszy.
    pierwszy->setFocus(Qt::TabFocusReason);
    QList<QWidget*> odwiedzone{QApplication::focusWidget()};
    // The cap of 40 presses ends a walk whose cycle never returns to pierwszy. The list then holds
    // at most 41 widgets.
    for (int i = 0; i < 40; ++i) {
        // Each press goes to the widget that has focus at that moment, so the walk follows the
        // real focus chain, tab bars included.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* fokus = QApplication::focusWidget();
        // The walk stops when focus is back at the start, is lost, or leaves okno. The widget it
        // stopped on is not added, so the start appears once, first.
        if (fokus == pierwszy || fokus == nullptr || fokus->window() != okno)
            break;
        odwiedzone.append(fokus);
    }
    return odwiedzone;
}


// The Alt letters a window offers at once that name more than one control
// (the controls of the tab pages not shown offer none).
QStringList PowtorzoneLitery(QWidget* okno)
{
    // QMap keeps the letters sorted, so the reported clashes come out in a stable order.
    QMap<QChar, QStringList> litery;
    for (QWidget* w : okno->findChildren<QWidget*>()) {
        // isVisibleTo(okno) drops widgets hidden within the window, such as the pages of a tab
        // widget that are not shown, even before the window itself is shown.
        if (!w->isVisibleTo(okno))
            continue;
        QString tekst;
        // A label counts only with a buddy, because only then does its letter move focus. Any
        // other widget leaves tekst empty and is skipped below.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            tekst = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            tekst = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            tekst = g->title();
        // The first & followed by a character other than & marks the mnemonic. For "&Temat", i is
        // 0 and the letter, lowercased, is 't', so "&Temat" and "&tresc" would clash.
        const qsizetype i = tekst.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
        if (i >= 0)
            litery[tekst[i + 1].toLower()].append(tekst);
    }
    QStringList powtorzone;
    // Only a letter claimed by two or more texts is reported, as one entry such as "&Temat /
    // &Tresc".
    for (auto it = litery.begin(); it != litery.end(); ++it)
        if (it.value().size() > 1)
            powtorzone.append(it.value().join(QStringLiteral(" / ")));
    return powtorzone;
}

// Help windows are found among the top-level widgets by their type, and only a visible one counts.
bool PomocWidoczna()
{
    for (QWidget* okno : QApplication::topLevelWidgets())
        if (dynamic_cast<TPomoc*>(okno) && okno->isVisible())
            return true;
    return false;
}
} // namespace

class KlawiaturaTest : public QObject {
    Q_OBJECT

private slots:
    void kolejnoscTabWOknieGlownym()
    {
        // Each test starts TProgram on an empty temporary directory, so no test sees settings left
        // by another.
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& o = program.glowna;
        // keyClick targets below are taken from QApplication::focusWidget(), which follows the
        // active window, so the window is activated first.
        QVERIFY(Aktywuj(&o));
        // The walk ends when Tab wraps back to Temat, so an exact match also shows that Wyjscie
        // leads back to the first field.
        QCOMPARE(KolejnoscTab(&o, o.Temat),
                 (QList<QWidget*>{o.Temat, o.Wysoki, o.Niski, o.Zalacznik, o.NieWysylac, o.Tresc, o.Stan, o.Wyslij,
                                  o.Podglad, o.Konfiguracja, o.Informacje, o.Pomoc, o.Wyjscie}));
    }

    void kolejnoscTabWDialogach()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TKonfig& k = *program.konfig;
        QVERIFY(Aktywuj(&k));
        // On every page OK, Anuluj and the tab bar come after the page's own fields, and then Tab
        // wraps to the first field.
        QCOMPARE(KolejnoscTab(&k, k.OdNazwa),
                 (QList<QWidget*>{k.OdNazwa, k.OdAdres, k.Serwer, k.Port, k.Bezpieczenstwo, k.Uzytkownik,
                                  k.Haslo, k.Logowanie, k.MetodaLogowania, k.HasloBezSzyfrowania, k.NazwaPliku,
                                  k.Przegladaj, k.OK, k.Anuluj, k.Zakladki->tabBar()}));
        // A token method takes the token command in place of the password.
        k.MetodaLogowania->setCurrentIndex(static_cast<int>(TMetodaLogowania::XOAuth2));
        // With a token method Haslo drops out and PolecenieTokenu follows MetodaLogowania: a
        // disabled field is skipped by Tab.
        QCOMPARE(KolejnoscTab(&k, k.OdNazwa),
                 (QList<QWidget*>{k.OdNazwa, k.OdAdres, k.Serwer, k.Port, k.Bezpieczenstwo, k.Uzytkownik,
                                  k.Logowanie, k.MetodaLogowania, k.PolecenieTokenu, k.HasloBezSzyfrowania,
                                  k.NazwaPliku, k.Przegladaj, k.OK, k.Anuluj, k.Zakladki->tabBar()}));
        k.Zakladki->setCurrentWidget(k.StronaWiadomosci);
        QCOMPARE(KolejnoscTab(&k, k.Kodowanie),
                 (QList<QWidget*>{k.Kodowanie, k.TypZawartosci, k.DolaczajSygnature, k.WczytajZPliku,
                                  k.Sygnatura, k.TypZNazwy, k.OK, k.Anuluj, k.Zakladki->tabBar()}));
        k.Zakladki->setCurrentWidget(k.StronaOpcji);
        QCOMPARE(KolejnoscTab(&k, k.Dzwiek),
                 (QList<QWidget*>{k.Dzwiek, k.Archiwum, k.Czas, k.NaglowkiAntySpam, k.Polaczenia, k.LimitCzasu,
                                  k.PoOdrzuceniu, k.Tempo, k.OK, k.Anuluj, k.Zakladki->tabBar()}));
        // The settings dialog is closed before the next dialog is activated, so the two never hold
        // the keyboard together.
        k.Zamknij();

        TDolacz& d = *program.dolacz;
        QVERIFY(Aktywuj(&d));
        QCOMPARE(KolejnoscTab(&d, d.DolaczajZalacznik),
                 (QList<QWidget*>{d.DolaczajZalacznik, d.Sciezka, d.Przegladaj, d.OK, d.Anuluj}));
        d.Zamknij();

        TInfo& i = *program.info;
        QVERIFY(Aktywuj(&i));
        QCOMPARE(KolejnoscTab(&i, i.OK), (QList<QWidget*>{i.OK, i.Pomoc}));
    }

    void klawiszeAlt()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& o = program.glowna;
        QVERIFY(Aktywuj(&o));
        QTest::keyClick(&o, Qt::Key_T, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), o.Temat);
        QTest::keyClick(&o, Qt::Key_R, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), o.Tresc);
        QTest::keyClick(&o, Qt::Key_N, Qt::AltModifier);
        // The press that Alt+N starts finishes only after further events, so QTRY_VERIFY polls
        // rather than checking once.
        QTRY_VERIFY(o.Niski->isChecked());
        QTest::keyClick(&o, Qt::Key_S, Qt::AltModifier);
        // Alt+S checks Wysoki and leaves Niski unchecked, so the two are exclusive.
        QTRY_VERIFY(o.Wysoki->isChecked() && !o.Niski->isChecked());
        // The buttons that open windows carry their letters.
        QCOMPARE(o.Wyslij->shortcut(), QKeySequence(QStringLiteral("Alt+W")));
        QCOMPARE(o.Konfiguracja->shortcut(), QKeySequence(QStringLiteral("Alt+K")));
        QCOMPARE(o.NieWysylac->shortcut(), QKeySequence(QStringLiteral("Alt+L")));
        QCOMPARE(o.Zalacznik->shortcut(), QKeySequence(QStringLiteral("Alt+Z")));

        TKonfig& k = *program.konfig;
        QVERIFY(Aktywuj(&k));
        QTest::keyClick(&k, Qt::Key_H, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), k.Haslo);
        QTest::keyClick(&k, Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(k.Logowanie->isChecked());
        QTest::keyClick(&k, Qt::Key_A, Qt::AltModifier);   // Anuluj
        QTRY_VERIFY(!k.isVisible());
        // Anuluj brings Logowanie back to its state from when the dialog opened, undoing Alt+W.
        QVERIFY(!k.Logowanie->isChecked());
    }

    void literyAltNiePowtarzajaSie()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        // An empty joined string means no clash. On failure QCOMPARE prints the clashing texts.
        QCOMPARE(PowtorzoneLitery(&program.glowna).join(QStringLiteral("; ")), QString());
        TKonfig& k = *program.konfig;
        // PowtorzoneLitery sees only the page shown, so each page is made current in turn;
        // widget(0) is the first page.
        for (QWidget* strona : {k.StronaWiadomosci, k.StronaOpcji, k.Zakladki->widget(0)}) {
            k.Zakladki->setCurrentWidget(strona);
            QCOMPARE(PowtorzoneLitery(&k).join(QStringLiteral("; ")), QString());
        }
        QCOMPARE(PowtorzoneLitery(program.dolacz.get()).join(QStringLiteral("; ")), QString());
        QCOMPARE(PowtorzoneLitery(program.info.get()).join(QStringLiteral("; ")), QString());
    }

    void enterEscapeIZamkniecieWDialogach()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TKonfig& k = *program.konfig;

        // Enter in a field accepts.
        QVERIFY(Aktywuj(&k));
        k.Serwer->setText(QStringLiteral("poczta.example.pl"));
        // Return in a line edit accepts the dialog: it hides, and Dane() then holds the new
        // server.
        QTest::keyClick(k.Serwer, Qt::Key_Return);
        QVERIFY(!k.isVisible());
        QCOMPARE(k.Dane().Serwer, std::string("poczta.example.pl"));
        // Enter on a focused button presses that button: Anuluj cancels;
        // so do Escape and the title bar's close button.
        for (int sposob = 0; sposob < 3; ++sposob) {
            QVERIFY(Aktywuj(&k));
            k.Serwer->setText(QStringLiteral("inny.example.pl"));
            if (sposob == 0) {
                // Focus is moved to Anuluj so that Return presses it instead of accepting the
                // dialog.
                k.Anuluj->setFocus();
                QTest::keyClick(k.Anuluj, Qt::Key_Return);
            } else if (sposob == 1) {
                QTest::keyClick(k.Serwer, Qt::Key_Escape);
            } else {
                k.close();
            }
            QTRY_VERIFY(!k.isVisible());
            // Every way of cancelling restores the server accepted earlier, not the text typed
            // since.
            QCOMPARE(k.Serwer->text(), QStringLiteral("poczta.example.pl"));
        }

        TDolacz& d = *program.dolacz;
        QVERIFY(Aktywuj(&d));
        d.DolaczajZalacznik->setChecked(true);
        QTest::keyClick(d.Sciezka, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        // Escape rejects, so the box checked after opening is unchecked again.
        QVERIFY(!d.DolaczajZalacznik->isChecked());
        QVERIFY(Aktywuj(&d));
        d.DolaczajZalacznik->setChecked(true);
        // Enter on the keypad accepts just as Return does, and the checked box is kept in Dane().
        QTest::keyClick(d.Sciezka, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!d.isVisible());
        QVERIFY(d.Dane().DolaczajZalacznik);

        TInfo& i = *program.info;
        // The same three ways are tried on TInfo, and each must hide it.
        for (int sposob = 0; sposob < 3; ++sposob) {
            QVERIFY(Aktywuj(&i));
            if (sposob == 0)
                QTest::keyClick(&i, Qt::Key_Escape);
            else if (sposob == 1)
                QTest::keyClick(&i, Qt::Key_Return);
            else
                i.close();
            QVERIFY(!i.isVisible());
        }
    }

    void f1OtwieraPomocWszedzie()
    {
        QTemporaryDir katalog;
        TProgram program(Sciezka(katalog));
        TGlowna& o = program.glowna;
        // The main window is activated first so that the settings dialog opens over it.
        QVERIFY(Aktywuj(&o));
        // In a dialog, which holds the keyboard while it is open...
        TKonfig& k = *program.konfig;
        QVERIFY(Aktywuj(&k));
        QTest::keyClick(k.Serwer, Qt::Key_F1);
        QVERIFY(PomocWidoczna());
        // The help windows are closed by hand before the dialog, so the check that follows shows
        // that none stays visible.
        for (QWidget* okno : QApplication::topLevelWidgets())
            if (dynamic_cast<TPomoc*>(okno))
                okno->close();
        k.Zamknij();
        QVERIFY(!PomocWidoczna());

        // ... and in the main window.
        QVERIFY(Aktywuj(&o));
        QTest::keyClick(o.Temat, Qt::Key_F1);
        QVERIFY(PomocWidoczna());
    }
};

// QTEST_MAIN creates the application object and runs the private slots one after another.
QTEST_MAIN(KlawiaturaTest)
#include "KlawiaturaTest.moc"
