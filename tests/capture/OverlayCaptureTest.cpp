// Captures through the frozen-screen overlay on a real X server, driven as a user drives them:
// the capture road runs the profile, XTest moves and clicks the pointer on the overlay, and the
// file written into the capture folder is read back.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/CColorOptions.h"
#include "capture/CImageCapture.h"
#include "capture/CTextCapture.h"
#include "capture/CaptureManager.h"
#include "capture/InputOptions.h"
#include "controls/ControlsServices.h"
#include "controls/PropertyBarList.h"
#include "capturewindows/CSnapShotCanvas.h"
#include "capturewindows/CSnapShotFrame.h"
#include "imaging/FCObjImage.h"
#include "tests/common/TestSupport.h"
#include "outputs/CWindowOptions.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/ScrollingLines.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <cstring>
#include <functional>
#include <vector>

// Xlib last: its macros (None, Unsorted) clash with Qt.
#include "tests/common/XTestWindows.h"

namespace {

constexpr uint32_t kBackdrop = 0x204060;

class OverlayCapture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr);
        x.Backdrop(kBackdrop);
        ASSERT_EQ(LoadOneClickCaptures(), 1);
        profile.bEnablePreviewWindow = 0;
        profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        LastOverlaySelection().ClearSelection();
    }
    void TearDown() override
    {
        SaveOneClickCaptures();
        ReleaseCaptureImageFile();
        LastOverlaySelection().ClearSelection();
    }

    // The one file the capture wrote.
    std::unique_ptr<FCObjImage> Written()
    {
        const QString folder = testsupport::CaptureFolder();
        const QStringList names = QDir(folder).entryList({"*.png"}, QDir::Files);
        if (names.size() != 1)
            return nullptr;
        auto img = std::make_unique<FCObjImage>();
        if (!img->Load(QFile::encodeName(folder + "/" + names[0]).constData()))
            return nullptr;
        return img;
    }

    // Whether the image is the test window's pattern from (x0, y0) of the window on.
    static testing::AssertionResult IsPattern(const FCObjImage* img, int width, int height,
                                              int x0, int y0, uint8_t tag)
    {
        if (!img)
            return testing::AssertionFailure() << "no file written";
        if (img->Width() != width || img->Height() != height)
            return testing::AssertionFailure()
                   << "image is " << img->Width() << "x" << img->Height();
        for (int y = 0; y < height; ++y)
            for (int px = 0; px < width; ++px)
                if ((img->GetPixelData(px, y) & 0xFFFFFF) != xtest::Pattern(x0 + px, y0 + y, tag))
                    return testing::AssertionFailure()
                           << "pixel (" << px << ", " << y << ") is " << std::hex
                           << img->GetPixelData(px, y);
        return testing::AssertionSuccess();
    }

    static bool AnyWindowShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                return true;
        return false;
    }

    xtest::Connection x;
    CImageCapture profile;
};

} // namespace

TEST_F(OverlayCapture, ARepeatCutsANewScreenshotToTheLastAreaWithoutTheOverlay)
{
    xtest::WindowSpec s = xtest::Spec(300, 400, 200, 100);
    s.overrideRedirect = true;
    x.Create(s);
    // What an earlier overlay left: 200 x 100 at (300, 400).
    FCObjSelect& last = LastOverlaySelection();
    ASSERT_TRUE(last.Create(200, 100, 8));
    for (int y = 0; y < 100; ++y)
        std::memset(last.GetBits(0, y), 0xFF, 200);
    last.SetGraphObjPos(300, 400);

    profile.Input = ImageInput::Region;
    profile.GetRegionOptions()->SelectionMethod = 0;
    GetCaptureManager()->RepeatLast = 1;
    bool shown = false;
    QObject probe;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &probe, [&] { shown = true; });
    testsupport::AnswerPrompts prompts;

    ASSERT_TRUE(profile.Capture());

    EXPECT_TRUE(IsPattern(Written().get(), 200, 100, 0, 0, s.tag));
    EXPECT_EQ(GetCaptureManager()->RepeatLast, 0);
    EXPECT_EQ(CSnapShotFrame::GetActive(), nullptr);
    EXPECT_FALSE(shown || AnyWindowShown());
    EXPECT_TRUE(prompts.asked.empty());
}

