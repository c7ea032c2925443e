#pragma once
// The window options: which window to capture (input kind 1) and, as output kind 8, the window
// that a capture is pasted into. One object serves both roles with the same settings and keys.
// It lives with the outputs, whose factory makes it; the capture profiles above use it as an input.

#include "options/CAutoScrollOptions.h"
#include "options/CInput.h"
#include "outputs/COutput.h"
#include "platform/base/DispatchProperties.h"

#include <functional>

class CWindowOptions : public CInput, public COutput
{
public:
    CWindowOptions();
    CWindowOptions(const CWindowOptions& other);
    CWindowOptions& operator=(const CWindowOptions& other);

    // COutput: a copy takes the seven settings and the auto-scroll options; its kind stays 8.
    COutput* Clone() const override;
    int Output(const CaptureResult& result) override;
    // Both sides save and load the same list: "Output", "Input", "Desc", the auto-scroll values
    // and the seven settings.
    BOOL Save(const QString& key) override;
    BOOL Load(const QString& key) override;

    // Finds the target window and pastes the clipboard into it.
    bool PasteIntoTargetWindow();

    static const OptionFields<CWindowOptions>& Fields();
    static const DispatchTable<CWindowOptions>& Dispatch();

    int ClientArea = 0;
    int Handle = 0; // the window's id
    int XPos = 0;
    int YPos = 0;
    int DelaySeconds = 2000; // milliseconds
    int MSOfficeWindow = 0;
    int SelectionMethod = 0;
    CAutoScrollOptions AutoScroll;
};
