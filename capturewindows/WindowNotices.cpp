/*
 * Turns input notices and hotkey presses into window messages. InputHookMessage supplies the
 * registered numbers both for LoadInputHook, which sends and so waits for the window, and for
 * WindowHotkeyDelivery, which posts and returns at once.
 */
#include "capturewindows/WindowNotices.h"

#include "resources/InputHookMessageNames.h"

#include <iterator>

UINT InputHookMessage(InputNotice notice)
{
    // In the order of InputNotice.
    static const char* const kNames[] = {msgnames::kMouseMove,   msgnames::kLButtonDownAndCtrl,
                                         msgnames::kLButtonDown, msgnames::kRButtonDown,
                                         msgnames::kEsc,         msgnames::kClickPrintScreen};
    // Catches a missing or surplus name, but not two names in the wrong order.
    static_assert(std::size(kNames) == size_t(InputNotice::ClickPrintScreen) + 1);
    return RegisterWindowMessage(QString::fromLatin1(kNames[size_t(notice)]));
}

int LoadInputHook(InputHookLoader& loader, HWND window)
{
    // A null window is the way to unbind: the loader is unloaded and 0 returned.
    if (!window) {
        loader.Unload();
        return 0;
    }
    return loader.Load(
        [window](InputNotice notice) { ::SendMessage(window, InputHookMessage(notice), 0, 0); },
        [window] { return ::IsWindow(window) != FALSE; });
}

HotkeyDelivery WindowHotkeyDelivery()
{
    HotkeyDelivery delivery;
    delivery.pressed = [](HWND window, int id, HotkeyEntry key) {
        ::PostMessage(window, WM_HOTKEY, WPARAM(id), LPARAM(key.Packed()));
    };
    delivery.triggersChanged = [](HWND window) { ::PostMessage(window, WM_HOTKEY_TRIGGERS, 0, 0); };
    delivery.printScreen = [](HWND window) {
        ::PostMessage(window, InputHookMessage(InputNotice::ClickPrintScreen));
    };
    // These functions capture nothing; each gets its window as an argument, so one delivery can
    // serve several windows.
    delivery.exists = [](HWND window) { return ::IsWindow(window) != FALSE; };
    return delivery;
}
