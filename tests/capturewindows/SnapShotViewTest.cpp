// The frozen-screen overlay driven as a user drives it, on a real X server under a window
// manager: XTest drags areas, clicks windows and presses keys while the overlay's wait runs the
// program's events; the test checks the canvas, the sound, the result and the picked window.

// GoogleTest and Qt before Xlib, whose macros (None, Bool, Status) would break them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "canvas/FCCmdImgEffect.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/DrawStyles.h"
#include "drawing/ObjectFiles.h"
#include "options/CCursorOptions.h"
#include "capturewindows/CDlgOption.h"
#include "capturewindows/COverlayProfile.h"
#include "capturewindows/CSnapShotChildView.h"
#include "capturewindows/CSnapShotFrame.h"
#include "capturewindows/FrozenScreen.h"
#include "capturewindows/OverlayTables.h"
#include "grab/WindowPicking.h"
#include "capturewindows/WindowInputs.h"
#include "settings/CommonSettings.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/capturewindows/OverlayTestSupport.h"
#include "tests/common/XServer.h"

#include "tests/common/XTestWindows.h"
#include "tests/capturewindows/OverlaySteps.h"
#include "tests/common/TestSupport.h"

#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kBackdrop = 0x204060;

using overlaytest::TestProfile;
using overlaytest::ActiveView;
using overlaytest::Driver;
using overlaytest::Ready;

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

// The overlay's context menu while it shows.
QMenu* OverlayMenu()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->objectName() == "OverlayContextMenu" && menu->isVisible() &&
                   menu->windowHandle() && menu->windowHandle()->isExposed()
               ? menu
               : nullptr;
}

QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

class SnapShotView : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr);
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        // The zoom window starts at the screen's top left and keeps out of the pointer's way only
        // once the pointer has come near; these drags press at once where they arrive, so they
        // run without it (the overlay bars' own tests show it).
        CommonSettings::Instance()->UseZoomWindow = 0;
        x.Backdrop(kBackdrop);
        xtest::WindowSpec s = xtest::Spec(600, 300, 200, 150);
        s.overrideRedirect = true;
        s.tag = 0x55;
        window = x.Create(s);
        XSync(x.d, False);
    }

    Driver::Step Move(int px, int py) { return overlaytest::Move(x.d, px, py); }
    Driver::Step Button(bool down) { return overlaytest::Button(x.d, 1, down); }
    Driver::Step RightButton(bool down) { return overlaytest::Button(x.d, 3, down); }
    Driver::Step Hold(KeySym sym, bool down) { return overlaytest::Hold(x.d, sym, down); }
    // Right-clicks at the point and, once the menu shows, clicks its entry of that text; see is
    // handed the menu first.
    void ChooseFromMenu(std::vector<Driver::Step>& steps, POINT at, const QString& text,
                        std::function<void(QMenu*)> see = {}, bool bOverlayStays = true)
    {
        steps.push_back(Move(at.x, at.y));
        steps.push_back(RightButton(true));
        steps.push_back(RightButton(false));
        steps.push_back({[] { return OverlayMenu() != nullptr; }, [this, text, see] {
                             QMenu* menu = OverlayMenu();
                             if (see)
                                 see(menu);
                             for (QAction* a : menu->actions())
                                 if (a->text() == text) {
                                     const QPoint p =
                                         menu->mapToGlobal(menu->actionGeometry(a).center());
                                     XTestFakeMotionEvent(x.d, -1, p.x(), p.y(), CurrentTime);
                                     XSync(x.d, False);
                                 }
                         }});
        steps.push_back(Button(true));
        steps.push_back(Button(false));
        if (bOverlayStays)
            steps.push_back({[] { return OverlayMenu() == nullptr; }, [] {}});
    }
    Driver::Step Key(KeySym sym)
    {
        return {nullptr, [this, sym] {
                    const KeyCode code = XKeysymToKeycode(x.d, sym);
                    XTestFakeKeyEvent(x.d, code, True, CurrentTime);
                    XTestFakeKeyEvent(x.d, code, False, CurrentTime);
                    XSync(x.d, False);
                }};
    }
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
    static Driver::Step Check(std::function<void()> check) { return {nullptr, std::move(check)}; }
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
    std::vector<Driver::Step> steps{{Ready, [] {}}};
    Drag(steps, POINT{20, 20}, POINT{120, 80});
    Drag(steps, POINT{200, 200}, POINT{300, 260});
    Drag(steps, POINT{400, 100}, POINT{450, 150});
    int darkeningsAfterThree = -1;
    steps.push_back(Check([&] {
        darkeningsAfterThree = Darkenings();
        ActiveView()->GetViewport()->repaint();
        CSnapShotFrame::GetActive()->GetSafeHwnd()->grab().save(
            testsupport::ArtifactPath("overlay-selection.png"));
    }));
    bool restartedClean = false;
    steps.push_back(Command(overlaycmd::Restart));
    steps.push_back(Check([&] {
        CSnapShotChildView* view = ActiveView();
        FCObjCanvas& canvas = view->GetOverlay().GetCanvas();
        restartedClean = !view->IsDarkened() && Darkenings() == 0 &&
                         canvas.GetSelection().MaskAt(0, 0) == 255 &&
                         canvas.GetSelection().MaskAt(1919, 1079) == 255 &&
                         (canvas.GetLayer(0)->GetPixelData(650, 350) & 0xFFFFFF) ==
                             xtest::Pattern(50, 50, 0x55);
    }));
    // The window tool: each click sounds and finishes nothing.
    steps.push_back(Command(overlaycmd::ToolWindow));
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
    ASSERT_EQ(image->Height(), 150);
    EXPECT_EQ(image->GetPixelData(50, 50) & 0xFFFFFF, xtest::Pattern(50, 50, 0x55));
    EXPECT_EQ(image->GetPixelData(320, 20) & 0xFFFFFF, kBackdrop);
    // Between them and below the box: the background colour (red 0x11, green 0x22, blue 0x33).
    EXPECT_EQ(image->GetPixelData(250, 20) & 0xFFFFFF, 0x112233u);
    EXPECT_EQ(image->GetPixelData(320, 100) & 0xFFFFFF, 0x112233u);
}

