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
// Every entry, in table order (for checks of the table itself).
const std::vector<std::pair<UINT, const char*>>& StringTableEntries();
