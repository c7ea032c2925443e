#pragma once
// Writes a QTextDocument (or a part of it) as RTF: \ansicpg1252, a font table and a colour
// table, list tables for bullets and numbering, paragraphs with their indents, spacing and tab
// stops, tables (nested ones with \nestcell and \nestrow), hidden text as \v, and characters
// outside the code page as \uN with a fallback byte. Pictures read from RTF are written back
// exactly as they were read; others become PNG pictures.

#include <QByteArray>

class QTextCursor;
class QTextDocument;

namespace rtf {

QByteArray WriteRtf(const QTextDocument& doc);
// The cursor's selection only.
QByteArray WriteRtfSelection(const QTextCursor& cursor);
// The cursor's selection put into an empty document, with the pictures it shows.
void CopySelection(const QTextCursor& cursor, QTextDocument* part);

} // namespace rtf
