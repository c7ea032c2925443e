#pragma once
// File names are bytes; the program's windows hold text. A name that is not UTF-8 (written by
// another system or an old locale) is decoded here so that each byte that does not belong to a
// UTF-8 sequence becomes one code unit U+DC80..U+DCFF, which no UTF-8 text decodes to; encoding
// turns those code units back into their bytes. A path taken from a folder as text therefore opens,
// renames and deletes the very file it came from. Valid UTF-8 names decode as they always did.
// QFile::encodeName does not know these code units: a path that may hold them goes to the system
// through PathBytes.

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace shell {

// The path's bytes as text that gives the same bytes back.
QString PathText(std::string_view bytes);
// The bytes of a path made by PathText (or typed: plain text encodes as UTF-8).
QByteArray PathBytes(const QString& text);
std::string PathString(const QString& text);
// Whether the path (a link followed) is a regular file: what may be read without waiting.
bool IsRegularFile(const QString& path);
// Why another program is not handed the path to open (a link followed): "it is a named pipe, not
// a regular file", or the system's reason it cannot be looked at; empty for a regular file or a
// folder, which open without waiting.
QString WhyNotOpenable(const QString& path);
// The text a user reads: each kept byte shown as the replacement character U+FFFD.
QString ShownPath(const QString& text);
// A name typed over the shown form of `original` (a rename): each U+FFFD the user left where the
// shown name had one stands again for the byte it showed; text the user typed stays as typed.
QString TypedOverShown(const QString& original, const QString& typed);

} // namespace shell
