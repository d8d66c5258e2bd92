/*
 * Builds the three-page settings dialog, fills it from the settings directory and writes it back
 * on OK. The record dane is the one shared state: FormCreate reads the file into it and
 * DoKontrolek copies it to the controls. OKClick copies the controls back with ZKontrolek, sorts
 * out the keyring, saves and closes, while Cancel reloads the file and so discards every edit.
 * Controls must exist before FormCreate fills them, and the list kolejnosc serves both as the Tab
 * order and as the list PierwszePole searches to focus a page's first field.
 */
#include "ui/Konfiguracja.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/connection/LaczenieZSerwerem.h"
#include "core/files/Linie.h"
#include "keyring/PortfelHasel.h"
#include "ui/Edytor.h"
#include "ui/Geometria.h"
#include "ui/Komunikaty.h"
#include "ui/Przycisk.h"
#include "ui/Tekst.h"
#include "ui/Wymiary.h"

namespace {
// "*" rather than "*.*": a file name without a dot is a file too.
const QString FiltrTekstowy = QStringLiteral("Pliki tekstowe (*.txt);;Wszystkie pliki (*)");
// A list of recipients is as often a spreadsheet's CSV as a text file.
const QString FiltrAdresow = QStringLiteral(
    "Listy adresatów (*.txt *.csv);;Pliki CSV (*.csv);;Pliki tekstowe (*.txt);;Wszystkie pliki (*)");

QLineEdit* Pole(QWidget* rodzic, int szerokosc)
{
    auto* pole = new QLineEdit(rodzic);
    pole->setMinimumWidth(Px(pole, szerokosc));
    return pole;
}

// The content types as a Polish user knows them; the settings keep only
// their place in the list.
QString NazwaTypuPoPolsku(int indeks)
{
    // The Polish names cover indices 0 to 5. Any later index falls back to the name
    // NazwaTypuZawartosci gives, so a longer list of types still shows every entry.
    static const char* const nazwy[] = {"Zwykły tekst", "Tekst wzbogacony", "Wartości rozdzielone tabulatorami",
                                        "HTML", "SGML", "XML"};
    if (indeks >= 0 && indeks < static_cast<int>(std::size(nazwy)))
        return QString::fromUtf8(nazwy[indeks]);
    return ZUtf8(NazwaTypuZawartosci(indeks));
}
} // namespace

TKonfig::TKonfig(std::filesystem::path katalogUstawien, QWidget* rodzic)
    : TOknoDialogowe(rodzic), katalog(std::move(katalogUstawien))
{
    setWindowTitle(QStringLiteral("Konfiguracja"));
    std::error_code blad;
    // The error_code overload does not throw: when the directory cannot be read, exists returns
    // false, and the dialog then treats the run as a first start.
    pierwszyStart = !std::filesystem::exists(katalog / NazwaPlikuIni, blad);
    // The controls are built first, because FormCreate writes into them.
    UtworzKontrolki();
    FormCreate();
    // The loaded geometry is kept, so Geometria can hand it back unchanged if the dialog is never
    // shown this session.
    geometria = WczytajGeometrie(katalog, "Konfiguracja");
    PrzywrocGeometrie(this, geometria);
}

QByteArray TKonfig::Geometria() const
{
    // Before the first show, saveGeometry would describe a window never placed, so the loaded
    // bytes are returned instead; once shown, the live window's geometry counts.
    return pokazany ? saveGeometry() : geometria;
}

void TKonfig::showEvent(QShowEvent* zdarzenie)
{
    pokazany = true;
    // Typing starts in a field, never on the tab bar; a newcomer starts
    // with the sender's address, which every mailing needs.
    Wskazowka->setVisible(pierwszyStart);
    // On a first start with the server page current, focus goes to the sender's address. Otherwise
    // it goes to the first enabled, Tab-reachable field of the current page; that can be null,
    // hence the check below.
    QWidget* pole = pierwszyStart && Zakladki->currentWidget() == StronaSerwera ? OdAdres : PierwszePole();
    if (pole)
        pole->setFocus(Qt::OtherFocusReason);
    TOknoDialogowe::showEvent(zdarzenie);
}

