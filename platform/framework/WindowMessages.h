#pragma once
// Window message numbers, window handles and the registration of named messages and clipboard
// formats. A window handle is the window's widget; posting to a handle is safe from any thread
// and does nothing once the window is gone.

#include "platform/base/WinTypes.h"

#include <QString>

class QWidget;

using HWND = QWidget*;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;

constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

constexpr WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }

// The first number handed out for a registered name; the same range as the system's.
constexpr UINT kFirstRegisteredNumber = 0xC000;

// One number per name for the life of the process, the same on every thread. Names are compared
// exactly. Messages and clipboard formats share the numbers, as they do on the system. Returns 0
// for an empty name or when the range is used up.
UINT RegisterWindowMessage(const QString& name);
UINT RegisterClipboardFormat(const QString& name);
// The name a number was registered under; empty for a number that was not.
QString GetRegisteredName(UINT number);
// The MIME type that carries a registered clipboard format; empty for an unregistered number.
QString ClipboardFormatMimeType(UINT format);

// Calls the window's handler at once (user-interface thread only); 0 when there is no window.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message for the window's thread; FALSE when the window does not exist (any more).
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Whether the handle names an existing window.
BOOL IsWindow(HWND hWnd);
// The id a dialog gave the control (CWnd::SetDlgItem); 0 for none.
int GetDlgCtrlID(HWND hWnd);
