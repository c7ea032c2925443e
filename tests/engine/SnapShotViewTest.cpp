// The frozen-screen overlay driven as a user drives it, on a real X server under a window
// manager: XTest drags areas, clicks windows and presses keys while the overlay's wait runs the
// program's events; the test checks the canvas, the sound, the result and the picked window.

// GoogleTest and Qt before Xlib, whose macros (None, Bool, Status) would break them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "canvas/FCCmdImgEffect.h"
#include "capture/options/CCursorOptions.h"
#include "engine/COverlayProfile.h"
#include "engine/CSnapShotChildView.h"
#include "engine/CSnapShotFrame.h"
#include "engine/FrozenScreen.h"
#include "engine/OverlayTables.h"
#include "engine/WindowPicking.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/XServer.h"

#include "tests/common/XTestWindows.h"

#include <X11/keysym.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Packed as 0xRRGGBB, the form in which GetPixelData results are compared after masking with
// 0xFFFFFF. The three bytes differ, so a picture with swapped channels fails the comparison.
constexpr uint32_t kBackdrop = 0x204060;

// An image profile as the overlay sees it, recording what the overlay asks of it.
class TestProfile : public COverlayProfile
{
public:
    int GetMode() const override { return overlaymode::Image; }
    int GetInput() const override { return input; }
    // Writes the field that GetInput reads, so a switch made by the overlay during a run shows in
    // its next query.
    void SetObjectInput() override { input = 2; }
    bool GetMultipleAreas() const override { return multiple; }
    void SetMultipleAreas(bool b) override { multiple = b; }
    int GetRegionSelectionMethod() const override { return 0; }
    SIZE GetRegionSize() const override { return SIZE{0, 0}; }
    int GetShapeType() const override { return 1; }
    QString GetShapeImageFile() const override { return {}; }
    COLORREF GetBackgroundColor() const override { return background; }
    const CCursorOptions& GetCursorOptions() const override { return cursor; }
    bool IsForegroundScrollWindow() override { return scrollWindow; }
    bool IsForegroundScrollRegion() override { return false; }
    // Keeps the pairs in call order, repeats included, because the Ctrl test compares the whole
    // sequence and not just the last mode.
    void SetWindowAutoScroll(int m, int s) override { scrollModes.emplace_back(m, s); }
    void SetRegionAutoScroll(int, int) override {}
    QString FormatColor(COLORREF) const override { return {}; }
    void PlayCaptureSound() override { ++sounds; }

    int input = 3;
    bool multiple = false;
    bool scrollWindow = false;
    // A COLORREF holds red in its low byte, so this value reads back from a picture as 0x112233.
    COLORREF background = 0x00332211;
    CCursorOptions cursor;
    int sounds = 0;
    std::vector<std::pair<int, int>> scrollModes;
};

// Steps run one after the other on the program's event loop, each once its condition holds.
class Driver
{
public:
    using Step = std::pair<std::function<bool()>, std::function<void()>>;
    // The timer starts here but fires only when an event loop runs. A test therefore builds the
    // driver first and then makes the blocking overlay call, whose own loop runs the steps. The
    // driver has to live until that call returns.
    explicit Driver(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            while (m_next < m_steps.size()) {
                Step& step = m_steps[m_next];
                // An unmet condition leaves m_next alone, so the same step is tried again at the
                // next tick. A null condition counts as met.
                if (step.first && !step.first())
                    return;
                // Advanced before the action runs: an action may handle events itself, and a tick
                // arriving then has to go on to the next step and not repeat this one.
                ++m_next;
                step.second();
                // One step a tick, which gives the overlay some 40 ms to receive and handle each
                // faked event before the next is sent.
                return;
            }
            m_timer.stop();
        });
        m_timer.start(40);
    }
    // True once the last step has been started. If the overlay closes early, the steps left over
    // keep this false, which is how the tests notice that a wait ended too soon.
    bool Done() const { return m_next >= m_steps.size(); }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
};