TEST_F(SnapShotView, EscQAndF2CancelAPickAndASelectionButOnlyEndTrackingWhileDragging)
{
    for (KeySym key : {XK_Escape, XK_q, XK_F2}) {
        SCOPED_TRACE(XKeysymToString(key));
        {
            Driver driver({{Ready, [] {}}, Key(key)});
            EXPECT_EQ(PickWindowOnFrozenScreen(), kOverlayPickCancelled);
            EXPECT_TRUE(driver.Done());
        }
        bool openAfterFirstKey = false;
        // Each step waits for the program to have taken the one before: the drag under way before
        // the key, the key taken (the drag ended, or the overlay closed) before the check.
        const auto tracking = [] { return ActiveView() && ActiveView()->IsToolTracking(); };
        std::vector<Driver::Step> steps{{Ready, [] {}}, Move(100, 100), Button(true),
                                        Move(150, 150), {tracking, [] {}}, Key(key)};
        steps.push_back({[&] { return !tracking(); }, [&] {
                             openAfterFirstKey = CSnapShotFrame::GetActive() != nullptr &&
                                                 ActiveView() != nullptr;
                         }});
        steps.push_back(Button(false));
        steps.push_back(Key(key));
        Driver driver(std::move(steps));
        const RECT rc = SelectOnFrozenScreen(RECT{10, 20, 30, 40}, overlaytool::Rectangle);
        EXPECT_TRUE(driver.Done());
        EXPECT_TRUE(openAfterFirstKey);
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
    const RECT rc = SelectRegionOnScreen();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(rc.left, 1000);
    EXPECT_EQ(rc.top, 700);
    EXPECT_EQ(rc.right, 1100);
    EXPECT_EQ(rc.bottom, 760);
}

namespace {

// What the X server shows of the whole screen, as 0xRRGGBB values, top row first.
std::vector<uint32_t> ScreenPixels(Display* d)
{
    const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
    std::vector<uint32_t> pixels;
    XImage* img =
        XGetImage(d, DefaultRootWindow(d), 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!img)
        return pixels;
    pixels.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(uint32_t(XGetPixel(img, x, y)) & 0xFFFFFF);
    XDestroyImage(img);
    return pixels;
}

} // namespace

TEST_F(SnapShotView, TheOverlayShowsItsPictureOnTheScreenPixelForPixel)
{
    // The frozen screen as the overlay opens, then the same darkened around a chosen area: every
    // pixel on the screen is the picture's (rows painted upside down or shifted by one would
    // differ at once), away from the marching ants around the area and along the screen's edge
    // (the selection of several areas starts as the whole screen).
    const std::vector<uint32_t> before = ScreenPixels(x.d);
    ASSERT_EQ(before.size(), size_t(1920 * 1080));
    const RECT area{200, 200, 400, 300};
    std::vector<uint32_t> frozen, darkened, layerPixels;
    const auto shown = [this](std::vector<uint32_t>& into) {
        return Check([this, &into] {
            ActiveView()->GetViewport()->repaint();
            into = ScreenPixels(x.d);
        });
    };
    TestProfile profile;
    profile.multiple = true;
    profile.cursor.CursorMethod = CCursorOptions::NoCursor;
    std::vector<Driver::Step> steps{{Ready, [] {}}};
    steps.push_back(shown(frozen));
    Drag(steps, POINT{area.left, area.top}, POINT{area.right, area.bottom});
    steps.push_back({[] { return Darkenings() == 1; }, [] {}});
    steps.push_back(shown(darkened));
    steps.push_back(Check([&] {
        const FCObjLayer* layer = ActiveView()->GetOverlay().GetCanvas().GetLayer(0);
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1920; ++x)
                layerPixels.push_back(layer->GetPixelData(x, y) & 0xFFFFFF);
        CSnapShotFrame::GetActive()->GetSafeHwnd()->grab().save(
            testsupport::ArtifactPath("overlay-darkened.png"));
    }));
    steps.push_back(Key(XK_Escape));
    Driver driver(std::move(steps));
    EXPECT_EQ(CaptureImageOnOverlay(profile), nullptr);
    ASSERT_TRUE(driver.Done());

    ASSERT_EQ(frozen.size(), before.size());
    ASSERT_EQ(darkened.size(), layerPixels.size());
    int notFrozen = 0, notDarkened = 0, darker = 0;
    for (int y = 2; y < 1078; ++y)
        for (int x = 2; x < 1918; ++x) {
            const size_t i = size_t(y) * 1920 + size_t(x);
            notFrozen += frozen[i] != before[i];
            if (x >= area.left - 2 && x <= area.right + 2 && y >= area.top - 2 &&
                y <= area.bottom + 2)
                continue;
            notDarkened += darkened[i] != layerPixels[i];
            darker += darkened[i] != before[i];
        }
    EXPECT_EQ(notFrozen, 0) << "pixels of the screen that are not the frozen screen's";
    EXPECT_EQ(notDarkened, 0) << "pixels of the screen that are not the darkened picture's";
    EXPECT_GT(darker, 1920 * 1080 / 2) << "the darkening does not show";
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
    EXPECT_EQ(CaptureImageOnOverlay(profile), nullptr);
    EXPECT_TRUE(driver.Done());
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
    CSnapShotFrame* frame = OpenScreenDrawing(RECT{100, 100, 500, 400}, &ownerFlag);
    ASSERT_NE(frame, nullptr);
    QPointer<QWidget> window = frame->GetSafeHwnd();
    auto* view = dynamic_cast<CSnapShotChildView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetMode(), overlayview::ScreenDrawing);
    FCObjCanvas& canvas = view->GetOverlay().GetCanvas();
    ASSERT_EQ(canvas.Width(), 400);
    ASSERT_EQ(canvas.Height(), 300);
    const FCObjImage before(*canvas.GetLayer(0));

    // The pad leaves the keyboard and the pointer to the program's other windows.
    EXPECT_FALSE(frame->IsInputGrabbed());
    view->SelectTool(25); // the rectangle drawing
    std::vector<Driver::Step> steps{{[] {
                                         CSnapShotFrame* f = CSnapShotFrame::GetActive();
                                         return f && f->GetSafeHwnd()->isVisible();
                                     },
                                     [] {}}};
    Drag(steps, POINT{150, 150}, POINT{250, 250});
    Driver driver(std::move(steps));
    auto drawn = [&] {
        if (!driver.Done() || canvas.GetLayerCount() != 1 || canvas.GetUndoCount() < 2)
            return false;
        const FCObjLayer& layer = *canvas.GetLayer(0);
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
    while (window && timer.elapsed() < 12000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(ownerFlag, 0);
}

TEST_F(SnapShotView, ShiftGivesBackPartOfAnAreaAndCtrlChoosesAnother)
{
    TestProfile profile;
    profile.multiple = true;
    std::vector<Driver::Step> steps{{Ready, [] {}}};
    Drag(steps, POINT{100, 100}, POINT{300, 200});
    steps.push_back(Hold(XK_Control_L, true));
    Drag(steps, POINT{400, 100}, POINT{500, 200});
    steps.push_back(Hold(XK_Control_L, false));
    steps.push_back(Hold(XK_Shift_L, true));
    Drag(steps, POINT{150, 120}, POINT{200, 170});
    steps.push_back(Hold(XK_Shift_L, false));
    int darkenings = -1;
    steps.push_back(Check([&] { darkenings = Darkenings(); }));
    steps.push_back(Command(overlaycmd::Finish));
    Driver driver(std::move(steps));

    const std::unique_ptr<FCObjImage> image = CaptureImageOnOverlay(profile);

    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(darkenings, 1);
    EXPECT_EQ(profile.sounds, 0);
    ASSERT_NE(image, nullptr);
    // The two areas (100, 100)-(300, 200) and (400, 100)-(500, 200), less the square given back.
    ASSERT_EQ(image->Width(), 400);
    ASSERT_EQ(image->Height(), 100);
    const struct
    {
        int x, y;
        uint32_t colour;
    } pixels[] = {
        {10, 10, kBackdrop},     // the first area
        {75, 45, 0x112233u},     // the square Shift gave back
        {120, 80, kBackdrop},    // the first area right of the square
        {250, 50, 0x112233u},    // between the areas
        {350, 50, kBackdrop},    // the area chosen with Ctrl
    };
    for (const auto& p : pixels)
        EXPECT_EQ(image->GetPixelData(p.x, p.y) & 0xFFFFFF, p.colour) << p.x << "," << p.y;
}

TEST_F(SnapShotView, TheContextMenuChangesToolAndModeAndAborts)
{
    TestProfile profile;
    std::vector<Driver::Step> steps{{Ready, [] {}}};
    bool multipleShownOff = false;
    ChooseFromMenu(steps, POINT{400, 400}, "&Circle", [&](QMenu* menu) {
        QAction* multiple = FindAction(menu, "&Multiple Area Capture");
        multipleShownOff = multiple && multiple->isCheckable() && !multiple->isChecked();
        menu->grab().save(testsupport::ArtifactPath("overlay-context-menu.png"));
    });
    int toolAfterFirst = -1;
    steps.push_back(Check([&] { toolAfterFirst = ActiveView()->GetToolKind(); }));
    ChooseFromMenu(steps, POINT{420, 420}, "&Multiple Area Capture");
    bool allSelected = false;
    steps.push_back(Check([&] {
        FCObjSelect& selection = ActiveView()->GetOverlay().GetCanvas().GetSelection();
        allSelected = selection.MaskAt(0, 0) == 255 && selection.MaskAt(1919, 1079) == 255;
    }));
    bool multipleShownOn = false;
    int keyboardAfterMenus = -1;
    ChooseFromMenu(steps, POINT{440, 440}, "&Abort Capture", [&](QMenu* menu) {
        QAction* multiple = FindAction(menu, "&Multiple Area Capture");
        multipleShownOn = multiple && multiple->isChecked();
    }, false);
    Driver driver(std::move(steps));

    // Between the menus the overlay holds the keyboard again.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (keyboardAfterMenus < 0 && toolAfterFirst >= 0 && !OverlayMenu()) {
            keyboardAfterMenus = XGrabKeyboard(x.d, x.Root(), False, GrabModeAsync,
                                               GrabModeAsync, CurrentTime);
            if (keyboardAfterMenus == GrabSuccess)
                XUngrabKeyboard(x.d, CurrentTime);
            XSync(x.d, False);
        }
    });
    probe.start(20);

    EXPECT_EQ(CaptureImageOnOverlay(profile), nullptr);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(multipleShownOff);
    EXPECT_EQ(toolAfterFirst, overlaytool::Circle);
    EXPECT_TRUE(profile.multiple);
    EXPECT_TRUE(allSelected);
    EXPECT_TRUE(multipleShownOn);
    EXPECT_EQ(keyboardAfterMenus, AlreadyGrabbed);
    EXPECT_EQ(profile.sounds, 0);
}

