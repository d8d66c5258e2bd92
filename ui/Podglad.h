#pragma once
// The preview: the message one recipient will get - subject and body with
// the fields filled, the signature, the attachment's name - stepping from
// recipient to recipient. It reads the window's text and settings when
// opened and sends nothing.

#include <QDialog>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/Ustawienia.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TListyOsobiste;
class TOdbiorcy;

class TPodglad : public QDialog {
public:
    // tresc is the body editor's text; plikOdbiorcow the recipients file's bytes.
    TPodglad(QWidget* rodzic, const TKonfigData& konfig, const TGlownaData& glowna, const TDolaczData& dolacz,
             const std::string& tresc, const std::string& plikOdbiorcow);
    ~TPodglad() override;

    // Shows recipient n (0-based; clamped to the list). The recipients are
    // those the check before a run counts: each address once, on its first
    // line; lines every run passes over are only counted.
    void Pokaz(std::size_t n);
    std::size_t Biezacy() const { return biezacy; }
    std::size_t Liczba() const;

    QLabel* Odbiorca;
    QLineEdit* Temat;
    QPlainTextEdit* Tresc;
    QLabel* Zalacznik;
    QLabel* Uwagi;
    QPushButton* Poprzedni;
    QPushButton* Nastepny;
    QPushButton* Zamknij;

private:
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    std::string tresc;
    std::unique_ptr<TOdbiorcy> odbiorcy;
    std::unique_ptr<TListyOsobiste> listy;
    std::vector<std::size_t> adresaci;   // the table's rows shown, in order
    std::size_t biezacy = 0;
};
