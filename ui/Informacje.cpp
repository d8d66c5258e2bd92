#include "ui/Informacje.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/Dzwiek.h"
#include "ui/Przycisk.h"
#include "ui/RUrllabel.h"
#include "ui/Wymiary.h"

namespace {
// The project's own contact address and home page, shown as links when it
// has them; it has none yet, and an example address is no way to reach
// anybody.
const QString AdresPocztowy;
const QString StronaDomowa;
const QColor Fioletowy(128, 0, 128);

TRUrllabel* Odnosnik(QWidget* rodzic, TUrlType rodzaj, const QString& adres, const QString& podpowiedz)
{
    auto* odnosnik = new TRUrllabel(rodzic);
    odnosnik->UrlType = rodzaj;
    odnosnik->URL = adres;
    odnosnik->setText(adres);
    odnosnik->setToolTip(podpowiedz);
    odnosnik->ActiveColor = Fioletowy;
    return odnosnik;
}
} // namespace

TInfo::TInfo(QWidget* rodzic) : TOknoDialogowe(rodzic)
{
    setWindowTitle(QStringLiteral("Informacje"));
    UstawKotwicePomocy(QStringLiteral("informacje"));

    InfoB = new QGroupBox(this);
    InfoB->setMinimumWidth(Px(InfoB, SzerokoscGrupy));

    // The icon lies outside the group's layout so that it can walk; the
    // group clips it at its edges.
    Ikonka = new QLabel(InfoB);
    Ikonka->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    Ikonka->setFixedSize(33, 33);
    Ikonka->installEventFilter(this);

    Nazwa = new QLabel(QStringLiteral("Listowiec 1.70"), InfoB);
    QFont duza = Nazwa->font();
    duza.setBold(true);
    duza.setPixelSize(Px(Nazwa, 16));
    Nazwa->setFont(duza);

    Autor = new QLabel(QStringLiteral("Wysyłka jednej wiadomości do wielu osób"), InfoB);
    Autor->setAlignment(Qt::AlignCenter);

    if (!AdresPocztowy.isEmpty())
        mail = Odnosnik(InfoB, TUrlType::Mail, AdresPocztowy, QStringLiteral("Napisz do mnie"));
    if (!StronaDomowa.isEmpty())
        strona = Odnosnik(InfoB, TUrlType::Http, StronaDomowa, QStringLiteral("Odwiedź moją stronę"));

    auto* ukladGrupy = new QGridLayout(InfoB);
    ukladGrupy->addItem(new QSpacerItem(Px(InfoB, 52), 36, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 0);
    ukladGrupy->addWidget(Nazwa, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    ukladGrupy->addWidget(Autor, 1, 0, 1, 2, Qt::AlignCenter);
    int wiersz = 2;
    for (TRUrllabel* odnosnik : {mail, strona})
        if (odnosnik)
            ukladGrupy->addWidget(odnosnik, wiersz++, 0, 1, 2, Qt::AlignCenter);
    ukladGrupy->setColumnStretch(1, 1);

    OK = UtworzPrzycisk(this, QStringLiteral("&OK"), "dialog-ok", "ok");
    Pomoc = UtworzPrzycisk(this, QStringLiteral("&Pomoc"), "help-contents", "pomoc");
    for (QToolButton* przycisk : {OK, Pomoc})
        przycisk->setMinimumSize(NajmniejszyRozmiar(przycisk, 89, 22));
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(OK);
    przyciski->addStretch(1);
    przyciski->addWidget(Pomoc);
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(InfoB);
    uklad->addLayout(przyciski);
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    Egg = new QTimer(this);
    Egg->setInterval(OdstepZegara);
    connect(Egg, &QTimer::timeout, this, [this] { EggTimer(); });
    connect(OK, &QToolButton::clicked, this, [this] { OKClick(); });
    connect(Pomoc, &QToolButton::clicked, this, [this] { PomocClick(); });

    Ikonka->raise();
    QWidget* poprzedni = nullptr;
    for (QWidget* kontrolka : std::initializer_list<QWidget*>{mail, strona, OK, Pomoc})
        if (kontrolka) {
            if (poprzedni)
                setTabOrder(poprzedni, kontrolka);
            poprzedni = kontrolka;
        }

    auto* dzwiek = new TDzwiek(this);
    GrajDzwiek = [dzwiek] { dzwiek->Graj(QUrl(QStringLiteral("qrc:/sounds/ID_BEEP.wav"))); };

    UstawLeft(PozycjaSpoczynku);
}

bool TInfo::Animuje() const
{
    return Egg->isActive();
}

void TInfo::OKClick()
{
    DoSpoczynku();
    Zamknij(QDialog::Accepted);
}

void TInfo::PomocClick()
{
    if (OnPomoc)
        OnPomoc();
}

void TInfo::IkonkaDblClick()
{
    if (Egg->isActive()) {
        DoSpoczynku();
        return;
    }
    if (GrajDzwiek)
        GrajDzwiek();
    Egg->start();
    Nazwa->hide();
}

void TInfo::EggTimer()
{
    if (left >= PozycjaSkoku) {
        UstawLeft(PozycjaPowrotu);
        if (GrajDzwiek)
            GrajDzwiek();
    } else {
        UstawLeft(left + 1);
    }
    if (left == PozycjaDzwieku && GrajDzwiek)
        GrajDzwiek();
}

bool TInfo::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    if (obiekt == Ikonka && zdarzenie->type() == QEvent::MouseButtonDblClick) {
        IkonkaDblClick();
        return true;
    }
    return TOknoDialogowe::eventFilter(obiekt, zdarzenie);
}

void TInfo::showEvent(QShowEvent* zdarzenie)
{
    TOknoDialogowe::showEvent(zdarzenie);
    UstawLeft(left);   // the group has its final width now
    // Enter closes the box: OK has the focus, not a link that Enter would
    // open.
    OK->setFocus();
}

void TInfo::UstawLeft(int pozycja)
{
    left = pozycja;
    // Design units map onto the group's real width, so the icon leaves on
    // the right and comes back on the left whatever the font made of it.
    const int szerokosc = qMax(InfoB->width(), Px(InfoB, SzerokoscGrupy));
    const double naPiksel = static_cast<double>(szerokosc) / SzerokoscGrupy;
    Ikonka->move(qRound(left * naPiksel), Px(InfoB, 17));
}

void TInfo::DoSpoczynku()
{
    Egg->stop();
    Nazwa->show();
    UstawLeft(PozycjaSpoczynku);
}
