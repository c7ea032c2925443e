// Screen notes as a user makes them in the running program, on a desktop with a window manager:
// Quorvex tab > Screenpad > New Image Note, the file prompt answered by typing, the pad pinned
// undecorated above the other windows under the pointer with the picture's transparent quarter
// left out of its shape, its editing window at the screen's centre; the pad dragged, turned a
// quarter, its layout saved, closed and opened again.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegion>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Xlib last: its macros clash with the names above.
#include "tests/app/TipsAtStart.h"
#include "tests/app/ProgramDriving.h"
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace {

constexpr Window kNone = xtest::kNoWindow;
using testsupport::ArtifactPath;
using xtest::Poll;

// The entries of the Screenpad menu, counted by the Down key from the top (the separator after
// the second is skipped).
enum ScreenpadEntry { NewImageNote = 2, OpenLayout = 3, SaveLayout = 4, CloseLayout = 5 };

class ProgramDesk
{
public:
    ProgramDesk() : desk(x) {}

    QPoint RootPos(Window w)
    {
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(x.d, w, x.Root(), 0, 0, &rx, &ry, &child);
        return QPoint(rx, ry);
    }
    QSize Size(Window w)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(x.d, w, &a);
        return QSize(a.width, a.height);
    }
    // The root's child holding the window: the window manager's frame of a managed window.
    QPoint FramePos(Window w)
    {
        Window top = w;
        for (;;) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned n = 0;
            if (!XQueryTree(x.d, top, &root, &parent, &children, &n))
                break;
            if (children)
                XFree(children);
            if (parent == root)
                break;
            top = parent;
        }
        return RootPos(top);
    }
    bool IsAbove(Window w)
    {
        const Atom above = XInternAtom(x.d, "_NET_WM_STATE_ABOVE", False);
        for (unsigned long a : desk.Property(w, "_NET_WM_STATE", XA_ATOM))
            if (Atom(a) == above)
                return true;
        return false;
    }
    // The pinned picture: the program's shown window kept above the others without a frame.
    Window Pad()
    {
        for (Window w : desk.Clients()) {
            if (x.MapState(w) != IsViewable || !IsAbove(w) || desk.Title(w) == "Image Note")
                continue;
            const auto extents = desk.Property(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
            if (std::all_of(extents.begin(), extents.end(), [](unsigned long e) { return e == 0; }))
                return w;
        }
        return kNone;
    }
    QRegion Shape(Window w)
    {
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(x.d, w, ShapeBounding, &count, &ordering);
        QRegion shape;
        for (int i = 0; i < count; ++i)
            shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        if (rects)
            XFree(rects);
        return shape;
    }
    int PadCount()
    {
        int pads = 0;
        for (Window w : desk.Clients()) {
            if (x.MapState(w) != IsViewable || !IsAbove(w) || desk.Title(w) == "Image Note")
                continue;
            const auto extents = desk.Property(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
            pads += std::all_of(extents.begin(), extents.end(), [](unsigned long e) { return e == 0; });
        }
        return pads;
    }
    // A dialog the program asks with, other than the note's editing window.
    Window Prompt()
    {
        for (Window w : desk.Clients())
            if (x.MapState(w) == IsViewable && desk.IsDialog(w) && desk.Title(w) != "Image Note")
                return w;
        return kNone;
    }

    // The text typed on a US keyboard.
    void Type(const QString& text)
    {
        for (const QChar c : text) {
            KeySym sym = NoSymbol;
            bool shift = c.isUpper();
            if (c.isLetterOrNumber())
                sym = XStringToKeysym(QString(c.toLower()).toLatin1().constData());
            else if (c == '/')
                sym = XK_slash;
            else if (c == '.')
                sym = XK_period;
            else if (c == '-')
                sym = XK_minus;
            else if (c == '_')
                sym = XK_minus, shift = true;
            ASSERT_NE(sym, KeySym(NoSymbol)) << "cannot type " << c.toLatin1();
            desk.Press(sym, shift ? XK_Shift_L : 0);
        }
    }
    void Drag(QPoint from, QPoint to)
    {
        XTestFakeMotionEvent(x.d, -1, from.x(), from.y(), CurrentTime);
        XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
        XSync(x.d, False);
        for (int i = 1; i <= 10; ++i) {
            programtest::Handled(desk, pid); // each step of the drag is a move of its own
            const QPoint p = from + (to - from) * i / 10;
            XTestFakeMotionEvent(x.d, -1, p.x(), p.y(), CurrentTime);
            XSync(x.d, False);
        }
        programtest::Handled(desk, pid);
        XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
        XSync(x.d, False);
    }

    // Quorvex tab > Screenpad, then the entry by the keyboard.
    void Screenpad(Window frame, ScreenpadEntry entry)
    {
        desk.MakeActive(frame);
        ASSERT_TRUE(programtest::ClickInPanel(desk, pid, QString::fromStdString(desk.Title(frame)),
                                              "Quorvex Components", "Screenpad"))
            << "no Screenpad button";
        ASSERT_TRUE(Poll([&] { return desk.ProgramPopup() != kNone; }, 5000)) << "no Screenpad menu";
        programtest::Handled(desk, pid); // the menu takes the keyboard
        for (int i = 0; i < int(entry); ++i)
            desk.Press(XK_Down);
        desk.Press(XK_Return);
    }
    // The file prompt answered with the path.
    void AnswerFilePrompt(const QString& path)
    {
        Window prompt = kNone;
        ASSERT_TRUE(Poll([&] { return (prompt = Prompt()) != kNone; }, 10000)) << "no file prompt";
        ASSERT_TRUE(desk.MakeActive(prompt));
        // The keys go where the input focus is: wait until the prompt has it.
        ASSERT_TRUE(Poll(
            [&] {
                Window focus = kNone;
                int revert = 0;
                XGetInputFocus(x.d, &focus, &revert);
                return focus == prompt;
            },
            5000))
            << "the prompt has no input focus";
        // The name typed over whatever the field holds. A Return the completion list takes only
        // closes the list, and a prompt still reading its folder may clear the field: again,
        // while the prompt stays.
        for (int i = 0; i < 3 && x.MapState(prompt) == IsViewable; ++i) {
            programtest::Handled(desk, pid);
            desk.Press(XK_a, XK_Control_L);
            Type(path);
            programtest::Handled(desk, pid);
            desk.Press(XK_Return);
            programtest::Handled(desk, pid);
        }
        if (!Poll([&] { return x.MapState(prompt) != IsViewable; }, 5000)) {
            desk.Grab(x.Root()).save(ArtifactPath("program-file-prompt-stays.png"));
            FAIL() << "the prompt stays: " << desk.Title(prompt);
        }
    }

    // Starts the program with the arguments, publishing its controls on the test's bus.
    bool Launch(QProcess& program, const QStringList& arguments = {})
    {
        program.setProcessEnvironment(programtest::AccessibleEnvironment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QUORVEX_PROGRAM, arguments);
        if (!program.waitForStarted(10000))
            return false;
        pid = program.processId();
        return true;
    }

    // The bus the program publishes its controls on, and the program's process.
    testsupport::AccessibilityBus bus;
    qint64 pid = 0;
    xtest::Connection x;
    xtest::Desktop desk;
};

Window CaptureFrame(xtest::Desktop& desk)
{
    for (Window w : desk.Clients())
        if (desk.Title(w).find("Quorvex") != std::string::npos && desk.x.MapState(w) == IsViewable &&
            !desk.IsDialog(w))
            return w;
    return kNone;
}

} // namespace

