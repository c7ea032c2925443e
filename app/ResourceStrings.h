#pragma once
// String-table texts and the two lines of a command's description (its tooltip line, a line
// break, then its short name).

#include "platform/base/WinTypes.h"
#include "resources/StringTable.h"

#include <QChar>
#include <QString>

QString LoadResourceString(UINT id);
inline QString LoadStringLinesSwapped(UINT id, QChar separator)
{
    return LoadStringLinesSwapped(id, QString(separator));
}
