#pragma once
// The image editor's ribbon as a table, and the menus, image strips and the tool palette it and
// the editor's panes take their pictures from.

#include "platform/pack/RibbonTable.h"

// Registers the editor's image strips and its palette tool bar (once; later calls do nothing).
void RegisterPainterResources();
// The ribbon: the main menu, the categories "Quorvex Painter", "File", "Edit" and "Outputs",
// the quick-access defaults and the tab row's "Style" and "About".
RibbonTable PainterRibbonTable();
