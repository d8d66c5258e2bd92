#pragma once
// The one question before a run, asked only when there is something to say:
// what the recipients file holds (empty lines, lines without an address,
// addresses that repeat) and which characters the chosen character set would
// replace.

#include <QString>

#include "core/settings/Ustawienia.h"

class QWidget;

struct TZgodaNaWysylke {
    bool Wyslac = true;
    // Each repeated address gets the message once.
    bool RazNaAdres = false;
};

// Asks, in a box owned by okno, about the mailing that ustawienia and
// dolacz describe with this subject and body (the editor's plain text).
// Files the check before a run refuses (SprawdzeniePrzedWysylka.h) are the
// run's to report, in its historical words: nothing is asked about them.
// Settings without the sender's address or the server get an error box that
// points to the settings dialog, and nothing is sent.
TZgodaNaWysylke ZapytajPrzedWysylka(QWidget* okno, const TKonfigData& ustawienia, const TDolaczData& dolacz,
                                    const QString& temat, const QString& tresc);
