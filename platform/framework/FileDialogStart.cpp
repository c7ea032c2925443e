/*
 * Works out the folder and proposed file name for a file dialog. RememberFileDialogChoice stores
 * the folder of the last choice in one static string, and FileDialogStartFor reads it back through
 * defaultFolder when the path brings no existing folder. The string lasts as long as the process,
 * so a new run starts without it.
 */
#include "platform/framework/FileDialogStart.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

QString& lastFolder()
{
    static QString folder;
    return folder;
}

// The patterns between the parentheses of every filter ("*.png", "*.jpg", ...).
QStringList patternsOf(const QStringList& nameFilters)
{
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    QStringList patterns;
    for (const QString& filter : nameFilters) {
        const QRegularExpressionMatch m = inParentheses.match(filter);
        const QString list = m.hasMatch() ? m.captured(1) : filter;
        // "Pictures (*.png *.jpg)" gives "*.png" and "*.jpg"; a filter without parentheses is
        // split whole.
        patterns += list.split(QRegularExpression(QStringLiteral("[ ;]")), Qt::SkipEmptyParts);
    }
    return patterns;
}

bool holdsListedFiles(const QString& folder, const QStringList& nameFilters)
{
    const QStringList patterns = patternsOf(nameFilters);
    // An empty pattern list would make entryList return every file, so no filters must count as no
    // match.
    if (patterns.isEmpty())
        return false;
    return !QDir(folder).entryList(patterns, QDir::Files | QDir::Readable).isEmpty();
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QDir(documents).absolutePath();
    return QDir::homePath();
}

QString defaultFolder(const QStringList& nameFilters)
{
    const QString last = lastFolder();
    // The remembered folder may have been deleted or unmounted since.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString working = QDir::currentPath();
    if (holdsListedFiles(working, nameFilters))
        return working;
    return documentsFolder();
}

} // namespace

FileDialogStart FileDialogStartFor(const QString& path, const QStringList& nameFilters)
{
    if (path.isEmpty())
        return {defaultFolder(nameFilters), {}};
    const QFileInfo info(path);
    if (info.isDir())
        return {info.absoluteFilePath(), {}};
    // QFileInfo reports "." for both "Untitled" and "./Untitled". The prefix tells them apart: the
    // first goes to the default folder, the second stays in the working folder.
    const bool bare = info.path() == QLatin1String(".") && !path.startsWith(QLatin1String("./"));
    if (!bare && info.absoluteDir().exists())
        return {info.absolutePath(), info.fileName()};
    return {defaultFolder(nameFilters), info.fileName()};
}

void RememberFileDialogChoice(const QStringList& chosen)
{
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QFileInfo info(chosen.first());
    lastFolder() = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}
