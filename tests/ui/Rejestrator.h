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
    // Questions asked, with their buttons; each is answered with the button
    // at index odpowiedz (the first, the default, unless a test says other).
    struct TPytanie {
        QString tytul;
        QString tekst;
        QStringList przyciski;
    };
    QList<TPytanie> pytania;
    int odpowiedz = 0;
    // The answers to the first questions, in order, before odpowiedz.
    QList<int> odpowiedzi;

    TRejestrator()
    {
        UstawZadajPytanie([this](QWidget*, const QString& tytul, const QString& tekst, const QStringList& przyciski) {
            pytania.append({tytul, tekst, przyciski});
            return odpowiedzi.isEmpty() ? odpowiedz : odpowiedzi.takeFirst();
        });
        UstawPokazKomunikat([this](QWidget*, TRodzajKomunikatu rodzaj, const QString& tytul,
                                   const QString& tekst) { wpisy.append({rodzaj, tytul, tekst}); });
    }
    ~TRejestrator()
    {
        UstawPokazKomunikat({});
        UstawZadajPytanie({});
    }
    TRejestrator(const TRejestrator&) = delete;
    TRejestrator& operator=(const TRejestrator&) = delete;
};
