// The help window: F1 opens the help page at the section of the window,
// dialog or question it is pressed in, Escape closes it, and the page's own
// links lead somewhere. The page is the one the build puts beside the
// program.

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

#include "MilczacySerwer.h"
#include "Program.h"
#include "Rejestrator.h"
#include "core/run/WidokWysylki.h"
#include "ui/Podglad.h"
#include "ui/Pomoc.h"

namespace {
// The build copies Pomoc.html beside the program, one folder above the tests.
std::filesystem::path KatalogProgramu()
{
    return QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).toStdString();
}

// Settings whose recipients file repeats an address, so that the check
// before a run asks; port 1 on loopback, so a run that does start fails at
// once.
void Ustawienia(const QTemporaryDir& katalog)
{
    const QString lista = katalog.filePath(QStringLiteral("lista.txt"));
    Zapisz(lista, "a@example.com\nb@example.com\na@example.com\n");
    TKonfigData dane;
    dane.Serwer = "127.0.0.1:1";
    dane.OdAdres = "nadawca@example.com";
    dane.NazwaPliku = lista.toStdString();
    dane.Dzwiek = false;
    dane.Archiwum = false;
    ZapiszKonfiguracje(Sciezka(katalog), dane);
}


TPomoc* OknoPomocy()
{
    for (QWidget* okno : QApplication::topLevelWidgets())
        if (auto* pomoc = dynamic_cast<TPomoc*>(okno))
            return pomoc;
    return nullptr;
}

// The top of the block that holds the anchor, in the document's pixels.
std::optional<int> MiejsceKotwicy(QTextDocument* dokument, const QString& kotwica)
{
    for (QTextBlock blok = dokument->begin(); blok.isValid(); blok = blok.next())
        for (auto it = blok.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(kotwica))
                return qRound(dokument->documentLayout()->blockBoundingRect(blok).top());
    return std::nullopt;
}

// What is wrong with the help window as F1 should have left it: visible,
// the page's section kotwica at the top of the view (or in view, where the
// page ends before the section can reach the top); the beginning of the
// page for no section. Empty when nothing is.
QString Rozdzial(const QString& kotwica)
{
    TPomoc* pomoc = OknoPomocy();
    if (!pomoc || !pomoc->isVisible())
        return QStringLiteral("pomoc nie jest widoczna");
    QTextBrowser* strona = pomoc->Przegladarka;
    const int widok = strona->verticalScrollBar()->value();
    if (kotwica.isEmpty())
        return widok == 0 ? QString() : QStringLiteral("strona nie od początku");
    const std::optional<int> miejsce = MiejsceKotwicy(strona->document(), kotwica);
    if (!miejsce)
        return QStringLiteral("Pomoc.html nie ma kotwicy %1").arg(kotwica);
    const bool widoczna = *miejsce >= widok && *miejsce < widok + strona->viewport()->height();
    const bool naGorze = *miejsce - widok < 8 || widok == strona->verticalScrollBar()->maximum();
    if (!widoczna || !naGorze)
        return QStringLiteral("rozdział %1 w miejscu %2, widok od %3").arg(kotwica).arg(*miejsce).arg(widok);
    return QString();
}

// What the first of the real boxes asked meanwhile said of itself.
struct TPudelko {
    QString tytul;
    QString domyslny;
    int ile = 0;
};

// Answers the real boxes that come up while dzialanie runs: F1 in the
// first one, which is described, then Escape in each.
TPudelko OdpowiadajPudelkom(const std::function<void()>& dzialanie)
{
    UstawZadajPytanie({});
    TPudelko opis;
    QPointer<QMessageBox> ostatnie;
    QTimer zegar;
    zegar.setInterval(20);
    QObject::connect(&zegar, &QTimer::timeout, [&] {
        auto* pudelko = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!pudelko || pudelko == ostatnie.data())
            return;
        ostatnie = pudelko;
        if (opis.ile++ == 0) {
            opis.tytul = pudelko->windowTitle();
            opis.domyslny = pudelko->defaultButton() ? pudelko->defaultButton()->text() : QString();
            Aktywuj(pudelko);
            QTest::keyClick(pudelko, Qt::Key_F1);
        }
        pudelko->escapeButton()->click();
    });
    zegar.start();
    dzialanie();
    return opis;
}