TEST(ScreenNotesProgram, AnImageNotePinnedFromTheCaptureWindowIsDraggedTurnedSavedAndOpenedAgain)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    // 200 x 100, its left quarter transparent.
    const QString picture = testsupport::Home() + "/note.png";
    {
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.fillRect(50, 0, 150, 100, QColor(32, 96, 200));
        p.fillRect(80, 20, 90, 60, QColor(250, 200, 0));
        p.end();
        ASSERT_TRUE(image.save(picture));
    }
    const QString layout = testsupport::Home() + "/pads.spl";

    ProgramDesk d;
    ASSERT_EQ(d.bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";
    QProcess program;
    programtest::UntickTipsAtStart(); // not about the tip
    ASSERT_TRUE(d.Launch(program));
    Window frame = kNone;
    ASSERT_TRUE(Poll([&] { return (frame = CaptureFrame(d.desk)) != kNone; }, 20000)) << "no capture window";

    d.Screenpad(frame, NewImageNote);
    // The note opens under the pointer, which the menu left on its item.
    QPoint pointer;
    {
        Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(d.x.d, d.x.Root(), &root, &child, &rx, &ry, &wx, &wy, &mask);
        pointer = QPoint(rx, ry);
    }
    d.AnswerFilePrompt(picture);
    Window pad = kNone;
    ASSERT_TRUE(Poll([&] { return (pad = d.Pad()) != kNone; }, 10000)) << "no pad";
    Window editor = kNone;
    ASSERT_TRUE(Poll([&] { return (editor = d.desk.FindClient("Image Note")) != kNone; }, 10000))
        << "no Image Note window";
    programtest::Settled(d.desk, d.pid);

    // Undecorated, above, under the pointer as far as it stays whole on the screen; its shape
    // leaves the transparent quarter out. The window is larger than the picture by its drop
    // shadow.
    const QSize flat = d.Size(pad);
    const QPoint at(std::min(pointer.x(), 1920 - flat.width()),
                    std::min(pointer.y(), 1080 - flat.height()));
    EXPECT_EQ(d.RootPos(pad), at);
    EXPECT_GE(flat.width(), 200);
    EXPECT_GE(flat.height(), 100);
    const QRegion shape = d.Shape(pad);
    EXPECT_FALSE(shape.contains(QPoint(10, 50))) << "the transparent quarter is left out";
    EXPECT_TRUE(shape.contains(QPoint(100, 50)));
    // The editing window's corner at the screen's centre.
    EXPECT_EQ(d.FramePos(editor), QPoint(1920 / 2, 1080 / 2));
    d.desk.Grab(d.x.Root()).copy(0, 0, 1920, 1080).save(ArtifactPath("program-image-note.png"));

    // Dragged by its picture to (300, 200).
    d.Drag(at + QPoint(120, 50), QPoint(420, 250));
    EXPECT_TRUE(Poll([&] { return d.RootPos(pad) == QPoint(300, 200); }, 5000))
        << d.RootPos(pad).x() << "," << d.RootPos(pad).y();

    // A quarter turn from the editing window's 90 (Alt+9): the pad is 100 x 200.
    ASSERT_TRUE(d.desk.MakeActive(editor));
    d.desk.Press(XK_9, XK_Alt_L);
    const QSize turned(flat.width() - 100, flat.height() + 100);
    EXPECT_TRUE(Poll([&] { return (pad = d.Pad()) != kNone && d.Size(pad) == turned; }, 5000))
        << d.Size(pad).width() << "x" << d.Size(pad).height();

    d.Screenpad(frame, SaveLayout);
    d.AnswerFilePrompt(layout);
    EXPECT_TRUE(Poll([&] { return QFile::exists(layout); }, 5000)) << "no layout file";

    d.Screenpad(frame, CloseLayout);
    EXPECT_TRUE(Poll([&] { return d.Pad() == kNone; }, 5000)) << "the pad stays";

    d.Screenpad(frame, OpenLayout);
    d.AnswerFilePrompt(layout);
    ASSERT_TRUE(Poll([&] { return (pad = d.Pad()) != kNone; }, 10000)) << "the layout opened no pad";
    EXPECT_TRUE(Poll([&] { return d.RootPos(pad) == QPoint(300, 200) && d.Size(pad) == turned; }, 5000))
        << d.RootPos(pad).x() << "," << d.RootPos(pad).y() << " " << d.Size(pad).width() << "x"
        << d.Size(pad).height();
    d.desk.Grab(d.x.Root()).copy(0, 0, 800, 600).save(ArtifactPath("program-layout-opened.png"));

    program.terminate();
    program.waitForFinished(10000);
}

