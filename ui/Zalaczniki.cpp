#include "ui/Zalaczniki.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/WidokWysylki.h"
#include "ui/Komunikaty.h"
#include "ui/Przycisk.h"
#include "ui/Tekst.h"
#include "ui/Wymiary.h"

TDolacz::TDolacz(std::filesystem::path katalogUstawien, QWidget* rodzic)
    : TOknoDialogowe(rodzic), katalog(std::move(katalogUstawien))
{
    setWindowTitle(QStringLiteral("Załącznik"));

    GrupaB = new QGroupBox(this);
    DolaczajZalacznik = new QCheckBox(QStringLiteral("Dołącz do wiadomości załącznik"), GrupaB);
    Sciezka = new QLineEdit(GrupaB);
    Sciezka->setMinimumWidth(Px(Sciezka, 173));
    Przegladaj = UtworzPrzycisk(GrupaB, QString(), "document-open", "przegladaj",
                                QStringLiteral("Przeglądaj"));
    auto* wiersz = new QHBoxLayout;
    wiersz->addWidget(Sciezka, 1);
    wiersz->addWidget(Przegladaj);
    auto* ukladGrupy = new QVBoxLayout(GrupaB);
    ukladGrupy->addWidget(DolaczajZalacznik);
    ukladGrupy->addLayout(wiersz);

    OK = UtworzPrzycisk(this, QStringLiteral("OK"), "dialog-ok", "ok");
    OK->setMinimumSize(Rozmiar(OK, 89, 22));
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(OK);
    przyciski->addStretch(1);
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(GrupaB);
    uklad->addLayout(przyciski);
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(Sciezka, DolaczajZalacznik);

    connect(OK, &QToolButton::clicked, this, [this] { Bezpiecznie(this, [this] { OKClick(); }); });
    connect(Przegladaj, &QToolButton::clicked, this,
            [this] { Bezpiecznie(this, [this] { PrzegladajClick(); }); });

    FormCreate();
}

void TDolacz::FormCreate()
{
    dane = WczytajZalacznik(katalog);
    Sciezka->setText(ZAnsi(dane.Sciezka));
    DolaczajZalacznik->setChecked(dane.DolaczajZalacznik);
}

void TDolacz::PrzegladajClick()
{
    QString sciezka = QFileDialog::getOpenFileName(
        this, QStringLiteral("Wybierz plik załącznika"), QFileInfo(Sciezka->text()).absolutePath(),
        QStringLiteral("Wszystkie pliki (*.*)"));
    if (!sciezka.isEmpty())
        Sciezka->setText(QDir::toNativeSeparators(sciezka));
}

bool TDolacz::OKClick()
{
    const QString sciezka = Sciezka->text();
    // A directory is not a file; both checks apply whether or not the box
    // is ticked.
    QFileInfo plik(sciezka);
    if (!sciezka.isEmpty() && !plik.isFile()) {
        Blad(QStringLiteral("Wskazany plik załącznika nie istnieje !"));
        return false;
    }
    if (!sciezka.isEmpty() && plik.size() > NajwiekszyZalacznik) {
        Blad(QStringLiteral("Plik będący załącznikiem musi być mniejszy niż 100 KB"));
        return false;
    }
    TDolaczData nowe;
    nowe.Sciezka = DoAnsi(sciezka);
    nowe.DolaczajZalacznik = DolaczajZalacznik->isChecked();
    dane = nowe;
    ZapiszZalacznik(katalog, dane);
    Zamknij(QDialog::Accepted);
    return true;
}

void TDolacz::Blad(const QString& tekst)
{
    PokazKomunikat(this, TRodzajKomunikatu::Blad, ZAnsi(KomunikatBledu), tekst);
}