// Null when no overlay is open or when its view is of another class. Steps call it when they run,
// since the view does not exist yet while the step list is built.
CSnapShotChildView* ActiveView()
{
    CSnapShotFrame* frame = CSnapShotFrame::GetActive();
    return frame ? dynamic_cast<CSnapShotChildView*>(frame->GetActiveView()) : nullptr;
}

// Used as the condition of the first step: input faked before the frame holds the grab could go to
// another window, and the overlay would miss it.
bool Ready()
{
    CSnapShotFrame* frame = CSnapShotFrame::GetActive();
    return frame && frame->IsInputGrabbed();
}

// Counts the pixel processor commands on the canvas's undo list. Without a view it gives -1, so a
// closed overlay cannot pass for one with no darkening.
int Darkenings()
{
    CSnapShotChildView* view = ActiveView();
    if (!view)
        return -1;
    FCObjCanvas& canvas = view->GetOverlay().GetCanvas();
    int n = 0;
    for (int i = 0; i < canvas.GetUndoCount(); ++i)
        n += dynamic_cast<FCCmdImgPixelProcessor*>(canvas.GetUndoCommand(i)) != nullptr;
    return n;
}

// Takes the folder from the environment, or else the current one, and creates it when absent,
// because saving a picture does not create folders.
QString ArtifactDir()
{
    const QString dir = qEnvironmentVariable("QUORVEX_ARTIFACT_DIR", QDir::currentPath());
    QDir().mkpath(dir);
    return dir;
}

class SnapShotView : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr);
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        x.Backdrop(kBackdrop);
        // Covers root pixels (600, 300) to (800, 450); the clicks and expected sizes in the tests
        // below are worked out from this place.
        xtest::WindowSpec s = xtest::Spec(600, 300, 200, 150);
        // Keeps the window manager from framing or moving the window, so its root position and its
        // id stay those the tests expect.
        s.overrideRedirect = true;
        // Passed again as the last argument of xtest::Pattern when a test works out the colour of
        // a pixel in this window.
        s.tag = 0x55;
        window = x.Create(s);
        // Waits until the server has handled the requests, so the window exists before an overlay
        // takes its picture of the screen.
        XSync(x.d, False);
    }

    // Coordinates are root pixels; -1 stands for the screen the pointer is on. The XSync in this
    // and the other input steps sends the request at once, which would otherwise wait in Xlib's
    // output buffer.
    Driver::Step Move(int px, int py)
    {
        return {nullptr, [this, px, py] {
                    XTestFakeMotionEvent(x.d, -1, px, py, CurrentTime);
                    XSync(x.d, False);
                }};
    }
    Driver::Step Button(bool down)
    {
        return {nullptr, [this, down] {
                    XTestFakeButtonEvent(x.d, 1, down ? True : False, CurrentTime);
                    XSync(x.d, False);
                }};
    }
    // XTest takes key codes, so the symbol is looked up in the server's current keyboard map when
    // the step runs. Press and release go out in the same step.
    Driver::Step Key(KeySym sym)
    {
        return {nullptr, [this, sym] {
                    const KeyCode code = XKeysymToKeycode(x.d, sym);
                    XTestFakeKeyEvent(x.d, code, True, CurrentTime);
                    XTestFakeKeyEvent(x.d, code, False, CurrentTime);
                    XSync(x.d, False);
                }};
    }
    // Appends five steps. The stop halfway gives the overlay a motion with the button down before
    // the end point: a drag from (20, 20) to (120, 80) passes (70, 50).
    void Drag(std::vector<Driver::Step>& steps, POINT from, POINT to)
    {
        steps.push_back(Move(from.x, from.y));
        steps.push_back(Button(true));
        steps.push_back(Move((from.x + to.x) / 2, (from.y + to.y) / 2));
        steps.push_back(Move(to.x, to.y));
        steps.push_back(Button(false));
    }
    void Click(std::vector<Driver::Step>& steps, POINT at)
    {
        steps.push_back(Move(at.x, at.y));
        steps.push_back(Button(true));
        steps.push_back(Button(false));
    }
    // Has no condition, so it runs one tick after the input before it. Checks capture the test's
    // locals by reference, which works because the blocking call returns before those go out of
    // scope.
    static Driver::Step Check(std::function<void()> check) { return {nullptr, std::move(check)}; }
    // Does nothing once the overlay is gone; the test then fails on its results and not on a null
    // view.
    static Driver::Step Command(UINT id)
    {
        return {nullptr, [id] {
                    if (CSnapShotChildView* view = ActiveView())
                        view->SendMessage(WM_COMMAND, id, 0);
                }};
    }

    xtest::Connection x;
    Window window = 0;
};

} // namespace

