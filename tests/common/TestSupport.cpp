/*
 * Helpers that give tests their paths and read, write or make up file contents. Paths of the
 * current test start from the QUORVEX_HOME variable, read anew at each call, so a home changed
 * between tests takes effect at once. WriteFile goes through TempPath and so needs that home;
 * fixtures and artifacts do not.
 */
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace testsupport {

QString Home()
{
    return qEnvironmentVariable("QUORVEX_HOME");
}

QString CaptureFolder()
{
    return Home() + "/Pictures/Quorvex";
}

QStringList PicturesUnder(const QString& folder)
{
    QStringList found;
    // QDirIterator does not sort, so callers must not rely on the order.
    QDirIterator it(folder, {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

QString TempPath(const QString& name)
{
    // Outside a test (a suite's set-up runs before the test's home is made) there is no home:
    // the path would be the same for every test program running at once.
    if (Home().isEmpty())
        qFatal("TempPath(%s) outside a test: no QUORVEX_HOME", qPrintable(name));
    const QString folder = Home() + "/work";
    // Makes only "work": for the name "a/b.txt", folder "a" is left to the caller.
    QDir().mkpath(folder);
    return folder + "/" + name;
}

QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = TempPath(name);
    QFile file(path);
    // QFile buffers, so a full disk may show only at the flush. The failure is non-fatal: the path
    // is still returned.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        ADD_FAILURE() << "cannot write " << qPrintable(path) << ": " << qPrintable(file.errorString());
    return path;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QByteArray RandomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray bytes(size, '\0');
    // The bound is exclusive, giving 0 to 255.
    for (char& c : bytes)
        c = char(gen.bounded(256));
    return bytes;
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
    // An absolute name comes back unchanged.
    return QDir(dir).filePath(name);
}

} // namespace testsupport
