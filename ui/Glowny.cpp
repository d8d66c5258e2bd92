#include "ui/Glowny.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>
#include <system_error>

#include "core/Komunikaty.h"
#include "core/compose/Wiadomosc.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/recipients/SprawdzeniePrzedWysylka.h"
#include "core/run/Wysylka.h"
#include "core/settings/PrzeniesienieUstawien.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "ui/AkcjeEdytora.h"
#include "ui/Dzwiek.h"
#include "ui/Edytor.h"
#include "ui/Geometria.h"
#include "ui/Informacje.h"
#include "ui/KartyTresci.h"
#include "ui/Komunikaty.h"
#include "ui/Konfiguracja.h"
#include "ui/NieWysylac.h"
#include "ui/OknoDialogowe.h"
#include "ui/Podglad.h"
#include "ui/Pomoc.h"
#include "ui/PrzedWysylka.h"
#include "ui/Przycisk.h"
#include "ui/Pulpit.h"
#include "ui/Szkic.h"
#include "ui/Tekst.h"
#include "ui/WidokOkna.h"
#include "ui/Wymiary.h"
#include "ui/Zalaczniki.h"
#include "ui/Zamarzacz.h"

TGlowna::TGlowna(std::filesystem::path katalogProgramu, std::filesystem::path katalogUstawien)
    : QWidget(nullptr, Qt::Window),
      katalogProgramu(std::move(katalogProgramu)), katalogUstawien(std::move(katalogUstawien))
{
    setWindowTitle(QStringLiteral("Listowiec"));
    OtworzAdres = [this](const QUrl& adres, std::function<void()> nieOtwarto) {
        OtworzNaPulpicie(adres, this, std::move(nieOtwarto));
    };
    List = std::make_unique<TIdMessage>();
    List->SetAttachmentEncoding("MIME");
    List->SetEncoding(meMIME);
    Poczta = std::make_unique<TIdSMTP>();
    UstawPoczteProgramu(*Poczta);
    klientPoczty = std::make_unique<TKlientIdSMTP>(*Poczta);
    Zamarzacz = std::make_unique<TIdAntiFreeze>();
    widok = std::make_unique<TWidok>(*this);
    dzwiek = new TDzwiek(this);
    // Settings beside a program the user cannot write are read from there
    // and go to the user's own directory with the first save.
    if (PrzenosUstawieniaZKataloguProgramu(this->katalogProgramu, this->katalogUstawien))
        UstawPowiadomienieOPrzeniesieniu([this](const std::filesystem::path& zrodlo,
                                                const std::filesystem::path& cel) {
            PokazKomunikat(isVisible() ? this : nullptr, TRodzajKomunikatu::Zwykly,
                           QCoreApplication::applicationName(),
                           QStringLiteral("Ustawienia z pliku %1 są od teraz zapisywane w pliku %2.")
                               .arg(NaQString(zrodlo), NaQString(cel)));
        });
    UtworzKontrolki();
    Edycja = new TAkcjeEdytora(Tresc, this);
    FormCreate();
    PodlaczSzkic();
}

TGlowna::~TGlowna()
{
    UstawPowiadomienieOPrzeniesieniu({});
    TOknoDialogowe::UstawPomoc({});
}

void TGlowna::UtworzKontrolki()
{
    UtworzTresc();
    UtworzPostep();
    UtworzNarzedzia();

    // Height beyond the layout's wish goes to the body and the status list
    // alike: a maximised window shows many more of the run's lines.
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(GTresc, 1);
    uklad->addWidget(GInformacje, 1);
    uklad->addWidget(GNarzedzia);

    QWidget* kolejnosc[] = {Temat, Wysoki, Niski, Zalacznik, NieWysylac, Tresc, Stan,
                            Wyslij, Podglad, Konfiguracja, Informacje, Pomoc, Wyjscie,
                            KartyTresci->Karty(), KartyTresci->Tekst()};
    for (std::size_t i = 1; i < std::size(kolejnosc); ++i)
        setTabOrder(kolejnosc[i - 1], kolejnosc[i]);
    Tresc->setFocus();

    // F1 in this window opens its section of the help; each dialog has its
    // own (one shortcut for the whole program would compete with theirs).
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { PokazPomoc(QStringLiteral("glowne-okno")); });
    TOknoDialogowe::UstawPomoc([this](const QString& kotwica) { PokazPomoc(kotwica); });

    PodlaczPrzyciski();
}

