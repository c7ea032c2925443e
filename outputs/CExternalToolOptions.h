#pragma once
// The external tool output's settings: one user tool (command, arguments, initial folder, label).

#include "outputs/COutput.h"
#include "platform/base/DispatchProperties.h"
#include "platform/base/CBCGPUserTool.h"

class CExternalToolOptions : public COutput
{
public:
    CExternalToolOptions();
    COutput* Clone() const override;
    // Runs the tool once per file of the result, the file's path as the first argument before
    // the tool's own arguments. False at the first file the tool was not run for (no command, the
    // user did not allow it, it could not start); the later files are skipped.
    int Output(const CaptureResult& result) override;
    int Load(const QString& key) override;
    int Save(const QString& key) override;
    static const OptionFields<CExternalToolOptions>& Fields();

    CBCGPUserTool m_Tool;
};

// A command runs only once the user has allowed it: a profile that came from elsewhere must not
// start a program unasked. The answer is remembered per command. True when it may run.
bool ConfirmToolCommand(const QString& command);

// The tool object scripts create: one user tool with its command, arguments and folder.
class CToolOptions
{
public:
    CBCGPUserTool m_Tool;

    static const OptionFields<CToolOptions>& Fields();
    static const DispatchTable<CToolOptions>& Dispatch();
};
