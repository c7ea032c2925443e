#pragma once
// Messages of the shared controls.

#include "platform/base/WinTypes.h"

namespace controls {

// A skinned radio button to the other buttons of its group: uncheck yourself.
constexpr UINT WM_SKIN_UNCHECK = 0x500; // 1280
// A reflecting edit to its parent: its value changed; wParam the edit's id, lParam 0.
constexpr UINT WM_REFLECT_EDIT_CHANGED = 0x4C8; // 1224
// Button styles read when a skinned button takes over a control.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;

} // namespace controls
