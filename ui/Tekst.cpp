/*
 * Converts between Qt's Unicode strings and the UTF-8 std::string used below the interface,
 * decodes loaded text files with a Windows-1250 fallback, converts line ends, reads and writes
 * whole files raising std::runtime_error with a readable message, and lists the characters a mail
 * character set cannot carry.
 */
#include "ui/Tekst.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <filesystem>
#include <stdexcept>

#include "core/files/KodowanieZnakow.h"
#include "core/settings/Ustawienia.h"
#include "core/files/Linie.h"
#include "core/files/PlikTekstowy.h"

namespace {
std::string Opis(const QString& szablon, const QString& sciezka, const QString& blad)
{
    return DoUtf8(szablon.arg(sciezka, blad));
}
} // namespace

QString ZUtf8(const std::string& bajty)
{
    return QString::fromUtf8(bajty.data(), static_cast<qsizetype>(bajty.size()));
}

std::string DoUtf8(const QString& tekst)
{
    return tekst.toStdString();
}

QString TekstPliku(const std::string& surowe)
{
    std::string bajty = TekstZPliku(surowe);
    // The byte order mark is tested on the bytes before decoding, so the leading U+FEFF is removed
    // below only when the file really began with a UTF-8 mark.
    const bool bom = bajty.rfind("\xEF\xBB\xBF", 0) == 0;
    // A stateless decoder sees the whole buffer in one call, so hasError tells whether any
    // sequence in the file is invalid UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString tekst = utf8.decode(QByteArrayView(bajty.data(), static_cast<qsizetype>(bajty.size())));
    if (utf8.hasError()) {
        // A file from before: Windows-1250, which ICU knows by this name
        // even though the QStringConverter enumeration does not list it.
        QStringDecoder ansi("windows-1250");
        // Where this Qt build has no Windows-1250 converter, Latin-1 maps each byte to the code
        // point of the same value.
        return ansi.isValid() ? ansi.decode(QByteArrayView(bajty.data(), static_cast<qsizetype>(bajty.size())))
                              : QString::fromLatin1(bajty.data(), static_cast<qsizetype>(bajty.size()));
    }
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
    // A set Powod means the read failed or was refused; its description, given the limit
    // NajwiekszaTresc, becomes the exception text.
    if (plik.Powod)
        throw std::runtime_error(Opis(QStringLiteral("Cannot open file \"%1\". %2"), sciezka,
                                      ZUtf8(OpisPowodu(*plik.Powod, NajwiekszaTresc))));
    return std::move(plik.Bajty);
}

void ZapiszCalyPlik(const QString& sciezka, const std::string& bajty)
{
    QFile plik(sciezka);
    if (!plik.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(Opis(QStringLiteral("Cannot create file \"%1\". %2"), sciezka,
                                      plik.errorString()));
    qint64 zapisano = plik.write(bajty.data(), static_cast<qint64>(bajty.size()));
    // A short write and a failed flush both raise, with the file's own error text.
    if (zapisano != static_cast<qint64>(bajty.size()) || !plik.flush())
        throw std::runtime_error(Opis(QStringLiteral("Cannot write file \"%1\". %2"), sciezka,
                                      plik.errorString()));
}

QString ZRozszerzeniem(const QString& sciezka, const QString& rozszerzenie)
{
    // "list" with "txt" gives "list.txt", "list." gives "list.txt" (no second dot), "list.csv"
    // stays as it is, and an empty path stays empty.
    if (sciezka.isEmpty() || !QFileInfo(sciezka).suffix().isEmpty())
        return sciezka;
    QString wynik = sciezka;
    if (!wynik.endsWith(QLatin1Char('.')))
        wynik += QLatin1Char('.');
    return wynik + rozszerzenie;
}

std::string SciezkaDoTekstu(const QString& sciezka)
{
    return DoUtf8(sciezka);
}

QString NaQString(const std::filesystem::path& sciezka)
{
    return QFile::decodeName(QByteArray::fromStdString(sciezka.string()));
}

QString ZnakiZastepowane(const QString& tekst, const QString& kodowanie)
{
    int indeks = 0;
    // An unknown name leaves indeks equal to LiczbaKodowan, which is passed on to
    // ZnakiPozaKodowaniem as it is.
    while (indeks < LiczbaKodowan && kodowanie.compare(ZUtf8(NazwaKodowania(indeks)), Qt::CaseInsensitive) != 0)
        ++indeks;
    QString wynik;
    for (const std::string& znak : ZnakiPozaKodowaniem(DoUtf8(tekst), indeks))
        wynik += ZUtf8(znak);
    return wynik;
}