namespace {

// Runs steps one after the other on the program's event loop (the overlay's wait pumps it),
// each once its condition holds; XTest input goes out through the test's own connection.
class Driver
{
public:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Driver(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(40);
    }
    bool Done() const { return m_next >= m_steps.size(); }

private:
    // Steps that have not all run within a minute close the overlay: the capture waiting on it
    // returns and the test fails instead of hanging.
    static constexpr qint64 kDeadlineMs = 60000;

    void Tick()
    {
        if (Done()) {
            m_timer.stop();
            return;
        }
        if (m_clock.elapsed() > kDeadlineMs) {
            m_timer.stop();
            if (CSnapShotFrame* frame = CSnapShotFrame::GetActive())
                frame->PostMessage(WM_CLOSE);
            return;
        }
        Step& step = m_steps[m_next];
        if (step.ready && !step.ready())
            return;
        step.act();
        ++m_next;
    }
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// The eyedropper's colour bar as the overlay sees it: the colours it was given.
class PickedColoursBar : public CToolDialogBar
{
public:
    using CToolDialogBar::CToolDialogBar;
    BOOL CreateBar(CWnd* pHost, UINT, DWORD, UINT) override
    {
        Attach(new QWidget(pHost->GetSafeHwnd()));
        return TRUE;
    }
    void AddPickedColor(COLORREF colour, bool bShift) override { picked.emplace_back(colour, bShift); }
    static inline std::vector<std::pair<COLORREF, bool>> picked;
};

bool OverlayReady()
{
    CSnapShotFrame* frame = CSnapShotFrame::GetActive();
    return frame && frame->IsInputGrabbed();
}

std::vector<Driver::Step> Drag(Display* d, POINT from, POINT to)
{
    auto move = [d](int px, int py) {
        return Driver::Step{nullptr, [=] {
                                XTestFakeMotionEvent(d, -1, px, py, CurrentTime);
                                XSync(d, False);
                            }};
    };
    std::vector<Driver::Step> steps{move(from.x, from.y)};
    steps.push_back({nullptr, [d] {
                         XTestFakeButtonEvent(d, 1, True, CurrentTime);
                         XSync(d, False);
                     }});
    steps.push_back(move((from.x + to.x) / 2, (from.y + to.y) / 2));
    steps.push_back(move(to.x, to.y));
    steps.push_back({nullptr, [d] {
                         XTestFakeButtonEvent(d, 1, False, CurrentTime);
                         XSync(d, False);
                     }});
    return steps;
}

} // namespace

TEST_F(OverlayCapture, ARegionDrawnOnTheFrozenScreenIsCutFromItAndARepeatTakesItAgain)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    xtest::WindowSpec s = xtest::Spec(250, 350, 400, 250);
    s.overrideRedirect = true;
    const Window target = x.Create(s);
    profile.Input = ImageInput::Region;
    profile.GetRegionOptions()->SelectionMethod = 0;

    // Once the screen is frozen the window paints itself another colour: the capture must
    // still show what was frozen.
    std::vector<Driver::Step> steps{{OverlayReady, [&] {
                                         XSetWindowBackground(x.d, target, 0x00FF00);
                                         XClearWindow(x.d, target);
                                         XSync(x.d, False);
                                     }}};
    for (Driver::Step& step : Drag(x.d, POINT{300, 400}, POINT{500, 500}))
        steps.push_back(std::move(step));
    Driver driver(std::move(steps));
    testsupport::AnswerPrompts prompts;

    ASSERT_TRUE(profile.Capture());

    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(IsPattern(Written().get(), 200, 100, 50, 50, s.tag));
    const RECT last = LastOverlaySelection().GetCanvasRect();
    EXPECT_EQ(last.left, 300);
    EXPECT_EQ(last.top, 400);
    EXPECT_EQ(last.right, 500);
    EXPECT_EQ(last.bottom, 500);
    EXPECT_TRUE(prompts.asked.empty());

