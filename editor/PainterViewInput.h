#pragma once
// What the editor view does with a key and with a right click, as tables the view consults:
// which keys it takes itself, which it turns into commands and which go on to the draw view;
// and which context menu the document's current object gets.

#include "platform/base/WinTypes.h"

class CObj;

enum class PainterKey {
    PassOn,           // the draw view's own key handling
    Swallow,          // nothing at all
    EndTracking,      // the tracking tool (or transform) stops; nothing else
    CancelCapture,    // command 6842 to the top-level frame, then the draw view
    PreviousImage,    // command 20148 to the top-level frame, then the draw view
    NextImage,        // command 20149 to the top-level frame, then the draw view
    ConvertObject,    // the current object's layer becomes a plain image layer
    ZoomFit,
    ZoomIn,
    ZoomOut,
    ZoomActualSize,
};

// The action for a key pressed in a view showing a document.
PainterKey PainterKeyAction(UINT vk, bool ctrl, bool tracking, bool hasCurrentObject);

// The context menu for the current object (null for none): 0 when there is none.
UINT PainterContextMenu(const CObj* pObj, bool ctrl);

// Context menus (menu resources).
constexpr UINT IDR_MENU_SELECTION = 30762;
constexpr UINT IDR_MENU_SHAPE = 30763;
constexpr UINT IDR_MENU_STAMP = 30764;
constexpr UINT IDR_MENU_TEXT = 30765;
constexpr UINT IDR_MENU_IMAGE_LAYER = 30784;

// Registers the five context menus (once).
void RegisterPainterContextMenus();
