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

} // namespace x11
