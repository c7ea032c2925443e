#pragma once
// The top-level window under a screen point, for the window tool: its rectangle on the screen
// and its bounding shape. The view's own window is passed over.

#include "platform/base/WinTypes.h"

#include <vector>

class QWidget;

// False when no window lies under the point (or it vanished meanwhile). shape gets the window's
// shape rectangles relative to its top-left, empty for a plain rectangle.
bool GetTopLevelWindowAt(POINT screenPoint, QWidget* pSkip, RECT& rcScreen,
                         std::vector<RECT>* shape, unsigned long* window);