    // A repeat takes the same area of the screen as it is now, with no overlay.
    QDir(testsupport::CaptureFolder()).removeRecursively();
    GetCaptureManager()->RepeatLast = 1;
    bool overlayShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { overlayShown |= CSnapShotFrame::GetActive() != nullptr; });
    watch.start(5);
    ASSERT_TRUE(profile.Capture());
    EXPECT_FALSE(overlayShown);
    const auto again = Written();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->Width(), 200);
    ASSERT_EQ(again->Height(), 100);
    EXPECT_EQ(again->GetPixelData(0, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(again->GetPixelData(199, 99) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(OverlayCapture, AColourPickedOnTheFrozenScreenIsWrittenAsText)
{
    xtest::WindowSpec s = xtest::Spec(600, 300, 100, 100);
    s.overrideRedirect = true;
    s.solid = true;
    s.colour = 0x0A00FF; // red 10, green 0, blue 255
    x.Create(s);
    CTextCapture text;
    text.bEnablePreviewWindow = 0;
    text.Input = TextInput::Color;
    text.GetColorOptions()->ColorFormat = 0;
    ControlsServices bars;
    bars.propertyBar = [](UINT id, CDrawView* view, bool) {
        return id == IDD_BAR_GETCOLOR ? std::make_unique<PickedColoursBar>(view) : nullptr;
    };
    SetControlsServices(bars);
    PickedColoursBar::picked.clear();
    std::vector<Driver::Step> steps{{OverlayReady, [] {}}};
    for (Driver::Step& step : Drag(x.d, POINT{650, 350}, POINT{650, 350}))
        steps.push_back(std::move(step));
    Driver driver(std::move(steps));

    ASSERT_TRUE(text.Capture());

    EXPECT_TRUE(driver.Done());
    QStringList files;
    QDirIterator it(testsupport::CaptureFolder(), {"*.txt"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    ASSERT_EQ(files.size(), 1);
    QFile file(files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).trimmed(), "#0A00FF");
    // The colour bar's list has it too.
    const std::vector<std::pair<COLORREF, bool>> picked{{RGB(10, 0, 255), false}};
    EXPECT_EQ(PickedColoursBar::picked, picked);
    SetControlsServices({});
}

TEST_F(OverlayCapture, AWindowPickedOnTheFrozenScreenIsScrolledLiveAndStitched)
{
    const int contentWidth = 240, contentHeight = 900;
    QScrollArea area;
    testsupport::SetUpScrollingLines(area, contentWidth, contentHeight, 160);
    area.move(400, 300);
    area.show();
    QElapsedTimer waited;
    waited.start();
    while (!area.windowHandle()->isExposed() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(area.windowHandle()->isExposed());

    profile.Input = ImageInput::Window;
    CWindowOptions* window = profile.GetWindowOptions();
    window->SelectionMethod = 0;
    window->AutoScroll.AutoScrollMethod = 1;
    window->AutoScroll.StartingPosition = 0; // from where it stands: the top
    // The longest wait for a step to show (the capture goes on as soon as it shows): on a loaded
    // machine this window drew a step later than 20 ms, and the capture ended after a few rows.
    window->AutoScroll.WindowScrollDelay = 2000;
    std::vector<Driver::Step> steps{{OverlayReady, [] {}}};
    for (Driver::Step& step : Drag(x.d, POINT{500, 380}, POINT{500, 380}))
        steps.push_back(std::move(step));
    Driver driver(std::move(steps));
    testsupport::AnswerPrompts prompts;

    ASSERT_TRUE(profile.Capture());

    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(CSnapShotFrame::GetActive(), nullptr);
    const auto img = Written();
    ASSERT_TRUE(img);
    ASSERT_EQ(img->Width(), area.width());
    ASSERT_EQ(img->Height(), contentHeight);
    for (int y = 0; y < contentHeight; ++y)
        for (int px = 0; px < contentWidth; ++px)
            ASSERT_EQ(img->GetPixelData(px, y) & 0xFFFFFF, testsupport::LinePixel(px, y))
                << "pixel (" << px << ", " << y << ")";
}
