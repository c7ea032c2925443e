#include "platform/base/QuorvexPaths.h"

#include <QDir>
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

} // namespace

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
