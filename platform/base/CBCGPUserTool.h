#pragma once
// A user tool: a command with arguments and an initial folder, and a label to
// show. Only what the outputs use.

#include <QString>

class CBCGPUserTool
{
public:
    void SetCommand(const QString& command) { m_strCommand = command; }
    const QString& GetCommand() const { return m_strCommand; }
    // Starts the command with the arguments in the initial folder, without waiting for it; true
    // when it started.
    bool Invoke();

    QString m_strLabel;
    QString m_strArguments;
    QString m_strInitialDirectory;

private:
    QString m_strCommand;
};