void TGlowna::UtworzTresc()
{
    // Subject, priority, attachment and body, each label with its key.
    GTresc = new QGroupBox(QStringLiteral(" Temat, priorytet, załącznik oraz treść wiadomości "), this);
    LTemat = new QLabel(QStringLiteral("&Temat:"), GTresc);
    Temat = new QLineEdit(GTresc);
    LTemat->setBuddy(Temat);
    Wysoki = UtworzPrzycisk(GTresc, QString(), "go-up", "wysoki", QStringLiteral("Wysoki priorytet"),
                            QStringLiteral("Wy&soki"));
    Niski = UtworzPrzycisk(GTresc, QString(), "go-down", "niski", QStringLiteral("Niski priorytet"),
                           QStringLiteral("&Niski"));
    Zalacznik = UtworzPrzycisk(GTresc, QString(), "mail-attachment", "zalacznik",
                               QStringLiteral("Załącznik"), QStringLiteral("&Załącznik"));
    // Whose addresses never get a mailing: beside the message, as a picture,
    // so that the tools keep the width they had.
    NieWysylac = UtworzPrzycisk(GTresc, QString(), "mail-mark-junk", "anuluj",
                                QStringLiteral("Lista nie wysyłać: adresy, które nie dostają wiadomości"),
                                QStringLiteral("&Lista nie wysyłać"));
    Wysoki->setCheckable(true);
    Niski->setCheckable(true);
    // Pressed-looking while a file is attached.
    Zalacznik->setCheckable(true);
    Tresc = new QPlainTextEdit(GTresc);
    Tresc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Tresc->setTabChangesFocus(true);
    Tresc->setMinimumSize(Rozmiar(Tresc, 374, 169));
    LTresc = new QLabel(QStringLiteral("T&reść:"), GTresc);
    LTresc->setBuddy(Tresc);
    auto* wierszTematu = new QHBoxLayout;
    wierszTematu->addWidget(LTemat);
    wierszTematu->addWidget(Temat, 1);
    wierszTematu->addSpacing(Px(this, 6));
    wierszTematu->addWidget(Wysoki);
    wierszTematu->addWidget(Niski);
    wierszTematu->addSpacing(Px(this, 6));
    wierszTematu->addWidget(Zalacznik);
    wierszTematu->addWidget(NieWysylac);
    auto* ukladTresci = new QVBoxLayout(GTresc);
    ukladTresci->addLayout(wierszTematu);
    ukladTresci->addWidget(LTresc);
    KartyTresci = new TKartyTresci(Tresc, GTresc);
    ukladTresci->addWidget(KartyTresci, 1);
    // The run and the preview read the text version from the window's record.
    connect(KartyTresci->Tekst(), &QPlainTextEdit::textChanged, this,
            [this] { dane.TekstObok = DoUtf8(TekstEdytora(KartyTresci->Tekst())); });
}

void TGlowna::UtworzPostep()
{
    // Progress: the status list takes its share of the height, the bar says
    // "n / total (p%)" once a run has begun.
    GInformacje = new QGroupBox(QStringLiteral(" Postęp "), this);
    Stan = new QListWidget(GInformacje);
    Stan->setUniformItemSizes(true);
    // The icons of failures and deferrals no taller than a line of text:
    // the lines all keep one height, and none is clipped.
    const int linia = Stan->fontMetrics().height();
    Stan->setIconSize(QSize(linia, linia));
    Stan->setMinimumWidth(Px(Stan, 374));
    Stan->setMinimumHeight(Px(Stan, 71));
    // Item views draw no focus mark of their own while empty.
    Stan->setStyleSheet(QStringLiteral("QListWidget:focus { border: 1px solid palette(highlight); }"));
    Postep = new QProgressBar(GInformacje);
    Postep->setRange(0, 100);
    Postep->setValue(0);
    Postep->setTextVisible(false);
    Postep->setAlignment(Qt::AlignCenter);
    Postep->setFormat(QStringLiteral("%v / %m (%p%)"));
    auto* ukladPostepu = new QVBoxLayout(GInformacje);
    ukladPostepu->addWidget(Stan, 1);
    ukladPostepu->addWidget(Postep);
}

