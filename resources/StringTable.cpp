/*
 * Answers text lookups by id from an array compiled in from an include. The first lookup turns it
 * into a hash and the first full listing into a list of pairs; each is a static local, so it is
 * built once even with several threads and never changes. The line helpers cut at the first line
 * break only.
 */
#include "resources/StringTable.h"

#include <QHash>

namespace {

struct Entry
{
    UINT id;
    const char* text;
};

const Entry kEntries[] = {
#include "AllStrings.inc"
};

const QHash<UINT, QString>& table()
{
    static const QHash<UINT, QString> t = [] {
        QHash<UINT, QString> h;
        // For a repeated id the last entry wins here, while StringTableEntries keeps both.
        for (const Entry& e : kEntries)
            h.insert(e.id, QString::fromUtf8(e.text));
        return h;
    }();
    return t;
}

} // namespace

QString LoadStringText(UINT id)
{
    return table().value(id);
}

bool HasString(UINT id)
{
    return table().contains(id);
}

const std::vector<std::pair<UINT, const char*>>& StringTableEntries()
{
    static const std::vector<std::pair<UINT, const char*>> all = [] {
        std::vector<std::pair<UINT, const char*>> v;
        for (const Entry& e : kEntries)
            v.emplace_back(e.id, e.text);
        return v;
    }();
    return all;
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

// With the separator ": ", "Tip\nName" becomes "Name: Tip" and plain "Name" becomes "Name: ".
QString LoadStringLinesSwapped(UINT id, const QString& separator)
{
    const QString text = LoadStringText(id);
    if (text.indexOf('\n') < 0)
        return text + separator;
    return GetTextAfterNewline(text) + separator + GetTextBeforeNewline(text);
}