// "quorvex shared.spl" while the program runs: the running program shows the layout's note, once
// however often it is given, and the start that was given it ends at once. With none running,
// the start that is given a layout runs on and shows it beside its capture window.
TEST(ScreenNotesProgram, ALayoutGivenToAnotherStartOpensOnceInTheProgramThatRuns)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    const QString picture = testsupport::Home() + "/shared.png";
    {
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(QColor(32, 96, 200));
        ASSERT_TRUE(image.save(picture));
    }
    const QString layout = testsupport::Home() + "/shared.spl";

    ProgramDesk d;
    ASSERT_EQ(d.bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";
    programtest::UntickTipsAtStart();
    {
        QProcess program;
        programtest::EndsWithTheTest ends(program);
        ASSERT_TRUE(d.Launch(program));
        Window frame = kNone;
        ASSERT_TRUE(Poll([&] { return (frame = CaptureFrame(d.desk)) != kNone; }, 20000)) << "no capture window";
        // The layout: one picture note, saved and closed.
        d.Screenpad(frame, NewImageNote);
        d.AnswerFilePrompt(picture);
        Window pad = kNone;
        ASSERT_TRUE(Poll([&] { return (pad = d.Pad()) != kNone; }, 10000)) << "no pad";
        // The note's editing window comes with it, and takes the focus once placed.
        ASSERT_TRUE(Poll([&] { return d.desk.FindClient("Image Note") != kNone; }, 10000))
            << "no Image Note window";
        programtest::Settled(d.desk, d.pid);
        // Out of the ribbon's way: it opened under the pointer, by the Screenpad button.
        d.Drag(d.RootPos(pad) + QPoint(40, 40), QPoint(640, 760));
        ASSERT_TRUE(Poll([&] { return d.RootPos(pad) == QPoint(600, 720); }, 5000));
        d.Screenpad(frame, SaveLayout);
        d.AnswerFilePrompt(layout);
        ASSERT_TRUE(Poll([&] { return QFile::exists(layout); }, 5000)) << "no layout file";
        d.Screenpad(frame, CloseLayout);
        ASSERT_TRUE(Poll([&] { return d.Pad() == kNone; }, 5000)) << "the pad stays";

        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            QProcess second;
            second.setProcessChannelMode(QProcess::ForwardedChannels);
            second.start(QUORVEX_PROGRAM, {layout});
            ASSERT_TRUE(second.waitForFinished(30000)) << "the second start runs on";
            EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(second.exitCode(), 0);
            // The running program has handled the call and shown what it opened.
            ASSERT_TRUE(Poll([&] { return d.Pad() != kNone; }, 10000)) << "the layout opened no pad";
            programtest::Settled(d.desk, d.pid);
            EXPECT_EQ(d.PadCount(), 1);
        }
        d.desk.Grab(d.x.Root()).save(ArtifactPath("program-layout-handed-over.png"));
    }
    ASSERT_TRUE(Poll([&] { return CaptureFrame(d.desk) == kNone && d.Pad() == kNone; }, 20000));

    QProcess alone;
    programtest::EndsWithTheTest ends(alone);
    ASSERT_TRUE(d.Launch(alone, {layout}));
    ASSERT_TRUE(Poll([&] { return CaptureFrame(d.desk) != kNone && d.Pad() != kNone; }, 20000))
        << "no capture window or no pad";
    programtest::Settled(d.desk, d.pid);
    EXPECT_EQ(d.PadCount(), 1);
    EXPECT_EQ(alone.state(), QProcess::Running) << "the program ended on its layout";
}