void TKonfig::UtworzKontrolki()
{
    Zakladki = new QTabWidget(this);
    StronaSerwera = new QWidget(Zakladki);
    StronaWiadomosci = new QWidget(Zakladki);
    StronaOpcji = new QWidget(Zakladki);
    Zakladki->addTab(StronaSerwera, QStringLiteral("Nadawca i serwer"));
    Zakladki->addTab(StronaWiadomosci, QStringLiteral("Wiadomość"));
    Zakladki->addTab(StronaOpcji, QStringLiteral("Opcje"));

    // The page builders must run before UstawKolejnosc, which lists their controls, and before
    // UtworzSkrotyZakladek, which reads the page count.
    UtworzStroneSerwera();
    UtworzStroneWiadomosci();
    UtworzStroneOpcji();
    UtworzPrzyciski();

    // A newcomer's dialog opens empty; this line says where to begin.
    Wskazowka = new QLabel(QStringLiteral("Do wysyłki potrzebne są: adres nadawcy, serwer poczty "
                                          "(z logowaniem, jeśli serwer go wymaga) i plik z adresami odbiorców."),
                           this);
    Wskazowka->setWordWrap(true);
    Wskazowka->hide();

    // The pages above, the buttons at the bottom right as on the desktop.
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(OK);
    przyciski->addWidget(Anuluj);
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(Wskazowka);
    uklad->addWidget(Zakladki, 1);
    uklad->addLayout(przyciski);

    UstawKolejnosc();
    PodlaczZdarzenia();
    UtworzSkrotyZakladek();
    // Taken from the hint once every page exists, so the dialog cannot be shrunk below what its
    // fullest page needs.
    setMinimumSize(minimumSizeHint());
}

void TKonfig::UtworzGrupeNadawcy()
{
    // The fields are wide enough for a long Polish name
    // ("Łukasz Źdźbło-Ćwiękała") and grow with the dialog.
    GNadawca = new QGroupBox(QStringLiteral(" Nadawca "), StronaSerwera);
    LNazwa = new QLabel(QStringLiteral("&Nazwa"), GNadawca);
    OdNazwa = Pole(GNadawca, 230);
    OdNazwa->setMaxLength(100);
    LAdres = new QLabel(QStringLiteral("A&dres"), GNadawca);
    OdAdres = Pole(GNadawca, 230);
    OdAdres->setMaxLength(100);
    LNazwa->setBuddy(OdNazwa);
    LAdres->setBuddy(OdAdres);
    auto* siatkaNadawcy = new QGridLayout(GNadawca);
    siatkaNadawcy->addWidget(LNazwa, 0, 0);
    siatkaNadawcy->addWidget(OdNazwa, 0, 1);
    siatkaNadawcy->addWidget(LAdres, 1, 0);
    siatkaNadawcy->addWidget(OdAdres, 1, 1);
    siatkaNadawcy->setColumnStretch(1, 1);
}

void TKonfig::UtworzGrupeSerwera()
{
    GSerwer = new QGroupBox(QStringLiteral(" Serwer "), StronaSerwera);
    LSAdres = new QLabel(QStringLiteral("Ad&res"), GSerwer);
    Serwer = Pole(GSerwer, 230);
    LPort = new QLabel(QStringLiteral("Por&t"), GSerwer);
    Port = new QSpinBox(GSerwer);
    // Port 0 cannot be chosen, so DoKontrolek shows a stored 0 or a negative port as 25.
    Port->setRange(1, 65535);
    LBezpieczenstwo = new QLabel(QStringLiteral("&Szyfrowanie"), GSerwer);
    Bezpieczenstwo = new QComboBox(GSerwer);
    // The item order is the TBezpieczenstwo value. DoKontrolek and ZKontrolek cast between index
    // and enum directly, and BezpieczenstwoChange relies on the same mapping.
    Bezpieczenstwo->addItems({QStringLiteral("Brak"), QStringLiteral("STARTTLS"), QStringLiteral("SSL/TLS")});
    LPort->setBuddy(Port);
    LBezpieczenstwo->setBuddy(Bezpieczenstwo);
    auto* wierszPortu = new QHBoxLayout;
    wierszPortu->addWidget(Port);
    wierszPortu->addWidget(LBezpieczenstwo);
    wierszPortu->addWidget(Bezpieczenstwo, 1);
    LUzytkownik = new QLabel(QStringLiteral("&Użytkownik"), GSerwer);
    Uzytkownik = Pole(GSerwer, 230);
    LHaslo = new QLabel(QStringLiteral("&Hasło"), GSerwer);
    Haslo = Pole(GSerwer, 230);
    Haslo->setEchoMode(QLineEdit::Password);
    // Forces an asterisk as the mask character, whatever the style would draw otherwise.
    Haslo->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));   // "*"
    Logowanie = new QCheckBox(QStringLiteral("Serwer &wymaga autoryzacji"), GSerwer);
    // Index: TMetodaLogowania.
    LMetodaLogowania = new QLabel(QStringLiteral("&Metoda"), GSerwer);
    MetodaLogowania = new QComboBox(GSerwer);
    // The order of these items must follow TMetodaLogowania, since the index is cast straight to
    // it in both directions.
    MetodaLogowania->addItems({QStringLiteral("Automatyczna (PLAIN lub LOGIN)"), QStringLiteral("PLAIN"),
                               QStringLiteral("LOGIN"), QStringLiteral("XOAUTH2 (token)"),
                               QStringLiteral("OAUTHBEARER (token)")});
    LMetodaLogowania->setBuddy(MetodaLogowania);
    LPolecenieTokenu = new QLabel(QStringLiteral("To&ken"), GSerwer);
    PolecenieTokenu = Pole(GSerwer, 230);
    PolecenieTokenu->setPlaceholderText(QStringLiteral("polecenie, które wypisuje token dostępu"));
    PolecenieTokenu->setToolTip(QStringLiteral(
        "Dla XOAUTH2 i OAUTHBEARER: program uruchamiany bez powłoki, którego pierwszy wiersz wyjścia "
        "jest tokenem dostępu"));
    LPolecenieTokenu->setBuddy(PolecenieTokenu);
    HasloBezSzyfrowania = new QCheckBox(QStringLiteral("Pozwól wysłać hasło &bez szyfrowania"), GSerwer);
    HasloBezSzyfrowania->setToolTip(QStringLiteral(
        "Bez tego hasło trafia tylko do serwera na tym komputerze albo przez połączenie szyfrowane"));
    LSAdres->setBuddy(Serwer);
    LUzytkownik->setBuddy(Uzytkownik);
    LHaslo->setBuddy(Haslo);
    auto* siatkaSerwera = new QGridLayout(GSerwer);
    siatkaSerwera->addWidget(LSAdres, 0, 0);
    siatkaSerwera->addWidget(Serwer, 0, 1);
    siatkaSerwera->addWidget(LPort, 1, 0);
    siatkaSerwera->addLayout(wierszPortu, 1, 1);
    siatkaSerwera->addWidget(LUzytkownik, 2, 0);
    siatkaSerwera->addWidget(Uzytkownik, 2, 1);
    siatkaSerwera->addWidget(LHaslo, 3, 0);
    siatkaSerwera->addWidget(Haslo, 3, 1);
    siatkaSerwera->addWidget(Logowanie, 4, 0, 1, 2);
    siatkaSerwera->addWidget(LMetodaLogowania, 5, 0);
    siatkaSerwera->addWidget(MetodaLogowania, 5, 1);
    siatkaSerwera->addWidget(LPolecenieTokenu, 6, 0);
    siatkaSerwera->addWidget(PolecenieTokenu, 6, 1);
    siatkaSerwera->addWidget(HasloBezSzyfrowania, 7, 0, 1, 2);
    siatkaSerwera->setColumnStretch(1, 1);
}

