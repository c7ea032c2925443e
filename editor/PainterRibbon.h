#pragma once
// The image editor's ribbon as a table, and the menus, image strips and the tool palette it and
// the editor's panes take their pictures from.

#include "editor/CToolBarPalette.h"
#include "platform/pack/RibbonTable.h"

#include <QList>

// Registers the editor's image strips and its palette tool bar (once; later calls do nothing).
void RegisterPainterResources();
// The ribbon: the main menu, the categories "Quorvex Painter", "File", "Edit" and "Outputs",
// the quick-access defaults and the tab row's "Style" and "About".
RibbonTable PainterRibbonTable();

// A palette button whose drop-down chooses the tool kinds of its property bar: the kinds the
// bar's tool radios select, which no tool command of their own reaches.
struct PaletteKindMenu
{
    UINT command;
    QList<CToolBarPalette::KindChoice> kinds;
};
const QList<PaletteKindMenu>& PaletteKindMenus();
