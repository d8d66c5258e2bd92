#pragma once
// The main window: subject, priority, attachment and body of the message,
// the status list and progress of a mailing run, and the buttons that start
// the run and open the dialogs. It owns the message, the SMTP client and the
// idle pump for the program's whole life, and keeps the compose state
// (TGlownaData) in Listowiec.ini and the draft in Szkic.txt across restarts.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "core/settings/Ustawienia.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QToolButton;
class TDolacz;
class TDzwiek;
class TIdAntiFreeze;
class TIdMessage;
class TIdSMTP;
class TInfo;
class TKlientIdSMTP;
class TKonfig;
class TPodglad;
class TPomoc;
class TWidokWysylki;
class TWysylka;

class TGlowna : public QWidget {
public:
    // katalogProgramu holds Pomoc.html and Koniec.wav; katalogUstawien holds
    // Listowiec.ini and Archiwum.txt (and may hold a Koniec.wav of the
    // user's that plays instead). Loads TGlownaData at once.
    TGlowna(std::filesystem::path katalogProgramu, std::filesystem::path katalogUstawien);
    ~TGlowna() override;

    // Hands over the three dialogs, created after the window. Needed before
    // the first run.
    void Polacz(TKonfig& konfig, TInfo& info, TDolacz& dolacz);

    // Handlers.
    void FormCreate();
    // Saves TGlownaData, the windows' places and the draft. A failure is
    // shown once and the window closes all the same; returns false then.
    bool FormClose();
    void WyslijClick();
    // Opens the preview of the message each recipient will get.
    void PodgladClick();
    // Stops the run in progress after the message in flight.
    void PrzerwijClick();
    void KonfiguracjaClick();
    void InformacjeClick();
    void ZalacznikClick();
    void WyjscieClick();
    void Cofnij1Click();
    void Wytnij1Click();
    void Kopiuj1Click();
    void Wklej1Click();
    void Usu1Click();
    void Zaznaczwszystko1Click();
    void Wczytajzpliku1Click();
    void Zapiszdopliku1Click();

    // Appends one status line (Windows-1250 text), with "[time] " in front
    // when czas is on, and scrolls it into view.
    void DodajDoStatusu(const std::string& tekst, bool czas);

    // The file parts of the two menu items, once a name is chosen. Loading
    // turns every line break into CR LF and stops at a zero byte; saving
    // writes the text as it is and adds ".txt" to a name without an
    // extension. Both raise on a file error; the body then stays as it was.
    void WczytajTresc(const QString& sciezka);
    QString ZapiszTresc(const QString& sciezka);

    // Shows the help window (the help file's contents).
    void PokazPomoc();

    // The compose state as the controls hold it.
    const TGlownaData& Dane() const { return dane; }
    // True while a mailing run is in progress.
    bool TrwaWysylka() const;
    // The interface the mailing run talks to.
    TWidokWysylki& Widok();
    // The preview last opened (null before the first).
    TPodglad* OknoPodgladu() const { return podglad.get(); }

    QGroupBox* GTresc;
    QLabel* LTemat;
    QLineEdit* Temat;
    QToolButton* Wysoki;
    QToolButton* Niski;
    QToolButton* Zalacznik;
    QLabel* LTresc;
    QPlainTextEdit* Tresc;
    QGroupBox* GInformacje;
    QListWidget* Stan;
    QProgressBar* Postep;
    QGroupBox* GNarzedzia;
    QToolButton* Wyslij;
    QToolButton* Podglad;
    QToolButton* Przerwij;   // enabled only while a run is going
    QToolButton* Konfiguracja;
    QToolButton* Informacje;
    QToolButton* Pomoc;
    QToolButton* Wyjscie;

    QMenu* Menu;
    QAction* Cofnij1;
    QAction* Wytnij1;
    QAction* Kopiuj1;
    QAction* Wklej1;
    QAction* Usu1;
    QAction* Zaznaczwszystko1;
    QAction* Wczytajzpliku1;
    QAction* Zapiszdopliku1;

    std::unique_ptr<TIdMessage> List;
    std::unique_ptr<TIdSMTP> Poczta;
    std::unique_ptr<TIdAntiFreeze> Zamarzacz;

protected:
    void closeEvent(QCloseEvent* zdarzenie) override;

private:
    class TWidok;

    void UtworzKontrolki();
    void UtworzMenu();
    void PodlaczSzkic();
    // The checks before a run that ask the user; false when the run should
    // not start.
    bool ZgodaNaWysylke();
    // The paper clip's state and tooltip from the attachment choice.
    void PokazZalacznik();
    void UstawPriorytet(QToolButton* przycisk, bool wcisniety);

    std::filesystem::path katalogProgramu;
    std::filesystem::path katalogUstawien;
    QString plikPomocy;
    TGlownaData dane;
    TKonfig* konfig = nullptr;
    TInfo* info = nullptr;
    TDolacz* dolacz = nullptr;
    std::unique_ptr<TKlientIdSMTP> klientPoczty;   // the run's view of Poczta
    std::unique_ptr<TWidok> widok;
    std::unique_ptr<TWysylka> wysylka;
    std::unique_ptr<TPomoc> pomoc;
    std::unique_ptr<TPodglad> podglad;
    TDzwiek* dzwiek = nullptr;
    bool zamykanieWTrakcie = false;   // closed during a run: close when it has ended
    bool zapisanoPrzyZamykaniu = false;
    QTimer* zapisSzkicu = nullptr;
};
