#pragma once
// Plain-text files of the editor. The text type is UTF-8 here (text that is not valid UTF-8
// reads as CP1252, a byte-order mark is skipped); the MS-DOS type is CP437.

#include <QByteArray>
#include <QString>

class QTextDocument;

QString DecodeTextFile(const QByteArray& bytes, int nDocType);
QByteArray EncodeTextFile(const QString& text, int nDocType);

// The document as plain text: a line for each paragraph, and for each table cell (its
// paragraphs side by side), row by row. Line breaks within a paragraph end a line too;
// pictures, hidden text and the document's own frame marks are no text.
QString PlainTextOf(const QTextDocument& doc);
