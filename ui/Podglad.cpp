/*
 * The preview dialog keeps its own copies of the settings, the main window's data and the body
 * text, parses the recipients file's bytes into a table, and builds a TListyOsobiste from them
 * that fills in each row's subject, body, alternative text and signature. The constructor runs the
 * same recipient check a run uses to get the ordered rows to show (adresaci) and the remarks for
 * Uwagi, lays out the controls, then shows the first recipient. Pokaz is the only method that
 * changes the fields: the buttons call it with the current index minus or plus one, and it clamps
 * that index and enables or disables the buttons.
 */
#include "ui/Podglad.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/compose/ListyOsobiste.h"
#include "core/compose/Wiadomosc.h"
#include "core/recipients/Odbiorcy.h"
#include "core/recipients/Pola.h"
#include "core/recipients/SprawdzenieOdbiorcow.h"
#include "message/IdMessageParts.h"
#include "ui/OknoDialogowe.h"
#include "ui/Tekst.h"
#include "ui/Wymiary.h"

TPodglad::TPodglad(QWidget* rodzic, const TKonfigData& konfig_, const TGlownaData& glowna_,
                   const TDolaczData& dolacz_, const std::string& tresc_, const std::string& plikOdbiorcow)
    : QDialog(rodzic), konfig(konfig_), glowna(glowna_), dolacz(dolacz_), tresc(tresc_),
      odbiorcy(std::make_unique<TOdbiorcy>(TOdbiorcy::ZPliku(plikOdbiorcow)))
{
    // Built in the body from the table that odbiorcy already holds, with the subject and
    // alternative text from glowna.
    listy = std::make_unique<TListyOsobiste>(konfig, glowna.Temat, tresc, *odbiorcy, glowna.TekstObok);
    setWindowTitle(QStringLiteral("Podgląd wiadomości"));

    Odbiorca = new QLabel(this);
    Odbiorca->setTextFormat(Qt::PlainText);
    Odbiorca->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Temat = new QLineEdit(this);
    Temat->setReadOnly(true);
    Tresc = new QPlainTextEdit(this);
    Tresc->setReadOnly(true);
    Tresc->setMinimumSize(Rozmiar(Tresc, 374, 169));
    Zalacznik = new QLabel(this);
    Zalacznik->setTextFormat(Qt::PlainText);
    Uwagi = new QLabel(this);
    Uwagi->setTextFormat(Qt::PlainText);
    Uwagi->setWordWrap(true);

    // The count the check before a run gives, when it has more to say than
    // the count; the fields it would stop at.
    const TSprawdzenieOdbiorcow sprawdzenie = SprawdzOdbiorcow(*odbiorcy);
    // Each entry is an index into odbiorcy->Wiersze(), not a position in the file, so Pokaz maps
    // position to row through it.
    adresaci = sprawdzenie.Adresaci;
    QString uwagi;
    // The count description is added only when the check has more to say than a plain count; each
    // field error from listy->Sprawdz() then follows on its own line, with no newline before the
    // first.
    if (!sprawdzenie.BezUwag())
        uwagi = ZUtf8(OpisLiczbyOdbiorcow(sprawdzenie) + ".");
    for (const std::string& linia : OpiszBledyPol(listy->Sprawdz()))
        uwagi += (uwagi.isEmpty() ? QString() : QStringLiteral("\n")) + ZUtf8(linia);
    Uwagi->setText(uwagi);
    // With no remarks the label is hidden, so it takes no room.
    Uwagi->setVisible(!uwagi.isEmpty());

    Poprzedni = new QPushButton(QStringLiteral("&Poprzedni"), this);
    Nastepny = new QPushButton(QStringLiteral("&Następny"), this);
    Zamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    Zamknij->setDefault(true);
    // At the first recipient this stays at 0, because 0 - 1 on size_t would wrap to a huge number
    // and Pokaz would clamp that to the last recipient.
    connect(Poprzedni, &QPushButton::clicked, this, [this] { Pokaz(biezacy == 0 ? 0 : biezacy - 1); });
    // Past the end needs no guard: Pokaz clamps it to the last recipient.
    connect(Nastepny, &QPushButton::clicked, this, [this] { Pokaz(biezacy + 1); });
    connect(Zamknij, &QPushButton::clicked, this, &QDialog::accept);
    // Not modal, so the main window's F1 does not reach here.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [] { TOknoDialogowe::PokazPomoc(QStringLiteral("podglad")); });

    auto* pola = new QFormLayout;
    pola->addRow(QStringLiteral("Odbiorca:"), Odbiorca);
    pola->addRow(QStringLiteral("&Temat:"), Temat);
    pola->addRow(QStringLiteral("Załącznik:"), Zalacznik);
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(Poprzedni);
    przyciski->addWidget(Nastepny);
    przyciski->addStretch(1);
    przyciski->addWidget(Zamknij);
    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(pola);
    uklad->addWidget(Tresc, 1);
    uklad->addWidget(Uwagi);
    uklad->addLayout(przyciski);

    // Shows the first recipient, or the empty-file message when the check found none.
    Pokaz(0);
}

