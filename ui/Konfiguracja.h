#pragma once
// The settings dialog: sender, server and login, the recipients file, the
// character set and content type of the body, the signature, the
// attachment's type and the other options, on three pages ("Nadawca i serwer", "Wiadomość", "Opcje") so
// that each can take more rows. "OK" saves to Listowiec.ini and closes; "Anuluj" reloads the file
// and closes, so between showings the dialog always holds what the file
// holds. The mailing run reads the record through Dane().
// On a first start (no settings file yet) a line at the top says what a
// mailing needs, and the sender's address takes the keyboard first.

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <vector>

#include "core/settings/Ustawienia.h"
#include "ui/OknoDialogowe.h"

class QCheckBox;
class QSpinBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

class TKonfig : public TOknoDialogowe {
public:
    // Loads the settings from katalogUstawien at once.
    TKonfig(std::filesystem::path katalogUstawien, QWidget* rodzic);

    // The record as last loaded or accepted. The run keeps a reference.
    const TKonfigData& Dane() const { return dane; }
    // Where the dialog was last shown and how large (saveGeometry), to be
    // kept in the settings by the main window; empty when never placed.
    QByteArray Geometria() const;

    void FormCreate();
    void OKClick();
    void AnulujClick();
    void Potwierdz() override { OKClick(); }
    void Odrzuc() override { AnulujClick(); }
    // No settings file when the program started, and none saved since.
    bool PierwszyStart() const { return pierwszyStart; }
    // The help's section of the page shown.
    QString KotwicaPomocy() const override;
    void PrzegladajClick();
    void WczytajZPlikuClick();
    // The body of WczytajZPlikuClick once a file is chosen.
    void WczytajSygnature(const QString& sciezka);
    // A mode's usual port replaces a port that is the usual one of another
    // mode; a port the user chose stays.
    void BezpieczenstwoChange(int indeks);
    // Greys the token command or the password, whichever the chosen
    // sign-in method does not use.
    void MetodaLogowaniaChange();
    // The user trusts this one certificate: the record and the file keep
    // it, beside whatever else the file holds. False after the error box
    // when the file refuses it.
    bool ZaufajCertyfikatowi(const TZaufanyCertyfikat& zaufany);

    QLabel* Wskazowka;   // shown on a first start only
    QTabWidget* Zakladki;
    QWidget* StronaSerwera;
    QWidget* StronaWiadomosci;
    QWidget* StronaOpcji;
    QGroupBox* GNadawca;
    QLabel* LNazwa;
    QLineEdit* OdNazwa;
    QLabel* LAdres;
    QLineEdit* OdAdres;
    QGroupBox* GSerwer;
    QLabel* LSAdres;
    QLineEdit* Serwer;
    QLabel* LPort;
    QSpinBox* Port;
    QLabel* LBezpieczenstwo;
    QComboBox* Bezpieczenstwo;   // index: TBezpieczenstwo
    QLabel* LUzytkownik;
    QLineEdit* Uzytkownik;
    QLabel* LHaslo;
    QLineEdit* Haslo;
    QCheckBox* Logowanie;
    QLabel* LMetodaLogowania;
    QComboBox* MetodaLogowania;   // index: TMetodaLogowania
    QLabel* LPolecenieTokenu;
    QLineEdit* PolecenieTokenu;
    QCheckBox* HasloBezSzyfrowania;
    QGroupBox* GNazwaPliku;
    QLineEdit* NazwaPliku;
    QToolButton* Przegladaj;
    QGroupBox* GKodowanie;
    QComboBox* Kodowanie;
    QGroupBox* GTypZawartosci;
    QComboBox* TypZawartosci;
    QCheckBox* TekstObokHtml;
    QGroupBox* GSygnaturka;
    QCheckBox* DolaczajSygnature;
    QToolButton* WczytajZPliku;
    QPlainTextEdit* Sygnatura;
    QGroupBox* GZalacznik;
    QCheckBox* TypZNazwy;
    QGroupBox* GPozostaleOpcje;
    QCheckBox* Dzwiek;
    QCheckBox* Archiwum;
    QCheckBox* Czas;
    QLabel* LPolaczenia;
    QSpinBox* Polaczenia;
    QCheckBox* NaglowkiAntySpam;
    QLabel* LLimitCzasu;
    QSpinBox* LimitCzasu;
    QLabel* LPoOdrzuceniu;
    QComboBox* PoOdrzuceniu;   // 0 przerwij, 1 pomiń i kontynuuj
    QLabel* LTempo;
    QSpinBox* Tempo;
    QToolButton* OK;
    QToolButton* Anuluj;

protected:
    void showEvent(QShowEvent* zdarzenie) override;

private:
    void UtworzKontrolki();
    void UtworzGrupeNadawcy();
    void UtworzGrupeSerwera();
    void UtworzGrupePliku();
    void UtworzStroneSerwera();
    void UtworzStroneWiadomosci();
    void UtworzStroneOpcji();
    void UtworzPrzyciski();
    void UstawKolejnosc();
    void PodlaczZdarzenia();
    // Alt+1, Alt+2... choose a page; Ctrl+Tab and Ctrl+Shift+Tab go to the
    // next and the previous one wherever the keyboard is.
    void UtworzSkrotyZakladek();
    void PokazStrone(int indeks);
    // The first control of the page shown that takes the keyboard.
    QWidget* PierwszePole() const;
    void DoKontrolek();
    void ZKontrolek();

    std::filesystem::path katalog;
    TKonfigData dane;
    bool pierwszyStart = false;
    // Every control in Tab order, the page's tab bar last.
    std::vector<QWidget*> kolejnosc;
    // The keyring would not give the password when the dialog opened
    // (locked, prompt dismissed, no bus yet): an empty field is then not
    // known to mean "no password".
    bool hasloNieodczytane = false;
    QByteArray geometria;   // as stored, until the dialog is shown
    bool pokazany = false;
};
