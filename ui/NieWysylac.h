#pragma once
// The "Lista nie wysyłać" dialog: the addresses that never get a mailing,
// one row each (address, reason, date, source). Addresses are added by
// pasting (several at once, one or more a line, with a reason for all of
// them), imported from a CSV or text file (a web form's export), and
// removed by selecting their rows. Every change is saved at once, atomically,
// to the list file the runs read.

#include <QString>
#include <filesystem>

#include "core/recipients/ListaNieWysylac.h"
#include "ui/OknoDialogowe.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;
struct TWynikImportu;

class TNieWysylac : public TOknoDialogowe {
public:
    // Reads the list from plik (NieWysylac.csv beside the settings).
    TNieWysylac(std::filesystem::path plik, QWidget* rodzic);

    // Adds the addresses of Wklejone with the reason in Powod.
    void DodajClick();
    void ImportujClick();
    // The part of ImportujClick once a file is chosen.
    void Importuj(const QString& sciezka);
    void UsunClick();
    // Enter adds what is pasted, so that it is never lost by closing; with
    // nothing pasted it closes the dialog.
    void Potwierdz() override;

    const TListaNieWysylac& Lista() const { return lista; }

    QTableWidget* Wpisy;
    QLabel* LWklejone;
    QPlainTextEdit* Wklejone;
    QLabel* LPowod;
    QLineEdit* Powod;
    QToolButton* Dodaj;
    QToolButton* Import;
    QToolButton* Usun;
    QLabel* Wynik;         // what the last change did
    QToolButton* Zamknij;

private:
    void UtworzKontrolki();
    void Pokaz();
    // Saves the list; says so on Wynik and in a box when it cannot.
    bool Zachowaj();
    void PokazWynik(const TWynikImportu& wynik);

    std::filesystem::path plik;
    TListaNieWysylac lista;
    bool czytelna = true;   // a list that could not be read is never written over
};
