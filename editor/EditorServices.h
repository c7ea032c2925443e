#pragma once
// What the image editor needs from the program above it: its dialogs, whose pages live with the
// program's other option pages. The program installs them once at start-up, on the
// user-interface thread; tests install their own. Each dialog returns true for OK with the
// values filled in; without one its command is disabled and does nothing.

#include "editor/PainterOptions.h"
#include "platform/base/ProcessWide.h"
#include "platform/base/WinTypes.h"

#include <QImage>
#include <QStringList>

#include <functional>

class CPainterDoc;
class CWnd;
class FCObjLayer;

struct EditorServices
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
    // The "Painter Setting" sheet over the owner, on the values; after Cancel the values are
    // untouched.
    std::function<bool(PainterOptions& options, CWnd* owner)> optionsSheet;
    // The rich-text editor's whole text drawn into the picture at its size, on that editor's
    // paper (the editor opens first when it shows no text); paper receives the paper's colour.
    // False when nothing was drawn. Without it a rich-text object keeps the picture it has.
    std::function<bool(QImage& picture, DWORD& paper)> richText;
    // Shows the folder in the image explorer (Browse).
    std::function<void(const QString& folder)> exploreFolder;
};

inline void SetEditorServices(EditorServices services)
{
    ProcessWide<EditorServices>() = std::move(services);
}
inline const EditorServices& GetEditorServices()
{
    return ProcessWide<EditorServices>();
}
