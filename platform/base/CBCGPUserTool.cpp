#include "platform/base/CBCGPUserTool.h"

#include <QProcess>

bool CBCGPUserTool::Invoke()
{
    return Invoke({});
}

bool CBCGPUserTool::Invoke(const QStringList& leadingArguments, QString* failure)
{
    if (m_strCommand.isEmpty()) {
        if (failure)
            *failure = QStringLiteral("no command");
        return false;
    }
    // The argument text is one command-line tail split without a shell: quoted parts stay one
    // argument, and nothing in it is expanded or run.
    QProcess process;
    process.setProgram(m_strCommand);
    process.setArguments(leadingArguments + QProcess::splitCommand(m_strArguments));
    process.setWorkingDirectory(m_strInitialDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    if (failure)
        *failure = process.errorString();
    return false;
}
