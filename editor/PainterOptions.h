#pragma once
// The painter options: the values the "Painter Setting" sheet (EditorServices::optionsSheet)
// shows and edits.

#include "platform/base/WinTypes.h"

struct PainterOptions
{
    COLORREF background = 0x808080; // the views' background setting
    COLORREF largeImage = 0xFFFFFF; // the document's large-image colour; no control shows it
    long undoLevel = 25;            // 0..100
};