void TKonfig::UtworzGrupePliku()
{
    GNazwaPliku = new QGroupBox(QStringLiteral(" &Plik z adresami odbiorców "), StronaSerwera);
    NazwaPliku = Pole(GNazwaPliku, 230);
    Przegladaj = UtworzPrzycisk(GNazwaPliku, QString(), "document-open", "przegladaj",
                                QStringLiteral("Przeglądaj"), QStringLiteral("Prze&glądaj"));
    auto* wierszPliku = new QHBoxLayout(GNazwaPliku);
    wierszPliku->addWidget(NazwaPliku, 1);
    wierszPliku->addWidget(Przegladaj);
}

void TKonfig::UtworzStroneSerwera()
{
    UtworzGrupeNadawcy();
    UtworzGrupeSerwera();
    // The edits of both groups start at one line.
    int szerokoscEtykiet = 0;
    // The widest label of both grids becomes column 0's minimum width in each grid, so the edits
    // line up across the two groups. The file group has no labels and is built only afterwards.
    for (QLabel* etykieta : {LNazwa, LAdres, LSAdres, LPort, LUzytkownik, LHaslo, LMetodaLogowania, LPolecenieTokenu})
        szerokoscEtykiet = qMax(szerokoscEtykiet, etykieta->sizeHint().width());
    for (QGroupBox* grupa : {GNadawca, GSerwer})
        static_cast<QGridLayout*>(grupa->layout())->setColumnMinimumWidth(0, szerokoscEtykiet);
    UtworzGrupePliku();

    auto* ukladSerwera = new QVBoxLayout(StronaSerwera);
    ukladSerwera->addWidget(GNadawca);
    ukladSerwera->addWidget(GSerwer);
    ukladSerwera->addWidget(GNazwaPliku);
    ukladSerwera->addStretch(1);
}

