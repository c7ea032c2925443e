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
    int Load(const QString& key) override;
    int Save(const QString& key) override;

    CBCGPUserTool m_Tool;
};

// The tool object scripts create: one user tool with its command, arguments and folder.
class CToolOptions
{
public:
    CBCGPUserTool m_Tool;

    static const DispatchTable<CToolOptions>& Dispatch();
};
