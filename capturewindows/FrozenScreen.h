#pragma once
// The ways into the frozen-screen overlay: picking a window or drawing a rectangle on a frozen
// screenshot, and the image and text captures that choose their areas there. Each takes the
// screenshot, shows the overlay over every monitor and returns when it is gone. Results are in
// root pixels. User-interface thread only.

#include "imaging/FCObjImage.h"
#include "platform/base/WinTypes.h"
#include "grab/ScreenBackEnd.h"

#include <QString>

#include <memory>

class COverlayProfile;

// The box drawn with the tool kind; the rectangle passed in when cancelled or when the overlay
// cannot be shown.
RECT SelectOnFrozenScreen(const RECT& rc, int nToolKind);
RECT SelectRegionOnScreen();
RECT SelectObjectOnScreen();
RECT AdjustRegionOnScreen(int left, int top, int right, int bottom);
// The window under the click; -1 when cancelled; 0 when the overlay cannot be shown.
screen::WindowId PickWindowOnFrozenScreen();

// Drawing on a frozen rectangle of the screen (the screen recorder's pad): the frame, shown
// over that rectangle without taking the keyboard or the pointer (hotkeys and the program's other
// windows stay usable); it stays until the user aborts it or the owner closes it, and clears the
// owner's flag when it goes. None when it cannot be shown.
class CSnapShotFrame;
CSnapShotFrame* OpenScreenDrawing(const RECT& rc, int* pOwnerFlag);

// The frozen screen cut to the areas the user chose; none when cancelled.
std::unique_ptr<FCObjImage> CaptureImageOnOverlay(COverlayProfile& profile);
// The text or the colour value picked on the frozen screen; empty when cancelled.
QString CaptureTextOnOverlay(COverlayProfile& profile);
