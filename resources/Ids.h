#pragma once
// Ids shared between folders: string ids and private window messages.

#include "platform/base/WinTypes.h"

namespace ids {

constexpr UINT IDS_REGISTRY_KEY = 191;  // "Quorvex 9"
constexpr UINT AFX_IDS_APP_TITLE = 57344; // "Quorvex"

// An input page to its sheet when it is shown or changed: wParam the page, lParam 0. The sheet
// makes the page's input the profile's input.
constexpr UINT WM_INPUT_PAGE_ACTIVATED = 0x628; // WM_USER + 0x228
// A profile sheet to its parent: wParam 0 input, 1 effect, 2 output; lParam a QString* holding
// the sheet's description, valid during the call. The page chooser to its sheet: wParam 0,
// lParam the page index to show.
constexpr UINT WM_SHEET_DESCRIPTION = 0x62C; // WM_USER + 0x22C

} // namespace ids
