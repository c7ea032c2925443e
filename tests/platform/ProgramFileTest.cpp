// The program's read-only files (the tips, the effects' preview picture) are found beside the
// program, as the build tree has them, or in share/quorvex of the prefix the package installs
// the program under (<prefix>/lib/quorvex/quorvex, or <prefix>/bin).

#include "platform/base/QuorvexPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Layout
{
    const char* what;
    const char* programFolder; // below the prefix
    const char* fileAt;        // below the prefix; null when there is none
    const char* found;         // below the prefix
};

class ProgramFile : public testing::TestWithParam<Layout>
{
};

TEST_P(ProgramFile, IsFoundWhereTheLayoutPutsIt)
{
    const Layout& layout = GetParam();
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QDir root(prefix.path());
    ASSERT_TRUE(root.mkpath(layout.programFolder));
    if (layout.fileAt) {
        ASSERT_TRUE(root.mkpath(QFileInfo(root.filePath(layout.fileAt)).path()));
        QFile file(root.filePath(layout.fileAt));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a tip\n");
    }
    EXPECT_EQ(quorvex::ProgramFile("tips.txt", root.filePath(layout.programFolder)),
              root.filePath(layout.found))
        << layout.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ProgramFile,
    testing::Values(
        Layout{"the build tree: beside the program", "build/app", "build/app/tips.txt",
               "build/app/tips.txt"},
        Layout{"the package: the program in lib/quorvex", "usr/lib/quorvex", "usr/share/quorvex/tips.txt",
               "usr/share/quorvex/tips.txt"},
        Layout{"the program in bin", "usr/bin", "usr/share/quorvex/tips.txt", "usr/share/quorvex/tips.txt"},
        Layout{"none: the path beside the program, for the message", "usr/lib/quorvex", nullptr,
               "usr/lib/quorvex/tips.txt"}));

} // namespace
