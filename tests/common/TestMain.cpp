// The test main: fixed time zone and locale, Qt's offscreen platform unless the test is labelled
// x11 (then an Xvfb of the program's own), and a fresh QUORVEX_HOME for every test, removed after
// it.

#include "tests/common/XServer.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

class FreshHome : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/quorvex-test-XXXXXX");
        setenv("QUORVEX_HOME", m_dir->path().toUtf8().constData(), 1);
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        m_dir.reset();
        unsetenv("QUORVEX_HOME");
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace

// Sanitizer trees: every test stops at the first report, with its stack. A test program may
// define its own (strong) options to replace these.
extern "C" __attribute__((weak)) const char* __asan_default_options()
{
    return "detect_leaks=1:allocator_may_return_null=1";
}
extern "C" __attribute__((weak)) const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
extern "C" __attribute__((weak)) const char* __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1";
}

namespace {

bool listingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    testing::InitGoogleTest(&argc, argv);
    if (listingOnly(argc, argv))
        return RUN_ALL_TESTS();

    // Tests labelled x11 ask for Qt's xcb platform (see quorvex_test).
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
        const QString error = testsupport::StartXServer();
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
