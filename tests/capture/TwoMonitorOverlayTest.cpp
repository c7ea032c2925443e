// The overlay over two monitors of different sizes side by side (Xorg's dummy driver, whose
// outputs are real RandR monitors): it covers both, a drag across the seam returns root
// coordinates and both monitors' pixels, and the strip no monitor shows comes back in the
// background colour. The same test runs again under QT_SCALE_FACTOR=2, which changes nothing.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/CImageCapture.h"
#include "capture/CaptureManager.h"
#include "capture/InputOptions.h"
#include "capturewindows/CSnapShotCanvas.h"
#include "capturewindows/CSnapShotFrame.h"
#include "grab/CaptureScreen.h"
#include "imaging/FCObjImage.h"
#include "tests/common/EventSync.h"
#include "tests/common/TestSupport.h"
#include "platform/x11/X11Screen.h"
#include "tests/common/AnswerPrompts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

// Xlib last: its macros (None, Unsorted) clash with Qt.
#include "tests/common/XTestWindows.h"

namespace {

constexpr uint32_t kBackdrop = 0x204060;
constexpr COLORREF kBackground = 0x00332211; // red 0x11, green 0x22, blue 0x33

bool Xrandr(const QStringList& args)
{
    QProcess p;
    p.start("xrandr", args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Steps on the program's event loop, each once its condition holds.
class Driver
{
public:
    using Step = std::pair<std::function<bool()>, std::function<void()>>;
    explicit Driver(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_next >= m_steps.size())
                return m_timer.stop();
            Step& step = m_steps[m_next];
            if (step.first && !step.first())
                return;
            ++m_next;
            step.second();
        });
        m_timer.start(40);
    }
    bool Done() const { return m_next >= m_steps.size(); }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
};

class TwoMonitors : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr);
        ASSERT_TRUE(Xrandr({"--output", "DUMMY0", "--mode", "1024x768", "--pos", "0x0"}));
        Xrandr({"--addmode", "DUMMY1", "800x600"});
        ASSERT_TRUE(Xrandr({"--output", "DUMMY1", "--mode", "800x600", "--pos", "1024x0"}));
        XSync(x.d, False);
        ASSERT_EQ(x11::GetMonitors().size(), 2u);
        // The program hears of the new monitors before the overlay opens: a change while it
        // shows would end it.
        QElapsedTimer timer;
        timer.start();
        while (QGuiApplication::screens().size() != 2 && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        testsupport::SyncWithX("the program to hear the rest of the monitor change");
        x.Backdrop(kBackdrop);
        ASSERT_EQ(LoadOneClickCaptures(), 1);
        profile.bEnablePreviewWindow = 0;
        profile.BackgroundColor = kBackground;
        profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        profile.Input = ImageInput::Region;
        profile.GetRegionOptions()->SelectionMethod = 0;
    }
    void TearDown() override
    {
        SaveOneClickCaptures();
        ReleaseCaptureImageFile();
    }

    std::unique_ptr<FCObjImage> CaptureDrag(POINT from, POINT to)
    {
        QDir(testsupport::CaptureFolder()).removeRecursively();
        auto move = [this](int px, int py) {
            return Driver::Step{nullptr, [=] {
                                    XTestFakeMotionEvent(x.d, -1, px, py, CurrentTime);
                                    XSync(x.d, False);
                                }};
        };
        auto button = [this](bool down) {
            return Driver::Step{nullptr, [=] {
                                    XTestFakeButtonEvent(x.d, 1, down, CurrentTime);
                                    XSync(x.d, False);
                                }};
        };
        Driver driver({{[this] {
                            CSnapShotFrame* frame = CSnapShotFrame::GetActive();
                            if (frame && frame->IsInputGrabbed()) {
                                const RECT rc = frame->GetScreenRect();
                                covered = QRect(rc.left, rc.top, rc.right - rc.left,
                                                rc.bottom - rc.top);
                                const QWidget* w = frame->GetSafeHwnd();
                                const qreal ratio = w->devicePixelRatioF();
                                shown = QRect(w->geometry().topLeft() * ratio,
                                              w->geometry().size() * ratio);
                                return true;
                            }
                            return false;
                        },
                        [] {}},
                       move(from.x, from.y), button(true),
                       move((from.x + to.x) / 2, (from.y + to.y) / 2), move(to.x, to.y),
                       button(false)});
        if (!profile.Capture() || !driver.Done())
            return nullptr;
        const QString folder = testsupport::CaptureFolder();
        const QStringList names = QDir(folder).entryList({"*.png"}, QDir::Files);
        if (names.size() != 1)
            return nullptr;
        auto img = std::make_unique<FCObjImage>();
        if (!img->Load(QFile::encodeName(folder + "/" + names[0]).constData()))
            return nullptr;
        return img;
    }

    xtest::Connection x;
    CImageCapture profile;
    QRect covered, shown;
};

} // namespace