// A run that waits on a server that never greets, with a recipients file
// that raises no question before it.
void WysylkaDoMilczacego(TProgram& p, const TMilczacySerwer& serwer)
{
    Zapisz(p.konfig->NazwaPliku->text(), "a@example.com\n");
    p.konfig->Serwer->setText(QStringLiteral("127.0.0.1"));
    p.konfig->Port->setValue(serwer.Port());
    p.konfig->OKClick();
    p.glowna.Wyslij->click();
}

void F1(QWidget* okno, QWidget* pole)
{
    QVERIFY(Aktywuj(okno));
    QTest::keyClick(pole, Qt::Key_F1);
}

void F1WKonfiguracji(TProgram& p, QWidget* strona, QWidget* pole)
{
    p.konfig->Zakladki->setCurrentWidget(strona);
    F1(p.konfig.get(), pole);
}
} // namespace

class PomocTest : public QObject {
    Q_OBJECT

private slots:
    void f1OtwieraRozdzialOkna()
    {
        struct TMiejsce {
            const char* gdzie;
            std::function<void(TProgram&)> nacisnij;
            QString kotwica;
        };
        const TMiejsce miejsca[] = {
            {"okno główne", [](TProgram& p) { F1(&p.glowna, p.glowna.Temat); }, "glowne-okno"},
            {"przycisk Pomoc", [](TProgram& p) { p.glowna.Pomoc->click(); }, ""},
            {"Konfiguracja, Nadawca i serwer",
             [](TProgram& p) { F1WKonfiguracji(p, p.konfig->StronaSerwera, p.konfig->Serwer); },
             "konfiguracja-serwer"},
            {"Konfiguracja, Wiadomość",
             [](TProgram& p) { F1WKonfiguracji(p, p.konfig->StronaWiadomosci, p.konfig->Kodowanie); },
             "konfiguracja-wiadomosc"},
            {"Konfiguracja, Opcje",
             [](TProgram& p) { F1WKonfiguracji(p, p.konfig->StronaOpcji, p.konfig->Tempo); },
             "konfiguracja-opcje"},
            {"Załącznik", [](TProgram& p) { F1(p.dolacz.get(), p.dolacz->Sciezka); }, "zalaczniki"},
            {"Informacje", [](TProgram& p) { F1(p.info.get(), p.info->OK); }, "informacje"},
            {"Podgląd",
             [](TProgram& p) {
                 p.glowna.Podglad->click();
                 QVERIFY(p.glowna.OknoPodgladu());
                 F1(p.glowna.OknoPodgladu(), p.glowna.OknoPodgladu()->Tresc);
             },
             "podglad"},
            {"pytanie przed wysłaniem",
             [](TProgram& p) {
                 // The real box, asked inside the click; F1 there, then its
                 // Anuluj.
                 UstawZadajPytanie({});
                 bool zapytano = false;
                 QTimer::singleShot(0, [&zapytano] {
                     auto* pudelko = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                     for (int i = 0; i < 100 && !pudelko; ++i) {
                         QTest::qWait(20);
                         pudelko = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                     }
                     if (!pudelko)
                         return;
                     zapytano = true;
                     Aktywuj(pudelko);
                     QTest::keyClick(pudelko, Qt::Key_F1);
                     pudelko->escapeButton()->click();
                 });
                 p.glowna.Wyslij->click();
                 QVERIFY(zapytano);
             },
             "przed-wysylka"},
        };
        for (const TMiejsce& m : miejsca) {
            QTemporaryDir katalog;
            Ustawienia(katalog);
            TRejestrator pudelka;
            TProgram program(KatalogProgramu(), Sciezka(katalog));
            program.glowna.show();
            m.nacisnij(program);
            if (QTest::currentTestFailed())
                QFAIL(m.gdzie);
            QVERIFY2(pudelka.wpisy.isEmpty(), m.gdzie);
            const QString blad = Rozdzial(m.kotwica);
            QVERIFY2(blad.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(m.gdzie), blad)));
        }
    }

    // The questions a run asks: each titled for what it is about, its safe
    // default kept, and F1 there opens the section that explains it.
    void pytaniaWysylki_data()
    {
        QTest::addColumn<std::function<void(TProgram&)>>("zadaj");
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<QString>("domyslny");
        QTest::addColumn<QString>("kotwica");
        using TZadaj = std::function<void(TProgram&)>;
        QTest::newRow("results file")
            << TZadaj([](TProgram& p) { p.glowna.Widok().ZaproponujWyniki("/tmp/Wyniki.csv"); })
            << "Wyniki wysyłki" << "&Otwórz" << "wyniki";
        QTest::newRow("certificate") << TZadaj([](TProgram& p) {
            (void)p.glowna.Widok().ZaufajCertyfikatowi("poczta.example.pl", 465, {"AB:CD", "CN=poczta", "CN=poczta"},
                                                       "certyfikat jest samopodpisany");
        }) << "Certyfikat serwera" << "&Nie ufaj" << "szyfrowanie";
        QTest::newRow("resume") << TZadaj([](TProgram& p) { (void)p.glowna.Widok().ZapytajOWznowienie(3, 5); })
                                << "Wznowienie wysyłki" << "Tylko &pozostałym" << "wznowienie";
        QTest::newRow("finished already")
            << TZadaj([](TProgram& p) { (void)p.glowna.Widok().ZapytajOUkonczonej("14 grudnia 2026 09:30:00"); })
            << "Wysyłka już wykonana" << "&Anuluj" << "wznowienie";
        QTest::newRow("in doubt")
            << TZadaj([](TProgram& p) { (void)p.glowna.Widok().ZapytajONiepewnych({"ala@example.org"}); })
            << "Adresaci niepewni" << "&Nie" << "wznowienie";
        QTest::newRow("closing during a run") << TZadaj([](TProgram& p) {
            TMilczacySerwer serwer;
            // Asked, gone back to the run, which is then stopped.
            QTimer::singleShot(200, &p.glowna, [&p] { p.glowna.close(); });
            QTimer::singleShot(600, &p.glowna, [&p] { p.glowna.Przerwij->click(); });
            WysylkaDoMilczacego(p, serwer);
            QVERIFY(p.glowna.isVisible());
        }) << "Trwa wysyłka" << "&Wróć do wysyłki" << "przyciski";
    }
    void pytaniaWysylki()
    {
        QFETCH(std::function<void(TProgram&)>, zadaj);
        QFETCH(QString, tytul);
        QFETCH(QString, domyslny);
        QFETCH(QString, kotwica);
        QTemporaryDir katalog;
        Ustawienia(katalog);
        TRejestrator pudelka;
        TProgram program(KatalogProgramu(), Sciezka(katalog));
        program.glowna.show();
        const TPudelko pytanie = OdpowiadajPudelkom([&] { zadaj(program); });
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(pytanie.ile > 0);
        QCOMPARE(pytanie.tytul, tytul);
        QCOMPARE(pytanie.domyslny, domyslny);
        QVERIFY(pudelka.wpisy.isEmpty());
        QCOMPARE(Rozdzial(kotwica), QString());
    }

    void escapeZamykaPomoc()
    {
        QTemporaryDir katalog;
        TProgram program(KatalogProgramu(), Sciezka(katalog));
        F1(&program.glowna, program.glowna.Tresc);
        TPomoc* pomoc = OknoPomocy();
        QVERIFY(pomoc && pomoc->isVisible());
        QVERIFY(Aktywuj(pomoc));
        QTest::keyClick(pomoc->Przegladarka, Qt::Key_Escape);
        QVERIFY(!pomoc->isVisible());
        QVERIFY(program.glowna.isVisible());
        // F1 elsewhere brings it back at that place's section.
        F1WKonfiguracji(program, program.konfig->StronaOpcji, program.konfig->Tempo);
        QCOMPARE(Rozdzial(QStringLiteral("konfiguracja-opcje")), QString());
    }

    void odnosnikiStronyProwadzaDoJejRozdzialow()
    {
        QTemporaryDir katalog;
        TProgram program(KatalogProgramu(), Sciezka(katalog));
        program.glowna.PokazPomoc();
        const QString html = QString::fromUtf8(Czytaj(OknoPomocy()->PlikPomocy()));
        QVERIFY(!html.isEmpty());
        QTextDocument* dokument = OknoPomocy()->Przegladarka->document();
        QStringList bez;
        const QRegularExpression odnosnik(QStringLiteral("href=\"#([^\"]+)\""));
        for (auto it = odnosnik.globalMatch(html); it.hasNext();) {
            const QString kotwica = it.next().captured(1);
            if (!MiejsceKotwicy(dokument, kotwica) && !bez.contains(kotwica))
                bez << kotwica;
        }
        QCOMPARE(bez.join(QStringLiteral(", ")), QString());
    }
};

QTEST_MAIN(PomocTest)
#include "PomocTest.moc"
