/*
 * Builds the body editor's context menu and its keyed actions, and keeps each item enabled only
 * while it can act. The constructor first creates every action through UtworzPozycje, because the
 * signal connections that follow need those pointers. Editor, menu and clipboard signals then all
 * lead to Odswiez, which recomputes each item's state from the editor at that moment. Every
 * triggered action runs its handler through Bezpiecznie with the window as parent. The file items
 * go through a dialog to WczytajTrescZ and ZapiszTrescDo, which can also be called directly with a
 * path.
 */
#include "ui/AkcjeEdytora.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>

#include "ui/Edytor.h"
#include "ui/Komunikaty.h"
#include "ui/Tekst.h"

namespace {
// Opening also offers every file, while saving offers only the two text kinds; both dialogs use
// txt as the default suffix.
const QString FiltrOtwierania =
    QStringLiteral("Pliki tekstowe (*.txt);;Pliki HTML (*.htm);;Wszystkie pliki (*)");
const QString FiltrZapisu = QStringLiteral("Pliki tekstowe (*.txt);;Pliki HTML (*.htm)");
} // namespace

// Parented to okno, so this object and the connections that use it as context go away with the
// window.
TAkcjeEdytora::TAkcjeEdytora(QPlainTextEdit* edytor, QWidget* okno) : QObject(okno), edytor(edytor), okno(okno)
{
    UtworzPozycje();

    // An item is offered only when it can act.
    connect(edytor, &QPlainTextEdit::undoAvailable, Cofnij1, &QAction::setEnabled);
    for (QAction* akcja : {Wytnij1, Kopiuj1, Usu1}) {
        akcja->setEnabled(false);
        connect(edytor, &QPlainTextEdit::copyAvailable, akcja, &QAction::setEnabled);
    }
    Cofnij1->setEnabled(false);
    // Moving the selection emits no textChanged, so the state is also recomputed just before the
    // menu appears.
    connect(Menu, &QMenu::aboutToShow, this, [this] { Odswiez(); });
    connect(edytor, &QPlainTextEdit::textChanged, this, [this] { Odswiez(); });
    // Whether pasting can work depends on what the clipboard holds, and that can change while the
    // editor is untouched.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { Odswiez(); });
    Odswiez();

    // With a custom policy the editor emits customContextMenuRequested instead of showing Qt's own
    // menu. The point comes in viewport coordinates, hence the viewport's mapToGlobal.
    edytor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edytor, &QPlainTextEdit::customContextMenuRequested, this,
            [this](const QPoint& miejsce) { Menu->exec(this->edytor->viewport()->mapToGlobal(miejsce)); });
}

void TAkcjeEdytora::UtworzPozycje()
{
    Menu = new QMenu(okno);
    auto dodaj = [this](const QString& napis, QKeySequence klawisze, void (TAkcjeEdytora::*obsluga)()) {
        auto* akcja = new QAction(napis, okno);
        // An empty sequence (Usuń) gets no shortcut, so that action lives only in the menu.
        if (!klawisze.isEmpty()) {
            akcja->setShortcut(klawisze);
            // The keys work while the body editor has the focus.
            akcja->setShortcutContext(Qt::WidgetShortcut);
            // A widget-context shortcut fires only for widgets the action is added to, so the
            // action must be added to the editor as well as to the menu.
            edytor->addAction(akcja);
        }
        // Every handler runs guarded: nothing may escape into Qt's event loop.
        connect(akcja, &QAction::triggered, this,
                [this, obsluga] { Bezpiecznie(okno, [this, obsluga] { (this->*obsluga)(); }); });
        Menu->addAction(akcja);
        return akcja;
    };
    Cofnij1 = dodaj(QStringLiteral("Cofnij"), QKeySequence(Qt::CTRL | Qt::Key_Z), &TAkcjeEdytora::Cofnij);
    Menu->addSeparator();
    Wytnij1 = dodaj(QStringLiteral("Wytnij"), QKeySequence(Qt::CTRL | Qt::Key_X), &TAkcjeEdytora::Wytnij);
    Kopiuj1 = dodaj(QStringLiteral("Kopiuj"), QKeySequence(Qt::CTRL | Qt::Key_C), &TAkcjeEdytora::Kopiuj);
    Wklej1 = dodaj(QStringLiteral("Wklej"), QKeySequence(Qt::CTRL | Qt::Key_V), &TAkcjeEdytora::Wklej);
    Usu1 = dodaj(QStringLiteral("Usuń"), QKeySequence(), &TAkcjeEdytora::Usun);
    Menu->addSeparator();
    Zaznaczwszystko1 = dodaj(QStringLiteral("Zaznacz wszystko"), QKeySequence(Qt::CTRL | Qt::Key_A),
                             &TAkcjeEdytora::ZaznaczWszystko);
    Menu->addSeparator();
    Wczytajzpliku1 = dodaj(QStringLiteral("Wczytaj z pliku"), QKeySequence(Qt::CTRL | Qt::Key_I),
                           &TAkcjeEdytora::WczytajTresc);
    Zapiszdopliku1 = dodaj(QStringLiteral("Zapisz do pliku"), QKeySequence(Qt::CTRL | Qt::Key_S),
                           &TAkcjeEdytora::ZapiszTresc);
}

