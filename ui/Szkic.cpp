/*
 * Reads and writes the draft file; saving keeps the subject to one line so that loading, which
 * splits at the first LF, returns the same subject and body.
 */
#include "ui/Szkic.h"

#include <stdexcept>

#include "core/files/ZapisPliku.h"

std::optional<TSzkic> WczytajSzkic(const std::filesystem::path& katalog)
{
    const std::optional<std::string> bajty = WczytajPlik(katalog / NazwaPlikuSzkicu);
    if (!bajty)
        return std::nullopt;
    QString tekst = QString::fromUtf8(bajty->data(), static_cast<qsizetype>(bajty->size()));
    tekst.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    TSzkic szkic;
    // The first LF ends the subject: "Hi\nA\nB" gives subject "Hi" and body "A\nB"; text with no
    // LF becomes the whole subject with an empty body.
    const qsizetype koniec = tekst.indexOf(QLatin1Char('\n'));
    szkic.Temat = koniec < 0 ? tekst : tekst.left(koniec);
    szkic.Tresc = koniec < 0 ? QString() : tekst.mid(koniec + 1);
    return szkic;
}

void ZapiszSzkic(const std::filesystem::path& katalog, const TSzkic& szkic)
{
    QString temat = szkic.Temat;
    // A line break left in the subject would move its rest into the body on the next load.
    temat.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString tresc = szkic.Tresc;
    tresc.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QByteArray bajty = (temat + QLatin1Char('\n') + tresc).toUtf8();
    const std::filesystem::path plik = katalog / NazwaPlikuSzkicu;
    // The draft may hold what the user has not sent yet: theirs alone.
    if (!ZapiszPlikAtomowo(plik, bajty.toStdString(), 0600))
        throw std::runtime_error("Unable to write to " + plik.string());
}
