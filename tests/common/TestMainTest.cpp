// The test main as ctest meets it: listing a test program's cases, which ctest does for every
// program before a run begins, one program after another.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program whose tests need an X server lists them without starting one: stand-ins for the
// servers, found first on the path, write down that they were started and fail.
TEST(TestMain, ListingTheCasesOfAProgramLabelledX11StartsNoServer)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString started = bin.filePath(QStringLiteral("started"));
    for (const char* server : {"Xvfb", "Xorg"}) {
        QFile script(bin.filePath(QString::fromLatin1(server)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$0\" >> '" + started.toUtf8() + "'\nexit 1\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEX_TEST_X11"), QStringLiteral("1"));
    env.insert(QStringLiteral("PATH"), bin.path() + ':' + env.value(QStringLiteral("PATH")));
    QProcess listing;
    listing.setProcessEnvironment(env);
    listing.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
    ASSERT_TRUE(listing.waitForFinished(60000));
    const QByteArray out = listing.readAllStandardOutput();
    EXPECT_EQ(listing.exitCode(), 0) << listing.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("ListingTheCasesOfAProgramLabelledX11StartsNoServer")) << out.toStdString();
    QFile record(started);
    EXPECT_FALSE(record.exists()) << "started: "
                                  << (record.open(QIODevice::ReadOnly) ? record.readAll().toStdString() : "");
}

} // namespace
