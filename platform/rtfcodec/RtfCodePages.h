#pragma once
// Windows code pages through glibc's iconv: the bytes of an RTF file's \'hh escapes and 8-bit
// text, and the plain-text files of the editor. Qt's own codecs know none of these pages.

#include <QByteArray>
#include <QString>

namespace rtf {

// The code page of a font's \fcharset, or 0 when the charset names none (symbol fonts, or the
// document's own \ansicpg applies).
int CodePageForCharset(int charset);

// Decodes bytes in a code page. Bytes that do not form a character become U+FFFD; an unknown
// code page reads as CP1252. Never fails.
QString DecodeCodePage(const QByteArray& bytes, int codePage);

// Encodes text in a code page. Characters the page lacks become `fallback`. An unknown code
// page writes CP1252.
QByteArray EncodeCodePage(const QString& text, int codePage, char fallback = '?');

// Whether a character has a one-byte form in the page; its byte goes to *byte.
bool EncodeCharSingleByte(char32_t ch, int codePage, unsigned char* byte);

} // namespace rtf
