#include "ui/Glowny.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTime>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/connection/KlientIdSMTP.h"
#include "core/Komunikaty.h"
#include "core/files/Linie.h"
#include "core/recipients/Odbiorcy.h"
#include "core/settings/PrzeniesienieUstawien.h"
#include "core/recipients/SprawdzenieOdbiorcow.h"
#include "core/run/WidokWysylki.h"
#include "core/run/Wysylka.h"
#include "core/files/ZapisPliku.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "ui/Dzwiek.h"
#include "ui/Edytor.h"
#include "ui/Geometria.h"
#include "ui/Informacje.h"
#include "ui/Komunikaty.h"
#include "ui/Konfiguracja.h"
#include "ui/OknoDialogowe.h"
#include "ui/Podglad.h"
#include "ui/Pomoc.h"
#include "ui/Przycisk.h"
#include "ui/Szkic.h"
#include "ui/Tekst.h"
#include "ui/Wymiary.h"
#include "ui/Zalaczniki.h"
#include "ui/Zamarzacz.h"

namespace {
const QString FiltrOtwierania =
    QStringLiteral("Pliki tekstowe (*.txt);;Pliki HTML (*.htm);;Wszystkie pliki (*.*)");
const QString FiltrZapisu = QStringLiteral("Pliki tekstowe (*.txt);;Pliki HTML (*.htm)");

QString NaQString(const std::filesystem::path& sciezka)
{
    return QFile::decodeName(QByteArray::fromStdString(sciezka.string()));
}

// The user's long time format, hours, minutes and seconds, without the time
// zone that Qt's long format appends.
QString CzasDlugi()
{
    const QLocale jezyk = QLocale::system();
    QString format = jezyk.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return jezyk.toString(QTime::currentTime(), format.trimmed());
}

QString DataDluga()
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat);
}
} // namespace

// What the mailing run sees of the window.
class TGlowna::TWidok final : public TWidokWysylki {
public:
    explicit TWidok(TGlowna& okno) : okno(okno) {}

