#pragma once
// How a line of the window's status list looks. A line that reports a
// failure carries the style's error icon, a line about a message the server
// put off (a later try may still deliver it) the warning icon; every other
// line stays plain. The texts are the run's own and are shown unchanged: the
// kind is read from their fixed beginnings.

#include <QString>
#include <string>

class QListWidget;

enum class TRodzajLinii { Zwykla, Porazka, Odroczenie };

// The kind of a status text as the run wrote it (without the time prefix).
TRodzajLinii RodzajLinii(const std::string& tekst);

// Appends the line shown as tekst, marked for its kind. The server's
// temporary refusal, read after the failure line it explains, turns that
// line into a deferral as well.
void DodajLinie(QListWidget* lista, const QString& tekst, TRodzajLinii rodzaj);
