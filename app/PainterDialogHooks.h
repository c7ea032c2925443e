#pragma once
// The image editor's dialogs over the editor's main frame, as the editor asks for them
// (EditorServices): each true for OK with the values filled in. User-interface thread only.

#include "platform/base/WinTypes.h"

#include <QStringList>

class CPainterDoc;
class CWnd;
class FCObjLayer;
struct PainterOptions;

bool AskUndoLevel(int& level);
bool AskLayerSize(int& width, int& height, int& option);
bool AskCanvasBorder(int& left, int& top, int& right, int& bottom);
bool AskCanvasColour(DWORD& colour, bool& transparent);
void ShowHistogram(const FCObjLayer& layer);
bool EditLayerProperties(CPainterDoc& doc);
bool AskFileInList(const QStringList& files, int& index);
// The "Painter Setting" sheet.
bool RunPainterOptionsSheet(PainterOptions& options, CWnd* owner);
