#pragma once
// What the pack's windows share: the pointer-sized data word, and finding the window a control
// belongs to and the id it was given there.

#include "platform/framework/CWnd.h"

#include <cstdint>

using DWORD_PTR = uintptr_t;

namespace pack {

// The id CWnd::SetDlgItem gave the control; 0 for none.
int ControlId(const QWidget* control);
// The window of the widget or of its nearest ancestor that is one; null when none is.
CWnd* OwnerWnd(const QWidget* widget);

} // namespace pack
