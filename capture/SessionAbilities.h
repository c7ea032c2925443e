#pragma once
// The inputs a desktop session does not let the program take: on a Wayland desktop a program
// cannot find another program's menus, read its pointer, text or window tree, or scroll its
// windows. The capture window greys their commands; a profile that asks for one is told so in
// one sentence.

#include "grab/ScreenBackEnd.h"

#include <optional>

class CImageCapture;
class CTextCapture;

// What the input of the image profile needs that this session lacks; none when it can be taken.
std::optional<screen::Ability> MissingForImageInput(int input, CImageCapture* profile = nullptr);
std::optional<screen::Ability> MissingForTextInput(int input);