void TGlowna::UtworzNarzedzia()
{
    GNarzedzia = new QGroupBox(QStringLiteral(" Narzędzia "), this);
    Wyslij = UtworzPrzycisk(GNarzedzia, QStringLiteral("&Wyślij"), "mail-send", "wyslij");
    Podglad = UtworzPrzycisk(GNarzedzia, QStringLiteral("&Podgląd"), "document-print-preview", "przegladaj",
                             QStringLiteral("Wiadomość, którą dostanie każdy z odbiorców"));
    Przerwij = UtworzPrzycisk(GNarzedzia, QStringLiteral("Prz&erwij"), "process-stop", "anuluj",
                              QStringLiteral("Zatrzymuje wysyłkę po bieżącej wiadomości"));
    Przerwij->setEnabled(false);
    Konfiguracja = UtworzPrzycisk(GNarzedzia, QStringLiteral("&Konfiguracja"), "preferences-system",
                                  "konfiguracja");
    Informacje = UtworzPrzycisk(GNarzedzia, QStringLiteral("&Informacje"), "help-about", "informacje");
    Pomoc = UtworzPrzycisk(GNarzedzia, QStringLiteral("Pomo&c"), "help-contents", "pomoc",
                           QStringLiteral("Pomoc (F1)"));
    Wyjscie = UtworzPrzycisk(GNarzedzia, QStringLiteral("W&yjście"), "application-exit", "wyjscie");
    auto* ukladNarzedzi = new QHBoxLayout(GNarzedzia);
    for (QToolButton* przycisk : {Wyslij, Przerwij, Podglad, Konfiguracja, Informacje, Pomoc, Wyjscie}) {
        przycisk->setMinimumSize(NajmniejszyRozmiar(przycisk, 89, 22));
        if (przycisk != Wyslij && przycisk != Przerwij)
            ukladNarzedzi->addStretch(1);
        ukladNarzedzi->addWidget(przycisk);
    }
}

void TGlowna::PodlaczPrzyciski()
{
    // Every handler runs guarded: nothing may escape into Qt's event loop.
    auto podlacz = [this](QToolButton* przycisk, void (TGlowna::*obsluga)()) {
        connect(przycisk, &QToolButton::clicked, this,
                [this, obsluga] { Bezpiecznie(this, [this, obsluga] { (this->*obsluga)(); }); });
    };
    podlacz(Wyslij, &TGlowna::WyslijWiadomosc);
    podlacz(Podglad, &TGlowna::PokazPodglad);
    podlacz(Przerwij, &TGlowna::PrzerwijWysylke);
    podlacz(Konfiguracja, &TGlowna::OtworzKonfiguracje);
    podlacz(NieWysylac, &TGlowna::PokazNieWysylac);
    podlacz(Informacje, &TGlowna::PokazInformacje);
    podlacz(Pomoc, &TGlowna::PokazPomoc);
    podlacz(Zalacznik, &TGlowna::WybierzZalacznik);
    podlacz(Wyjscie, &TGlowna::Zakoncz);
    connect(Wysoki, &QToolButton::toggled, this, [this](bool w) { UstawPriorytet(Wysoki, w); });
    connect(Niski, &QToolButton::toggled, this, [this](bool w) { UstawPriorytet(Niski, w); });
    connect(Temat, &QLineEdit::textChanged, this, [this](const QString& t) { dane.Temat = DoUtf8(t); });
}