    void DodajDoStatusu(const std::string& tekst, bool czas) override
    {
        okno.DodajDoStatusu(tekst, czas);
    }
    void WyczyscStatus() override { okno.Stan->clear(); }
    void UstawPostep(int pozycja) override { okno.Postep->setValue(pozycja); }
    void UstawMaksimumPostepu(int maksimum) override
    {
        okno.Postep->setMaximum(maksimum);
        // An empty list still shows an empty bar rather than a busy one.
        if (maksimum == 0)
            okno.Postep->setMaximum(1);
    }
    void WlaczEdytory(bool wlaczone) override
    {
        okno.Temat->setEnabled(wlaczone);
        okno.Tresc->setEnabled(wlaczone);
    }
    void PrzeniesFokusNaStatus() override { okno.Stan->setFocus(); }
    std::string Temat() const override { return DoAnsi(okno.Temat->text()); }
    std::string Tresc() const override { return DoAnsi(TekstEdytora(okno.Tresc)); }
    std::string TematUtf8() const override { return okno.Temat->text().toUtf8().toStdString(); }
    std::string TrescUtf8() const override { return TekstEdytora(okno.Tresc).toUtf8().toStdString(); }
    void PokazBlad(const std::string& tytul, const std::string& tekst) override
    {
        // The texts break their lines with LF CR; a message box wants LF.
        QString wiersze = ZAnsi(tekst);
        wiersze.remove(QLatin1Char('\r'));
        PokazKomunikat(&okno, TRodzajKomunikatu::Blad, ZAnsi(tytul), wiersze);
    }
    std::string DataDluga() const override { return DoAnsi(::DataDluga()); }
    std::string CzasDlugi() const override { return DoAnsi(::CzasDlugi()); }
    void ObsluzZdarzenia() override
    {
        // Against a fast server the network waits never go idle, so the
        // pump would never run; this keeps the window (and "Przerwij")
        // answering at the run's fixed intervals.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    void ZaproponujWyniki(const std::string& sciezka) override
    {
        // Closed during the run: the window is on its way out.
        if (okno.zamykanieWTrakcie)
            return;
        const int odpowiedz = ZadajPytanie(
            &okno, QStringLiteral("Listowiec"),
            QStringLiteral("Nie wszyscy adresaci otrzymali wiadomość. Wynik każdego wiersza listy "
                           "zapisano w pliku:\n%1\n\nOtworzyć ten plik?")
                .arg(QFile::decodeName(QByteArray::fromStdString(sciezka))),
            {QStringLiteral("&Otwórz"), QStringLiteral("&Nie")});
        if (odpowiedz == 0)
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(sciezka))));
    }
    bool ZaufajCertyfikatowi(const std::string& serwer, int port, const TCertyfikatSerwera& certyfikat,
                             const std::string& powod) override
    {
        if (!okno.konfig)
            return false;
        // Only the user can tell their own server's certificate from an
        // impostor's: the fingerprint is there to be compared.
        const int odpowiedz = ZadajPytanie(
            &okno, QStringLiteral("Listowiec"),
            QStringLiteral("Certyfikat serwera %1 (port %2) nie przeszedł sprawdzenia: %3.\n\n"
                           "Podmiot: %4\nWystawca: %5\nOdcisk SHA-256:\n%6\n\n"
                           "Ufać temu certyfikatowi przy następnych wysyłkach do tego serwera? "
                           "Zrób to tylko wtedy, gdy odcisk zgadza się z tym, który podał "
                           "administrator serwera. Inny certyfikat nadal zostanie odrzucony.")
                .arg(ZAnsi(serwer))
                .arg(port)
                .arg(ZAnsi(powod), QString::fromStdString(certyfikat.Podmiot),
                     QString::fromStdString(certyfikat.Wystawca), QString::fromStdString(certyfikat.Odcisk)),
            {QStringLiteral("&Ufaj temu certyfikatowi"), QStringLiteral("&Nie ufaj")});
        return odpowiedz == 0 && okno.konfig->ZaufajCertyfikatowi({serwer, port, certyfikat.Odcisk});
    }
    TWznowienie ZapytajOWznowienie(std::size_t wyslano, std::size_t pozostalo) override
    {
        const int odpowiedz = ZadajPytanie(
            &okno, QStringLiteral("Listowiec"),
            QStringLiteral("Poprzednia wysyłka tej wiadomości do tej samej listy została przerwana.\n"
                           "Wiadomość otrzymało już %1 adresatów, pozostało %2.")
                .arg(wyslano)
                .arg(pozostalo),
            {QStringLiteral("Tylko &pozostałym"), QStringLiteral("&Wszystkim od nowa"), QStringLiteral("&Anuluj")});
        return odpowiedz == 0 ? TWznowienie::Reszta : odpowiedz == 1 ? TWznowienie::Wszyscy : TWznowienie::Anuluj;
    }
    bool ZapytajONiepewnych(const std::vector<std::string>& linie) override
    {
        // The connection broke after their message had left and before the
        // server confirmed it: they may have it already.
        QString lista;
        for (std::size_t i = 0; i < linie.size() && i < 20; ++i)
            lista += QStringLiteral("\n") + ZAnsi(linie[i]);
        if (linie.size() > 20)
            lista += QStringLiteral("\n…");
        return ZadajPytanie(&okno, QStringLiteral("Listowiec"),
                            QStringLiteral("Nie wiadomo, czy ci adresaci otrzymali wiadomość "
                                           "(połączenie zerwało się przed potwierdzeniem):%1\n\n"
                                           "Wysłać im ją ponownie?")
                                .arg(lista),
                            {QStringLiteral("&Tak"), QStringLiteral("&Nie")})
               == 0;
    }
    void OdtworzDzwiek(const std::string& sciezka) override
    {
        // A sound of the user's own beside the settings wins over the one
        // installed with the program.
        std::filesystem::path plik = SciezkaPliku(sciezka);
        std::filesystem::path wlasny = okno.katalogUstawien / plik.filename();
        std::error_code blad;
        if (std::filesystem::is_regular_file(wlasny, blad))
            plik = wlasny;
        okno.dzwiek->Graj(QUrl::fromLocalFile(NaQString(plik)));
    }

