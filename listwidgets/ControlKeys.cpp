/*
 * Maps a key press to at most one request message, and a key with other modifiers than its case
 * expects gives 0.
 */
#include "listwidgets/ControlKeys.h"

#include <QKeyEvent>

namespace explorerui {

UINT ControlKeyMessage(const QKeyEvent* key, bool deleteKey)
{
    // Other modifier bits are masked off, so Alt with the keypad's Enter, which also carries Qt's
    // keypad modifier, still equals AltModifier exactly.
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (key->key()) {
    case Qt::Key_F10: return mods == Qt::ShiftModifier ? WM_APP_CONTEXT_MENU : 0;
    case Qt::Key_F2: return mods == Qt::NoModifier ? WM_APP_EDIT_LABEL : 0;
    case Qt::Key_F5: return mods == Qt::NoModifier ? WM_APP_REFRESH : 0;
    case Qt::Key_Delete:
        return deleteKey && (mods == Qt::NoModifier || mods == Qt::ShiftModifier) ? WM_APP_DELETE_ITEMS : 0;
    case Qt::Key_Return:
    case Qt::Key_Enter: return mods == Qt::AltModifier ? WM_APP_PROPERTIES : 0;
    default: return 0;
    }
}

} // namespace explorerui
