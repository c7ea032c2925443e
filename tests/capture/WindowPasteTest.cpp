// The paste output against a separate program on a real X server with a window manager: the
// capture's files go to the clipboard one by one and are pasted into the program's window with
// Control+V, which the program answers by fetching the clipboard and writing what it got.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/WindowPaste.h"
#include "options/CaptureResult.h"
#include "outputs/CWindowOptions.h"
#include "outputs/OutputServices.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Screen.h"
#include "platform/x11/X11Window.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QTimer>

// Xlib last: its macros (None, Bool) clash with Qt.
#include <X11/Xlib.h>

namespace {

QString TextFile(const QString& name, const QByteArray& text)
{
    const QString path = testsupport::TempPath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WindowPaste : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        OutputServices services;
        services.windowPaste = PasteIntoChosenWindow;
        SetOutputServices(std::move(services));
        pasted = testsupport::TempPath("pasted.txt");
    }
    void TearDown() override
    {
        SetOutputServices({});
        target.kill();
        target.waitForFinished();
    }

    // Starts the target program and waits until its window is on the screen.
    x11::WindowId StartTarget()
    {
        target.start(PASTE_TARGET_APP, {pasted});
        if (!target.waitForStarted() || !target.waitForReadyRead(10000))
            return 0;
        const x11::WindowId window = target.readLine().trimmed().toULong();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000 && !x11::IsWindowVisible(window)) {
            // A window manager that was still starting may have missed the first request.
            if (t.elapsed() % 500 < 5)
                x11::ShowWindow(window, x11::ShowCommand::Show);
            QThread::msleep(5);
        }
        return window;
    }

    // The files pasted one by one into the stored window after the delay: the output's answer.
    static int PasteIntoStoredWindow(x11::WindowId window, const QStringList& files, int delayMs)
    {
        CWindowOptions output;
        output.SelectionMethod = 6;
        output.Handle = int(window);
        output.DelaySeconds = delayMs;
        CaptureResult result;
        result.Files = files;
        return output.Output(result);
    }

    // What the target wrote, once it holds the number of lines expected (or time is up).
    QByteArray PastedLines(int lines)
    {
        QElapsedTimer t;
        t.start();
        while (ReadAll(pasted).count('\n') < lines && t.elapsed() < 5000) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return ReadAll(pasted);
    }

    QProcess target;
    QString pasted;
};

} // namespace

TEST_F(WindowPaste, ThreeFilesArePastedInOrderIntoTheStoredWindow)
{
    const x11::WindowId window = StartTarget();
    ASSERT_TRUE(x11::IsWindowVisible(window));
    testsupport::AnswerPrompts prompts;
    EXPECT_EQ(PasteIntoStoredWindow(window,
                                    {TextFile("1.txt", "one"), TextFile("2.txt", "two"),
                                     TextFile("3.txt", "three")},
                                    50),
              1);
    EXPECT_EQ(PastedLines(3), "one\ntwo\nthree\n");
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(WindowPaste, TheGreenFrameMarksTheTargetOnlyWhileThePasteIsUnderWay)
{
    const x11::WindowId window = StartTarget();
    ASSERT_TRUE(x11::IsWindowVisible(window));
    RECT rc{};
    ASSERT_TRUE(x11::GetWindowRect(window, rc));
    const auto grab = [](const RECT& r) {
        QImage image(r.right - r.left, r.bottom - r.top, QImage::Format_RGB32);
        x11::GrabScreenRect(r, [&](const x11::PixelView& v) {
            for (int y = 0; y < v.height; ++y)
                for (int x = 0; x < v.width; ++x)
                    image.setPixel(x, y, 0xFF000000 | v.PixelRGB(x, y));
        });
        return image;
    };
    // The top-left pixel of the target's outline (its window manager's frame here).
    const auto corner = [&] {
        return grab(RECT{rc.left, rc.top, rc.left + 1, rc.top + 1}).pixel(0, 0) & 0xFFFFFFu;
    };
    constexpr QRgb kGreen = 0x00FF00;
    ASSERT_NE(corner(), kGreen);
    // Looked at every 20 ms while the paste waits on its loop.
    bool framed = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (framed || corner() != kGreen)
            return;
        framed = true;
        grab(RECT{rc.left - 10, rc.top - 10, rc.right + 10, rc.bottom + 10})
            .save(testsupport::ArtifactPath("window-paste-framed.png"));
    });
    look.start(20);
    EXPECT_EQ(PasteIntoStoredWindow(window, {TextFile("framed.txt", "framed")}, 600), 1);
    look.stop();
    EXPECT_TRUE(framed) << "no green frame around the target while it waited";
    EXPECT_EQ(PastedLines(1), "framed\n");
    QElapsedTimer t;
    t.start();
    while (corner() == kGreen && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_NE(corner(), kGreen) << "the frame stays on the window after the paste";
}

TEST_F(WindowPaste, AMinimisedTargetIsRestoredBeforeThePaste)
{
    const x11::WindowId window = StartTarget();
    ASSERT_TRUE(x11::IsWindowVisible(window));
    XIconifyWindow(x11::GetDisplay(), Window(window), 0);
    XSync(x11::GetDisplay(), False);
    QElapsedTimer t;
    t.start();
    while (!x11::IsIconic(window) && t.elapsed() < 5000)
        QThread::msleep(5);
    ASSERT_TRUE(x11::IsIconic(window));
    EXPECT_EQ(PasteIntoStoredWindow(window, {TextFile("only.txt", "restored")}, 50), 1);
    EXPECT_FALSE(x11::IsIconic(window));
    EXPECT_TRUE(x11::IsWindowVisible(window));
    EXPECT_EQ(PastedLines(1), "restored\n");
}

TEST_F(WindowPaste, ACancelledOrFailedSearchIsReportedAndPastesNothing)
{
    const x11::WindowId window = StartTarget();
    ASSERT_TRUE(x11::IsWindowVisible(window));
    CaptureResult result;
    result.Files = {TextFile("a.txt", "never")};
    testsupport::AnswerPrompts prompts;

    // The window list is cancelled: the user presses Cancel in the window tree dialog.
    bool treeShown = false;
    testsupport::OnNextModal([](QDialog* tree) { tree->reject(); }, 60000, &treeShown);
    CWindowOptions cancelled;
    cancelled.SelectionMethod = 2;
    EXPECT_EQ(cancelled.Output(result), 0);
    EXPECT_TRUE(treeShown) << "the window list asks the user";
    // A stored window that is gone.
    CWindowOptions gone;
    gone.SelectionMethod = 6;
    gone.Handle = int(window) + 0x100000;
    EXPECT_EQ(gone.Output(result), 0);

    const auto messages = prompts.Of(PromptRequest::MessageBox);
    ASSERT_EQ(messages.size(), 2u);
    for (const PromptRequest& m : messages)
        EXPECT_EQ(m.text, "Cannot find window which matchs search criteria.");
    // A paste that works comes after anything the failed ones might have sent: it is alone.
    EXPECT_EQ(PasteIntoStoredWindow(window, {TextFile("after.txt", "after")}, 50), 1);
    EXPECT_EQ(PastedLines(1), "after\n");
    EXPECT_EQ(x11::UntrappedErrorCount(), 0);
}