// Copying needs only a selection, so it stays on in a read-only editor. Saving is never turned off
// here, because reading the body needs no editable editor.
void TAkcjeEdytora::Odswiez()
{
    const bool edytowalny = edytor->isEnabled() && !edytor->isReadOnly();
    Cofnij1->setEnabled(edytowalny && edytor->document()->isUndoAvailable());
    const bool zaznaczenie = edytor->textCursor().hasSelection();
    Wytnij1->setEnabled(edytowalny && zaznaczenie);
    Kopiuj1->setEnabled(zaznaczenie);
    Usu1->setEnabled(edytowalny && zaznaczenie);
    Wklej1->setEnabled(edytowalny && edytor->canPaste());
    Zaznaczwszystko1->setEnabled(!edytor->document()->isEmpty());
    Wczytajzpliku1->setEnabled(edytowalny);
}

void TAkcjeEdytora::Cofnij()
{
    edytor->undo();
}

void TAkcjeEdytora::Wytnij()
{
    edytor->cut();
}

void TAkcjeEdytora::Kopiuj()
{
    edytor->copy();
}

void TAkcjeEdytora::Wklej()
{
    edytor->paste();
}

void TAkcjeEdytora::Usun()
{
    // The copied cursor shares the editor's document, so removing its selection edits the body
    // itself and can be undone.
    edytor->textCursor().removeSelectedText();
}

void TAkcjeEdytora::ZaznaczWszystko()
{
    edytor->selectAll();
}

void TAkcjeEdytora::WczytajTresc()
{
    QFileDialog dialog(okno);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(FiltrOtwierania);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // A cancelled dialog or an empty selection leaves the body untouched.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        WczytajTrescZ(dialog.selectedFiles().constFirst());
}

void TAkcjeEdytora::ZapiszTresc()
{
    QFileDialog dialog(okno);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(FiltrZapisu);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // No overwrite question is asked: an existing file is written over as soon as it is chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ZapiszTrescDo(dialog.selectedFiles().constFirst());
}

// The whole file is read before the editor is touched, so a read that raises leaves the body as it
// was.
void TAkcjeEdytora::WczytajTrescZ(const QString& sciezka)
{
    // One step on the editor's undo stack: Ctrl+Z brings the old body back.
    ZastapTekstEdytora(edytor, TekstPliku(CzytajCalyPlik(sciezka)));
}

QString TAkcjeEdytora::ZapiszTrescDo(const QString& sciezka)
{
    // The name actually written may differ from sciezka, so it is returned to the caller.
    const QString nazwa = ZRozszerzeniem(sciezka, QStringLiteral("txt"));
    // The body goes out as UTF-8 bytes with the CR LF breaks that TekstEdytora gives.
    ZapiszCalyPlik(nazwa, TekstEdytora(edytor).toUtf8().toStdString());
    return nazwa;
}
