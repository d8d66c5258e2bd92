/*
 * Keeps the "do not send" list file: the list is loaded once when the dialog is built, shown in a
 * four-column table, and changed by pasting addresses, importing them from a file, or removing
 * selected rows. The in-memory list, its file path and the czytelna flag are shared by all the
 * handlers. After each change that adds or removes something, Zachowaj rebuilds the table from the
 * list and writes the file, so the table and the file follow each change. When the file could not
 * be read, czytelna is false and every editing handler returns at once.
 */
#include "ui/NieWysylac.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <ctime>
#include <set>

#include "core/files/PlikTekstowy.h"
#include "core/recipients/ImportNieWysylac.h"
#include "core/recipients/SprawdzenieOdbiorcow.h"
#include "core/run/WidokWysylki.h"
#include "ui/Komunikaty.h"
#include "ui/Przycisk.h"
#include "ui/Tekst.h"
#include "ui/Wymiary.h"

namespace {

// The source of what is pasted or typed in the dialog.
const char* const ZrodloOkna = "okno";

} // namespace

TNieWysylac::TNieWysylac(std::filesystem::path plik_, QWidget* rodzic) : TOknoDialogowe(rodzic), plik(std::move(plik_))
{
    setWindowTitle(QStringLiteral("Lista nie wysyłać"));
    UstawKotwicePomocy(QStringLiteral("nie-wysylac"));
    // The controls must exist before loading, because both outcomes below write into Wynik and the
    // failure path disables widgets.
    UtworzKontrolki();

    TPowodOdmowy powod{};
    if (std::optional<TListaNieWysylac> wczytana = TListaNieWysylac::Wczytaj(plik, &powod)) {
        lista = std::move(*wczytana);
        // The list still loads when some lines hold no readable address; those line numbers are
        // only reported in Wynik and nothing is dropped from the file.
        if (!lista.Bledne().empty()) {
            std::vector<std::size_t> linie;
            for (const TBlednyWpis& b : lista.Bledne())
                linie.push_back(b.Linia);
            Wynik->setText(QStringLiteral("Wiersze pliku bez adresu, który da się odczytać: %1")
                               .arg(ZUtf8(ListaLinii(linie))));
        }
    } else {
        // With czytelna false, DodajClick, Importuj and UsunClick return at once, and Potwierdz
        // closes instead of adding.
        czytelna = false;
        Wynik->setText(QStringLiteral("Nie można odczytać pliku %1: %2")
                           .arg(QString::fromStdString(plik.string()), ZUtf8(OpisPowodu(powod, NajwiekszaListaNieWysylac))));
        // Zamknij and the table stay enabled, so the dialog can still be closed and whatever the
        // list holds can still be viewed.
        for (QWidget* w : std::initializer_list<QWidget*>{Wklejone, Powod, Dodaj, Import, Usun})
            w->setEnabled(false);
    }
    Pokaz();
}

