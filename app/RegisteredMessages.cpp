#include "app/RegisteredMessages.h"

#include "platform/framework/WindowMessages.h"

const UINT UWM_MOUSEMOVE =
    RegisterWindowMessage("UWM_MOUSEMOVE_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}");
const UINT UWM_LBUTTONDOWN_AND_CTRL =
    RegisterWindowMessage("UWM_LBUTTONDOWN_AND_CTRL_{073F4E28-D66A-4da1-9C21-AAD479F4F502}");
const UINT UWM_ESC = RegisterWindowMessage("UWM_ESC_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}");
const UINT UWM_LBUTTONDOWN =
    RegisterWindowMessage("UWM_LBUTTONDOWN_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}");
const UINT UWM_RBUTTONDOWN =
    RegisterWindowMessage("UWM_RBUTTONDOWN_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}");
const UINT UWM_ClickPrintScreen =
    RegisterWindowMessage("UWM_ClickPrintScreen_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}");
const UINT UWM_WindowChanged =
    RegisterWindowMessage("UWM_UWM_WindowChanged_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}");
const UINT QVWPOpenMessage = RegisterWindowMessage("QVWPOpenMessage");
const UINT QVWPPrinterChanged = RegisterWindowMessage("QVWPPrinterChanged");
// Registered only on the early systems that sent it.
const UINT MSWHEEL_ROLLMSG = 0;

const UINT CF_SHELLIDLIST = RegisterClipboardFormat("Shell IDList Array");
const UINT CF_URL = RegisterClipboardFormat("UniformResourceLocator");

const char* const kTypedUrlsKey = "Software\\Microsoft\\Internet Explorer\\TypedURLs";
const char* const kBrowserLocalServerKey =
    "\\CLSID\\{0002DF01-0000-0000-C000-000000000046}\\LocalServer32";
