// The border between Qt's text and the Windows-1250 bytes below it.

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <stdexcept>
#include <sys/stat.h>

#include "ui/Tekst.h"

class TekstTest : public QObject {
    Q_OBJECT

private slots:
    void polskieLiteryWObieStrony()
    {
        const std::string ansi = "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
        const QString unicode = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
        QCOMPARE(ZAnsi(ansi), unicode);
        QCOMPARE(DoAnsi(unicode), ansi);
        // A non-breaking space and the euro sign exist in the code page too.
        QCOMPARE(DoAnsi(QStringLiteral("\u00A0\u20AC")), std::string("\xA0\x80"));
    }

    void znakSpozaStronyKodowej()
    {
        QCOMPARE(DoAnsi(QStringLiteral("a\u0416b")), std::string("a?b"));   // Cyrillic Zhe
    }

    // A FIFO or a device never blocks nor fills the memory: refused at once.
    void plikNieZwyklyOdrzucony()
    {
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
        QCOMPARE(ZRozszerzeniem(QStringLiteral("/tmp/list.htm"), QStringLiteral("txt")),
                 QStringLiteral("/tmp/list.htm"));
        QCOMPARE(ZRozszerzeniem(QStringLiteral("/tmp/a.b/list"), QStringLiteral("txt")),
                 QStringLiteral("/tmp/a.b/list.txt"));
    }
};

QTEST_GUILESS_MAIN(TekstTest)
#include "TekstTest.moc"
