/*
 * Stores window geometries as base64 strings in one INI section, keyed by window name, and
 * restores windows from them.
 */
#include "ui/Geometria.h"

#include <QWidget>
#include <string>
#include <vector>

#include "core/settings/PlikIni.h"
#include "core/settings/Ustawienia.h"

namespace {
constexpr const char* Sekcja = "Okna";
}

QByteArray WczytajGeometrie(const std::filesystem::path& katalog, const char* klucz)
{
    const std::string tekst = TPlikIni(katalog / NazwaPlikuIni).ReadString(Sekcja, klucz, "");
    // A missing key reads as empty, and decoding it yields an empty array, which PrzywrocGeometrie
    // treats as nothing stored.
    return QByteArray::fromBase64(QByteArray::fromStdString(tekst));
}

void ZapiszGeometrie(const std::filesystem::path& katalog, const QList<QPair<const char*, QByteArray>>& okna)
{
    std::vector<TWpisIni> wpisy;
    for (const auto& [klucz, geometria] : okna)
        wpisy.push_back({Sekcja, klucz, geometria.toBase64().toStdString()});
    // All the windows are written to the file in one WriteValues call.
    TPlikIni(katalog / NazwaPlikuIni).WriteValues(wpisy);
}

bool PrzywrocGeometrie(QWidget* okno, const QByteArray& geometria)
{
    // restoreGeometry returns false on data it cannot use, so the caller can then place the window
    // itself.
    return !geometria.isEmpty() && okno->restoreGeometry(geometria);
}
