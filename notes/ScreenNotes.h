#pragma once
// The program's screen-note entries for the windows and outputs that make notes.

#include <QPoint>
#include <QString>

#include <optional>

class ScreenNoteItem;

// A text note showing the text (the rich-text editor's selection, the new-note caption); null
// when the text is empty.
ScreenNoteItem* NewTextNoteFromText(const QString& text);
// The screen-note output's maker: a note of the picture or text file, its corner where the
// picture stood on the screen (else under the pointer), on the user-interface thread whichever
// thread asks; a file that makes none is reported with its path.
bool MakeScreenNote(const QString& path, bool isImage, std::optional<QPoint> at = {});
