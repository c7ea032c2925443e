#include "platform/base/CBCGPUserTool.h"

#include <QProcess>

bool CBCGPUserTool::Invoke()
{
    if (m_strCommand.isEmpty())
        return false;
    // The argument text is one command-line tail: quoted parts stay one argument.
    return QProcess::startDetached(m_strCommand, QProcess::splitCommand(m_strArguments),
                                   m_strInitialDirectory);
}