void TGlowna::PodlaczSzkic()
{
    // The draft is also saved a moment after each change, so that even a
    // crash loses little.
    zapisSzkicu = new QTimer(this);
    zapisSzkicu->setSingleShot(true);
    zapisSzkicu->setInterval(3000);
    connect(zapisSzkicu, &QTimer::timeout, this, [this] {
        try {
            ZapiszSzkic(katalogUstawien, {Temat->text(), ZCrLf(TekstEdytora(Tresc))});
        } catch (const std::exception&) {
            // Reported when the window closes, where it matters.
        }
    });
    connect(Temat, &QLineEdit::textChanged, zapisSzkicu, qOverload<>(&QTimer::start));
    connect(Tresc, &QPlainTextEdit::textChanged, zapisSzkicu, qOverload<>(&QTimer::start));
}

void TGlowna::Polacz(TKonfig& konfig_, TInfo& info_, TDolacz& dolacz_)
{
    konfig = &konfig_;
    info = &info_;
    dolacz = &dolacz_;
    info->OnPomoc = [this] { PokazPomoc(); };
    PokazZalacznik();
    connect(dolacz, &QDialog::finished, this, [this] { PokazZalacznik(); });
    // The text version's tab is there while the settings send it.
    KartyTresci->PokazKarty(ZTekstemObok(konfig->Dane()));
    connect(konfig, &QDialog::finished, this, [this] { KartyTresci->PokazKarty(ZTekstemObok(konfig->Dane())); });
    // The run reads the dialogs' records live, so settings saved while it
    // waits on the network count for its later steps. The archive goes
    // beside the settings; Koniec.wav is the user's own when one lies there,
    // else the one installed with the program.
    std::error_code blad;
    const bool wlasnyDzwiek = std::filesystem::is_regular_file(katalogUstawien / "Koniec.wav", blad);
    wysylka = std::make_unique<TWysylka>(*widok, *klientPoczty, *List, konfig->Dane(), dane, dolacz->Dane(),
                                         wlasnyDzwiek ? katalogUstawien : katalogProgramu,
                                         katalogUstawien);
}

void TGlowna::FormCreate()
{
    plikPomocy = NaQString(katalogProgramu / "Pomoc.html");
    const TGlownaData wczytane = WczytajGlowna(katalogUstawien);
    // Wysoki first, then Niski: with both stored as set, the exclusive pair
    // leaves only Niski down.
    Wysoki->setChecked(wczytane.Wysoki);
    Niski->setChecked(wczytane.Niski);
    Temat->setText(ZUtf8(wczytane.Temat));
    // The draft holds the subject as typed (every character, not only
    // those of the settings file's code page) and the body.
    if (const std::optional<TSzkic> szkic = WczytajSzkic(katalogUstawien)) {
        Temat->setText(szkic->Temat);
        Tresc->setPlainText(szkic->Tresc);
    }
    dane.Wysoki = Wysoki->isChecked();
    dane.Niski = Niski->isChecked();
    dane.Temat = DoUtf8(Temat->text());
    // Where the window was at the last close, maximised or not; the first
    // time the size its layout asks for, in the middle of the screen.
    if (!PrzywrocGeometrie(this, WczytajGeometrie(katalogUstawien, "Glowna"))) {
        adjustSize();
        if (QScreen* ekran = screen())
            move(ekran->availableGeometry().center() - rect().center());
    }
}

bool TGlowna::FormClose()
{
    if (pomoc)
        pomoc->close();
    zapisSzkicu->stop();
    dane.Wysoki = Wysoki->isChecked();
    dane.Niski = Niski->isChecked();
    dane.Temat = DoUtf8(Temat->text());
    // Everything is tried; only the first failure is shown, and the window
    // closes anyway: the user has to be able to leave.
    bool zapisano = true;
    auto zapisz = [this, &zapisano](auto&& dzialanie) {
        try {
            dzialanie();
        } catch (const std::exception& blad) {
            if (zapisano)
                PokazWyjatek(this, blad);
            zapisano = false;
        }
    };
    zapisz([this] { ZapiszGlowna(katalogUstawien, dane); });
    zapisz([this] {
        QList<QPair<const char*, QByteArray>> okna{{"Glowna", saveGeometry()}};
        if (konfig && !konfig->Geometria().isEmpty())
            okna.append({"Konfiguracja", konfig->Geometria()});
        ZapiszGeometrie(katalogUstawien, okna);
    });
    zapisz([this] { ZapiszSzkic(katalogUstawien, {Temat->text(), ZCrLf(TekstEdytora(Tresc))}); });
    return zapisano;
}