TPodglad::~TPodglad() = default;

std::size_t TPodglad::Liczba() const
{
    return adresaci.size();
}

void TPodglad::Pokaz(std::size_t n)
{
    const std::size_t liczba = adresaci.size();
    // Judged on the requested n before clamping: with 3 recipients and n = 2, Poprzedni is enabled
    // and Nastepny is not, since 2 + 1 < 3 is false.
    Poprzedni->setEnabled(liczba > 0 && n > 0);
    Nastepny->setEnabled(liczba > 0 && n + 1 < liczba);
    // An empty table still shows the unfilled subject from the main window, and it clears the body
    // and the attachment.
    if (liczba == 0) {
        biezacy = 0;
        Odbiorca->setText(QStringLiteral("plik adresatów jest pusty"));
        Temat->setText(ZUtf8(glowna.Temat));
        Tresc->setPlainText(QString());
        Zalacznik->clear();
        return;
    }
    // E.g. n = 7 with 3 recipients shows the third, and biezacy becomes 2.
    biezacy = n < liczba ? n : liczba - 1;
    const std::size_t wiersz = adresaci[biezacy];
    const TOdbiorca& odbiorca = odbiorcy->Wiersze()[wiersz];
    // The position is 1-based, followed by the count, the row's line number in the file and its
    // entry with the whitespace collapsed.
    Odbiorca->setText(QStringLiteral("nr %1 z %2 (wiersz %3 pliku): %4")
                          .arg(biezacy + 1)
                          .arg(liczba)
                          .arg(odbiorca.Linia)
                          .arg(ZUtf8(odbiorca.Wpis).simplified()));
    Temat->setText(ZUtf8(listy->Temat(wiersz)));
    // The body as it is sent, the signature where the content type puts it;
    // beside an HTML page its plain text first, as the message carries them.
    QString widoczny = ZUtf8(TrescZSygnatura(konfig, listy->Tresc(wiersz), listy->Sygnatura(wiersz)));
    // With alternative text beside HTML, the plain part is shown first under its own marker, then
    // the HTML body under another.
    if (ZTekstemObok(konfig)) {
        QString tekst = ZUtf8(TekstObokHtml(konfig, listy->Tresc(wiersz), listy->TekstObok(wiersz),
                                            listy->Sygnatura(wiersz)));
        // A trailing CRLF is dropped so that no blank line comes before the [text/html] marker.
        if (tekst.endsWith(QStringLiteral("\r\n")))
            tekst.chop(2);
        widoczny = QStringLiteral("[text/plain]\n") + tekst + QStringLiteral("\n[text/html]\n") + widoczny;
    }
    // CR characters are removed so each CRLF shows as a single line break.
    widoczny.remove(QLatin1Char('\r'));
    Tresc->setPlainText(widoczny);
    // The file name is shown only when attaching is on and a path is set; otherwise "brak".
    Zalacznik->setText(dolacz.DolaczajZalacznik && !dolacz.Sciezka.empty()
                           ? ZUtf8(FileNameOfPath(dolacz.Sciezka))
                           : QStringLiteral("brak"));
}
