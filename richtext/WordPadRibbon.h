#pragma once
// The rich-text editor's ribbon as a table, with the image strips, menus, keys and tool bars its
// frame uses (registered once, before the first frame is made).

#include "platform/pack/RibbonTable.h"

#include <QList>
#include <QString>

// The 40 named colours of the format bar's text-colour palette, in palette order.
struct NamedColor
{
    const char* name;
    COLORREF color;
};
const QList<NamedColor>& FormatBarColors();

void RegisterWordPadResources();
RibbonTable WordPadRibbonTable();