void TKonfig::UtworzStroneWiadomosci()
{
    // Character set and content type: display names, index = settings value.
    GKodowanie = new QGroupBox(QStringLiteral(" &Kodowanie znaków "), StronaWiadomosci);
    Kodowanie = new QComboBox(GKodowanie);
    // Item i is encoding i, so the combo index is the stored value.
    for (int i = 0; i < LiczbaKodowan; ++i)
        Kodowanie->addItem(ZUtf8(NazwaKodowania(i)));
    Kodowanie->setMinimumWidth(Px(Kodowanie, 173));
    (new QVBoxLayout(GKodowanie))->addWidget(Kodowanie);

    GTypZawartosci = new QGroupBox(QStringLiteral(" &Typ zawartości "), StronaWiadomosci);
    TypZawartosci = new QComboBox(GTypZawartosci);
    for (int i = 0; i < LiczbaTypowZawartosci; ++i) {
        TypZawartosci->addItem(NazwaTypuPoPolsku(i));
        // Each entry's tooltip is the MIME type TypMime gives for that index.
        TypZawartosci->setItemData(i, ZUtf8(TypMime(i)), Qt::ToolTipRole);
    }
    TypZawartosci->setMinimumWidth(Px(TypZawartosci, 173));
    TekstObokHtml = new QCheckBox(QStringLiteral("Wers&ja tekstowa obok HTML"), GTypZawartosci);
    TekstObokHtml->setToolTip(QStringLiteral(
        "Wiadomość w HTML ma też część tekstową (multipart/alternative): tekst z karty Tekst "
        "albo odczytany ze strony"));
    auto* ukladTypu = new QVBoxLayout(GTypZawartosci);
    ukladTypu->addWidget(TypZawartosci);
    ukladTypu->addWidget(TekstObokHtml);
    // A text part makes sense only beside an HTML body, so any type whose MIME is not text/html
    // greys the box. Its tick is kept, and ZKontrolek still saves it.
    connect(TypZawartosci, &QComboBox::currentIndexChanged, this,
            [this](int indeks) { TekstObokHtml->setEnabled(TypMime(indeks) == "text/html"); });

    // Signature.
    GSygnaturka = new QGroupBox(QStringLiteral(" Sygnaturka "), StronaWiadomosci);
    DolaczajSygnature = new QCheckBox(QStringLiteral("Dołą&czaj sygnaturkę"), GSygnaturka);
    WczytajZPliku = UtworzPrzycisk(GSygnaturka, QStringLiteral("Wc&zytaj"), "document-open",
                                   "przegladaj", QStringLiteral("Wczytaj sygnaturkę z pliku"));
    Sygnatura = new QPlainTextEdit(GSygnaturka);
    Sygnatura->setTabChangesFocus(true);
    Sygnatura->setMinimumSize(Rozmiar(Sygnatura, 173, 109));
    auto* ukladSygnatury = new QVBoxLayout(GSygnaturka);
    auto* wierszSygnatury = new QHBoxLayout;
    wierszSygnatury->addWidget(DolaczajSygnature, 1);
    wierszSygnatury->addWidget(WczytajZPliku);
    ukladSygnatury->addLayout(wierszSygnatury);
    ukladSygnatury->addWidget(Sygnatura, 1);

    // The attachment's type: from its file name, or the type of any data.
    GZalacznik = new QGroupBox(QStringLiteral(" Załącznik "), StronaWiadomosci);
    TypZNazwy = new QCheckBox(QStringLiteral("Rozpoznawaj t&yp załącznika po nazwie pliku"), GZalacznik);
    TypZNazwy->setToolTip(QStringLiteral(
        "Typ według rozszerzenia nazwy pliku (np. .pdf, .txt) z listy typów systemu; "
        "bez tego i przy nieznanym rozszerzeniu: application/octet-stream"));
    (new QVBoxLayout(GZalacznik))->addWidget(TypZNazwy);

    auto* wierszKodowania = new QHBoxLayout;
    wierszKodowania->addWidget(GKodowanie, 1);
    wierszKodowania->addWidget(GTypZawartosci, 1);
    auto* ukladWiadomosci = new QVBoxLayout(StronaWiadomosci);
    ukladWiadomosci->addLayout(wierszKodowania);
    ukladWiadomosci->addWidget(GSygnaturka, 1);
    ukladWiadomosci->addWidget(GZalacznik);
}

