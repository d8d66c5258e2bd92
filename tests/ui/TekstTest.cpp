// The border between Qt's text and the UTF-8 below it, and the files of
// earlier years in Windows-1250.

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <stdexcept>
#include <sys/stat.h>

#include "ui/Tekst.h"

// Each private slot is one case that QTest runs in turn; none needs a window, so the GUI-less main
// at the end is enough.
class TekstTest : public QObject {
    Q_OBJECT

private slots:
    void kazdyZnakWObieStrony()
    {
        const QString unicode = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ \u00A0\u20AC \u0416 → ✓ 🙂");
        // The round trip must give back the same QString, including the emoji, which lies outside
        // the basic plane and is a surrogate pair in QString.
        QCOMPARE(ZUtf8(DoUtf8(unicode)), unicode);
        QCOMPARE(DoUtf8(unicode), std::string("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ \u00A0€ Ж → ✓ 🙂"));
    }

    void plikWKazdymKodowaniu()
    {
        const std::string w1250 = "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\x80";
        QCOMPARE(TekstPliku(w1250), QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ€"));
        // A leading UTF-8 byte order mark is dropped, and a bare "\n" comes back as "\r\n".
        QCOMPARE(TekstPliku("\xEF\xBB\xBF→ ✓ 🙂\n"), QStringLiteral("→ ✓ 🙂\r\n"));
    }

    void znakiZastepowaneJakWiadomosc()
    {
        const QString tekst = QStringLiteral("Zażółć „to” → ✓ 🙂\r\n");
        QCOMPARE(ZnakiZastepowane(tekst, QStringLiteral("UTF-8")), QString());
        // Only the characters the named encoding cannot hold come back, joined with no separator;
        // ISO-8859-2 also lacks the typographic quotes.
        QCOMPARE(ZnakiZastepowane(tekst, QStringLiteral("Windows-1250")), QStringLiteral("→✓🙂"));
        QCOMPARE(ZnakiZastepowane(tekst, QStringLiteral("ISO-8859-2")), QStringLiteral("„”→✓🙂"));
    }

    // A FIFO or a device never blocks nor fills the memory: refused at once.
    void plikNieZwyklyOdrzucony()
    {
        // The process id keeps this FIFO's name apart from other runs sharing the temporary
        // directory.
        const QString fifo = QDir::temp().filePath(QStringLiteral("lw-tekst-fifo-%1").arg(QCoreApplication::applicationPid()));
        QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
        for (const QString& sciezka : {fifo, QStringLiteral("/dev/zero")})
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, CzytajCalyPlik(sciezka));
        QFile::remove(fifo);
    }

    void rozszerzenieTxt()
    {
        QCOMPARE(ZRozszerzeniem(QStringLiteral("/tmp/list"), QStringLiteral("txt")),
                 QStringLiteral("/tmp/list.txt"));
        // An existing extension is kept, while the next case shows that a dot in a directory name
        // does not count as one.
        QCOMPARE(ZRozszerzeniem(QStringLiteral("/tmp/list.htm"), QStringLiteral("txt")),
                 QStringLiteral("/tmp/list.htm"));
        QCOMPARE(ZRozszerzeniem(QStringLiteral("/tmp/a.b/list"), QStringLiteral("txt")),
                 QStringLiteral("/tmp/a.b/list.txt"));
    }
};

QTEST_GUILESS_MAIN(TekstTest)
#include "TekstTest.moc"
