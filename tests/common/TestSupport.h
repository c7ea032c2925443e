#pragma once
// What every test gets: a fresh QUORVEX_HOME per test, and helpers to reach it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// The current test's QUORVEX_HOME.
QString Home();
// Where the program writes new captures in the current test's home, which names no pictures
// folder of its own: the program's folder in its "Pictures" (not created).
QString CaptureFolder();
// The PNG files below the folder, in its sub-folders too.
QStringList PicturesUnder(const QString& folder);
// A path below the current test's home (the folder is created).
QString TempPath(const QString& name);
// Writes the bytes to a file of that name below the current test's home and returns its path; the
// test fails when the file cannot be written whole.
QString WriteFile(const QString& name, const QByteArray& bytes);
// The file's bytes, or "(missing)" when it cannot be read, so a comparison shows why it differs.
QByteArray ReadFile(const QString& path);
// Bytes from a seeded generator: the same seed gives the same bytes.
QByteArray RandomBytes(int size, quint32 seed);
// The repository's tests/fixtures folder.
QString FixturePath(const QString& name);
// Where a test leaves its screenshots: $QUORVEX_ARTIFACT_DIR, else the current folder (created).
QString ArtifactPath(const QString& name);

} // namespace testsupport
