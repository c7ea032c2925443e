#pragma once
// Ribbon panels the image windows share. The one-click output commands: "Outputs" (Output Now!,
// Output Options and one button per output kind) and "Paste to Window" (the window output's
// targets), shown by the image editor's outputs category and the explorer's context category;
// their images are indexes of the outputs strips. "Help": About, Help, Tip of the Day and the
// web links.

#include "platform/pack/RibbonTable.h"

#include <QList>

QList<RibbonPanelDef> OutputRibbonPanels();
// The one-click buttons of the window output: Dynamic Window, then each program the desktop has.
QList<RibbonElementDef> PasteToWindowElements();
RibbonPanelDef HelpRibbonPanel();