private:
    TGlowna& okno;
};

TGlowna::TGlowna(std::filesystem::path katalogProgramu, std::filesystem::path katalogUstawien)
    : QWidget(nullptr, Qt::Window),
      katalogProgramu(std::move(katalogProgramu)), katalogUstawien(std::move(katalogUstawien))
{
    setWindowTitle(QStringLiteral("Listowiec"));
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
    UtworzMenu();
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
    auto* ukladTresci = new QVBoxLayout(GTresc);
    ukladTresci->addLayout(wierszTematu);
    ukladTresci->addWidget(LTresc);
    ukladTresci->addWidget(Tresc, 1);

    // Progress: the status list takes its share of the height, the bar says
    // "n / total (p%)" once a run has begun.
    GInformacje = new QGroupBox(QStringLiteral(" Postęp "), this);
    Stan = new QListWidget(GInformacje);
    Stan->setUniformItemSizes(true);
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

    // Tools.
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
        przycisk->setMinimumSize(Rozmiar(przycisk, 89, 22));
        if (przycisk != Wyslij && przycisk != Przerwij)
            ukladNarzedzi->addStretch(1);
        ukladNarzedzi->addWidget(przycisk);
    }

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(GTresc, 3);
    uklad->addWidget(GInformacje, 1);
    uklad->addWidget(GNarzedzia);

    QWidget* kolejnosc[] = {Temat, Wysoki, Niski, Zalacznik, Tresc, Stan,
                            Wyslij, Podglad, Konfiguracja, Informacje, Pomoc, Wyjscie};
    for (std::size_t i = 1; i < std::size(kolejnosc); ++i)
        setTabOrder(kolejnosc[i - 1], kolejnosc[i]);
    Tresc->setFocus();

    // F1 in this window; each dialog has its own (one shortcut for the
    // whole program would compete with theirs).
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { PokazPomoc(); });
    TOknoDialogowe::UstawPomoc([this] { PokazPomoc(); });

    // Every handler runs guarded: nothing may escape into Qt's event loop.
    auto podlacz = [this](QToolButton* przycisk, void (TGlowna::*obsluga)()) {
        connect(przycisk, &QToolButton::clicked, this,
                [this, obsluga] { Bezpiecznie(this, [this, obsluga] { (this->*obsluga)(); }); });
    };
    podlacz(Wyslij, &TGlowna::WyslijClick);
    podlacz(Podglad, &TGlowna::PodgladClick);
    podlacz(Przerwij, &TGlowna::PrzerwijClick);
    podlacz(Konfiguracja, &TGlowna::KonfiguracjaClick);
    podlacz(Informacje, &TGlowna::InformacjeClick);
    podlacz(Pomoc, &TGlowna::PokazPomoc);
    podlacz(Zalacznik, &TGlowna::ZalacznikClick);
    podlacz(Wyjscie, &TGlowna::WyjscieClick);
    connect(Wysoki, &QToolButton::toggled, this, [this](bool w) { UstawPriorytet(Wysoki, w); });
    connect(Niski, &QToolButton::toggled, this, [this](bool w) { UstawPriorytet(Niski, w); });
    connect(Temat, &QLineEdit::textChanged, this, [this](const QString& t) { dane.Temat = DoAnsi(t); });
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

