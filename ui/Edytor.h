#pragma once
// Multi-line editors hold their lines the way the rest of the program wants
// them: CR LF between lines, no break after the last one unless typed.

#include <QString>

class QPlainTextEdit;

// The editor's whole text with CR LF line breaks, every character kept as
// typed (non-breaking spaces included).
QString TekstEdytora(const QPlainTextEdit* edytor);
// Replaces the editor's text by a CR LF text.
void UstawTekstEdytora(QPlainTextEdit* edytor, const QString& tekstCrLf);
// The same as one step the user can undo (a file loaded over the text).
void ZastapTekstEdytora(QPlainTextEdit* edytor, const QString& tekstCrLf);