void TGlowna::closeEvent(QCloseEvent* zdarzenie)
{
    // A mailing is not given up on by a stray click: the user says so.
    if (TrwaWysylka() && !zamykanieWTrakcie
        && ZadajPytanie(this, QStringLiteral("Trwa wysyłka"),
                        QStringLiteral("Trwa wysyłka. Przerwać ją i zamknąć okno?\n"
                                       "Następna wysyłka tej wiadomości zaproponuje wysłanie jej pozostałym "
                                       "adresatom."),
                        {QStringLiteral("&Przerwij i zamknij"), QStringLiteral("&Wróć do wysyłki")}, 1,
                        QStringLiteral("przyciski"))
               != 0) {
        zdarzenie->ignore();
        return;
    }
    // A close during a run comes back here once the run has ended; the
    // state was saved (or the failure shown) the first time.
    if (!zapisanoPrzyZamykaniu)
        FormClose();
    if (TrwaWysylka()) {
        zapisanoPrzyZamykaniu = true;
        // The run is further down this very call stack, waiting on the
        // network. Stop it there: the socket is cut but its handler stays,
        // so the waiting call fails at once instead of touching freed
        // memory, a connect under way is woken up, and every further wait
        // raises; the run fails its step, closes the connection and returns
        // to WyslijWiadomosc, which closes the window for good.
        // The run is also asked to stop, so that it neither waits for a
        // later try nor connects again: passing over refusals, it would
        // otherwise carry on with the window gone.
        zamykanieWTrakcie = true;
        wysylka->Zatrzymaj();
        Poczta->DropSocket();
        Zamarzacz->Przerwij();
        hide();
        zdarzenie->ignore();
        return;
    }
    zdarzenie->accept();
}

bool TGlowna::TrwaWysylka() const
{
    return wysylka && wysylka->Trwa();
}

TWidokWysylki& TGlowna::Widok()
{
    return *widok;
}

void TGlowna::WyslijWiadomosc()
{
    if (!wysylka || wysylka->Trwa())
        return;
    if (!ZgodaNaWysylke())
        return;
    // One run at a time: the button stays off until this one has ended, and
    // the settings and the attachment cannot change under the run; only
    // "Przerwij" is on while it lasts.
    struct TWlaczPrzyciski {
        QList<QToolButton*> przyciski;
        QToolButton* przerwij;
        ~TWlaczPrzyciski()
        {
            for (QToolButton* przycisk : przyciski)
                przycisk->setEnabled(true);
            przerwij->setEnabled(false);
        }
    } wlacz{{Wyslij, Konfiguracja, Zalacznik}, Przerwij};
    for (QToolButton* przycisk : wlacz.przyciski)
        przycisk->setEnabled(false);
    Przerwij->setEnabled(true);
    Zamarzacz->Wznow();
    Zamarzacz->UstawZatrzymanie(&wysylka->Zatrzymanie());
    try {
        wysylka->Wyslij();
    } catch (...) {
        if (!zamykanieWTrakcie)
            throw;
    }
    if (zamykanieWTrakcie) {
        zamykanieWTrakcie = false;
        Zamarzacz->Wznow();
        if (close())
            QCoreApplication::quit();
    }
}

void TGlowna::PokazNieWysylac()
{
    TNieWysylac okno(katalogUstawien / NazwaPlikuNieWysylac, this);
    okno.exec();
}

