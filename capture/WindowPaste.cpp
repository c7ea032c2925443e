/*
 * Copies the fields that choose a window from the output options into the engine's WindowChoice,
 * and hands the delay in seconds to the paste call separately.
 */
#include "capture/WindowPaste.h"

#include "capturewindows/WindowPaste.h"
#include "outputs/CWindowOptions.h"

WindowChoice WindowChoiceOf(const CWindowOptions& options)
{
    WindowChoice choice;
    choice.SelectionMethod = options.SelectionMethod;
    choice.MSOfficeWindow = options.MSOfficeWindow;
    choice.XPos = options.XPos;
    choice.YPos = options.YPos;
    choice.Handle = options.Handle;
    return choice;
}

bool PasteIntoChosenWindow(const CWindowOptions& options)
{
    return PasteIntoWindow(WindowChoiceOf(options), options.DelaySeconds);
}
