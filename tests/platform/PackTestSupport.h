#pragma once
// Where the pack's tests write their pictures for a person to look at: $QUORVEX_ARTIFACT_DIR,
// else the folder the test runs in (the build tree).

#include <QDir>
#include <QString>

inline QString ArtifactPath(const QString& name)
{
    const QString dir = qEnvironmentVariableIsSet("QUORVEX_ARTIFACT_DIR")
                            ? qEnvironmentVariable("QUORVEX_ARTIFACT_DIR")
                            : QDir::currentPath();
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}