void TGlowna::UtworzMenu()
{
    Menu = new QMenu(this);
    auto dodaj = [this](const QString& napis, QKeySequence klawisze, void (TGlowna::*obsluga)()) {
        auto* akcja = new QAction(napis, this);
        if (!klawisze.isEmpty()) {
            akcja->setShortcut(klawisze);
            // The keys work while the body editor has the focus.
            akcja->setShortcutContext(Qt::WidgetShortcut);
            Tresc->addAction(akcja);
        }
        connect(akcja, &QAction::triggered, this,
                [this, obsluga] { Bezpiecznie(this, [this, obsluga] { (this->*obsluga)(); }); });
        Menu->addAction(akcja);
        return akcja;
    };
    Cofnij1 = dodaj(QStringLiteral("Cofnij"), QKeySequence(Qt::CTRL | Qt::Key_Z), &TGlowna::Cofnij1Click);
    Menu->addSeparator();
    Wytnij1 = dodaj(QStringLiteral("Wytnij"), QKeySequence(Qt::CTRL | Qt::Key_X), &TGlowna::Wytnij1Click);
    Kopiuj1 = dodaj(QStringLiteral("Kopiuj"), QKeySequence(Qt::CTRL | Qt::Key_C), &TGlowna::Kopiuj1Click);
    Wklej1 = dodaj(QStringLiteral("Wklej"), QKeySequence(Qt::CTRL | Qt::Key_V), &TGlowna::Wklej1Click);
    Usu1 = dodaj(QStringLiteral("Usuń"), QKeySequence(), &TGlowna::Usu1Click);
    Menu->addSeparator();
    Zaznaczwszystko1 = dodaj(QStringLiteral("Zaznacz wszystko"), QKeySequence(Qt::CTRL | Qt::Key_A),
                             &TGlowna::Zaznaczwszystko1Click);
    Menu->addSeparator();
    Wczytajzpliku1 = dodaj(QStringLiteral("Wczytaj z pliku"), QKeySequence(Qt::CTRL | Qt::Key_I),
                           &TGlowna::Wczytajzpliku1Click);
    Zapiszdopliku1 = dodaj(QStringLiteral("Zapisz do pliku"), QKeySequence(Qt::CTRL | Qt::Key_S),
                           &TGlowna::Zapiszdopliku1Click);

    // An item is offered only when it can act.
    connect(Tresc, &QPlainTextEdit::undoAvailable, Cofnij1, &QAction::setEnabled);
    for (QAction* akcja : {Wytnij1, Kopiuj1, Usu1}) {
        akcja->setEnabled(false);
        connect(Tresc, &QPlainTextEdit::copyAvailable, akcja, &QAction::setEnabled);
    }
    Cofnij1->setEnabled(false);
    auto odswiez = [this] {
        const bool edytowalny = Tresc->isEnabled() && !Tresc->isReadOnly();
        Cofnij1->setEnabled(edytowalny && Tresc->document()->isUndoAvailable());
        const bool zaznaczenie = Tresc->textCursor().hasSelection();
        Wytnij1->setEnabled(edytowalny && zaznaczenie);
        Kopiuj1->setEnabled(zaznaczenie);
        Usu1->setEnabled(edytowalny && zaznaczenie);
        Wklej1->setEnabled(edytowalny && Tresc->canPaste());
        Zaznaczwszystko1->setEnabled(!Tresc->document()->isEmpty());
        Wczytajzpliku1->setEnabled(edytowalny);
    };
    connect(Menu, &QMenu::aboutToShow, this, odswiez);
    connect(Tresc, &QPlainTextEdit::textChanged, this, odswiez);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, odswiez);
    odswiez();

    Tresc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tresc, &QPlainTextEdit::customContextMenuRequested, this,
            [this](const QPoint& miejsce) { Menu->exec(Tresc->viewport()->mapToGlobal(miejsce)); });
}

void TGlowna::Polacz(TKonfig& konfig_, TInfo& info_, TDolacz& dolacz_)
{
    konfig = &konfig_;
    info = &info_;
    dolacz = &dolacz_;
    info->OnPomoc = [this] { PokazPomoc(); };
    PokazZalacznik();
    connect(dolacz, &QDialog::finished, this, [this] { PokazZalacznik(); });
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
    Temat->setText(ZAnsi(wczytane.Temat));
    // The draft holds the subject as typed (every character, not only
    // those of the settings file's code page) and the body.
    if (const std::optional<TSzkic> szkic = WczytajSzkic(katalogUstawien)) {
        Temat->setText(szkic->Temat);
        Tresc->setPlainText(szkic->Tresc);
    }
    dane.Wysoki = Wysoki->isChecked();
    dane.Niski = Niski->isChecked();
    dane.Temat = DoAnsi(Temat->text());
    PrzywrocGeometrie(this, WczytajGeometrie(katalogUstawien, "Glowna"));
}

