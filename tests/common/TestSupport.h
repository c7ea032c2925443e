#pragma once
// What every test gets: a fresh QUORVEX_HOME per test, and helpers to reach it.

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
// The repository's tests/fixtures folder.
QString FixturePath(const QString& name);
// Where a test leaves its screenshots: $QUORVEX_ARTIFACT_DIR, else the current folder (created).
QString ArtifactPath(const QString& name);

} // namespace testsupport
