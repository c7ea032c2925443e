#pragma once
// The program's string table: id to text, exactly as the program shows and stores them.

#include "platform/base/WinTypes.h"

#include <QString>

#include <utility>
#include <vector>

// The text of a string id; empty for an unknown id.
QString LoadStringText(UINT id);
// Whether the table has the id.
bool HasString(UINT id);
// Many entries are two lines: a tooltip line, a line break, then a short name.
// The part after the first line break; the whole text when there is none.
QString GetTextAfterNewline(const QString& text);
// The part before the first line break; empty when there is none.
QString GetTextBeforeNewline(const QString& text);
QString LoadStringSecondLine(UINT id);
// The second line, the separator and the first line; a text of one line and the separator.
QString LoadStringLinesSwapped(UINT id, const QString& separator);
// Every entry, in table order (for checks of the table itself).
const std::vector<std::pair<UINT, const char*>>& StringTableEntries();
