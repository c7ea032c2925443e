#pragma once
// The keyboard's modifier state as the server knows it, and input made through XTest.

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

// Whether the server offers XTest, through which the calls below make input.
bool HasXTest();
// Turns the wheel by the notches with the pointer at the screen point (XTest buttons 4 to 7: up,
// down, left, right). False when the server has no XTest.
enum class WheelDirection { Up = 4, Down = 5, Left = 6, Right = 7 };
bool SendWheel(int x, int y, WheelDirection direction, int notches);
// A left click at the screen point.
bool SendClickAt(int x, int y);
// Puts the pointer at the screen point.
bool MovePointerTo(int x, int y);

} // namespace x11
