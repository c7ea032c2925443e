// A named pipe given on the command line as a picture (mkfifo f.png; quorvex f.png), with no
// program ever writing to it: the program does not wait on it. Its message says what the path is,
// and all the while the program answers questions on the accessibility bus at once, as a program
// whose event loop is not frozen does, and takes the key that dismisses the message.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/stat.h>

// Xlib last: its macros clash with the names above.
#include "tests/app/ProgramDriving.h"
#include <X11/keysym.h>

namespace {

using namespace programtest;
using xtest::Poll;

TEST(NamedPipeProgram, APipeOnTheCommandLineIsRefusedAtOnceAndTheProgramAnswersThroughout)
{
    const QString pipe = testsupport::TempPath("f.png");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);

    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";

    QProcess program;
    program.setProcessEnvironment(AccessibleEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {pipe});
    ASSERT_TRUE(program.waitForStarted(10000));
    const EndsWithTheTest ending(program);
    const qint64 pid = program.processId();

    xtest::Connection x;
    xtest::Desktop desk(x);

    // The program's message, read from the window that comes up.
    Window box = xtest::kNoWindow;
    QString message;
    ASSERT_TRUE(Poll([&] {
        box = desk.Active();
        if (box == xtest::kNoWindow)
            return false;
        std::optional<AccessibleNode> tree = accessibility::AccessibleWindowTree(
            pid, QString::fromStdString(desk.Title(box)));
        const AccessibleObject* label = tree ? FindObject(*tree, [](const AccessibleObject& o) {
            return o.name.contains("failed to open", Qt::CaseInsensitive);
        }) : nullptr;
        message = label ? label->name : QString();
        return label != nullptr;
    }, 30000)) << "no message about the pipe came up; the program may be waiting on it";
    Shot(desk, box, "named-pipe-message.png");
    EXPECT_TRUE(message.contains("f.png")) << message.toStdString();
    EXPECT_TRUE(message.contains("it is a named pipe, not a regular file")) << message.toStdString();

    // Its event loop comes round, question after question: each read of the box's accessible
    // tree is answered by the program's user-interface thread. A loaded machine may let a
    // question outlast the bus's call limit: it is asked again, which a program frozen on the
    // pipe would never answer. How long the answers took is only printed.
    const QString title = QString::fromStdString(desk.Title(box));
    std::string all;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer clock;
        clock.start();
        int asked = 0;
        ASSERT_TRUE(Poll([&] {
            ++asked;
            return accessibility::AccessibleWindowTree(pid, title).has_value();
        }, 30000)) << "question " << i << " was not answered; answers in ms: " << all;
        all += std::to_string(clock.elapsed()) + (asked > 1 ? "(asked " + std::to_string(asked) + ") " : " ");
    }
    RecordProperty("answer_ms", all);
    std::printf("answers in ms: %s\n", all.c_str());

    // Dismissed with the keyboard; the pipe was never opened for writing.
    ASSERT_TRUE(desk.MakeActive(box));
    desk.Press(XK_Return);
    EXPECT_TRUE(Poll([&] { return x.MapState(box) != IsViewable; }, 10000))
        << "the message stayed after Return";
    struct stat st;
    ASSERT_EQ(::stat(pipe.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
