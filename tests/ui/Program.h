#pragma once
// What the window tests share: the program put together as main() does it,
// over a temporary directory, and whole-file reads and writes.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "ui/Glowny.h"
#include "ui/Informacje.h"
#include "ui/Konfiguracja.h"
#include "ui/Zalaczniki.h"

inline std::filesystem::path Sciezka(const QTemporaryDir& katalog)
{
    return katalog.path().toStdString();
}

// The file's bytes; empty when it cannot be read.
inline QByteArray Czytaj(const QString& sciezka)
{
    QFile plik(sciezka);
    return plik.open(QIODevice::ReadOnly) ? plik.readAll() : QByteArray();
}

inline void Zapisz(const QString& sciezka, const QByteArray& dane)
{
    QFile plik(sciezka);
    QVERIFY(plik.open(QIODevice::WriteOnly));
    plik.write(dane);
}

// Shows a window and waits until it has the keyboard (the offscreen
// platform may hand the activation back to another window once more).
inline bool Aktywuj(QWidget* okno)
{
    okno->show();
    for (int proba = 0; proba < 10; ++proba) {
        okno->activateWindow();
        // Not enough on its own: the state is checked below.
        (void)QTest::qWaitForWindowActive(okno, 200);
        QTest::qWait(20);
        if (okno->isActiveWindow())
            return true;
    }
    return false;
}

// The program as main() builds it, with its settings in katalog.
struct TProgram {
    TGlowna glowna;
    std::unique_ptr<TKonfig> konfig;
    std::unique_ptr<TInfo> info;
    std::unique_ptr<TDolacz> dolacz;

    explicit TProgram(const std::filesystem::path& katalog) : TProgram(katalog, katalog) {}

    // The program lying in katalogProgramu, its settings in katalogUstawien.
    TProgram(const std::filesystem::path& katalogProgramu, const std::filesystem::path& katalogUstawien)
        : glowna(katalogProgramu, katalogUstawien)
    {
        konfig = std::make_unique<TKonfig>(katalogUstawien, &glowna);
        info = std::make_unique<TInfo>(&glowna);
        dolacz = std::make_unique<TDolacz>(katalogUstawien, &glowna);
        glowna.Polacz(*konfig, *info, *dolacz);
    }
};
