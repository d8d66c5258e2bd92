#pragma once
// Where the windows were and how large, kept in Listowiec.ini's [Okna]
// section (one line of base64 per window) so that they come back there.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <filesystem>

class QWidget;

// The stored geometry of the window named klucz, or nothing.
QByteArray WczytajGeometrie(const std::filesystem::path& katalog, const char* klucz);
// The windows' geometries in one save. Raises EIniFileException like every
// settings save.
void ZapiszGeometrie(const std::filesystem::path& katalog, const QList<QPair<const char*, QByteArray>>& okna);

// Puts a window where the geometry says, unless it says nothing usable;
// returns whether it did.
bool PrzywrocGeometrie(QWidget* okno, const QByteArray& geometria);
