#pragma once
// The named window messages and clipboard formats, registered once when the process starts.
// Their numbers differ from run to run: compare with these variables, never store them.

#include "platform/base/WinTypes.h"

// Input hook notices.
extern const UINT UWM_MOUSEMOVE;
extern const UINT UWM_LBUTTONDOWN_AND_CTRL;
extern const UINT UWM_ESC;
extern const UINT UWM_LBUTTONDOWN;
extern const UINT UWM_RBUTTONDOWN;
extern const UINT UWM_ClickPrintScreen;
// Resize hook notice.
extern const UINT UWM_WindowChanged;
// Rich-text editor (its printer notice is richtext's QVWPPrinterChanged()).
extern const UINT QVWPOpenMessage;
// The old mouse-wheel message of early systems; 0 here, so nothing matches it.
extern const UINT MSWHEEL_ROLLMSG;

// Clipboard formats of the explorer's drag and drop.
extern const UINT CF_SHELLIDLIST;
extern const UINT CF_URL;

// Registry paths the explorer's address box reads.
extern const char* const kTypedUrlsKey;
extern const char* const kBrowserLocalServerKey;
// The caption filter pages' starting colour (ARGB).
constexpr DWORD kCaptionDefaultColor = 0xFF000000;
