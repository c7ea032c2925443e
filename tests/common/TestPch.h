// The headers nearly every test file reads, compiled once into the precompiled header that the
// test programs of a batched tree share (quorvex_test in cmake/Quorvex.cmake): GoogleTest, Qt's
// core classes and the standard library. Only headers from outside the project, so that a change
// to the project's own headers recompiles only the tests that include them. Each header here is
// loaded into every test file, used or not: Qt's widget and test headers made the shared header
// larger than what they saved (the compiler loads its precompiled headers whole).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