TEST_F(SnapShotView, MultipleAreasDarkenOnceRestartAndFinishWithTheBackgroundAround)
{
    TestProfile profile;
    profile.multiple = true;
    // The only step with a condition. As steps run strictly in order, it holds back all the input
    // that follows.
    std::vector<Driver::Step> steps{{Ready, [] {}}};
    Drag(steps, POINT{20, 20}, POINT{120, 80});
    Drag(steps, POINT{200, 200}, POINT{300, 260});
    Drag(steps, POINT{400, 100}, POINT{450, 150});
    int darkeningsAfterThree = -1;
    steps.push_back(Check([&] {
        darkeningsAfterThree = Darkenings();
        // Paints at once, so that the grab on the next line shows the three areas and not an older
        // frame.
        ActiveView()->GetViewport()->repaint();
        CSnapShotFrame::GetActive()->GetSafeHwnd()->grab().save(ArtifactDir() +
                                                                "/overlay-selection.png");
    }));
    bool restartedClean = false;
    steps.push_back(Command(overlaycmd::Restart));
    steps.push_back(Check([&] {
        CSnapShotChildView* view = ActiveView();
        FCObjCanvas& canvas = view->GetOverlay().GetCanvas();
        // After a restart the mask is full at both far corners of a 1920 x 1080 screen, and the
        // darkening is off the picture as well as off the undo list: (650, 350) shows the window's
        // own pixel (50, 50) again.
        restartedClean = !view->IsDarkened() && Darkenings() == 0 &&
                         canvas.GetSelection().MaskAt(0, 0) == 255 &&
                         canvas.GetSelection().MaskAt(1919, 1079) == 255 &&
                         (canvas.GetLayer(0)->GetPixelData(650, 350) & 0xFFFFFF) ==
                             xtest::Pattern(50, 50, 0x55);
    }));
    // The window tool: each click sounds and finishes nothing.
    steps.push_back(Command(overlaycmd::ToolWindow));
    // Both clicks hit the same window, so the expected count of two shows that the sound follows
    // clicks and not newly added windows.
    Click(steps, POINT{650, 350});
    Click(steps, POINT{660, 360});
    int soundsAfterClicks = -1;
    bool stillOpen = false;
    steps.push_back(Check([&] {
        soundsAfterClicks = profile.sounds;
        stillOpen = CSnapShotFrame::GetActive() != nullptr;
    }));
    // A rectangle elsewhere, then Finish.
    steps.push_back(Command(overlaycmd::ToolRegion));
    Drag(steps, POINT{900, 300}, POINT{950, 350});
    steps.push_back(Command(overlaycmd::Finish));
    Driver driver(std::move(steps));

    // Blocks until Finish closes the overlay; the driver's timer runs inside this call.
    const std::unique_ptr<FCObjImage> image = CaptureImageOnOverlay(profile);

    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(darkeningsAfterThree, 1);
    EXPECT_TRUE(restartedClean);
    EXPECT_EQ(soundsAfterClicks, 2);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(profile.sounds, 2); // the rectangle made no sound
    ASSERT_NE(image, nullptr);
    // The window (600, 300)-(800, 450) and the box (900, 300)-(950, 350).
    ASSERT_EQ(image->Width(), 350);
    // The picture is the bounding box of both areas: 950 - 600 = 350 wide and 450 - 300 = 150
    // high, the window being taller than the box.
    ASSERT_EQ(image->Height(), 150);
    EXPECT_EQ(image->GetPixelData(50, 50) & 0xFFFFFF, xtest::Pattern(50, 50, 0x55));
    // Picture point (320, 20) is root point (920, 320), inside the drawn box, where only the
    // backdrop was on the screen.
    EXPECT_EQ(image->GetPixelData(320, 20) & 0xFFFFFF, kBackdrop);
    // Between them and below the box: the background colour (red 0x11, green 0x22, blue 0x33).
    EXPECT_EQ(image->GetPixelData(250, 20) & 0xFFFFFF, 0x112233u);
    // Root point (920, 400), below the box, which ends at 350, but still within the height of the
    // window.
    EXPECT_EQ(image->GetPixelData(320, 100) & 0xFFFFFF, 0x112233u);
}