void TGlowna::PokazPodglad()
{
    if (!konfig || !dolacz)
        return;
    // The check before a run: the preview shows nothing the run would refuse.
    const TKonfigData& ustawienia = konfig->Dane();
    const TSprawdzeniePrzedWysylka sprawdzenie = SprawdzPrzedWysylka(ustawienia, dolacz->Dane());
    if (sprawdzenie.Blad || !sprawdzenie.Lista) {
        Widok().PokazBlad(KomunikatBledu, sprawdzenie.Blad ? sprawdzenie.Blad : Komunikat::BrakPliku);
        return;
    }
    TGlownaData stan = dane;
    stan.Temat = DoUtf8(Temat->text());
    podglad = std::make_unique<TPodglad>(this, ustawienia, stan, dolacz->Dane(), Widok().Tresc(),
                                         *sprawdzenie.Lista);
    podglad->show();
}

bool TGlowna::ZgodaNaWysylke()
{
    wysylka->RazNaAdres = false;
    if (!konfig)
        return true;
    const TZgodaNaWysylke zgoda = ZapytajPrzedWysylka(this, konfig->Dane(), dolacz ? dolacz->Dane() : TDolaczData{},
                                                      Temat->text(), Tresc->toPlainText());
    wysylka->RazNaAdres = zgoda.RazNaAdres;
    return zgoda.Wyslac;
}

void TGlowna::PrzerwijWysylke()
{
    if (!wysylka || !wysylka->Trwa())
        return;
    wysylka->Zatrzymaj();
    Przerwij->setEnabled(false);
}

void TGlowna::OtworzKonfiguracje()
{
    if (konfig && !TrwaWysylka())
        konfig->exec();
}

void TGlowna::PokazInformacje()
{
    if (info)
        info->exec();
}

void TGlowna::WybierzZalacznik()
{
    if (dolacz && !TrwaWysylka())
        dolacz->exec();
}

void TGlowna::PokazZalacznik()
{
    // The paper clip stays down while a file goes with the message.
    const bool jest = dolacz && dolacz->Dane().DolaczajZalacznik && !dolacz->Dane().Sciezka.empty();
    Zalacznik->setChecked(jest);
    const QString klawisz = Zalacznik->shortcut().toString(QKeySequence::NativeText);
    Zalacznik->setToolTip(jest ? QStringLiteral("Załącznik: %1 (%2)")
                                     .arg(QFileInfo(ZUtf8(dolacz->Dane().Sciezka)).fileName(), klawisz)
                               : QStringLiteral("Załącznik: brak (%1)").arg(klawisz));
}

void TGlowna::Zakoncz()
{
    close();
}

void TGlowna::PokazPomoc()
{
    PokazPomoc(QString());
}

void TGlowna::PokazPomoc(const QString& kotwica)
{
    const bool nowe = !pomoc;
    if (nowe) {
        pomoc = std::make_unique<TPomoc>(plikPomocy);
        pomoc->setWindowIcon(windowIcon());
    }
    if (nowe && isVisible()) {
        // Beside the main window, where both can be seen: right of it when
        // the screen has room, else left of it, else where the desktop puts it.
        const QRect okno = frameGeometry();
        const QRect ekran = screen() ? screen()->availableGeometry() : QRect();
        const int odstep = Px(this, 8);
        const int szerokosc = pomoc->frameGeometry().width();
        QPoint miejsce(okno.right() + odstep, okno.top());
        if (miejsce.x() + szerokosc > ekran.right())
            miejsce.setX(okno.left() - odstep - szerokosc);
        if (ekran.isEmpty() || miejsce.x() >= ekran.left())
            pomoc->move(miejsce);
    }
    pomoc->Pokaz(kotwica);
}

void TGlowna::UstawPriorytet(QToolButton* przycisk, bool wcisniety)
{
    // An exclusive pair that may have both buttons up: putting one down
    // puts the other up; putting a down button up leaves both up.
    if (wcisniety) {
        QToolButton* drugi = przycisk == Wysoki ? Niski : Wysoki;
        drugi->setChecked(false);
    }
    dane.Wysoki = Wysoki->isChecked();
    dane.Niski = Niski->isChecked();
}