TEST_F(SnapShotView, TheWindowToolTakesAShapedWindowByItsShape)
{
    xtest::WindowSpec s = xtest::Spec(1000, 300, 200, 200);
    s.overrideRedirect = true;
    s.tag = 0x66;
    const Window shaped = x.Create(s);
    // An L: the top half and the bottom-left quarter.
    XRectangle parts[] = {{0, 0, 200, 100}, {0, 100, 100, 100}};
    XShapeCombineRectangles(x.d, shaped, ShapeBounding, 0, 0, parts, 2, ShapeSet, Unsorted);
    XSync(x.d, False);
    TestProfile profile;
    profile.input = 1; // the window input
    std::vector<Driver::Step> steps{{Ready, [] {}}};
    Click(steps, POINT{1050, 350});
    Driver driver(std::move(steps));

    const std::unique_ptr<FCObjImage> image = CaptureImageOnOverlay(profile);

    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(profile.sounds, 1);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Width(), 200);
    ASSERT_EQ(image->Height(), 200);
    const struct
    {
        int x, y;
        uint32_t colour;
    } pixels[] = {
        {150, 50, xtest::Pattern(150, 50, 0x66)},
        {50, 150, xtest::Pattern(50, 150, 0x66)},
        {150, 150, 0x112233u}, // the corner the shape leaves out
    };
    for (const auto& p : pixels)
        EXPECT_EQ(image->GetPixelData(p.x, p.y) & 0xFFFFFF, p.colour) << p.x << "," << p.y;
}