TEST_F(SnapShotView, EscCancelsAPickAndASelectionButOnlyEndsTrackingWhileDragging)
{
    {
        // With no drag under way, one Esc ends the pick. The braces end this driver before the
        // next one starts.
        Driver driver({{Ready, [] {}}, Key(XK_Escape)});
        EXPECT_EQ(PickWindowOnFrozenScreen(), kOverlayPickCancelled);
        EXPECT_TRUE(driver.Done());
    }
    {
        bool openAfterFirstEsc = false;
        std::vector<Driver::Step> steps{{Ready, [] {}}, Move(100, 100), Button(true),
                                        Move(150, 150), Key(XK_Escape)};
        steps.push_back(Check([&] {
            // The frame is tested first, since the view can be asked about tracking only while the
            // overlay is open.
            openAfterFirstEsc = CSnapShotFrame::GetActive() != nullptr &&
                                ActiveView() && !ActiveView()->IsToolTracking();
        }));
        // Releases the button the test still holds down on the server. With tracking ended, this
        // must not complete a rectangle, which would change the result below.
        steps.push_back(Button(false));
        steps.push_back(Key(XK_q));
        Driver driver(std::move(steps));
        // A selection left without a new rectangle returns the one passed in, so the four values
        // below are those of this argument.
        const RECT rc = SelectOnFrozenScreen(RECT{10, 20, 30, 40}, overlaytool::Rectangle);
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(openAfterFirstEsc);
        EXPECT_EQ(rc.left, 10);
        EXPECT_EQ(rc.top, 20);
        EXPECT_EQ(rc.right, 30);
        EXPECT_EQ(rc.bottom, 40);
    }
}

TEST_F(SnapShotView, ARectangleDrawnForASelectionComesBackInRootPixels)
{
    std::vector<Driver::Step> steps{{Ready, [] {}}};
    Drag(steps, POINT{1000, 700}, POINT{1100, 760});
    Driver driver(std::move(steps));
    // No Finish command is sent: releasing the button after one drag ends this wait. The right and
    // bottom values are the drag's end point, so the width is 1100 - 1000 = 100.
    const RECT rc = SelectRegionOnScreen();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(rc.left, 1000);
    EXPECT_EQ(rc.top, 700);
    EXPECT_EQ(rc.right, 1100);
    EXPECT_EQ(rc.bottom, 760);
}

