/*
 * Converts between an editor's text and CR LF text, either as a plain replacement or as one
 * undoable replacement.
 */
#include "ui/Edytor.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "ui/Tekst.h"

QString TekstEdytora(const QPlainTextEdit* edytor)
{
    // toPlainText() would turn non-breaking spaces into plain ones.
    QString tekst = edytor->document()->toRawText();
    // The raw text separates blocks with paragraph separators and soft breaks with line
    // separators; both become LF before DoCrLf.
    tekst.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    tekst.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return DoCrLf(tekst);
}

void UstawTekstEdytora(QPlainTextEdit* edytor, const QString& tekstCrLf)
{
    // setPlainText also clears the editor's undo history.
    edytor->setPlainText(ZCrLf(tekstCrLf));
}

void ZastapTekstEdytora(QPlainTextEdit* edytor, const QString& tekstCrLf)
{
    QTextCursor kursor(edytor->document());
    kursor.beginEditBlock();
    kursor.select(QTextCursor::Document);
    kursor.insertText(ZCrLf(tekstCrLf));
    kursor.endEditBlock();
    // After the replacement the caret goes to the start of the new text instead of its end.
    kursor.movePosition(QTextCursor::Start);
    edytor->setTextCursor(kursor);
}
