#pragma once
// Stored hotkeys and key settings keep the Windows virtual-key codes and modifier bits, which
// files and settings depend on. This one table maps those codes to X key symbols and back.

#include "platform/base/WinTypes.h"

#include <QString>
#include <Qt>

namespace vk {
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12; // Alt
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_SNAPSHOT = 0x2C; // Print Screen
constexpr UINT VK_F1 = 0x70;
} // namespace vk

// The hotkey modifiers of the register-hotkey form.
constexpr UINT MOD_ALT = 1;
constexpr UINT MOD_CONTROL = 2;
constexpr UINT MOD_SHIFT = 4;

// A key editor's modifiers in the register-hotkey form, and back.
UINT HotkeyModifiersOf(Qt::KeyboardModifiers mods);
Qt::KeyboardModifiers QtModifiersOf(UINT modifiers);

// The X key symbol of a virtual-key code; 0 for a code the table does not know.
unsigned long VirtualKeyToKeysym(UINT virtualKey);
// The virtual-key code of an X key symbol (either case of a letter); 0 when none.
UINT KeysymToVirtualKey(unsigned long keysym);

// "Control+Shift+Alt+" as set, then the key's name; empty when both are 0.
QString GetHotKeyText(UINT virtualKey, UINT modifiers);
