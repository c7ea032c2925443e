#include "outputs/DesktopProgram.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
// A setter or launcher that takes longer than this is stuck, not busy.
constexpr int kWaitMs = 15000;

// What a program said on its error output, as a message shows it: its first line, cut short (a
// launcher that fails may write pages of its own diagnostics).
QString FirstLine(const QByteArray& errors)
{
    constexpr qsizetype kLongest = 200;
    QString line;
    for (const QString& candidate : QString::fromLocal8Bit(errors).split('\n'))
        if (!(line = candidate.trimmed()).isEmpty())
            break;
    return line.size() <= kLongest ? line : line.left(kLongest) + QStringLiteral("...");
}

} // namespace

bool HasDesktopProgram(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool RunDesktopProgram(const QString& program, const QStringList& arguments, QString* output,
                       QString* failure)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        if (failure)
            *failure = QStringLiteral("%1 was not found").arg(program);
        return false;
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForStarted(kWaitMs)) {
        if (failure)
            *failure = QStringLiteral("%1 could not be started: %2").arg(program, process.errorString());
        return false;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished(1000);
        if (failure)
            *failure = QStringLiteral("%1 did not finish").arg(program);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (failure)
            *failure = QStringLiteral("%1 exited with %2: %3")
                           .arg(program)
                           .arg(process.exitCode())
                           .arg(FirstLine(process.readAllStandardError()));
        return false;
    }
    return true;
}
