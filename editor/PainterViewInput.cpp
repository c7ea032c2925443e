/*
 * Decides what a key press or a right click in the editor view means, without carrying anything
 * out. The key lookup turns a key code and three state flags into an action, and the menu lookup
 * turns the current object into a menu id; performing the action or showing the menu is left to
 * the caller. Both lookups keep no state. The menu ids lead to a menu only after the registration
 * at the end has added them to the resources, so that has to run before a menu is loaded.
 */
#include "editor/PainterViewInput.h"

#include "controls/CDrawView.h"
#include "drawing/CObj.h"
#include "resources/UiResources.h"

#include <mutex>

namespace {

constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_DELETE = 0x2E;

} // namespace

PainterKey PainterKeyAction(UINT vk, bool ctrl, bool tracking, bool hasCurrentObject)
{
    switch (vk) {
    case VK_ESCAPE:
        // Tracking takes precedence: the first Escape ends the tool, and only an Escape pressed
        // while nothing tracks cancels a capture.
        return tracking ? PainterKey::EndTracking : PainterKey::CancelCapture;
    case VK_PRIOR:
        return PainterKey::PreviousImage;
    case VK_NEXT:
        return PainterKey::NextImage;
    case VK_DELETE:
        return hasCurrentObject ? PainterKey::ConvertObject : PainterKey::Swallow;
    case VK_MULTIPLY:
        return PainterKey::ZoomFit;
    case VK_ADD:
        return PainterKey::ZoomIn;
    case VK_SUBTRACT:
        return PainterKey::ZoomOut;
    case VK_DIVIDE:
        return PainterKey::ZoomActualSize;
    default:
        // The four arrow codes are consecutive (0x25 to 0x28), so one range test covers them.
        // Without Ctrl they fall through to PassOn.
        if (vk >= VK_LEFT && vk <= VK_DOWN && ctrl)
            return PainterKey::Swallow;
        return PainterKey::PassOn;
    }
}

UINT PainterContextMenu(const CObj* pObj, bool ctrl)
{
    // Tested before the null check, so Ctrl gives the selection menu even with no current object,
    // and over a stamp or text too.
    if (ctrl)
        return IDR_MENU_SELECTION;
    if (!pObj)
        return 0;
    switch (pObj->Kind()) {
    case ObjKind::Stamp:
        return IDR_MENU_STAMP;
    case ObjKind::Text:
        return IDR_MENU_TEXT;
    case ObjKind::Region:
        return 0;
    case ObjKind::BoundingBox:
        return pObj->HasStyle() ? IDR_MENU_SHAPE : IDR_MENU_IMAGE_LAYER;
    default:
        // Differs from the bounding box case only for an object without a style, which gets the
        // selection menu here, not the image layer one.
        return pObj->HasStyle() ? IDR_MENU_SHAPE : IDR_MENU_SELECTION;
    }
}

void RegisterPainterContextMenus()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const MenuItemResource undo(57643, "&Undo\tCtrl+Z"), redo(57644, "&Redo\tCtrl+Y"),
            handle(33084, "Show/Hide Handle"), sep;
        uires::AddMenu({IDR_MENU_SELECTION,
                        {{0,
                          "Selection",
                          {{33095, "Select &All\tCtrl+A"}, {33097, "&DeSelect\tCtrl+Q"}, sep,
                           {33027, "Convert to Shape"}, {3030, "Float to Image"}, sep, undo, redo, sep,
                           {57635, "Cu&t \tCtrl+X"}, {57634, "&Copy \tCtrl+C"}, {57632, "Clear"}, sep,
                           handle, {33462, "Add to Category..."}}}}});
        // Command 33480 recurs in the menus below under other captions, and 57632 reads "Delete"
        // or "Clear", so an id alone does not tell which menu it came from.
        uires::AddMenu({IDR_MENU_SHAPE,
                        {{0,
                          "Shape",
                          {{33024, "Convert Shape to &Image Layer"}, sep, undo, redo, sep, {57632, "Delete"},
                           handle, {33461, "Add to Category..."}, {33480, "Shape Properties..."}}}}});
        uires::AddMenu({IDR_MENU_STAMP,
                        {{0,
                          "ImageBox",
                          {{33024, "&Convert Stamp to Image Layer"}, sep, undo, redo, sep,
                           {57632, "Delete"}, handle, {33461, "Add to Category..."},
                           {33480, "Stamp Properties..."}}}}});
        uires::AddMenu({IDR_MENU_TEXT,
                        {{0,
                          "ImageBox",
                          {{33024, "Convert to &Image Layer"}, {33025, "Drop"}, sep, undo, redo, sep,
                           {57632, "Clear"}, handle, {33461, "Add to Category..."},
                           {33480, "Text Properties..."}}}}});
        uires::AddMenu({IDR_MENU_IMAGE_LAYER,
                        {{0,
                          "Image Layer",
                          {undo, redo, sep, {57632, "Delete"}, handle, {33461, "Add to Category..."},
                           {33480, "Image Layer Properties..."}}}}});
    });
}
