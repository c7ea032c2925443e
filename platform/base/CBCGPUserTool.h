#pragma once
// A user tool: a command with arguments and an initial folder, and a label to
// show. Only what the outputs use.

#include <QString>
#include <QStringList>

class CBCGPUserTool
{
public:
    void SetCommand(const QString& command) { m_strCommand = command; }
    const QString& GetCommand() const { return m_strCommand; }
    // Starts the command with the arguments in the initial folder, without waiting for it; true
    // when it started.
    bool Invoke();
    // The same with arguments of the caller's in front of the tool's own, each passed as it is;
    // the reason goes to failure when it did not start.
    bool Invoke(const QStringList& leadingArguments, QString* failure = nullptr);

    QString m_strLabel;
    QString m_strArguments;
    QString m_strInitialDirectory;

private:
    QString m_strCommand;
};
