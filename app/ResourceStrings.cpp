#include "app/ResourceStrings.h"

#include "resources/StringTable.h"

QString LoadResourceString(UINT id)
{
    return LoadStringText(id);
}

QString GetTextAfterNewline(const QString& text)
{
    const qsizetype at = text.indexOf('\n');
    return at < 0 ? text : text.mid(at + 1);
}

QString GetTextBeforeNewline(const QString& text)
{
    const qsizetype at = text.indexOf('\n');
    return at < 0 ? QString() : text.left(at);
}

QString LoadStringSecondLine(UINT id)
{
    return GetTextAfterNewline(LoadStringText(id));
}

QString LoadStringLinesSwapped(UINT id, QChar separator)
{
    const QString text = LoadStringText(id);
    if (text.indexOf('\n') < 0)
        return text + separator;
    return GetTextAfterNewline(text) + separator + GetTextBeforeNewline(text);
}
