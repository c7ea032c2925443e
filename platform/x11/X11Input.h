#pragma once
// The keyboard's modifier state as the server knows it.

namespace x11 {

struct ModifierState
{
    bool shift = false;
    bool control = false;
    bool alt = false;
};

ModifierState GetModifierState();

// Sends Control+V through XTest to whichever window has the keyboard: Control down, V down,
// Control up, V up. False when the server has no XTest.
bool SendPasteKeys();

} // namespace x11
