#pragma once
// The programs the window output pastes into when it looks for a "Special Window", by the value
// stored as "MSOfficeWindow". Some stored values name programs this desktop has no counterpart
// of: a profile naming one keeps the value, its pickers do not offer it, and running it says so.

#include "platform/base/WinTypes.h"

#include <QString>

#include <span>

struct PasteApplication
{
    int kind;       // the stored "MSOfficeWindow"
    UINT command;   // the one-click command that pastes into it
    UINT entry;     // string: description, line break, short name
    int image;      // the one-click command's picture in the output ribbons
    bool available; // whether the program has a counterpart here
};

// Every program in stored-value order.
std::span<const PasteApplication> PasteApplications();
// The program of a stored value; null for a value no program has.
const PasteApplication* FindPasteApplication(int kind);
// The name a user reads, "(not available on Linux)" added where the desktop has no counterpart;
// empty for a value no program has.
QString PasteApplicationCaption(int kind);
// What running the output says instead of pasting into a program the desktop has no counterpart of.
QString PasteApplicationMissingText(int kind);