void TKonfig::UtworzStroneOpcji()
{
    GPozostaleOpcje = new QGroupBox(QStringLiteral(" Pozostałe opcje "), StronaOpcji);
    Dzwiek = new QCheckBox(QStringLiteral("Odtwarzaj dźwięk po zakończeniu op&eracji"), GPozostaleOpcje);
    Archiwum = new QCheckBox(QStringLiteral("Prowadź arch&iwum"), GPozostaleOpcje);
    Czas = new QCheckBox(QStringLiteral("Pokazuj cza&s w polu Postęp"), GPozostaleOpcje);
    NaglowkiAntySpam = new QCheckBox(QStringLiteral("Dodawaj nagłówki &X-Listowiec-AntySpam"), GPozostaleOpcje);
    NaglowkiAntySpam->setToolTip(QStringLiteral(
        "Nagłówki pokazują odbiorcom login, nazwę i adres IP komputera oraz serwer nadawcy"));
    auto* ukladOpcji = new QVBoxLayout(GPozostaleOpcje);
    ukladOpcji->addWidget(Dzwiek);
    ukladOpcji->addWidget(Archiwum);
    ukladOpcji->addWidget(Czas);
    ukladOpcji->addWidget(NaglowkiAntySpam);
    // One connection is what the program always used; more send faster
    // where the server allows them.
    LPolaczenia = new QLabel(QStringLiteral("Liczba &połączeń z serwerem naraz:"), GPozostaleOpcje);
    Polaczenia = new QSpinBox(GPozostaleOpcje);
    // At least one connection; the upper bound is MaksPolaczen.
    Polaczenia->setRange(1, MaksPolaczen);
    LPolaczenia->setBuddy(Polaczenia);
    // No single wait on the server lasts longer than the limit; 0 keeps the
    // waits RFC 5321 recommends (up to 10 minutes for the last one).
    LLimitCzasu = new QLabel(QStringLiteral("&Limit czasu oczekiwania:"), GPozostaleOpcje);
    LimitCzasu = new QSpinBox(GPozostaleOpcje);
    LimitCzasu->setRange(0, 3600);
    LimitCzasu->setSuffix(QStringLiteral(" s"));
    LimitCzasu->setSpecialValueText(QStringLiteral("wg RFC 5321"));
    LLimitCzasu->setBuddy(LimitCzasu);
    LPoOdrzuceniu = new QLabel(QStringLiteral("Po o&drzuceniu adresu:"), GPozostaleOpcje);
    PoOdrzuceniu = new QComboBox(GPozostaleOpcje);
    // Index 1 means skip and go on: ZKontrolek stores PomijajOdrzucone as index == 1.
    PoOdrzuceniu->addItems({QStringLiteral("przerwij"), QStringLiteral("pomiń i kontynuuj")});
    LPoOdrzuceniu->setBuddy(PoOdrzuceniu);
    // Providers cap how fast they take mail.
    LTempo = new QLabel(QStringLiteral("&Tempo:"), GPozostaleOpcje);
    Tempo = new QSpinBox(GPozostaleOpcje);
    // 0 shows as "bez ograniczeń" and is stored as 0.
    Tempo->setRange(0, 100000);
    Tempo->setSuffix(QStringLiteral(" wiad./min"));
    Tempo->setSpecialValueText(QStringLiteral("bez ograniczeń"));
    LTempo->setBuddy(Tempo);
    // The settings of the run under one another, their fields in one column.
    auto* siatkaWysylki = new QGridLayout;
    siatkaWysylki->addWidget(LPolaczenia, 0, 0);
    siatkaWysylki->addWidget(Polaczenia, 0, 1, Qt::AlignLeft);
    siatkaWysylki->addWidget(LLimitCzasu, 1, 0);
    siatkaWysylki->addWidget(LimitCzasu, 1, 1);
    siatkaWysylki->addWidget(LPoOdrzuceniu, 2, 0);
    siatkaWysylki->addWidget(PoOdrzuceniu, 2, 1);
    siatkaWysylki->addWidget(LTempo, 3, 0);
    siatkaWysylki->addWidget(Tempo, 3, 1);
    // The empty column 2 takes the stretch, so the fields keep their natural width instead of
    // growing with the dialog.
    siatkaWysylki->setColumnStretch(2, 1);
    ukladOpcji->addLayout(siatkaWysylki);
    auto* stronaOpcji = new QVBoxLayout(StronaOpcji);
    stronaOpcji->addWidget(GPozostaleOpcje);
    stronaOpcji->addStretch(1);
}

void TKonfig::UtworzPrzyciski()
{
    OK = UtworzPrzycisk(this, QStringLiteral("&OK"), "dialog-ok", "ok");
    Anuluj = UtworzPrzycisk(this, QStringLiteral("&Anuluj"), "dialog-cancel", "anuluj");
    for (QToolButton* przycisk : {OK, Anuluj})
        przycisk->setMinimumSize(Rozmiar(przycisk, 89, 22));
}

void TKonfig::UstawKolejnosc()
{
    // This list is the Tab order and also the order PierwszePole searches. A control placed on a
    // page but left out of it is never focused as that page's first field. The tab bar comes last,
    // so Tab from Anuluj reaches the tabs.
    kolejnosc = {OdNazwa,      OdAdres,       Serwer,   Port,      Bezpieczenstwo,
                 Uzytkownik,   Haslo,
                 Logowanie,    MetodaLogowania, PolecenieTokenu, HasloBezSzyfrowania, NazwaPliku,    Przegladaj, Kodowanie,       TypZawartosci, TekstObokHtml,
                 DolaczajSygnature, WczytajZPliku, Sygnatura, TypZNazwy, Dzwiek, Archiwum,
                 Czas,         NaglowkiAntySpam, Polaczenia, LimitCzasu, PoOdrzuceniu,
                 Tempo,        OK,            Anuluj,   Zakladki->tabBar()};
    // Each pair is linked in turn (a to b, b to c, and so on), which makes one continuous Tab
    // sequence through the whole list.
    for (std::size_t i = 1; i < kolejnosc.size(); ++i)
        setTabOrder(kolejnosc[i - 1], kolejnosc[i]);
}

