#pragma once
// The painter options: the values the "Painter Setting" sheet shows and edits. The sheet's page
// lives with the program's other option pages, above the editor, so the program registers the
// sheet at start-up; without one the editor's options commands are off.

#include "platform/base/WinTypes.h"

class CWnd;

struct PainterOptions
{
    COLORREF background = 0x808080; // the views' background setting
    COLORREF largeImage = 0xFFFFFF; // the document's large-image colour; no control shows it
    long undoLevel = 25;            // 0..100
};

// Shows the sheet over the owner on the values and returns true after OK, with the edited values
// in place; false (values untouched) after Cancel.
using PainterOptionsSheet = bool (*)(PainterOptions& options, CWnd* owner);

// Set once at start-up on the user-interface thread; null removes the sheet.
void SetPainterOptionsSheet(PainterOptionsSheet sheet);
PainterOptionsSheet GetPainterOptionsSheet();
