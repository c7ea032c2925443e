#pragma once
// The window options' pick fields for the engine, and the paste output's engine side.

#include "engine/WindowPicking.h"

class CWindowOptions;

WindowChoice WindowChoiceOf(const CWindowOptions& options);

// Lets the window output find its target and paste through the capture engine.
void RegisterWindowPaste();