void TKonfig::PodlaczZdarzenia()
{
    // Every click handler that can fail runs inside Bezpiecznie, so a file or keyring error
    // becomes the error box instead of leaving through Qt's event loop.
    connect(OK, &QToolButton::clicked, this, [this] { Bezpiecznie(this, [this] { OKClick(); }); });
    connect(Anuluj, &QToolButton::clicked, this,
            [this] { Bezpiecznie(this, [this] { AnulujClick(); }); });
    connect(Przegladaj, &QToolButton::clicked, this,
            [this] { Bezpiecznie(this, [this] { PrzegladajClick(); }); });
    // activated fires only when the user picks, not when DoKontrolek sets the index, so loading
    // the settings never rewrites the stored port.
    connect(Bezpieczenstwo, &QComboBox::activated, this, [this](int indeks) { BezpieczenstwoChange(indeks); });
    // Also when the settings are loaded into the dialog, not only when the user picks.
    connect(MetodaLogowania, &QComboBox::currentIndexChanged, this, [this] { MetodaLogowaniaChange(); });
    // Run once by hand because of timing: the combo starts at item 0, and if the loaded method is
    // also item 0, DoKontrolek's setCurrentIndex emits nothing. The password and token fields
    // would then keep their initial enabled state.
    MetodaLogowaniaChange();
    connect(WczytajZPliku, &QToolButton::clicked, this,
            [this] { Bezpiecznie(this, [this] { WczytajZPlikuClick(); }); });
}

void TKonfig::UtworzSkrotyZakladek()
{
    // Every letter of "Nadawca i serwer" and "Wiadomość" already moves to a
    // control of some page, so the pages take the digits, as tabs do in
    // browsers and terminals. A combo box would take Ctrl+Tab for a search
    // by the text typed; a shortcut comes before it.
    for (int i = 0; i < 9; ++i) {
        // Alt+1 to Alt+9 are always created; the check inside ignores a digit past the last page,
        // so Alt+4 to Alt+9 do nothing with three pages.
        auto* skrot = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)), this);
        connect(skrot, &QShortcut::activated, this, [this, i] {
            if (i < Zakladki->count())
                PokazStrone(i);
        });
    }
    for (int i = 0; i < Zakladki->count(); ++i)
        Zakladki->setTabToolTip(i, QStringLiteral("Alt+%1").arg(i + 1));
    auto* nastepna = new QShortcut(QKeySequence::NextChild, this);
    connect(nastepna, &QShortcut::activated, this,
            [this] { PokazStrone((Zakladki->currentIndex() + 1) % Zakladki->count()); });
    auto* poprzednia = new QShortcut(QKeySequence::PreviousChild, this);
    connect(poprzednia, &QShortcut::activated, this, [this] {
        // Adding count before subtracting keeps the value from going negative. From page 0 of 3,
        // (0+3-1)%3 = 2, the last page.
        PokazStrone((Zakladki->currentIndex() + Zakladki->count() - 1) % Zakladki->count());
    });
}

void TKonfig::PokazStrone(int indeks)
{
    Zakladki->setCurrentIndex(indeks);
    if (QWidget* pole = PierwszePole())
        pole->setFocus(Qt::TabFocusReason);
}

QWidget* TKonfig::PierwszePole() const
{
    const QWidget* strona = Zakladki->currentWidget();
    // A greyed control is skipped, for example the password field while a token method is chosen.
    for (QWidget* kontrolka : kolejnosc)
        if (strona->isAncestorOf(kontrolka) && kontrolka->isEnabled() && (kontrolka->focusPolicy() & Qt::TabFocus))
            return kontrolka;
    return nullptr;
}

void TKonfig::FormCreate()
{
    // Reads the file afresh on every call, and AnulujClick calls it too, so Cancel drops every
    // unsaved edit.
    dane = WczytajKonfiguracje(katalog);
    // False means the keyring did not give the password. OKClick then leaves the stored password
    // alone for as long as the field stays empty.
    hasloNieodczytane = !UzupelnijHaslo(dane);
    // On a first start the dialog proposes UTF-8, which keeps every
    // character typed, attachment types from file names, and no headers
    // that show every recipient the sender's login, machine and address; a
    // file without the keys keeps their old defaults.
    if (pierwszyStart) {
        dane.Kodowanie = KodowanieUtf8;
        dane.TypZNazwy = true;
        dane.NaglowkiAntySpam = false;
        dane.TekstObokHtml = true;
    }
    DoKontrolek();
    // Runs with the loaded mode once the controls are filled, and again after each save.
    PrzygotujSzyfrowanie(dane.Bezpieczenstwo);
}

