#pragma once
// Where the pack's tests write their pictures for a person to look at: $QUORVEX_ARTIFACT_DIR,
// else the folder the test runs in (the build tree).

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QString>

using testsupport::ArtifactPath;
