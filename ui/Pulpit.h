#pragma once
// Handing a file or a folder to the desktop's program for it (the results
// file to a spreadsheet, a folder to the file manager), with word back when
// nothing took it. The desktop's opener (xdg-open) answers only once it has
// looked for a program, so the word may come later, from the event loop.

#include <functional>

class QObject;
class QUrl;

// Opens adres; nieOtwarto runs when no program opened it, not at all once
// kontekst is gone.
void OtworzNaPulpicie(const QUrl& adres, QObject* kontekst, std::function<void()> nieOtwarto);
