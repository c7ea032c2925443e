/*
 * Gives each named message and clipboard format its number while the process starts. The same name
 * gives the same number, so sender and receiver agree through the string alone. The numbers are
 * set at run time: a static initialiser in another source file may still read 0 here.
 */
#include "app/RegisteredMessages.h"

#include "platform/framework/WindowMessages.h"
#include "resources/InputHookMessageNames.h"

const UINT UWM_MOUSEMOVE = RegisterWindowMessage(msgnames::kMouseMove);
const UINT UWM_LBUTTONDOWN_AND_CTRL = RegisterWindowMessage(msgnames::kLButtonDownAndCtrl);
const UINT UWM_ESC = RegisterWindowMessage(msgnames::kEsc);
const UINT UWM_LBUTTONDOWN = RegisterWindowMessage(msgnames::kLButtonDown);
const UINT UWM_RBUTTONDOWN = RegisterWindowMessage(msgnames::kRButtonDown);
const UINT UWM_ClickPrintScreen = RegisterWindowMessage(msgnames::kClickPrintScreen);
// Spelled out here, so the doubled prefix is part of the name: altering it gives a different
// message.
const UINT UWM_WindowChanged =
    RegisterWindowMessage("UWM_UWM_WindowChanged_{DCF79AE9-6756-4e35-89DF-8DB42380ADE8}");
const UINT QVWPOpenMessage = RegisterWindowMessage("QVWPOpenMessage");
// Registered only on the early systems that sent it.
const UINT MSWHEEL_ROLLMSG = 0;

const UINT CF_SHELLIDLIST = RegisterClipboardFormat("Shell IDList Array");
const UINT CF_URL = RegisterClipboardFormat("UniformResourceLocator");

const char* const kTypedUrlsKey = "Software\\Microsoft\\Internet Explorer\\TypedURLs";
const char* const kBrowserLocalServerKey =
    "\\CLSID\\{0002DF01-0000-0000-C000-000000000046}\\LocalServer32";
