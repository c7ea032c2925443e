#pragma once
// The keys the explorer's lists and trees turn into requests to themselves.

#include "listwidgets/Ids.h"

class QKeyEvent;

namespace explorerui {

// Shift+F10, F2, F5, Alt+Enter and, where the control deletes by key, Delete or Shift+Delete: the request the
// key stands for; 0 for any other key.
UINT ControlKeyMessage(const QKeyEvent* key, bool deleteKey);

} // namespace explorerui
