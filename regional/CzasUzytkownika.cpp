#include "regional/CzasUzytkownika.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

std::string DataDlugaUzytkownika()
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat).toStdString();
}

std::string CzasDlugiUzytkownika()
{
    // Qt's long time format ends in the time zone, which the lines never had.
    const QLocale jezyk = QLocale::system();
    QString format = jezyk.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return jezyk.toString(QTime::currentTime(), format.trimmed()).toStdString();
}
