#pragma once
// The attachment dialog: one file path and whether to attach it. "OK"
// accepts a ticked choice only when its path is empty or names an existing
// file of at most 100 KB (an unticked one always), saves the choice and
// closes; "Anuluj" leaves the choice as it was. Choosing a file ticks the box.

#include <QString>
#include <cstdint>
#include <filesystem>

#include "core/settings/Ustawienia.h"
#include "ui/OknoDialogowe.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

class TDolacz : public TOknoDialogowe {
public:
    // The largest attachment, 100 * 1024 bytes.
    static constexpr std::int64_t NajwiekszyZalacznik = 102400;

    // Loads the choice from katalogUstawien at once.
    TDolacz(std::filesystem::path katalogUstawien, QWidget* rodzic);

    // The choice as last loaded or accepted. The run keeps a reference.
    const TDolaczData& Dane() const { return dane; }

    void FormCreate();
    void PrzegladajClick();
    // The part of PrzegladajClick once a file is chosen.
    void WybranoPlik(const QString& sciezka);
    // The checks; when they pass the choice is saved and the dialog closes.
    // Returns whether it closed.
    bool OKClick();
    void AnulujClick();
    void Potwierdz() override { OKClick(); }
    void Odrzuc() override { AnulujClick(); }

    QGroupBox* GrupaB;
    QCheckBox* DolaczajZalacznik;
    QLineEdit* Sciezka;
    QToolButton* Przegladaj;
    QToolButton* OK;
    QToolButton* Anuluj;

private:
    void Blad(const QString& tekst);

    std::filesystem::path katalog;
    TDolaczData dane;
};
