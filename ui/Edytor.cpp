#include "ui/Edytor.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include "ui/Tekst.h"

QString TekstEdytora(const QPlainTextEdit* edytor)
{
    // toPlainText() would turn non-breaking spaces into plain ones.
    QString tekst = edytor->document()->toRawText();
    tekst.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    tekst.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return DoCrLf(tekst);
}

void UstawTekstEdytora(QPlainTextEdit* edytor, const QString& tekstCrLf)
{
    edytor->setPlainText(ZCrLf(tekstCrLf));
}
