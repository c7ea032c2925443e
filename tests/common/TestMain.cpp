// The test main: fixed time zone and locale, fixed fonts, Qt's offscreen platform unless the test
// is labelled x11 (then an Xvfb of the program's own), and a fresh QUORVEX_HOME for every test,
// removed after it. A test runs the same in a desktop session as on a machine without one: nothing of the
// session (its X server, its buses, its desktop's settings) reaches the test or what it starts.

#include "tests/common/XServer.h"

#include <QApplication>
#include <QFont>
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

// A test program that must prepare the X server before the application connects (monitors the
// application is to find as it starts, with their scale factors) defines this; it runs once the
// server is up, before the application is made.
extern "C" __attribute__((weak)) void QuorvexTestBeforeApplication() {}

namespace {

// What a desktop session puts in the environment. With them a test (or a library it loads, or a
// program it starts) would reach the user's session: the keyring asked for a secret through the
// session bus, a bus started on the user's display, the desktop's browser.
void leaveTheDesktopSession(bool x11)
{
    for (const char* name :
         {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "SESSION_MANAGER", "WAYLAND_DISPLAY",
          "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "XDG_SESSION_TYPE", "DESKTOP_SESSION",
          "GNOME_KEYRING_CONTROL", "KDE_FULL_SESSION", "AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORMTHEME",
          "QT_STYLE_OVERRIDE", "XAUTHORITY"})
        unsetenv(name);
    // An x11 test gets a display of its own below; any other has none.
    if (!x11)
        unsetenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", x11 ? "xcb" : "offscreen", 1);
    // The fonts of the test and of every program it starts are the ones the project installs,
    // whatever else the machine has and whichever the desktop prefers (tests/common/fonts.conf):
    // text keeps its size, windows theirs and controls their places.
    setenv("FONTCONFIG_FILE", QUORVEX_TEST_FONTS, 1);
}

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
    // Tests labelled x11 say so in their environment (see quorvex_test).
    const bool x11 = qgetenv("QUORVEX_TEST_X11") == "1";
    leaveTheDesktopSession(x11);

    // Asked before GoogleTest reads the arguments, which takes its own out of them. ctest lists
    // every test program's cases before a run begins, one program after another: a listing
    // starts no X server.
    const bool listing = listingOnly(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    if (x11) {
        const QString error = testsupport::StartXServer();
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        QuorvexTestBeforeApplication();
    }
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    QApplication app(argc, argv);
    // What Qt's own theme picks without a desktop ("Sans Serif" at 9 points, which the fonts above
    // make DejaVu Sans), named, so that no theme the machine has can change it.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    return RUN_ALL_TESTS();
}
