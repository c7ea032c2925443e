#pragma once
// The rich-text editor's application base: the application object with the settings workspace.
// The rich-text editor builds on it; the program's application object derives from it.

#include "platform/framework/CWinApp.h"

class CWordPadApp : public CWinApp
{
public:
    CWordPadApp();
    ~CWordPadApp() override = default;

    // The component pack's clean-up, then the class library's exit; the process's exit code.
    int ExitInstance() override;
};
