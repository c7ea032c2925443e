// The program on a laptop-sized screen (1366 x 768, set for this test's X server) whose bottom a
// panel keeps for itself, started as a user starts it: the capture window, and the editor of a
// picture opened from a file, each open wholly inside the work area the window manager gives,
// frame and title included.

#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QImage>
#include <QProcess>
#include <QRect>

#include <memory>

#include <gtest/gtest.h>

// Xlib last: its macros clash with the names above.
#include "tests/app/ProgramDriving.h"
#include <X11/Xutil.h>

namespace {

using namespace programtest;
using xtest::Poll;

constexpr int kPanelHeight = 40;

// A panel along the bottom edge, as a desktop's task bar is: a dock window that reserves its
// strip of the screen.
class BottomPanel
{
public:
    BottomPanel(xtest::Connection& x, const QRect& screen) : d(x.d)
    {
        XSetWindowAttributes attributes{};
        attributes.background_pixel = 0x303030;
        w = XCreateWindow(d, x.Root(), 0, screen.height() - kPanelHeight, screen.width(),
                          kPanelHeight, 0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel,
                          &attributes);
        const Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
        // left, right, top, bottom, then the start and end of each edge's strip.
        const long strut[12] = {0, 0, 0, kPanelHeight, 0, 0, 0, 0, 0, 0, 0, screen.width() - 1};
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
        // Where it says, not where the window manager would place it.
        XSizeHints hints{};
        hints.flags = USPosition | PPosition;
        hints.x = 0;
        hints.y = screen.height() - kPanelHeight;
        XSetWMNormalHints(d, w, &hints);
        XMapWindow(d, w);
        XSync(d, False);
    }
    ~BottomPanel()
    {
        XDestroyWindow(d, w);
        XSync(d, False);
    }
    BottomPanel(const BottomPanel&) = delete;
    BottomPanel& operator=(const BottomPanel&) = delete;

private:
    Display* d;
    Window w;
};

// The work area of the first desktop, as the window manager publishes it.
QRect WorkArea(xtest::Desktop& desk, xtest::Connection& x)
{
    const auto area = desk.Property(x.Root(), "_NET_WORKAREA", XA_CARDINAL);
    return area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : QRect();
}

bool Maximised(xtest::Desktop& desk, xtest::Connection& x, Window w)
{
    const Atom vert = XInternAtom(x.d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horz = XInternAtom(x.d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    int found = 0;
    for (unsigned long state : desk.Property(w, "_NET_WM_STATE", XA_ATOM))
        found += Atom(state) == vert || Atom(state) == horz;
    return found == 2;
}

class WorkAreaProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        screen = RootRect(x);
        ASSERT_EQ(screen.size(), QSize(1366, 768)) << "the test's X server is not the laptop one";
        panel = std::make_unique<BottomPanel>(x, screen);
        ASSERT_TRUE(Poll([&] { return WorkArea(desk, x).height() == screen.height() - kPanelHeight; }))
            << "the window manager kept no room for the panel";
        area = WorkArea(desk, x);
    }

    // The program started with those arguments; it ends with the test.
    bool Started(const QStringList& arguments)
    {
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QUORVEX_PROGRAM, arguments);
        ending = std::make_unique<EndsWithTheTest>(program);
        return program.waitForStarted(10000);
    }

    // The shown window of the program whose title holds the text, framed and placed; its frame.
    QRect PlacedFrame(const char* title, Window& w)
    {
        w = xtest::kNoWindow;
        EXPECT_TRUE(Poll([&] { return (w = desk.FindClient(title)) != xtest::kNoWindow; }, 30000))
            << "no window titled " << title;
        if (w == xtest::kNoWindow)
            return {};
        EXPECT_TRUE(Poll([&] { return desk.Property(w, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4; }))
            << "the window manager did not frame " << title;
        Settled(desk, program.processId());
        return FrameRect(desk, w);
    }

    xtest::Connection x;
    xtest::Desktop desk{x};
    QRect screen, area;
    std::unique_ptr<BottomPanel> panel;
    QProcess program;
    std::unique_ptr<EndsWithTheTest> ending;
};

TEST_F(WorkAreaProgram, TheCaptureWindowOpensInsideTheWorkArea)
{
    ASSERT_TRUE(Started({}));
    Window w = xtest::kNoWindow;
    const QRect shown = PlacedFrame("Quorvex", w);
    Shot(desk, x.Root(), "work-area-capture-window.png");
    EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                      << shown.height() << " outside the work area's height "
                                      << area.height();
}

// A picture opened from a file opens as a capture does: the editor maximised in the work area.
TEST_F(WorkAreaProgram, TheEditorOfAPictureFromAFileOpensMaximisedInsideTheWorkArea)
{
    const QString picture = testsupport::TempPath("laptop-picture.png");
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(0x3C78B4);
    ASSERT_TRUE(img.save(picture));
    ASSERT_TRUE(Started({picture}));
    Window w = xtest::kNoWindow;
    QRect shown = PlacedFrame("laptop-picture", w);
    ASSERT_NE(w, xtest::kNoWindow);
    EXPECT_TRUE(Poll([&] { return Maximised(desk, x, w); })) << "the editor is not maximised";
    Settled(desk, program.processId());
    shown = FrameRect(desk, w);
    Shot(desk, x.Root(), "work-area-editor.png");
    EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                      << shown.height() << " outside the work area's height "
                                      << area.height();
}

} // namespace
