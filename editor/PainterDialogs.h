#pragma once
// The editor document's dialogs, shown by the editor's windows: the document asks through one
// function each, which the program installs at start-up. While a function is not installed its
// command is disabled and does nothing. Each returns true for OK with the values filled in.
// User-interface thread only.

#include "platform/base/WinTypes.h"

#include <QStringList>

#include <functional>

class CPainterDoc;
class FCObjLayer;

struct PainterDialogs
{
    // The undo level (starts with the canvas's level).
    std::function<bool(int& level)> undoLevel;
    // The current layer's new size and stretch option (start with its size).
    std::function<bool(int& width, int& height, int& option)> layerSize;
    // Margins to add at each side, each -500..500 (start at 10).
    std::function<bool(int& left, int& top, int& right, int& bottom)> canvasBorder;
    // The background colour outside the image (a COLORREF) and whether it is transparent.
    std::function<bool(DWORD& colour, bool& transparent)> canvasColour;
    // The histogram of a layer; shown, nothing returned.
    std::function<void(const FCObjLayer& layer)> histogram;
    // The properties of the document's layers, edited in place.
    std::function<bool(CPainterDoc& doc)> layerProperties;
    // One entry of the list of files; index receives the choice.
    std::function<bool(const QStringList& files, int& index)> goToFile;
};

// Replaces the installed dialogs; empty members leave their commands disabled.
void SetPainterDialogs(PainterDialogs dialogs);
const PainterDialogs& GetPainterDialogs();
