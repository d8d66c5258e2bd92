/*
 * Builds the attachment dialog and keeps its controls in step with the stored TDolaczData: the
 * constructor loads the choice through FormCreate, browsing fills the path and ticks the box, OK
 * checks the choice and saves it with ZapiszZalacznik, and Anuluj reloads the stored choice before
 * closing so the next opening shows it unchanged.
 */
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

#include "core/run/WidokWysylki.h"
#include "ui/Komunikaty.h"
#include "ui/Przycisk.h"
#include "ui/Tekst.h"
#include "ui/Wymiary.h"

TDolacz::TDolacz(std::filesystem::path katalogUstawien, QWidget* rodzic)
    : TOknoDialogowe(rodzic), katalog(std::move(katalogUstawien))
{
    setWindowTitle(QStringLiteral("Załącznik"));
    UstawKotwicePomocy(QStringLiteral("zalaczniki"));

    GrupaB = new QGroupBox(this);
    DolaczajZalacznik = new QCheckBox(QStringLiteral("&Dołącz do wiadomości załącznik"), GrupaB);
    Sciezka = new QLineEdit(GrupaB);
    // The width is in design units and grows with the font, so 260 means more pixels under a
    // larger font.
    Sciezka->setMinimumWidth(Px(Sciezka, 260));
    Przegladaj = UtworzPrzycisk(GrupaB, QString(), "document-open", "przegladaj",
                                QStringLiteral("Przeglądaj"), QStringLiteral("Prze&glądaj"));
    auto* wiersz = new QHBoxLayout;
    wiersz->addWidget(Sciezka, 1);
    wiersz->addWidget(Przegladaj);
    auto* ukladGrupy = new QVBoxLayout(GrupaB);
    ukladGrupy->addWidget(DolaczajZalacznik);
    ukladGrupy->addLayout(wiersz);

    OK = UtworzPrzycisk(this, QStringLiteral("&OK"), "dialog-ok", "ok");
    Anuluj = UtworzPrzycisk(this, QStringLiteral("&Anuluj"), "dialog-cancel", "anuluj");
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    for (QToolButton* przycisk : {OK, Anuluj}) {
        // Each button gets at least 89 by 22 design units, widened to its size hint when the label
        // needs more.
        przycisk->setMinimumSize(NajmniejszyRozmiar(przycisk, 89, 22));
        przyciski->addWidget(przycisk);
    }
    // A long path can be seen whole in a wider dialog: the field takes the
    // width, spare height stays below the group.
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(GrupaB);
    uklad->addStretch(1);
    uklad->addLayout(przyciski);

    setTabOrder(DolaczajZalacznik, Sciezka);
    setTabOrder(Sciezka, Przegladaj);
    setTabOrder(Przegladaj, OK);
    setTabOrder(OK, Anuluj);

    connect(OK, &QToolButton::clicked, this, [this] { Bezpiecznie(this, [this] { OKClick(); }); });
    connect(Anuluj, &QToolButton::clicked, this, [this] { Bezpiecznie(this, [this] { AnulujClick(); }); });
    connect(Przegladaj, &QToolButton::clicked, this,
            [this] { Bezpiecznie(this, [this] { PrzegladajClick(); }); });

    // FormCreate fills the controls, so it must come after they are built.
    FormCreate();
}

void TDolacz::FormCreate()
{
    dane = WczytajZalacznik(katalog);
    Sciezka->setText(ZUtf8(dane.Sciezka));
    DolaczajZalacznik->setChecked(dane.DolaczajZalacznik);
}

void TDolacz::PrzegladajClick()
{
    QString sciezka = QFileDialog::getOpenFileName(
        this, QStringLiteral("Wybierz plik załącznika"), QFileInfo(Sciezka->text()).absolutePath(),
        QStringLiteral("Wszystkie pliki (*)"));
    if (!sciezka.isEmpty())
        WybranoPlik(sciezka);
}

void TDolacz::WybranoPlik(const QString& sciezka)
{
    // A file chosen is a file meant to go with the message.
    Sciezka->setText(QDir::toNativeSeparators(sciezka));
    DolaczajZalacznik->setChecked(true);
}

void TDolacz::AnulujClick()
{
    // Reloading from katalog drops edits made in the controls, so the fields and Dane() match the
    // saved choice again.
    FormCreate();
    Zamknij(QDialog::Rejected);
}

bool TDolacz::OKClick()
{
    const QString sciezka = Sciezka->text();
    // A directory is not a file. An unticked choice is only remembered, so
    // nothing about its file can stand in the way.
    QFileInfo plik(sciezka);
    // A ticked box with an empty path passes unchecked, since sprawdz is then false.
    const bool sprawdz = DolaczajZalacznik->isChecked() && !sciezka.isEmpty();
    if (sprawdz && !plik.isFile()) {
        Blad(QStringLiteral("Wskazany plik załącznika nie istnieje !"));
        return false;
    }
    // With NajwiekszyZalacznik at 102400, a file of exactly 102400 bytes passes and one of 102401
    // is refused.
    if (sprawdz && plik.size() > NajwiekszyZalacznik) {
        Blad(QStringLiteral("Plik będący załącznikiem musi być mniejszy niż 100 KB"));
        return false;
    }
    TDolaczData nowe;
    nowe.Sciezka = DoUtf8(sciezka);
    nowe.DolaczajZalacznik = DolaczajZalacznik->isChecked();
    // dane is replaced only after both checks pass, so a refused OK leaves Dane() and the saved
    // choice as they were.
    dane = nowe;
    ZapiszZalacznik(katalog, dane);
    Zamknij(QDialog::Accepted);
    return true;
}

void TDolacz::Blad(const QString& tekst)
{
    PokazKomunikat(this, TRodzajKomunikatu::Blad, ZUtf8(KomunikatBledu), tekst);
}