TEST_F(SnapShotView, CtrlStepsTheScrollModesOfAScrollingWindowInput)
{
    TestProfile profile;
    profile.input = 1;
    profile.scrollWindow = true;
    std::vector<Driver::Step> steps{{Ready, [] {}}};
    for (int i = 0; i < 9; ++i)
        steps.push_back(Key(XK_Control_L));
    steps.push_back(Key(XK_Escape));
    Driver driver(std::move(steps));
    // Leaving with Esc gives no picture, but the modes recorded up to then stay in the profile.
    EXPECT_EQ(CaptureImageOnOverlay(profile), nullptr);
    EXPECT_TRUE(driver.Done());
    // Eight modes and then the first again, hence nine key presses. The second number runs through
    // the combinations of the bits set in the first: 0 and 2 for 2, but 0, 1, 2 and 3 for 3.
    const std::vector<std::pair<int, int>> expected{{1, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 0},
                                                    {3, 1}, {3, 2}, {3, 3}, {1, 0}};
    EXPECT_EQ(profile.scrollModes, expected);
}

TEST_F(SnapShotView, PickingOnTheFrozenScreenGivesTheWindowUnderTheClick)
{
    std::vector<Driver::Step> steps{{Ready, [] {}}};
    Click(steps, POINT{700, 400});
    Driver driver(std::move(steps));
    WindowChoice choice;
    choice.SelectionMethod = 0;
    EXPECT_EQ(PickWindow(choice, TRUE), x11::WindowId(window));
    EXPECT_TRUE(driver.Done());
}

TEST_F(SnapShotView, DrawingOnAFrozenRectangleMergesTheDrawingIntoThePicture)
{
    int ownerFlag = 1;
    // Returns with the overlay still open, unlike the calls in the other tests, so this test has
    // to run the events itself. The flag's address is handed over, and the flag is expected to be
    // 0 after closing.
    CSnapShotFrame* frame = OpenScreenDrawing(RECT{100, 100, 500, 400}, &ownerFlag);
    ASSERT_NE(frame, nullptr);
    // Becomes null when Qt destroys the widget, which lets the last loop see the closing. Inside
    // this test the name hides the fixture's window.
    QPointer<QWidget> window = frame->GetSafeHwnd();
    auto* view = dynamic_cast<CSnapShotChildView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetMode(), overlayview::ScreenDrawing);
    FCObjCanvas& canvas = view->GetOverlay().GetCanvas();
    ASSERT_EQ(canvas.Width(), 400);
    ASSERT_EQ(canvas.Height(), 300);
    // A copy, because the drawing is merged into this same layer and the old pixels are needed for
    // comparison.
    const FCObjImage before(*canvas.GetLayer(0));

    view->SelectTool(25); // the rectangle drawing
    std::vector<Driver::Step> steps{{Ready, [] {}}};
    Drag(steps, POINT{150, 150}, POINT{250, 250});
    Driver driver(std::move(steps));
    // The drawing counts as finished when all input is sent, a single layer is left, at least two
    // undo entries exist and some pixel near the box has changed.
    auto drawn = [&] {
        if (!driver.Done() || canvas.GetLayerCount() != 1 || canvas.GetUndoCount() < 2)
            return false;
        const FCObjLayer& layer = *canvas.GetLayer(0);
        // The canvas starts at root (100, 100), so the drag from 150 to 250 lies at 50 to 150
        // here; the few pixels more on each side leave room for the line's thickness.
        for (int y = 45; y < 160; ++y)
            for (int px = 45; px < 160; ++px)
                if (layer.GetPixelData(px, y) != before.GetPixelData(px, y))
                    return true;
        return false;
    };
    QElapsedTimer timer;
    timer.start();
    while (!drawn() && timer.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(drawn());
    // Outside the drawn box the frozen picture is as it was.
    EXPECT_EQ(canvas.GetLayer(0)->GetPixelData(300, 250), before.GetPixelData(300, 250));

    frame->PostMessage(WM_CLOSE);
    // The close message is only queued, so events must run before the window goes. The timer is
    // not restarted: 12000 counts from the same start as the 8000 above.
    while (window && timer.elapsed() < 12000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(ownerFlag, 0);
}