void TKonfig::OKClick()
{
    // The record takes the user's values even when the file then refuses
    // them; the error leaves the dialog open for another try.
    const std::string starySerwer = dane.Serwer, staryUzytkownik = dane.Uzytkownik;
    // The old server, user and keyring flag are taken before ZKontrolek overwrites dane, so the
    // code can tell whether the account changed.
    const bool bylWPortfelu = dane.HasloWPortfelu;
    ZKontrolek();
    const bool toSamoKonto = starySerwer == dane.Serwer && staryUzytkownik == dane.Uzytkownik;
    // The keyring keeps no password of an account the settings left.
    if (bylWPortfelu && !toSamoKonto)
        UsunHaslo(starySerwer, staryUzytkownik);
    // A password the keyring did not give stays where it is while the field
    // stays empty; typing one replaces it.
    if (hasloNieodczytane && toSamoKonto && dane.Haslo.empty()) {
        dane.HasloWPortfelu = bylWPortfelu;
    } else {
        // Example: user changed from a to b with the password in the keyring. a's entry was
        // removed just above, and here the password typed for b is handed to
        // PrzeniesHasloDoPortfela.
        PrzeniesHasloDoPortfela(dane);
        hasloNieodczytane = false;
    }
    // If saving throws, the keyring changes above are already made, pierwszyStart stays set and
    // the dialog stays open, and Bezpiecznie shows the error.
    ZapiszKonfiguracje(katalog, dane);
    // Cleared only after a save that succeeded, so from then on the hint stays hidden and focus
    // goes to the page's first field.
    pierwszyStart = false;
    PrzygotujSzyfrowanie(dane.Bezpieczenstwo);
    Zamknij(QDialog::Accepted);
}

bool TKonfig::ZaufajCertyfikatowi(const TZaufanyCertyfikat& zaufany)
{
    // The record takes the certificate even when writing it fails; false only tells the caller
    // that the file was not updated, and the error has already been shown.
    dane.Zaufany = zaufany;
    try {
        ZapiszZaufanyCertyfikat(katalog, zaufany);
    } catch (const std::exception& blad) {
        PokazWyjatek(this, blad);
        return false;
    }
    return true;
}

void TKonfig::AnulujClick()
{
    // Reloading means the next opening shows the saved state. During a first start, the proposed
    // defaults are applied again.
    FormCreate();
    Zamknij(QDialog::Rejected);
}

QString TKonfig::KotwicaPomocy() const
{
    const QWidget* strona = Zakladki->currentWidget();
    if (strona == StronaWiadomosci)
        return QStringLiteral("konfiguracja-wiadomosc");
    if (strona == StronaOpcji)
        return QStringLiteral("konfiguracja-opcje");
    // The server page, and any page not named above, take the server section's anchor.
    return QStringLiteral("konfiguracja-serwer");
}

void TKonfig::PrzegladajClick()
{
    QString sciezka = QFileDialog::getOpenFileName(
        this, QStringLiteral("Wybierz plik zawierający listę adresów"),
        QFileInfo(NazwaPliku->text()).absolutePath(), FiltrAdresow);
    if (!sciezka.isEmpty())
        NazwaPliku->setText(QDir::toNativeSeparators(sciezka));
}

void TKonfig::WczytajZPlikuClick()
{
    QString sciezka = QFileDialog::getOpenFileName(
        this, QStringLiteral("Wybierz plik zawierający sygnaturkę"), QString(), FiltrTekstowy);
    if (!sciezka.isEmpty())
        WczytajSygnature(sciezka);
}

void TKonfig::WczytajSygnature(const QString& sciezka)
{
    // Reads the whole file and replaces the editor's text. Anything thrown here reaches the
    // Bezpiecznie wrapper of the click that led here.
    ZastapTekstEdytora(Sygnatura, TekstPliku(CzytajCalyPlik(sciezka)));
}

void TKonfig::BezpieczenstwoChange(int indeks)
{
    const int port = Port->value();
    const auto tryb = static_cast<TBezpieczenstwo>(indeks);
    // The port moves only when it still holds the usual port of one of the three modes, so a port
    // the user typed survives a change of encryption. Example: with the port at ZwyklyPort(Brak),
    // choosing STARTTLS sets ZwyklyPort(StartTls); a port matching none of the three is left as it
    // is.
    for (TBezpieczenstwo t : {TBezpieczenstwo::Brak, TBezpieczenstwo::StartTls, TBezpieczenstwo::Tls})
        if (port == ZwyklyPort(t)) {
            Port->setValue(ZwyklyPort(tryb));
            return;
        }
}

void TKonfig::MetodaLogowaniaChange()
{
    // XOAUTH2 and OAUTHBEARER send the command's token and never the
    // password; the other methods run no command. The field that does not
    // count is greyed (and so left out of the Tab order) but keeps its text
    // for a later change of mind.
    const bool zTokenem = MetodaZTokenem(static_cast<TMetodaLogowania>(qMax(0, MetodaLogowania->currentIndex())));
    LPolecenieTokenu->setEnabled(zTokenem);
    PolecenieTokenu->setEnabled(zTokenem);
    LHaslo->setEnabled(!zTokenem);
    Haslo->setEnabled(!zTokenem);
}