TEST_F(TwoMonitors, TheOverlaySpansBothAndCutsAcrossTheSeamInRootPixels)
{
    // A window across the seam between the monitors.
    xtest::WindowSpec s = xtest::Spec(924, 100, 200, 100);
    s.overrideRedirect = true;
    x.Create(s);
    XSync(x.d, False);
    testsupport::AnswerPrompts prompts;

    const auto seam = CaptureDrag(POINT{974, 150}, POINT{1074, 200});
    ASSERT_NE(seam, nullptr);
    EXPECT_EQ(covered, QRect(0, 0, 1824, 768));
    EXPECT_EQ(shown, QRect(0, 0, 1824, 768));
    ASSERT_EQ(seam->Width(), 100);
    ASSERT_EQ(seam->Height(), 50);
    for (const POINT p : {POINT{0, 0}, POINT{49, 10}, POINT{50, 10}, POINT{99, 49}})
        EXPECT_EQ(seam->GetPixelData(p.x, p.y) & 0xFFFFFF, xtest::Pattern(50 + p.x, 50 + p.y, s.tag))
            << p.x << "," << p.y;
    const RECT last = LastOverlaySelection().GetCanvasRect();
    EXPECT_EQ(last.left, 974);
    EXPECT_EQ(last.top, 150);

    // Below the smaller monitor no monitor shows the root and the pointer cannot go: a box
    // drawn up from the first monitor over it gets the background colour there.
    const auto strip = CaptureDrag(POINT{1000, 700}, POINT{1100, 590});
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->Width(), 100);
    ASSERT_EQ(strip->Height(), 110);
    EXPECT_EQ(strip->GetPixelData(10, 100) & 0xFFFFFF, kBackdrop);  // the first monitor
    EXPECT_EQ(strip->GetPixelData(60, 5) & 0xFFFFFF, kBackdrop);    // the second monitor
    EXPECT_EQ(strip->GetPixelData(24, 10) & 0xFFFFFF, 0x112233u);   // neither
    EXPECT_EQ(strip->GetPixelData(99, 109) & 0xFFFFFF, 0x112233u);
    EXPECT_TRUE(prompts.asked.empty());
}