bool TGlowna::FormClose()
{
    if (pomoc)
        pomoc->close();
    zapisSzkicu->stop();
    dane.Wysoki = Wysoki->isChecked();
    dane.Niski = Niski->isChecked();
    dane.Temat = DoAnsi(Temat->text());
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
        // to WyslijClick, which closes the window for good.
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

void TGlowna::WyslijClick()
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
        wysylka->WyslijClick();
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

void TGlowna::PodgladClick()
{
    if (!konfig || !dolacz)
        return;
    // The same checks of the recipients file as before a run.
    const TKonfigData& ustawienia = konfig->Dane();
    if (ustawienia.NazwaPliku.empty()) {
        Widok().PokazBlad(KomunikatBledu, Komunikat::BrakSciezki);
        return;
    }
    const std::filesystem::path sciezka = SciezkaPliku(ustawienia.NazwaPliku);
    std::error_code blad;
    std::optional<std::string> plik;
    if (std::filesystem::is_regular_file(sciezka, blad))
        plik = WczytajPlik(sciezka);
    if (!plik) {
        Widok().PokazBlad(KomunikatBledu, Komunikat::BrakPliku);
        return;
    }
    TGlownaData stan = dane;
    stan.Temat = DoAnsi(Temat->text());
    podglad = std::make_unique<TPodglad>(this, ustawienia, stan, dolacz->Dane(), Widok().Tresc(), *plik);
    podglad->show();
}

bool TGlowna::ZgodaNaWysylke()
{
    wysylka->RazNaAdres = false;
    if (!konfig)
        return true;
    const TKonfigData& ustawienia = konfig->Dane();
    QStringList uwagi;

    // The recipients file. A missing one is the run's to report, in its
    // historical words.
    bool powtorzenia = false;
    const std::filesystem::path sciezka = SciezkaPliku(ustawienia.NazwaPliku);
    std::error_code blad;
    std::optional<std::string> plik;
    if (!ustawienia.NazwaPliku.empty() && std::filesystem::is_regular_file(sciezka, blad))
        plik = WczytajPlik(sciezka);
    if (plik) {
        const TSprawdzenieOdbiorcow wynik = SprawdzOdbiorcow(TOdbiorcy::ZPliku(*plik));
        if (!wynik.BezUwag()) {
            uwagi << QStringLiteral("Odbiorców w pliku: %1.").arg(wynik.Odbiorcow);
            if (!wynik.PusteLinie.empty())
                uwagi << QStringLiteral("Puste wiersze: %1 (%2).")
                             .arg(wynik.PusteLinie.size())
                             .arg(QString::fromStdString(ListaLinii(wynik.PusteLinie)));
            if (!wynik.BledneLinie.empty())
                uwagi << QStringLiteral("Wiersze bez poprawnego adresu: %1 (%2).")
                             .arg(wynik.BledneLinie.size())
                             .arg(QString::fromStdString(ListaLinii(wynik.BledneLinie)));
            if (!wynik.Powtorzenia.empty()) {
                powtorzenia = true;
                QStringList adresy;
                for (std::size_t i = 0; i < wynik.Powtorzenia.size() && i < 5; ++i)
                    adresy << QStringLiteral("%1 (wiersze %2)")
                                  .arg(ZAnsi(wynik.Powtorzenia[i].Adres),
                                       QString::fromStdString(ListaLinii(wynik.Powtorzenia[i].Linie)));
                if (wynik.Powtorzenia.size() > 5)
                    adresy << QStringLiteral("...");
                uwagi << QStringLiteral("Adresy powtórzone: %1 - %2.")
                             .arg(wynik.Powtorzenia.size())
                             .arg(adresy.join(QStringLiteral("; ")));
            }
        }
    }

    // What the chosen character set cannot carry would be replaced.
    QString tekst = Temat->text() + QLatin1Char('\n') + Tresc->toPlainText();
    if (ustawienia.DolaczajSygnature)
        tekst += QLatin1Char('\n') + ZAnsi(ustawienia.Sygnatura);
    const QString znaki = ZnakiZastepowane(tekst, ZAnsi(NazwaKodowania(ustawienia.Kodowanie)));
    if (!znaki.isEmpty()) {
        QStringList lista;
        for (qsizetype i = 0; i < znaki.size();) {
            const qsizetype dlugosc = znaki.at(i).isHighSurrogate() && i + 1 < znaki.size() ? 2 : 1;
            lista << znaki.mid(i, dlugosc);
            i += dlugosc;
        }
        uwagi << QStringLiteral("Te znaki zostaną zastąpione: %1; wysłać?").arg(lista.join(QStringLiteral(" ")));
    }
    if (uwagi.isEmpty())
        return true;

    if (powtorzenia) {
        if (znaki.isEmpty())
            uwagi << QStringLiteral("Wysłać każdemu adresowi tylko raz?");
        const int odpowiedz = ZadajPytanie(this, QStringLiteral("Przed wysłaniem"), uwagi.join(QLatin1Char('\n')),
                                           {QStringLiteral("Wyślij każdemu &raz"),
                                            QStringLiteral("Wyślij &wszystkim"), QStringLiteral("Anuluj")});
        wysylka->RazNaAdres = odpowiedz == 0;
        return odpowiedz == 0 || odpowiedz == 1;
    }
    if (znaki.isEmpty())
        uwagi << QStringLiteral("Wysłać?");
    return ZadajPytanie(this, QStringLiteral("Przed wysłaniem"), uwagi.join(QLatin1Char('\n')),
                        {QStringLiteral("&Wyślij"), QStringLiteral("Anuluj")})
           == 0;
}

void TGlowna::PrzerwijClick()
{
    if (!wysylka || !wysylka->Trwa())
        return;
    wysylka->Zatrzymaj();
    Przerwij->setEnabled(false);
}

void TGlowna::KonfiguracjaClick()
{
    if (konfig && !TrwaWysylka())
        konfig->exec();
}

void TGlowna::InformacjeClick()
{
    if (info)
        info->exec();
}

void TGlowna::ZalacznikClick()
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
                                     .arg(QFileInfo(ZAnsi(dolacz->Dane().Sciezka)).fileName(), klawisz)
                               : QStringLiteral("Załącznik: brak (%1)").arg(klawisz));
}

