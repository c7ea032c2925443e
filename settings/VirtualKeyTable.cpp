/*
 * Translates hotkeys between three notations: Windows virtual-key codes, X11 keysyms and Qt
 * modifier flags. Letters, digits and function keys are computed from their ranges, and the other
 * keys are searched in kKeys, which serves both directions. The hotkey text is built on the same
 * translation, so a key without a keysym here has no name of its own there either.
 */
#include "settings/VirtualKeyTable.h"

#include "platform/x11/X11KeyNames.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace {

// Letters, digits and function keys follow from their ranges; the rest is listed.
const std::pair<UINT, unsigned long> kKeys[] = {
    {vk::VK_BACK, XK_BackSpace},
    {vk::VK_TAB, XK_Tab},
    {0x0C, XK_Clear},
    {vk::VK_RETURN, XK_Return},
    {vk::VK_SHIFT, XK_Shift_L},
    {vk::VK_CONTROL, XK_Control_L},
    {vk::VK_MENU, XK_Alt_L},
    {vk::VK_PAUSE, XK_Pause},
    {0x14, XK_Caps_Lock},
    {vk::VK_ESCAPE, XK_Escape},
    {vk::VK_SPACE, XK_space},
    {0x21, XK_Prior},
    {0x22, XK_Next},
    {0x23, XK_End},
    {0x24, XK_Home},
    {0x25, XK_Left},
    {0x26, XK_Up},
    {0x27, XK_Right},
    {0x28, XK_Down},
    {0x29, XK_Select},
    {0x2A, XK_Print}, // VK_PRINT
    {0x2B, XK_Execute},
    {vk::VK_SNAPSHOT, XK_Print},
    {0x2D, XK_Insert},
    {0x2E, XK_Delete},
    {0x2F, XK_Help},
    {0x5B, XK_Super_L},
    {0x5C, XK_Super_R},
    {0x5D, XK_Menu},
    {0x60, XK_KP_0},
    {0x61, XK_KP_1},
    {0x62, XK_KP_2},
    {0x63, XK_KP_3},
    {0x64, XK_KP_4},
    {0x65, XK_KP_5},
    {0x66, XK_KP_6},
    {0x67, XK_KP_7},
    {0x68, XK_KP_8},
    {0x69, XK_KP_9},
    {0x6A, XK_KP_Multiply},
    {0x6B, XK_KP_Add},
    {0x6C, XK_KP_Separator},
    {0x6D, XK_KP_Subtract},
    {0x6E, XK_KP_Decimal},
    {0x6F, XK_KP_Divide},
    {0x90, XK_Num_Lock},
    {0x91, XK_Scroll_Lock},
    {0xA0, XK_Shift_L},
    {0xA1, XK_Shift_R},
    {0xA2, XK_Control_L},
    {0xA3, XK_Control_R},
    {0xA4, XK_Alt_L},
    {0xA5, XK_Alt_R},
    {0xBA, XK_semicolon},
    {0xBB, XK_equal},
    {0xBC, XK_comma},
    {0xBD, XK_minus},
    {0xBE, XK_period},
    {0xBF, XK_slash},
    {0xC0, XK_grave},
    {0xDB, XK_bracketleft},
    {0xDC, XK_backslash},
    {0xDD, XK_bracketright},
    {0xDE, XK_apostrophe},
};

} // namespace

// Letters give the capital keysym, so 'C' becomes XK_C. Function keys cover F1 to F24, and a code
// found nowhere gives 0.
unsigned long VirtualKeyToKeysym(UINT virtualKey)
{
    if (virtualKey >= '0' && virtualKey <= '9')
        return XK_0 + (virtualKey - '0');
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return XK_A + (virtualKey - 'A');
    if (virtualKey >= vk::VK_F1 && virtualKey < vk::VK_F1 + 24)
        return XK_F1 + (virtualKey - vk::VK_F1);
    for (const auto& [code, keysym] : kKeys)
        if (code == virtualKey)
            return keysym;
    return 0;
}

// Not an exact inverse, since several codes share a keysym: 0xA2 becomes XK_Control_L, which comes
// back as VK_CONTROL, while 0xA3 survives the round trip because XK_Control_R is listed once.
UINT KeysymToVirtualKey(unsigned long keysym)
{
    if (keysym >= XK_0 && keysym <= XK_9)
        return UINT('0' + (keysym - XK_0));
    if (keysym >= XK_A && keysym <= XK_Z)
        return UINT('A' + (keysym - XK_A));
    // Small and capital letters share one virtual key, so XK_c and XK_C both give 'C'.
    if (keysym >= XK_a && keysym <= XK_z)
        return UINT('A' + (keysym - XK_a));
    if (keysym >= XK_F1 && keysym < XK_F1 + 24)
        return UINT(vk::VK_F1 + (keysym - XK_F1));
    // Print answers with the Print Screen code that hotkeys use; otherwise the first entry wins,
    // so the generic modifier codes come before the sided ones.
    if (keysym == XK_Print)
        return vk::VK_SNAPSHOT;
    for (const auto& [code, sym] : kKeys)
        if (sym == keysym)
            return code;
    return 0;
}

namespace {

// A modifier key's name without the side that X adds ("Control_L" gives "Control").
QString ModifierName(UINT virtualKey)
{
    // The generic modifier codes map to the left-hand keysyms, so "_L" is the only suffix that has
    // to go.
    QString name = x11::KeysymName(VirtualKeyToKeysym(virtualKey));
    if (name.endsWith(QStringLiteral("_L")))
        name.chop(2);
    return name;
}

} // namespace

// Modifiers come in a fixed order whatever their bits, so Control and Shift with a key always
// start "Control+Shift+". Only when key and modifiers are both zero is the text empty; modifiers
// alone still give their names, each with its plus sign.
QString GetHotKeyText(UINT virtualKey, UINT modifiers)
{
    if (virtualKey == 0 && modifiers == 0)
        return {};
    QString text;
    if (modifiers & MOD_CONTROL)
        text += ModifierName(vk::VK_CONTROL) + "+";
    if (modifiers & MOD_SHIFT)
        text += ModifierName(vk::VK_SHIFT) + "+";
    if (modifiers & MOD_ALT)
        text += ModifierName(vk::VK_MENU) + "+";
    return text + x11::KeysymName(VirtualKeyToKeysym(virtualKey));
}

// The two sets use different bit values, so each flag is translated by itself. Qt flags other than
// Alt, Control and Shift, such as the keypad flag, are dropped.
UINT HotkeyModifiersOf(Qt::KeyboardModifiers mods)
{
    UINT m = 0;
    if (mods & Qt::AltModifier)
        m |= MOD_ALT;
    if (mods & Qt::ControlModifier)
        m |= MOD_CONTROL;
    if (mods & Qt::ShiftModifier)
        m |= MOD_SHIFT;
    return m;
}

// The inverse of HotkeyModifiersOf for the same three modifiers; other bits in the input are
// ignored, so a round trip keeps Alt, Control and Shift alone.
Qt::KeyboardModifiers QtModifiersOf(UINT modifiers)
{
    Qt::KeyboardModifiers mods;
    if (modifiers & MOD_ALT)
        mods |= Qt::AltModifier;
    if (modifiers & MOD_CONTROL)
        mods |= Qt::ControlModifier;
    if (modifiers & MOD_SHIFT)
        mods |= Qt::ShiftModifier;
    return mods;
}
