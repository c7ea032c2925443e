#include "tests/common/TestSupport.h"

#include <QDir>

namespace testsupport {

QString Home()
{
    return qEnvironmentVariable("QUORVEX_HOME");
}

QString TempPath(const QString& name)
{
    const QString folder = Home() + "/work";
    QDir().mkpath(folder);
    return folder + "/" + name;
}

QString FixturePath(const QString& name)
{
    return QStringLiteral(QUORVEX_FIXTURES) + "/" + name;
}

QString ArtifactPath(const QString& name)
{
    const QString dir = qEnvironmentVariableIsSet("QUORVEX_ARTIFACT_DIR")
                            ? qEnvironmentVariable("QUORVEX_ARTIFACT_DIR")
                            : QDir::currentPath();
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

} // namespace testsupport
