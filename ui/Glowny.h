#pragma once
// The main window: subject, priority, attachment and body of the message,
// the status list and progress of a mailing run, and the buttons that start
// the run and open the dialogs. It owns the message, the SMTP client and the
// idle pump for the program's whole life, and keeps the compose state
// (TGlownaData) in Listowiec.ini and the draft in Szkic.txt across restarts.

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/settings/Ustawienia.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QUrl;
class QToolButton;
class TAkcjeEdytora;
class TDolacz;
class TDzwiek;
class TIdAntiFreeze;
class TIdMessage;
class TIdSMTP;
class TInfo;
class TKlientIdSMTP;
class TKartyTresci;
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
    // Runs the mailing, after the questions before it; returns when it has
    // ended.
    void WyslijWiadomosc();
    // Opens the preview of the message each recipient will get.
    void PokazPodglad();
    // Stops the run in progress after the message in flight.
    void PrzerwijWysylke();
    void OtworzKonfiguracje();
    // The do-not-send list's dialog, over NieWysylac.csv beside the settings.
    void PokazNieWysylac();
    void PokazInformacje();
    void WybierzZalacznik();
    void Zakoncz();

    // Shows the help window: the help file from its contents, or at the
    // section named kotwica.
    void PokazPomoc();
    void PokazPomoc(const QString& kotwica);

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
    // The body editor's tabs: "HTML" and the text version beside it.
    TKartyTresci* KartyTresci;
    QGroupBox* GInformacje;
    QListWidget* Stan;
    QProgressBar* Postep;
    QGroupBox* GNarzedzia;
    QToolButton* Wyslij;
    QToolButton* Podglad;
    QToolButton* Przerwij;   // enabled only while a run is going
    QToolButton* Konfiguracja;
    QToolButton* NieWysylac;
    QToolButton* Informacje;
    QToolButton* Pomoc;
    QToolButton* Wyjscie;

    // Hands a file or folder to the desktop's program for it (the results
    // file to a spreadsheet); nieOtwarto runs, then or later, when none took
    // it (see ui/Pulpit.h). Tests put in another.
    std::function<void(const QUrl& adres, std::function<void()> nieOtwarto)> OtworzAdres;

    // The body editor's menu and keys.
    TAkcjeEdytora* Edycja;

    std::unique_ptr<TIdMessage> List;
    std::unique_ptr<TIdSMTP> Poczta;
    std::unique_ptr<TIdAntiFreeze> Zamarzacz;

protected:
    void closeEvent(QCloseEvent* zdarzenie) override;

private:
    // What the run sees of the window (ui/WidokOkna.h).
    class TWidok;

    void UtworzKontrolki();
    void UtworzTresc();
    void UtworzPostep();
    void UtworzNarzedzia();
    void PodlaczPrzyciski();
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
