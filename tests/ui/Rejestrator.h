#pragma once
// Records the message boxes the windows would show, so that the tests never
// wait for a user.

#include <QString>
#include <QStringList>

#include "ui/Komunikaty.h"

struct TRejestrator {
    struct TWpis {
        TRodzajKomunikatu rodzaj;
        QString tytul;
        QString tekst;
    };
    QList<TWpis> wpisy;

    TRejestrator()
    {
        UstawPokazKomunikat([this](QWidget*, TRodzajKomunikatu rodzaj, const QString& tytul,
                                   const QString& tekst) { wpisy.append({rodzaj, tytul, tekst}); });
    }
    ~TRejestrator() { UstawPokazKomunikat({}); }
    TRejestrator(const TRejestrator&) = delete;
    TRejestrator& operator=(const TRejestrator&) = delete;
};
