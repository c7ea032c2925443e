#pragma once
// String-table texts and the two lines of a command's description (its tooltip line, a line
// break, then its short name).

#include "platform/base/WinTypes.h"

#include <QChar>
#include <QString>

QString LoadResourceString(UINT id);
// The part after the first line break; the whole text when there is none.
QString GetTextAfterNewline(const QString& text);
// The part before the first line break; empty when there is none.
QString GetTextBeforeNewline(const QString& text);
QString LoadStringSecondLine(UINT id);
// The second line, the separator and the first line; a text of one line and the separator.
QString LoadStringLinesSwapped(UINT id, QChar separator);
