#include "platform/base/QuorvexPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <mutex>

namespace quorvex {

namespace {

QString homeOverride()
{
    return qEnvironmentVariable("QUORVEX_HOME");
}

// Made once per process: every settings call asks for the configuration folder, and making it
// each time cost a failing system call per part of its path. A folder removed while the program
// runs is not made again. A private folder is made readable by its owner only (the folders above
// it as usual).
QString ensured(const QString& path, bool privateFolder = false)
{
    const QString clean = QDir::cleanPath(path);
    static std::mutex lock;
    static QSet<QString> made;
    std::lock_guard guard(lock);
    if (made.contains(clean))
        return clean;
    bool ok = QFileInfo(clean).isDir();
    if (!ok && privateFolder) {
        const QString parent = QFileInfo(clean).absolutePath();
        ok = QDir().mkpath(parent)
             && QDir().mkdir(clean, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (!ok)
        ok = QDir().mkpath(clean);
    if (ok)
        made.insert(clean);
    return clean;
}

QString xdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty())
        base = QDir::homePath() + "/" + fallbackBelowHome;
    return base + "/Quorvex";
}

// The folder a user-dirs.dirs line "XDG_<NAME>_DIR=..." gives: "$HOME/..." or an absolute path,
// quoted, with backslashes escaping the next character (as the shell that reads it would take
// it). Empty when the file names none (or names it in another form).
QString userDirFromFile(const QString& file, const QString& variable, const QString& home)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString found;
    const QString key = variable + "=";
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (!line.startsWith(key))
            continue;
        QString raw = line.mid(key.size());
        if (raw.size() >= 2 && raw.startsWith('"') && raw.endsWith('"'))
            raw = raw.mid(1, raw.size() - 2);
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size())
                ++i;
            else if (raw.mid(i, 5) == "$HOME" || raw.mid(i, 7) == "${HOME}") {
                value += home;
                i += raw[i + 1] == '{' ? 6 : 4;
                continue;
            }
            value += raw[i];
        }
        // The last line of the name counts, as in the shell.
        found = value.startsWith('/') ? QDir::cleanPath(value) : QString();
    }
    return found;
}

} // namespace

QString PicturesFolder()
{
    const QString override = homeOverride();
    const QString home = override.isEmpty() ? QDir::homePath() : override;
    QString config = override.isEmpty() ? qEnvironmentVariable("XDG_CONFIG_HOME") : override + "/xdg-config";
    if (config.isEmpty())
        config = home + "/.config";
    const QString named = userDirFromFile(config + "/user-dirs.dirs", "XDG_PICTURES_DIR", home);
    return named.isEmpty() ? QDir::cleanPath(home + "/Pictures") : named;
}

QString ProgramFile(const QString& name, const QString& programFolder)
{
    const QDir program(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);
    const QString beside = program.filePath(name);
    for (const QString& path : {beside, program.filePath("../../share/quorvex/" + name),
                                program.filePath("../share/quorvex/" + name)})
        if (QFileInfo::exists(path))
            return QDir::cleanPath(path);
    return beside;
}

QString ConfigFolder()
{
    const QString home = homeOverride();
    // The settings may hold what only their owner should read.
    return ensured(home.isEmpty() ? xdgFolder("XDG_CONFIG_HOME", ".config") : home + "/config",
                   true);
}

QString DataFolder()
{
    const QString home = homeOverride();
    return ensured(home.isEmpty() ? xdgFolder("XDG_DATA_HOME", ".local/share") : home + "/data");
}

QString TempFolder()
{
    const QString home = homeOverride();
    return ensured(home.isEmpty() ? QDir::tempPath() : home + "/tmp");
}

} // namespace quorvex
