#pragma once
// The window options' pick fields for the engine, and the paste output's engine side.

#include "grab/WindowPicking.h"

class CWindowOptions;

WindowChoice WindowChoiceOf(const CWindowOptions& options);

// The window output's paste: finds its target window through the capture engine and sends the
// paste keys there; false when no window was found.
bool PasteIntoChosenWindow(const CWindowOptions& options);
