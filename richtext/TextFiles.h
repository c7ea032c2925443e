#pragma once
// Plain-text files of the editor. The text type is UTF-8 here (text that is not valid UTF-8
// reads as CP1252, a byte-order mark is skipped); the MS-DOS type is CP437.

#include <QByteArray>
#include <QString>

QString DecodeTextFile(const QByteArray& bytes, int nDocType);
QByteArray EncodeTextFile(const QString& text, int nDocType);
