#include "platform/base/QuorvexPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace quorvex {

namespace {

QString homeOverride()
{
    return qEnvironmentVariable("QUORVEX_HOME");
}

QString ensured(const QString& path)
{
    QDir().mkpath(path);
    return QDir::cleanPath(path);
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
    return ensured(home.isEmpty() ? xdgFolder("XDG_CONFIG_HOME", ".config") : home + "/config");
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