void TGlowna::WyjscieClick()
{
    close();
}

void TGlowna::Cofnij1Click()
{
    Tresc->undo();
}

void TGlowna::Wytnij1Click()
{
    Tresc->cut();
}

void TGlowna::Kopiuj1Click()
{
    Tresc->copy();
}

void TGlowna::Wklej1Click()
{
    Tresc->paste();
}

void TGlowna::Usu1Click()
{
    Tresc->textCursor().removeSelectedText();
}

void TGlowna::Zaznaczwszystko1Click()
{
    Tresc->selectAll();
}

void TGlowna::Wczytajzpliku1Click()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(FiltrOtwierania);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        WczytajTresc(dialog.selectedFiles().constFirst());
}

void TGlowna::Zapiszdopliku1Click()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(FiltrZapisu);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ZapiszTresc(dialog.selectedFiles().constFirst());
}

void TGlowna::WczytajTresc(const QString& sciezka)
{
    // One step on the editor's undo stack: Ctrl+Z brings the old body back.
    ZastapTekstEdytora(Tresc, TekstPliku(CzytajCalyPlik(sciezka)));
}

QString TGlowna::ZapiszTresc(const QString& sciezka)
{
    const QString nazwa = ZRozszerzeniem(sciezka, QStringLiteral("txt"));
    ZapiszCalyPlik(nazwa, TekstEdytora(Tresc).toUtf8().toStdString());
    return nazwa;
}

void TGlowna::DodajDoStatusu(const std::string& tekst, bool czas)
{
    const std::string linia = LiniaStatusu(tekst, czas, DoAnsi(CzasDlugi()));
    Stan->addItem(ZAnsi(linia));
    Stan->scrollToBottom();
}

void TGlowna::PokazPomoc()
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
    pomoc->PokazSpis();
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
