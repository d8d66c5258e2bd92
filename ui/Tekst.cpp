#include "ui/Tekst.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <filesystem>
#include <stdexcept>

#include "core/files/Linie.h"
#include "core/files/PlikTekstowy.h"

namespace {
// ICU knows the code page by this name even though the QStringConverter
// enumeration does not list it.
constexpr const char* KodowanieAnsi = "windows-1250";

std::string Opis(const QString& szablon, const QString& sciezka, const QString& blad)
{
    return DoAnsi(szablon.arg(sciezka, blad));
}
} // namespace

QString ZAnsi(const std::string& bajty)
{
    QStringDecoder dekoder(KodowanieAnsi);
    if (!dekoder.isValid())
        return QString::fromLatin1(bajty.data(), static_cast<qsizetype>(bajty.size()));
    return dekoder.decode(QByteArrayView(bajty.data(), static_cast<qsizetype>(bajty.size())));
}

std::string DoAnsi(const QString& tekst)
{
    QStringEncoder koder(KodowanieAnsi, QStringConverter::Flag::Stateless);
    if (!koder.isValid()) {
        QByteArray wynik = tekst.toLatin1();
        return std::string(wynik.constData(), static_cast<std::size_t>(wynik.size()));
    }
    QByteArray wynik = koder.encode(tekst);
    if (ZAnsi(std::string(wynik.constData(), static_cast<std::size_t>(wynik.size()))) == tekst)
        return std::string(wynik.constData(), static_cast<std::size_t>(wynik.size()));

    // Some character has no byte in the code page, and the converter's own
    // substitute is a control character; put a visible "?" in its place.
    std::string bajty;
    bajty.reserve(static_cast<std::size_t>(tekst.size()));
    for (qsizetype i = 0; i < tekst.size();) {
        qsizetype dlugosc = tekst.at(i).isHighSurrogate() && i + 1 < tekst.size() ? 2 : 1;
        const QString znak = tekst.mid(i, dlugosc);
        QByteArray bajt = koder.encode(znak);
        if (bajt.size() == 1 && ZAnsi(std::string(1, bajt.at(0))) == znak)
            bajty += bajt.at(0);
        else
            bajty += '?';
        i += dlugosc;
    }
    return bajty;
}

QString TekstPliku(const std::string& surowe)
{
    std::string bajty = TekstZPliku(surowe);
    const bool bom = bajty.rfind("\xEF\xBB\xBF", 0) == 0;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString tekst = utf8.decode(QByteArrayView(bajty.data(), static_cast<qsizetype>(bajty.size())));
    if (utf8.hasError())
        return ZAnsi(bajty);
    if (bom && tekst.startsWith(QChar(0xFEFF)))
        tekst.remove(0, 1);
    return tekst;
}

QString DoCrLf(const QString& tekstEdytora)
{
    QString wynik = tekstEdytora;
    wynik.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return wynik;
}

QString ZCrLf(const QString& tekstCrLf)
{
    QString wynik = tekstCrLf;
    wynik.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return wynik;
}

std::string CzytajCalyPlik(const QString& sciezka)
{
    // Through the core's safe read: a FIFO or a device chosen in the dialog
    // must not hang the window or fill its memory.
    TBajtyPliku plik = CzytajZwyklyPlik(std::filesystem::path(QFile::encodeName(sciezka).toStdString()), NajwiekszaTresc);
    if (plik.Powod)
        throw std::runtime_error(Opis(QStringLiteral("Cannot open file \"%1\". %2"), sciezka,
                                      ZAnsi(OpisPowodu(*plik.Powod, NajwiekszaTresc))));
    return std::move(plik.Bajty);
}

void ZapiszCalyPlik(const QString& sciezka, const std::string& bajty)
{
    QFile plik(sciezka);
    if (!plik.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(Opis(QStringLiteral("Cannot create file \"%1\". %2"), sciezka,
                                      plik.errorString()));
    qint64 zapisano = plik.write(bajty.data(), static_cast<qint64>(bajty.size()));
    if (zapisano != static_cast<qint64>(bajty.size()) || !plik.flush())
        throw std::runtime_error(Opis(QStringLiteral("Cannot write file \"%1\". %2"), sciezka,
                                      plik.errorString()));
}

QString ZRozszerzeniem(const QString& sciezka, const QString& rozszerzenie)
{
    if (sciezka.isEmpty() || !QFileInfo(sciezka).suffix().isEmpty())
        return sciezka;
    QString wynik = sciezka;
    if (!wynik.endsWith(QLatin1Char('.')))
        wynik += QLatin1Char('.');
    return wynik + rozszerzenie;
}

std::string SciezkaDoAnsi(const QString& sciezka)
{
    return DoAnsi(sciezka);
}

QString NaQString(const std::filesystem::path& sciezka)
{
    return QFile::decodeName(QByteArray::fromStdString(sciezka.string()));
}

QString ZnakiZastepowane(const QString& tekst, const QString& kodowanie)
{
    QStringEncoder koder(kodowanie.toLatin1().constData(), QStringConverter::Flag::Stateless);
    QStringDecoder dekoder(kodowanie.toLatin1().constData(), QStringConverter::Flag::Stateless);
    const bool tylko1250 = !koder.isValid() || !dekoder.isValid()
                           || kodowanie.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    QString wynik;
    QSet<QString> widziane;
    for (qsizetype i = 0; i < tekst.size();) {
        const qsizetype dlugosc = tekst.at(i).isHighSurrogate() && i + 1 < tekst.size() ? 2 : 1;
        const QString znak = tekst.mid(i, dlugosc);
        i += dlugosc;
        if (znak == QLatin1String("\r") || znak == QLatin1String("\n") || widziane.contains(znak))
            continue;
        widziane.insert(znak);
        bool niesiony = ZAnsi(DoAnsi(znak)) == znak;
        if (niesiony && !tylko1250) {
            // A converter remembers its first error; each character gets a
            // fresh one.
            QStringEncoder jeden(kodowanie.toLatin1().constData(), QStringConverter::Flag::Stateless);
            QStringDecoder wstecz(kodowanie.toLatin1().constData(), QStringConverter::Flag::Stateless);
            const QByteArray bajty = jeden.encode(znak);
            niesiony = !jeden.hasError() && wstecz.decode(bajty) == znak && !wstecz.hasError();
        }
        if (!niesiony)
            wynik += znak;
    }
    return wynik;
}
