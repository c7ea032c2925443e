#pragma once
// The capture window's ribbon as one table, and the menus, image strips and accelerators of the
// capture window.

#include "platform/pack/RibbonTable.h"

// The application button, the four tabs, the quick-access defaults and the tab row's style and
// about buttons.
RibbonTable CaptorRibbonTable();

// Adds the capture window's menus (tray, tool bars), image strips and accelerator table 181 to
// the program's resources; a second call changes nothing.
void RegisterCaptorResources();
