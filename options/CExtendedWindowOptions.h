#pragma once
// Input kind 6 of the image profile: a window captured at a fixed size.

#include "options/CInput.h"

class CExtendedWindowOptions : public CInput
{
public:
    CExtendedWindowOptions() : CInput(6) {}

    // Writes "Specified size", "Extended Window Width", "Extended Window Height",
    // "Preview Extended Window", "Select Extended Window".
    BOOL Save(const QString& key) override;
    // Reads the width first, then "Specified size" and the rest in the order they are written.
    BOOL Load(const QString& key) override;

    static const OptionFields<CExtendedWindowOptions>& Fields();

    int SpecifiedSize = 1;
    int Width = 800;
    int Height = 600;
    int PreviewExtendedWindow = 1;
    int SelectExtendedWindow = 0;
};