// Below the smaller monitor the root holds pixels that no monitor shows: every primitive paints
// them in the background colour it is given, and a fixed region run through the capture road
// writes them in the profile's colour.
TEST_F(TwoMonitors, ThePartsNoMonitorShowsTakeTheBackgroundColour)
{
    // Across both monitors and down into the corner under the second one (from x 1024, y 600).
    xtest::WindowSpec s = xtest::Spec(990, 560, 100, 80);
    s.overrideRedirect = true;
    s.tag = 0x6B;
    const Window window = x.Create(s);
    XSync(x.d, False);
    testsupport::AnswerPrompts prompts;
    CRegionOptions* region = profile.GetRegionOptions();
    region->SelectionMethod = 2;
    region->UseStartPosition = 1;
    region->StartX = 1000;
    region->StartY = 570;
    region->Width = 80;
    region->Height = 60;
    const QString folder = testsupport::CaptureFolder();
    auto roadRegion = [&]() -> CapturedImage {
        QDir(folder).removeRecursively();
        if (!profile.Capture())
            return nullptr;
        const QStringList names = QDir(folder).entryList({"*.png"}, QDir::Files);
        auto img = std::make_unique<FCObjImage>();
        if (names.size() != 1 || !img->Load(QFile::encodeName(folder + "/" + names[0]).constData()))
            return nullptr;
        return img;
    };
    struct Case
    {
        const char* what;
        std::function<CapturedImage()> capture;
        int width, height, left, top; // the part of the window it shows
    } cases[] = {
        {"rectangle",
         [&] { return CaptureScreenRect(RECT{1000, 570, 1080, 630}, profile.CursorOptions, kBackground); },
         80, 60, 10, 10},
        {"window", [&] { return CaptureWindowBitmap(window, false, profile.CursorOptions, kBackground); },
         100, 80, 0, 0},
        {"fixed region", roadRegion, 80, 60, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CapturedImage img = c.capture();
        ASSERT_NE(img, nullptr);
        ASSERT_EQ(img->Width(), c.width);
        ASSERT_EQ(img->Height(), c.height);
        // The window's column 34 and row 40 are the first that no monitor shows.
        const int unshownX = 34 - c.left, unshownY = 40 - c.top;
        for (const POINT p : {POINT{0, 0}, POINT{unshownX - 1, unshownY + 5}, POINT{unshownX + 5, unshownY - 1}})
            EXPECT_EQ(img->GetPixelData(p.x, p.y) & 0xFFFFFF, xtest::Pattern(c.left + p.x, c.top + p.y, s.tag))
                << p.x << "," << p.y;
        for (const POINT p : {POINT{unshownX, unshownY}, POINT{img->Width() - 1, img->Height() - 1}})
            EXPECT_EQ(img->GetPixelData(p.x, p.y) & 0xFFFFFF, 0x112233u) << p.x << "," << p.y;
    }
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(TwoMonitors, AMonitorChangeWhileTheOverlayShowsEndsItWithoutAPicture)
{
    bool changed = false;
    Driver driver({{[] {
                        CSnapShotFrame* frame = CSnapShotFrame::GetActive();
                        return frame && frame->IsInputGrabbed();
                    },
                    [&] { changed = Xrandr({"--output", "DUMMY1", "--off"}); }}});
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(profile.Capture());
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(changed);
    EXPECT_EQ(CSnapShotFrame::GetActive(), nullptr);
    EXPECT_TRUE(QDir(testsupport::CaptureFolder()).entryList({"*.png"}, QDir::Files).isEmpty());
}

// The monitors are read once and kept until the server says the screen changed: a monitor turned
// off is gone from the list at once, and the screen's size follows, as a fresh connection sees it.
TEST_F(TwoMonitors, TheMonitorListAndScreenSizeFollowAMonitorTurnedOff)
{
    ASSERT_EQ(x11::GetMonitors().size(), 2u);
    ASSERT_TRUE(Xrandr({"--output", "DUMMY1", "--off"}));
    const std::vector<x11::MonitorInfo> mons = x11::GetMonitors();
    ASSERT_EQ(mons.size(), 1u);
    EXPECT_EQ(mons[0].rect.left, 0);
    EXPECT_EQ(mons[0].rect.right, 1024);
    EXPECT_EQ(mons[0].rect.bottom, 768);
    Window root = 0;
    int gx = 0, gy = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    ASSERT_TRUE(XGetGeometry(x.d, DefaultRootWindow(x.d), &root, &gx, &gy, &w, &h, &border, &depth));
    const SIZE size = x11::GetVirtualScreenSize();
    EXPECT_EQ(size.cx, int(w));
    EXPECT_EQ(size.cy, int(h));
    // A grab of the whole root takes the new size.
    int grabbed = 0;
    ASSERT_TRUE(x11::GrabScreenRect(RECT{0, 0, size.cx, size.cy},
                                    [&](const x11::PixelView& v) { grabbed = v.width; }));
    EXPECT_EQ(grabbed, size.cx);
    // And back: the second monitor returns to the list.
    ASSERT_TRUE(Xrandr({"--output", "DUMMY1", "--mode", "800x600", "--pos", "1024x0"}));
    EXPECT_EQ(x11::GetMonitors().size(), 2u);
    EXPECT_EQ(x11::GetVirtualScreenSize().cx, 1824);
}

// The capture primitives take a rectangle or a window on the second monitor as well as on the
// first.
TEST_F(TwoMonitors, RectanglesAndWindowsOnTheSecondMonitorAreCaptured)
{
    xtest::WindowSpec s = xtest::Spec(1300, 200, 120, 90);
    s.overrideRedirect = true;
    s.tag = 0x5A;
    const Window window = x.Create(s);
    testsupport::AnswerPrompts prompts;
    struct Case
    {
        const char* what;
        std::function<CapturedImage()> capture;
        int width, height, left, top; // the part of the window it shows
    } cases[] = {
        {"rectangle", [&] { return CaptureScreenRect(RECT{1310, 210, 1410, 260}, profile.CursorOptions); },
         100, 50, 10, 10},
        {"window", [&] { return CaptureWindowBitmap(window, false, profile.CursorOptions); }, 120,
         90, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CapturedImage img = c.capture();
        ASSERT_NE(img, nullptr);
        ASSERT_EQ(img->Width(), c.width);
        ASSERT_EQ(img->Height(), c.height);
        for (const POINT p : {POINT{0, 0}, POINT{c.width - 1, c.height - 1}, POINT{40, 30}})
            EXPECT_EQ(img->GetPixelData(p.x, p.y) & 0xFFFFFF,
                      xtest::Pattern(c.left + p.x, c.top + p.y, s.tag))
                << p.x << "," << p.y;
    }
    EXPECT_TRUE(prompts.asked.empty());
}
