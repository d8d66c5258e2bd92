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
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Linie.h"
#include "ui/Edytor.h"
#include "ui/Komunikaty.h"
#include "ui/Przycisk.h"
#include "ui/Tekst.h"
#include "ui/Wymiary.h"

namespace {
const QString FiltrTekstowy = QStringLiteral("Pliki tekstowe (*.txt);;Wszystkie pliki (*.*)");

QLineEdit* Pole(QWidget* rodzic, int szerokosc)
{
    auto* pole = new QLineEdit(rodzic);
    pole->setMinimumWidth(Px(pole, szerokosc));
    return pole;
}
} // namespace

TKonfig::TKonfig(std::filesystem::path katalogUstawien, QWidget* rodzic)
    : TOknoDialogowe(rodzic), katalog(std::move(katalogUstawien))
{
    setWindowTitle(QStringLiteral("Konfiguracja"));
    UtworzKontrolki();
    FormCreate();
}

void TKonfig::UtworzKontrolki()
{
    // Sender.
    GNadawca = new QGroupBox(QStringLiteral(" Nadawca "), this);
    LNazwa = new QLabel(QStringLiteral("Nazwa"), GNadawca);
    OdNazwa = Pole(GNadawca, 111);
    OdNazwa->setMaxLength(100);
    LAdres = new QLabel(QStringLiteral("Adres"), GNadawca);
    OdAdres = Pole(GNadawca, 111);
    OdAdres->setMaxLength(100);
    auto* siatkaNadawcy = new QGridLayout(GNadawca);
    siatkaNadawcy->addWidget(LNazwa, 0, 0);
    siatkaNadawcy->addWidget(OdNazwa, 0, 1);
    siatkaNadawcy->addWidget(LAdres, 1, 0);
    siatkaNadawcy->addWidget(OdAdres, 1, 1);
    siatkaNadawcy->setColumnStretch(1, 1);

    // Server and login.
    GSerwer = new QGroupBox(QStringLiteral(" Serwer "), this);
    LSAdres = new QLabel(QStringLiteral("Adres"), GSerwer);
    Serwer = Pole(GSerwer, 111);
    LUzytkownik = new QLabel(QStringLiteral("Użytkownik"), GSerwer);
    Uzytkownik = Pole(GSerwer, 111);
    LHaslo = new QLabel(QStringLiteral("Hasło"), GSerwer);
    Haslo = Pole(GSerwer, 111);
    Haslo->setEchoMode(QLineEdit::Password);
    Haslo->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));   // "*"
    Logowanie = new QCheckBox(QStringLiteral("Serwer wymaga autoryzacji"), GSerwer);
    auto* siatkaSerwera = new QGridLayout(GSerwer);
    siatkaSerwera->addWidget(LSAdres, 0, 0);
    siatkaSerwera->addWidget(Serwer, 0, 1);
    siatkaSerwera->addWidget(LUzytkownik, 1, 0);
    siatkaSerwera->addWidget(Uzytkownik, 1, 1);
    siatkaSerwera->addWidget(LHaslo, 2, 0);
    siatkaSerwera->addWidget(Haslo, 2, 1);
    siatkaSerwera->addWidget(Logowanie, 3, 0, 1, 2);
    siatkaSerwera->setColumnStretch(1, 1);
    // The edits of both groups start at one line, as designed.
    int szerokoscEtykiet = 0;
    for (QLabel* etykieta : {LNazwa, LAdres, LSAdres, LUzytkownik, LHaslo})
        szerokoscEtykiet = qMax(szerokoscEtykiet, etykieta->sizeHint().width());
    siatkaNadawcy->setColumnMinimumWidth(0, szerokoscEtykiet);
    siatkaSerwera->setColumnMinimumWidth(0, szerokoscEtykiet);

    // Recipients file.
    GNazwaPliku = new QGroupBox(QStringLiteral(" Plik z adresami odbiorców "), this);
    NazwaPliku = Pole(GNazwaPliku, 143);
    Przegladaj = UtworzPrzycisk(GNazwaPliku, QString(), "document-open", "przegladaj",
                                QStringLiteral("Przeglądaj"));
    auto* wierszPliku = new QHBoxLayout(GNazwaPliku);
    wierszPliku->addWidget(NazwaPliku, 1);
    wierszPliku->addWidget(Przegladaj);

    // Character set and content type: display names, index = settings value.
    GKodowanie = new QGroupBox(QStringLiteral(" Kodowanie znaków "), this);
    Kodowanie = new QComboBox(GKodowanie);
    for (int i = 0; i < LiczbaKodowan; ++i)
        Kodowanie->addItem(ZAnsi(NazwaKodowania(i)));
    Kodowanie->setMinimumWidth(Px(Kodowanie, 173));
    (new QVBoxLayout(GKodowanie))->addWidget(Kodowanie);

    GTypZawartosci = new QGroupBox(QStringLiteral("Typ zawartości "), this);
    TypZawartosci = new QComboBox(GTypZawartosci);
    for (int i = 0; i < LiczbaTypowZawartosci; ++i)
        TypZawartosci->addItem(ZAnsi(NazwaTypuZawartosci(i)));
    TypZawartosci->setMinimumWidth(Px(TypZawartosci, 173));
    (new QVBoxLayout(GTypZawartosci))->addWidget(TypZawartosci);

    // Signature.
    GSygnaturka = new QGroupBox(QStringLiteral(" Sygnaturka "), this);
    DolaczajSygnature = new QCheckBox(QStringLiteral("Dołączaj sygnaturkę"), GSygnaturka);
    WczytajZPliku = UtworzPrzycisk(GSygnaturka, QStringLiteral("Wczytaj"), "document-open",
                                   "przegladaj", QStringLiteral("Przeglądaj"));
    Sygnatura = new QPlainTextEdit(GSygnaturka);
    Sygnatura->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Sygnatura->setTabChangesFocus(true);
    Sygnatura->setMinimumSize(Rozmiar(Sygnatura, 173, 109));
    auto* ukladSygnatury = new QVBoxLayout(GSygnaturka);
    auto* wierszSygnatury = new QHBoxLayout;
    wierszSygnatury->addWidget(DolaczajSygnature, 1);
    wierszSygnatury->addWidget(WczytajZPliku);
    ukladSygnatury->addLayout(wierszSygnatury);
    ukladSygnatury->addWidget(Sygnatura, 1);

    // Other options.
    GPozostaleOpcje = new QGroupBox(QStringLiteral(" Pozostałe opcje "), this);
    Dzwiek = new QCheckBox(QStringLiteral("Odtwarzaj dźwięk po zakończeniu operacji"), GPozostaleOpcje);
    Archiwum = new QCheckBox(QStringLiteral("Prowadź archiwum"), GPozostaleOpcje);
    Czas = new QCheckBox(QStringLiteral("Pokazuj czas w polu Postęp"), GPozostaleOpcje);
    auto* siatkaOpcji = new QGridLayout(GPozostaleOpcje);
    siatkaOpcji->addWidget(Dzwiek, 0, 0);
    siatkaOpcji->addWidget(Archiwum, 0, 1);
    siatkaOpcji->addWidget(Czas, 1, 0);
    siatkaOpcji->setColumnStretch(0, 1);

    OK = UtworzPrzycisk(this, QStringLiteral("OK"), "dialog-ok", "ok");
    Anuluj = UtworzPrzycisk(this, QStringLiteral("Anuluj"), "dialog-cancel", "anuluj");
    for (QToolButton* przycisk : {OK, Anuluj})
        przycisk->setMinimumSize(Rozmiar(przycisk, 89, 22));

    // Two columns of groups, the options across, the buttons centred below.
    auto* lewa = new QVBoxLayout;
    lewa->addWidget(GNadawca);
    lewa->addWidget(GSerwer);
    lewa->addWidget(GNazwaPliku);
    lewa->addStretch(1);
    auto* prawa = new QVBoxLayout;
    prawa->addWidget(GKodowanie);
    prawa->addWidget(GTypZawartosci);
    prawa->addWidget(GSygnaturka, 1);
    auto* kolumny = new QHBoxLayout;
    kolumny->addLayout(lewa, 1);
    kolumny->addLayout(prawa, 1);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch(2);
    przyciski->addWidget(OK);
    przyciski->addStretch(1);
    przyciski->addWidget(Anuluj);
    przyciski->addStretch(2);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(kolumny);
    uklad->addWidget(GPozostaleOpcje);
    uklad->addLayout(przyciski);
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    QWidget* kolejnosc[] = {OdNazwa, OdAdres, Serwer, Uzytkownik, Haslo, Logowanie, NazwaPliku,
                            Kodowanie, TypZawartosci, DolaczajSygnature, Sygnatura, Dzwiek,
                            Archiwum, Czas};
    for (std::size_t i = 1; i < std::size(kolejnosc); ++i)
        setTabOrder(kolejnosc[i - 1], kolejnosc[i]);

    connect(OK, &QToolButton::clicked, this, [this] { Bezpiecznie(this, [this] { OKClick(); }); });
    connect(Anuluj, &QToolButton::clicked, this,
            [this] { Bezpiecznie(this, [this] { AnulujClick(); }); });
    connect(Przegladaj, &QToolButton::clicked, this,
            [this] { Bezpiecznie(this, [this] { PrzegladajClick(); }); });
    connect(WczytajZPliku, &QToolButton::clicked, this,
            [this] { Bezpiecznie(this, [this] { WczytajZPlikuClick(); }); });
}