void TNieWysylac::UtworzKontrolki()
{
    Wpisy = new QTableWidget(0, 4, this);
    Wpisy->setHorizontalHeaderLabels(
        {QStringLiteral("Adres"), QStringLiteral("Powód"), QStringLiteral("Data"), QStringLiteral("Źródło")});
    Wpisy->setSelectionBehavior(QAbstractItemView::SelectRows);
    Wpisy->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Wpisy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this, Tab would move between the table's cells instead of on to the paste box in the
    // order set below.
    Wpisy->setTabKeyNavigation(false);
    Wpisy->verticalHeader()->setVisible(false);
    Wpisy->horizontalHeader()->setStretchLastSection(true);
    Wpisy->setMinimumSize(Rozmiar(Wpisy, 520, 200));
    Wpisy->setAccessibleName(QStringLiteral("Adresy na liście"));

    LWklejone = new QLabel(QStringLiteral("&Wklej adresy (jeden lub kilka w wierszu):"), this);
    Wklejone = new QPlainTextEdit(this);
    // Tab then leaves the paste box instead of inserting a tab character into the addresses.
    Wklejone->setTabChangesFocus(true);
    Wklejone->setMinimumSize(Rozmiar(Wklejone, 260, 60));
    LWklejone->setBuddy(Wklejone);
    LPowod = new QLabel(QStringLiteral("&Powód:"), this);
    Powod = new QLineEdit(this);
    LPowod->setBuddy(Powod);
    Dodaj = UtworzPrzycisk(this, QStringLiteral("&Dodaj"), "list-add", "ok");
    Import = UtworzPrzycisk(this, QStringLiteral("&Importuj z pliku..."), "document-open", "przegladaj",
                            QStringLiteral("Adresy z pliku CSV (np. eksportu formularza) lub tekstowego"));
    Usun = UtworzPrzycisk(this, QStringLiteral("&Usuń zaznaczone"), "list-remove", "anuluj");
    Wynik = new QLabel(this);
    Wynik->setWordWrap(true);
    Zamknij = UtworzPrzycisk(this, QStringLiteral("&Zamknij"), "window-close", "ok");

    auto* dodawanie = new QGridLayout;
    dodawanie->addWidget(LWklejone, 0, 0, 1, 2);
    dodawanie->addWidget(Wklejone, 1, 0, 1, 2);
    dodawanie->addWidget(LPowod, 2, 0);
    dodawanie->addWidget(Powod, 2, 1);
    auto* przyciski = new QHBoxLayout;
    for (QToolButton* p : {Dodaj, Import, Usun}) {
        p->setMinimumSize(NajmniejszyRozmiar(p, 89, 22));
        przyciski->addWidget(p);
    }
    przyciski->addStretch(1);
    Zamknij->setMinimumSize(NajmniejszyRozmiar(Zamknij, 89, 22));
    przyciski->addWidget(Zamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(Wpisy, 1);
    uklad->addLayout(dodawanie);
    uklad->addWidget(Wynik);
    uklad->addLayout(przyciski);

    // Each control is chained after the one before it, so Tab runs table, paste box, reason,
    // Dodaj, Import, Usun, Zamknij.
    QWidget* kolejnosc[] = {Wpisy, Wklejone, Powod, Dodaj, Import, Usun, Zamknij};
    for (std::size_t i = 1; i < std::size(kolejnosc); ++i)
        setTabOrder(kolejnosc[i - 1], kolejnosc[i]);

    auto podlacz = [this](QToolButton* przycisk, void (TNieWysylac::*obsluga)()) {
        connect(przycisk, &QToolButton::clicked, this,
                [this, obsluga] { Bezpiecznie(this, [this, obsluga] { (this->*obsluga)(); }); });
    };
    podlacz(Dodaj, &TNieWysylac::DodajClick);
    podlacz(Import, &TNieWysylac::ImportujClick);
    podlacz(Usun, &TNieWysylac::UsunClick);
    // Closing needs no save of its own, because every change has already been written by Zachowaj.
    connect(Zamknij, &QToolButton::clicked, this, [this] { TOknoDialogowe::Zamknij(QDialog::Accepted); });
}

void TNieWysylac::Pokaz()
{
    // The whole table is rebuilt with row i showing entry i of the list. UsunClick relies on this
    // to turn selected rows into list indices.
    Wpisy->setRowCount(static_cast<int>(lista.Wpisy().size()));
    int r = 0;
    for (const TWpisNieWysylac& w : lista.Wpisy()) {
        int k = 0;
        for (const std::string* pole : {&w.Adres, &w.Powod, &w.Data, &w.Zrodlo})
            Wpisy->setItem(r, k++, new QTableWidgetItem(ZUtf8(*pole)));
        ++r;
    }
    Wpisy->resizeColumnToContents(0);
}

// The table is refreshed before writing, so it shows the in-memory list even when saving fails. On
// failure the message goes both to Wynik and to a box, and false makes callers skip their summary.
bool TNieWysylac::Zachowaj()
{
    Pokaz();
    if (lista.Zapisz(plik))
        return true;
    const QString tekst = QStringLiteral("Nie udało się zapisać listy „nie wysyłać” w pliku %1")
                              .arg(QString::fromStdString(plik.string()));
    Wynik->setText(tekst);
    PokazKomunikat(this, TRodzajKomunikatu::Blad, ZUtf8(KomunikatBledu), tekst);
    return false;
}

// For example, 3 new addresses and 1 already present give "Dodano: 3, już na liście: 1", with any
// unreadable line numbers appended.
void TNieWysylac::PokazWynik(const TWynikImportu& wynik)
{
    QString tekst = QStringLiteral("Dodano: %1, już na liście: %2").arg(wynik.Dodano).arg(wynik.JuzByly);
    if (!wynik.Nieczytelne.empty())
        tekst += QStringLiteral(", wiersze bez adresu: %1").arg(ZUtf8(ListaLinii(wynik.Nieczytelne)));
    Wynik->setText(tekst);
}

// Each pasted address gets the typed reason, today's date from the current time, and the source
// "okno". The file is saved only when at least one address was added.
void TNieWysylac::DodajClick()
{
    if (!czytelna)
        return;
    TWpisNieWysylac opis;
    opis.Powod = DoUtf8(Powod->text());
    opis.Data = DataNieWysylac(std::time(nullptr));
    opis.Zrodlo = ZrodloOkna;
    const TWynikImportu wynik = WklejNieWysylac(lista, DoUtf8(Wklejone->toPlainText()), opis);
    // On a failed save the pasted text stays in the box and Wynik keeps the error instead of the
    // summary.
    if (wynik.Dodano > 0 && !Zachowaj())
        return;
    PokazWynik(wynik);
    // What was read is on the list now; what was not stays to be corrected.
    if (wynik.Nieczytelne.empty())
        Wklejone->clear();
}

// When the paste box holds non-blank text, confirming adds it instead of closing the dialog.
void TNieWysylac::Potwierdz()
{
    if (czytelna && !Wklejone->toPlainText().trimmed().isEmpty())
        Bezpiecznie(this, [this] { DodajClick(); });
    else
        TOknoDialogowe::Zamknij(QDialog::Accepted);
}

void TNieWysylac::ImportujClick()
{
    const QString sciezka = QFileDialog::getOpenFileName(
        this, QStringLiteral("Importuj adresy do listy „nie wysyłać”"), QString(),
        QStringLiteral("Pliki CSV i tekstowe (*.csv *.txt);;Wszystkie pliki (*)"));
    if (!sciezka.isEmpty())
        Importuj(sciezka);
}

// The file is read up to the NajwiekszaListaAdresatow limit; if it cannot be read, the list is
// left unchanged. The source recorded for each address is the file's name without its folder.
void TNieWysylac::Importuj(const QString& sciezka)
{
    if (!czytelna)
        return;
    const std::filesystem::path zrodlo(sciezka.toStdString());
    const TBajtyPliku bajty = CzytajZwyklyPlik(zrodlo, NajwiekszaListaAdresatow);
    if (bajty.Powod) {
        PokazKomunikat(this, TRodzajKomunikatu::Blad, ZUtf8(KomunikatBledu),
                       QStringLiteral("Nie można odczytać pliku %1: %2")
                           .arg(sciezka, ZUtf8(OpisPowodu(*bajty.Powod, NajwiekszaListaAdresatow))));
        return;
    }
    TWpisNieWysylac opis;
    opis.Powod = DoUtf8(Powod->text());
    opis.Data = DataNieWysylac(std::time(nullptr));
    opis.Zrodlo = DoUtf8(QFileInfo(sciezka).fileName());
    const TWynikImportu wynik = ImportujNieWysylac(lista, bajty.Bajty, opis);
    if (wynik.Dodano > 0 && !Zachowaj())
        return;
    PokazWynik(wynik);
}

void TNieWysylac::UsunClick()
{
    if (!czytelna)
        return;
    // A set keeps the selected row numbers sorted and without duplicates. Row numbers equal list
    // indices because Pokaz fills rows in list order.
    std::set<std::size_t> wiersze;
    for (const QModelIndex& i : Wpisy->selectionModel()->selectedRows())
        wiersze.insert(static_cast<std::size_t>(i.row()));
    if (wiersze.empty())
        return;
    lista.Usun(wiersze);
    // The removed rows vanish from the table even when saving fails, but the count is shown only
    // after a successful save.
    if (Zachowaj())
        Wynik->setText(QStringLiteral("Usunięto: %1").arg(wiersze.size()));
}
