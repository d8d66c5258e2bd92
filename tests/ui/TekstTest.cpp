// The border between Qt's text and the Windows-1250 bytes below it.

#include <QTest>

#include "ui/Tekst.h"

class TekstTest : public QObject {
    Q_OBJECT

private slots:
    void koncaLiniiStajaSieCrLf_data()
    {
        QTest::addColumn<QByteArray>("wejscie");
        QTest::addColumn<QByteArray>("wynik");
        QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
        QTest::newRow("CR LF stays") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
        QTest::newRow("LF CR is one break") << QByteArray("a\n\rb") << QByteArray("a\r\nb");
        QTest::newRow("CR LF CR") << QByteArray("a\r\n\rb") << QByteArray("a\r\n\r\nb");
        QTest::newRow("LF LF") << QByteArray("a\n\nb") << QByteArray("a\r\n\r\nb");
        QTest::newRow("zero ends the text") << QByteArray("a\nb\0c\n", 6) << QByteArray("a\r\nb");
    }
    void koncaLiniiStajaSieCrLf()
    {
        QFETCH(QByteArray, wejscie);
        QFETCH(QByteArray, wynik);
        QCOMPARE(QByteArray::fromStdString(UjednolicKonceLinii(wejscie.toStdString())), wynik);
    }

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