void TKonfig::FormCreate()
{
    dane = WczytajKonfiguracje(katalog);
    DoKontrolek();
}

void TKonfig::OKClick()
{
    // The record takes the user's values even when the file then refuses
    // them; the error leaves the dialog open for another try.
    ZKontrolek();
    ZapiszKonfiguracje(katalog, dane);
    Zamknij(QDialog::Accepted);
}

void TKonfig::AnulujClick()
{
    FormCreate();
    Zamknij(QDialog::Rejected);
}

void TKonfig::PrzegladajClick()
{
    QString sciezka = QFileDialog::getOpenFileName(
        this, QStringLiteral("Wybierz plik zawierający listę adresów"),
        QFileInfo(NazwaPliku->text()).absolutePath(), FiltrTekstowy);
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
    UstawTekstEdytora(Sygnatura, ZAnsi(TekstZPliku(CzytajCalyPlik(sciezka))));
}

void TKonfig::DoKontrolek()
{
    OdNazwa->setText(ZAnsi(dane.OdNazwa));
    OdAdres->setText(ZAnsi(dane.OdAdres));
    Serwer->setText(ZAnsi(dane.Serwer));
    Uzytkownik->setText(ZAnsi(dane.Uzytkownik));
    Haslo->setText(ZAnsi(dane.Haslo));
    Logowanie->setChecked(dane.Logowanie);
    NazwaPliku->setText(ZAnsi(dane.NazwaPliku));
    Kodowanie->setCurrentIndex(dane.Kodowanie >= 0 && dane.Kodowanie < LiczbaKodowan ? dane.Kodowanie : -1);
    TypZawartosci->setCurrentIndex(
        dane.TypZawartosci >= 0 && dane.TypZawartosci < LiczbaTypowZawartosci ? dane.TypZawartosci : -1);
    Dzwiek->setChecked(dane.Dzwiek);
    Archiwum->setChecked(dane.Archiwum);
    Czas->setChecked(dane.Czas);
    DolaczajSygnature->setChecked(dane.DolaczajSygnature);
    UstawTekstEdytora(Sygnatura, ZAnsi(dane.Sygnatura));
}

void TKonfig::ZKontrolek()
{
    dane.OdNazwa = DoAnsi(OdNazwa->text());
    dane.OdAdres = DoAnsi(OdAdres->text());
    dane.Serwer = DoAnsi(Serwer->text());
    dane.Uzytkownik = DoAnsi(Uzytkownik->text());
    dane.Haslo = DoAnsi(Haslo->text());
    dane.Logowanie = Logowanie->isChecked();
    dane.NazwaPliku = DoAnsi(NazwaPliku->text());
    dane.Kodowanie = Kodowanie->currentIndex();
    dane.TypZawartosci = TypZawartosci->currentIndex();
    dane.Dzwiek = Dzwiek->isChecked();
    dane.Archiwum = Archiwum->isChecked();
    dane.Czas = Czas->isChecked();
    dane.DolaczajSygnature = DolaczajSygnature->isChecked();
    dane.Sygnatura = DoAnsi(TekstEdytora(Sygnatura));
}