namespace {

// A screen drawing pad over root (100, 100)-(500, 400) and its view; null when it did not open.
CSnapShotChildView* OpenDrawingPad(CSnapShotFrame*& frame)
{
    frame = OpenScreenDrawing(RECT{100, 100, 500, 400}, nullptr);
    return frame ? dynamic_cast<CSnapShotChildView*>(frame->GetActiveView()) : nullptr;
}

// Closes the pad; true once its window is gone.
bool ClosePad(CSnapShotFrame* frame)
{
    QPointer<QWidget> window = frame->GetSafeHwnd();
    frame->PostMessage(WM_CLOSE);
    QElapsedTimer timer;
    timer.start();
    while (window && timer.elapsed() < 12000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window.isNull();
}

} // namespace

TEST_F(SnapShotView, ScreenDrawingFitsTheObjectFileIntoItsBoxOrKeepsASelectionShape)
{
    DrawToolSettings& settings = GetToolSettings();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The object file: a drawn rectangle of 10 x 10.
    const QString file = dir.filePath("square.qvo");
    const std::unique_ptr<CObj> sample = CreateObjectForTool(settings, 25, RECT{0, 0, 10, 10});
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(sample->GetShadow(), nullptr);
    sample->GetShadow()->UseShadow = 0;
    ASSERT_TRUE(SaveObjectToFile(*sample, file));

    CSnapShotFrame* frame = nullptr;
    CSnapShotChildView* view = OpenDrawingPad(frame);
    ASSERT_NE(view, nullptr);
    FCObjCanvas& canvas = view->GetOverlay().GetCanvas();
    const FCObjImage before(*canvas.GetLayer(0));
    // The bounds of the pixels that differ from the frozen picture (right and bottom exclusive).
    auto changed = [&] {
        const FCObjLayer& layer = *canvas.GetLayer(0);
        RECT rc{layer.Width(), layer.Height(), 0, 0};
        for (int y = 0; y < layer.Height(); ++y)
            for (int px = 0; px < layer.Width(); ++px)
                if (layer.GetPixelData(px, y) != before.GetPixelData(px, y))
                    rc = RECT{std::min<LONG>(rc.left, px), std::min<LONG>(rc.top, y),
                              std::max<LONG>(rc.right, px + 1), std::max<LONG>(rc.bottom, y + 1)};
        return rc;
    };
    auto objectBox = [&](const RECT& rc) {
        auto box = new CImageBoxObj(settings.Stamp, STAMP_TYPE3);
        box->SetTopLeft(rc.left, rc.top);
        box->SetBottomRight(rc.right, rc.bottom);
        return box;
    };

    // The object box: the file's drawing, fitted into the drawn box, is merged into the picture.
    settings.Stamp.m_strExternalFile = file;
    view->SelectTool(36);
    view->CommitScreenDrawing(objectBox(RECT{100, 50, 200, 150}));
    EXPECT_EQ(canvas.GetLayerCount(), 1);
    const RECT drawn = changed();
    EXPECT_EQ(drawn.left, 100);
    EXPECT_EQ(drawn.top, 50);
    EXPECT_NEAR(drawn.right, 200, 1);
    EXPECT_NEAR(drawn.bottom, 150, 1);
    // An object file that is missing draws nothing.
    settings.Stamp.m_strExternalFile = dir.filePath("missing.qvo");
    view->CommitScreenDrawing(objectBox(RECT{250, 150, 350, 250}));
    const RECT after = changed();
    EXPECT_EQ(after.right, drawn.right);
    EXPECT_EQ(after.bottom, drawn.bottom);

    // A selection shape with the selection style's flag stays as the current object; without
    // the flag, the next shape commits it as the selection first.
    view->SelectTool(overlaytool::Rectangle);
    for (const BYTE flag : {BYTE(1), BYTE(0)}) {
        settings.SelectStyle.SelectFlag = flag;
        auto shape = new CBoxObj(settings.SelectStyle);
        shape->SetTopLeft(10, 10);
        shape->SetBottomRight(60, 60);
        view->CommitScreenDrawing(shape);
        EXPECT_EQ(view->GetCurrentObject() != nullptr, flag == 1) << int(flag);
        EXPECT_EQ(canvas.HasSelection(), flag == 0) << int(flag);
    }
    settings.SelectStyle.SelectFlag = 0;

    EXPECT_TRUE(ClosePad(frame));
}

TEST_F(SnapShotView, ScreenDrawingKindsThatAreNotDrawnDoTheirOwnOnThePicture)
{
    DrawToolSettings& settings = GetToolSettings();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The selection picture: white all over, the colour a screen drawing chooses, so that its
    // whole box is chosen.
    const QString picture = dir.filePath("shape.png");
    QImage white(20, 20, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(picture));

    CSnapShotFrame* frame = nullptr;
    CSnapShotChildView* view = OpenDrawingPad(frame);
    ASSERT_NE(view, nullptr);
    FCObjCanvas& canvas = view->GetOverlay().GetCanvas();
    const FCObjImage before(*canvas.GetLayer(0));
    auto unchanged = [&] {
        const FCObjLayer& layer = *canvas.GetLayer(0);
        for (int y = 0; y < layer.Height(); ++y)
            for (int x = 0; x < layer.Width(); ++x)
                if (layer.GetPixelData(x, y) != before.GetPixelData(x, y))
                    return false;
        return true;
    };
    auto imageBox = [&](const QString& file) {
        ObjSelectStyle style = settings.SelectStyle;
        style.m_strExternalFile = file;
        auto* box = new CImageBoxObj(style, STAMP_FILE);
        box->SetTopLeft(30, 40);
        box->SetBottomRight(50, 60);
        return box;
    };

    // Neither the image selection's box nor the paint brush's object is drawn: the image
    // selection chooses its picture's area, and only when it has one.
    view->SelectTool(overlaytool::Image);
    view->CommitScreenDrawing(imageBox(dir.filePath("missing.png")));
    EXPECT_FALSE(canvas.HasSelection());
    view->SelectTool(33);
    view->CommitScreenDrawing(imageBox(QString()));
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(view->GetCurrentObject(), nullptr);
    view->SelectTool(overlaytool::Image);
    view->CommitScreenDrawing(imageBox(picture));
    ASSERT_TRUE(canvas.HasSelection());
    // The mask's edge is smoothed by a pixel.
    EXPECT_NEAR(canvas.GetSelection().GetCanvasRect().left, 30, 1);
    EXPECT_NEAR(canvas.GetSelection().GetCanvasRect().top, 40, 1);
    EXPECT_NEAR(canvas.GetSelection().GetCanvasRect().right, 50, 1);
    EXPECT_NEAR(canvas.GetSelection().GetCanvasRect().bottom, 60, 1);
    EXPECT_TRUE(unchanged());
    view->OnRestartCapture();

    // The gradient's line lays the gradient over the whole picture, clamped beyond its ends, and
    // draws no line.
    settings.Fill.GradientKind = 0;
    settings.Fill.GradientFore = 0xFFFF0000;
    settings.Fill.GradientBack = 0xFF00FF00;
    view->SelectTool(38);
    auto* line = new CLineObj(settings.LineStyle);
    line->SetStartPoint(10, 10);
    line->SetEndPoint(20, 20);
    view->CommitScreenDrawing(line);
    const FCObjLayer& layer = *canvas.GetLayer(0);
    EXPECT_EQ(canvas.GetLayerCount(), 1);
    const int right = layer.Width() - 1, bottom = layer.Height() - 1;
    const DWORD fore = layer.GetPixelData(0, 0), back = layer.GetPixelData(right, bottom);
    EXPECT_NE(fore & 0xFFFFFF, back & 0xFFFFFF);
    for (const POINT& p : {POINT{9, 0}, POINT{0, 9}, POINT{5, 5}})
        EXPECT_EQ(layer.GetPixelData(p.x, p.y), fore) << p.x << "," << p.y;
    for (const POINT& p : {POINT{right, 21}, POINT{21, bottom}, POINT{200, 200}})
        EXPECT_EQ(layer.GetPixelData(p.x, p.y), back) << p.x << "," << p.y;

    EXPECT_TRUE(ClosePad(frame));
}

TEST_F(SnapShotView, TheRegionOverlayOpensDimmedWithItsZoomWindowClearOfThePointer)
{
    // Before anything is chosen, the first frame is the frozen screen dimmed (half of every
    // colour value, give or take the rounding); the zoom window, which starts at the screen's
    // top left, is not where the pointer already is.
    CommonSettings::Instance()->UseZoomWindow = 1;
    const QPoint pointer(40, 40);
    XTestFakeMotionEvent(x.d, -1, pointer.x(), pointer.y(), CurrentTime);
    XSync(x.d, False);
    const std::vector<uint32_t> before = ScreenPixels(x.d);
    ASSERT_EQ(before.size(), size_t(1920 * 1080));
    std::vector<uint32_t> first;
    QRect zoom;
    bool zoomShown = false;
    TestProfile profile;
    profile.cursor.CursorMethod = CCursorOptions::NoCursor;
    std::vector<Driver::Step> steps{{Ready, [&] {
        CDlgOption* bar = ActiveView()->GetOptionBar();
        QWidget* w = bar ? bar->GetSafeHwnd() : nullptr;
        zoomShown = w && w->isVisible();
        if (w)
            zoom = w->frameGeometry();
        ActiveView()->GetViewport()->repaint();
        first = ScreenPixels(x.d);
        // The screen as the user sees it, the zoom window with it.
        QImage(reinterpret_cast<const uchar*>(first.data()), 1920, 1080, QImage::Format_RGB32)
            .save(testsupport::ArtifactPath("overlay-region-first-frame.png"));
    }}};
    steps.push_back(Key(XK_Escape));
    Driver driver(std::move(steps));
    EXPECT_EQ(CaptureImageOnOverlay(profile), nullptr);
    CommonSettings::Instance()->UseZoomWindow = 0;
    ASSERT_TRUE(driver.Done());

    EXPECT_TRUE(zoomShown) << "no zoom window";
    EXPECT_FALSE(zoom.contains(pointer)) << "the zoom window holds the pointer";
    ASSERT_EQ(first.size(), before.size());
    const auto near = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1)
                return false;
        return true;
    };
    const auto half = [](uint32_t c) {
        uint32_t out = 0;
        for (int shift : {0, 8, 16})
            out |= (((c >> shift) & 0xFF) * 127 / 255) << shift;
        return out;
    };
    int notDimmed = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            const size_t i = size_t(y) * 1920 + size_t(x);
            if (!zoom.contains(x, y))
                notDimmed += !near(first[i], half(before[i]));
        }
    EXPECT_EQ(notDimmed, 0) << "pixels of the first frame that are not the screen dimmed";
}
