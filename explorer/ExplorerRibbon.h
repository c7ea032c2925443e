#pragma once
// The explorer's ribbon as a table, with the menus, tool bar, key table and image strips it and
// the explorer's view take their commands and pictures from.

#include "platform/pack/RibbonTable.h"

// Registers the explorer's menus, tool bar 980, key table 951 and strips (once).
void RegisterExplorerResources();
// The main menu, "Quorvex Explorer", "Common", the context category "File Processing" with the
// outputs, the quick-access defaults and the tab row's "Style" and "About".
RibbonTable ExplorerRibbonTable();