void TKonfig::DoKontrolek()
{
    OdNazwa->setText(ZUtf8(dane.OdNazwa));
    OdAdres->setText(ZUtf8(dane.OdAdres));
    Serwer->setText(ZUtf8(dane.Serwer));
    Port->setValue(dane.Port > 0 ? dane.Port : 25);
    // The enum value is used as the index. An index outside the list leaves the combo at -1, which
    // ZKontrolek's qMax turns back into 0.
    Bezpieczenstwo->setCurrentIndex(static_cast<int>(dane.Bezpieczenstwo));
    Uzytkownik->setText(ZUtf8(dane.Uzytkownik));
    Haslo->setText(ZUtf8(dane.Haslo));
    Logowanie->setChecked(dane.Logowanie);
    MetodaLogowania->setCurrentIndex(static_cast<int>(dane.MetodaLogowania));
    PolecenieTokenu->setText(ZUtf8(dane.PolecenieTokenu));
    // Settings from before the box allowed it without being asked; the box
    // shows what the user chose, and starts unticked.
    HasloBezSzyfrowania->setChecked(dane.HasloBezSzyfrowania && !dane.ZUstawienStarych);
    NazwaPliku->setText(ZUtf8(dane.NazwaPliku));
    Kodowanie->setCurrentIndex(IndeksLubPierwszy(dane.Kodowanie, LiczbaKodowan));
    TypZawartosci->setCurrentIndex(IndeksLubPierwszy(dane.TypZawartosci, LiczbaTypowZawartosci));
    TekstObokHtml->setChecked(dane.TekstObokHtml);
    // Set here as well as in the signal handler, because setCurrentIndex to the index already
    // shown emits nothing.
    TekstObokHtml->setEnabled(TypMime(TypZawartosci->currentIndex()) == "text/html");
    Dzwiek->setChecked(dane.Dzwiek);
    Archiwum->setChecked(dane.Archiwum);
    Czas->setChecked(dane.Czas);
    NaglowkiAntySpam->setChecked(dane.NaglowkiAntySpam);
    Polaczenia->setValue(dane.Polaczenia);
    LimitCzasu->setValue(dane.LimitCzasu);
    // A first start (no settings file yet) proposes going on past refused
    // addresses; a file without the key keeps stopping, as it always did.
    PoOdrzuceniu->setCurrentIndex(dane.PomijajOdrzucone || pierwszyStart ? 1 : 0);
    Tempo->setValue(dane.Tempo);
    DolaczajSygnature->setChecked(dane.DolaczajSygnature);
    UstawTekstEdytora(Sygnatura, ZUtf8(dane.Sygnatura));
    TypZNazwy->setChecked(dane.TypZNazwy);
}

void TKonfig::ZKontrolek()
{
    dane.OdNazwa = DoUtf8(OdNazwa->text());
    dane.OdAdres = DoUtf8(OdAdres->text());
    dane.Serwer = DoUtf8(Serwer->text());
    dane.Port = Port->value();
    // qMax covers a combo with no selection (-1), which would otherwise cast to an invalid mode.
    dane.Bezpieczenstwo = static_cast<TBezpieczenstwo>(qMax(0, Bezpieczenstwo->currentIndex()));
    // Saved by this dialog, the settings say what the user chose.
    dane.ZUstawienStarych = false;
    dane.Uzytkownik = DoUtf8(Uzytkownik->text());
    // The password is taken here as typed; right after this, OKClick decides whether it goes to
    // the keyring or keeps the stored one.
    dane.Haslo = DoUtf8(Haslo->text());
    dane.Logowanie = Logowanie->isChecked();
    dane.MetodaLogowania = static_cast<TMetodaLogowania>(qMax(0, MetodaLogowania->currentIndex()));
    dane.PolecenieTokenu = DoUtf8(PolecenieTokenu->text());
    dane.HasloBezSzyfrowania = HasloBezSzyfrowania->isChecked();
    dane.NazwaPliku = DoUtf8(NazwaPliku->text());
    // The indexes are stored as the settings' values, the same mapping the page builders and
    // DoKontrolek use.
    dane.Kodowanie = Kodowanie->currentIndex();
    dane.TypZawartosci = TypZawartosci->currentIndex();
    dane.TekstObokHtml = TekstObokHtml->isChecked();
    dane.Dzwiek = Dzwiek->isChecked();
    dane.Archiwum = Archiwum->isChecked();
    dane.Czas = Czas->isChecked();
    dane.NaglowkiAntySpam = NaglowkiAntySpam->isChecked();
    dane.Polaczenia = Polaczenia->value();
    dane.LimitCzasu = LimitCzasu->value();
    dane.PomijajOdrzucone = PoOdrzuceniu->currentIndex() == 1;
    dane.Tempo = Tempo->value();
    dane.DolaczajSygnature = DolaczajSygnature->isChecked();
    dane.Sygnatura = DoUtf8(TekstEdytora(Sygnatura));
    dane.TypZNazwy = TypZNazwy->isChecked();
}
