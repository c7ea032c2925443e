// The capture-time windows without an X server: the shapes cut from pictures, the count-down's
// timing, number and record, the record frame's and the highlights' rectangles.

#include "capturewindows/CWndHighlight.h"
#include "capturewindows/EngineSeams.h"
#include "capturewindows/CWndRecord.h"
#include "capturewindows/CWndTimer.h"
#include "capturewindows/CWndTransparent.h"

#include "platform/registry/AppProfile.h"
#include "settings/CStorageList.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using testsupport::ArtifactPath;

// Checks the windows shown around a capture by calling their code directly and reading back
// regions, rectangles, numbers and visibility. Picture tests turn small images into regions and
// windows; count-down tests shorten the second through the engine seams and poll the active window
// from a timer inside the event loop; record-frame and highlight tests send command ids and
// compare the rectangles that result. The engine seams, the stored profile, the size history and
// the highlight ids outlive a single call, so tests set them up before use, and the seams are
// cleared again because their callbacks capture test objects.
QImage Solid(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Shapes -------------------------------------------------------------------------------------

TEST(ShapedWindow, RegionsFromAColourKeyAndFromAlpha)
{
    // Every pixel the key's colour: nothing is left.
    EXPECT_TRUE(CWndTransparent::RegionFromColourKey(Solid(5, 4, 0xFF0000)).isEmpty());
    // Only the top-left pixel has the key's colour: the whole picture minus that pixel.
    QImage one = Solid(5, 4, 0x00FF00);
    one.setPixel(0, 0, 0x0000FF);
    EXPECT_EQ(CWndTransparent::RegionFromColourKey(one), QRegion(0, 0, 5, 4) - QRegion(0, 0, 1, 1));
    // A run between two keyed pixels of a row.
    QImage runs = Solid(6, 1, 0xFFFFFF);
    // The key is the colour at (0, 0), here white. Pixels 2, 3 and 5 differ from it, so the row
    // leaves a rectangle two wide at x 2 and one a single pixel wide at x 5.
    runs.setPixel(2, 0, 0x123456);
    runs.setPixel(3, 0, 0x123456);
    runs.setPixel(5, 0, 0x123456);
    EXPECT_EQ(CWndTransparent::RegionFromColourKey(runs),
              QRegion(2, 0, 2, 1) + QRegion(5, 0, 1, 1));

    // Alpha 0 only in the last column: that column goes from every row.
    QImage alpha(6, 3, QImage::Format_ARGB32);
    // The fill is opaque, so the alpha written below is what removes pixels; the colour plays no
    // part.
    alpha.fill(qRgba(10, 20, 30, 255));
    for (int y = 0; y < 3; ++y)
        alpha.setPixel(5, y, qRgba(0, 0, 0, 0));
    EXPECT_EQ(CWndTransparent::RegionFromAlpha(alpha), QRegion(0, 0, 5, 3));
    // No alpha channel: the whole rectangle.
    EXPECT_EQ(CWndTransparent::RegionFromAlpha(Solid(3, 2, 0)), QRegion(0, 0, 3, 2));
}

TEST(ShapedWindow, APictureSizesAndShapesTheWindow)
{
    CWndTransparent wnd;
    // The window starts with an empty rectangle, so the sizes checked below can come from nothing
    // but the picture.
    ASSERT_TRUE(wnd.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, {}, {}, WS_POPUP | WS_VISIBLE,
                             RECT{0, 0, 0, 0}));
    // A null picture is refused, and the same window must still accept a real one afterwards.
    EXPECT_FALSE(wnd.SetBitmap(QImage()));
    QImage pic = Solid(40, 30, 0x00FFFF);
    pic.fill(0x00FFFF);
    // The red block covers x 5 to 24 and y 10 to 19, which gives the region 20 by 10 at (5, 10).
    // It stays clear of (0, 0), whose colour is the key.
    for (int y = 10; y < 20; ++y)
        for (int x = 5; x < 25; ++x)
            pic.setPixel(x, y, 0xFF0000);
    ASSERT_TRUE(wnd.SetBitmap(pic));
    EXPECT_EQ(wnd.GetSafeHwnd()->size(), QSize(40, 30));
    EXPECT_EQ(wnd.GetShape(), QRegion(5, 10, 20, 10));
    // A picture all of the key's colour: the window stays, sized to it, showing nothing.
    ASSERT_TRUE(wnd.SetBitmap(Solid(12, 8, 0x00FFFF)));
    EXPECT_TRUE(wnd.GetShape().isEmpty());
    EXPECT_EQ(wnd.GetSafeHwnd()->size(), QSize(12, 8));
}

// Count-down ---------------------------------------------------------------------------------

class CountdownTest : public testing::Test
{
protected:
    void SetUp() override
    {
        appprofile::SetRegistryKey("Quorvex");
        appprofile::SetProfileName("Quorvex");
        EngineSeams seams;
        // A count-down second lasts 50 ms here, so a wait of 30 seconds takes about 1.5 s.
        seams.countdownSecondMs = kSecondMs;
        // The callback captures the fixture, so it must not stay installed after the fixture is
        // gone; TearDown replaces the seams for that reason.
        seams.countdownTick = [this] { ++ticks; };
        SetEngineSeams(std::move(seams));
    }
    void TearDown() override { SetEngineSeams({}); }

    // Runs the count-down while watching which numbers the window shows.
    std::vector<UINT> RunWatching(UINT seconds, BOOL sound)
    {
        std::vector<UINT> shown;
        // The timer fires on this thread while RunCaptureCountdown runs the event loop, which lets
        // the test look at the window although the call below has not returned.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            CWndTimer* wnd = GetActiveCountdown();
            // The count-down in progress always has its window.
            if (wnd && !wnd->GetSafeHwnd())
                activeWithoutWindow = true;
            // Before the window has drawn its first number there is nothing to record, so that
            // poll is skipped.
            if (!wnd || !wnd->GetSafeHwnd() || wnd->GetPicture().isNull())
                return;
            // Many polls see the same number. Storing it just when it changes turns 2, 2, 1, 1, 1,
            // 0 into 2, 1, 0.
            if (shown.empty() || shown.back() != wnd->m_remaining) {
                shown.push_back(wnd->m_remaining);
                if (wnd->m_remaining == 1)
                    wnd->GetSafeHwnd()->grab().save(ArtifactPath("countdown-window.png"));
            }
        });
        // At every turn of the event loop, so that no moment between two events is missed.
        watch.start(0);
        RunCaptureCountdown(seconds, TRUE, sound);
        EXPECT_FALSE(activeWithoutWindow) << "the count-down in progress had no window";
        return shown;
    }

    static constexpr int kSecondMs = 50;
    // Atomic because the tick callback need not run on the thread that reads the count.
    std::atomic<int> ticks{0};
    bool activeWithoutWindow = false;
};

TEST_F(CountdownTest, AWindowOfThreeShowsTwoOneZeroAndEndsAfterFourTicks)
{
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(RunWatching(3, FALSE), (std::vector<UINT>{2, 1, 0}));
    // Four ticks: three numbers and the one that closes the window. Qt's coarse timers may fire
    // up to 5 % early, so four ticks can take a few milliseconds under four seconds of the clock.
    EXPECT_GE(timer.elapsed(), 4 * kSecondMs * 95 / 100);
    // The upper limit is generous, 200 ms plus 2 s, so that a loaded machine does not fail the
    // test while a count-down that hangs on for long still does.
    EXPECT_LT(timer.elapsed(), 4 * kSecondMs + 2000);
    EXPECT_EQ(GetActiveCountdown(), nullptr);
    // A cleared pointer does not prove that the window went away, so the top-level widgets are
    // checked too.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible());
}

TEST_F(CountdownTest, SilentWaitsAndTheTicksOfTheSound)
{
    QElapsedTimer timer;
    timer.start();
    // Zero seconds returns at once, before a single shortened second has passed, and makes no tick
    // although sound is asked for.
    EXPECT_EQ(RunCaptureCountdown(0, FALSE, TRUE), 0);
    EXPECT_LT(timer.elapsed(), kSecondMs);
    EXPECT_EQ(ticks, 0);

    // Long waits tick just near their end: 30 seconds give 10 ticks without a window and 9 with
    // one. Waits of 5 and 3 seconds tick once for each second.
    struct Case
    {
        UINT seconds;
        BOOL window;
        int ticks;
    } cases[] = {{30, FALSE, 10}, {30, TRUE, 9}, {5, FALSE, 5}, {5, TRUE, 5}, {3, TRUE, 3}};
    for (const Case& c : cases) {
        // The cases share the fixture's counter, so it starts again from zero for each.
        ticks = 0;
        RunCaptureCountdown(c.seconds, c.window, TRUE);
        EXPECT_EQ(ticks, c.ticks) << c.seconds << (c.window ? " window" : " silent");
    }
    ticks = 0;
    RunCaptureCountdown(3, TRUE, FALSE);
    EXPECT_EQ(ticks, 0);
}

TEST_F(CountdownTest, TheWindowOfAWorkersCountDownIsMadeOnTheUserInterfaceThread)
{
    // The worker sets this flag while the main thread reads it, so it is atomic. The two plain
    // flags below are touched on the main thread alone.
    std::atomic<bool> done{false};
    bool seen = false, onUiThread = true;
    // The user-interface thread runs the window's loop; the watch runs inside it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (CWndTimer* wnd = GetActiveCountdown()) {
            seen = true;
            // Once false the flag stays false, so a single poll that finds the wrong thread fails
            // the test.
            onUiThread = onUiThread && wnd->GetSafeHwnd()->thread() == qApp->thread();
        }
    });
    // Polling every 5 ms gives several looks within each 50 ms second.
    watch.start(5);
    std::thread worker([&] {
        RunCaptureCountdown(2, TRUE, FALSE);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The join comes after the loop above: joining earlier would block the thread whose event loop
    // the window needs.
    worker.join();
    // Without this check the test would pass when no window was ever found, since onUiThread
    // starts as true.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(onUiThread);
}

TEST_F(CountdownTest, TheNumbersRecordComesFromMFont)
{
    // Nothing has been written to m_font yet, so these are the defaults.
    CountdownStyle def = ReadCountdownStyle();
    EXPECT_EQ(def.lfHeight, 64);
    EXPECT_EQ(def.penWidth, 64);
    // Colours are stored as 0x00BBGGRR: this one is green, and 0x00FFFF00 below is blue plus
    // green, which is cyan.
    EXPECT_EQ(def.fkColor, 0x0000FF00u);
    EXPECT_EQ(def.bkColor, 0x00FFFF00u);
    EXPECT_EQ(def.bkTriple[0], 255); // blue
    EXPECT_EQ(def.bkTriple[2], 0);   // red

    struct Case
    {
        const char* entry;
        int stored;
        // Each case brings its own reader, so one table can check different fields of the style.
        std::function<int(const CountdownStyle&)> read;
        int expected;
    } cases[] = {
        {"lfEscapement", 900, [](const CountdownStyle& s) { return int(s.lfEscapement); }, 25},
        {"penWidth", 3, [](const CountdownStyle& s) { return s.penWidth; }, 12},
        {"lfHeight", 0, [](const CountdownStyle& s) { return int(s.lfHeight); }, 1},
        {"lfHeight", 5000, [](const CountdownStyle& s) { return int(s.lfHeight); }, 1000},
        {"lfHeight", -20, [](const CountdownStyle& s) { return int(s.lfHeight); }, 1},
        {"lfWeight", 700, [](const CountdownStyle& s) { return int(s.lfWeight); }, 700},
    };
    // Values outside a field's range come back corrected: a height of 0 or -20 reads as 1 and 5000
    // as 1000, while a weight of 700 passes unchanged.
    for (const Case& c : cases) {
        appprofile::WriteProfileInt("m_font", c.entry, c.stored);
        EXPECT_EQ(c.read(ReadCountdownStyle()), c.expected) << c.entry << " " << c.stored;
    }
    // A face name of 33 characters is too long and reads as empty instead of being cut short.
    appprofile::WriteProfileString("m_font", "lfFaceName", QString(33, 'x'));
    EXPECT_EQ(ReadCountdownStyle().lfFaceName, "");
    appprofile::WriteProfileString("m_font", "lfFaceName", "DejaVu Serif");
    EXPECT_EQ(ReadCountdownStyle().lfFaceName, "DejaVu Serif");

    // The picture: the number in the text colour on the background, which is its corner.
    CountdownStyle style;
    // This style is default-made, not read from the profile, so the values written above do not
    // affect the picture.
    const QImage number = DrawCountdownNumber(7, style);
    ASSERT_FALSE(number.isNull());
    EXPECT_EQ(number.pixel(0, 0), qRgb(0, 255, 255));
    // Smoothed edges mix the two colours, so the search looks for one pixel of pure text colour
    // and stops at the first.
    bool green = false;
    for (int y = 0; y < number.height() && !green; ++y)
        for (int x = 0; x < number.width() && !green; ++x)
            green = number.pixel(x, y) == qRgb(0, 255, 0);
    EXPECT_TRUE(green);
    EXPECT_GT(number.height(), 40);
}

// Record frame and highlights ------------------------------------------------------------------

TEST(RecordRect, FittingARectangle)
{
    const RECT screen{0, 0, 1920, 1080};
    struct Case
    {
        const char* what;
        RecordFrameSizes sizes;
        // When set, the fitted size becomes the new base and the zoom is 100. When clear, the
        // base's aspect is kept: a request of 1000 x 500 on 640 x 480 has ratios 1.5625 and 1.04,
        // the larger gives a height of 750, and the zoom is cut to 156.
        bool resetBase;
        // When set, the sides are rounded down to multiples of 4: 203 x 101 becomes 200 x 100.
        bool roundFirst;
        RECT request;
        bool applied;
        RECT result;
        int zoom;
    } cases[] = {
        {"ready: clipped, the new 100 %",
         {640, 480, 640, 480, 100},
         true,
         false,
         {-10, -20, 300, 200},
         true,
         {0, 0, 300, 200},
         100},
        {"recording: the base's aspect by the larger ratio",
         {640, 480, 640, 480, 100},
         false,
         false,
         {100, 100, 1100, 600},
         true,
         {100, 100, 1100, 850},
         156},
        {"recording: half the base",
         {640, 480, 640, 480, 100},
         false,
         false,
         {10, 10, 330, 250},
         true,
         {10, 10, 330, 250},
         50},
        {"recording: kept on the screen's right and bottom",
         {640, 480, 640, 480, 100},
         false,
         false,
         {1500, 900, 2140, 1380},
         true,
         {1280, 600, 1920, 1080},
         100},
        {"empty", {}, true, false, {5, 5, 5, 50}, false, {5, 5, 5, 50}, 100},
        {"highlight: first size rounded down to 4",
         {},
         false,
         true,
         {10, 10, 213, 111},
         true,
         {10, 10, 210, 110},
         100},
    };
    for (const Case& c : cases) {
        // FitRecordRect changes both the rectangle and the sizes in place, so each case works on
        // copies.
        RecordFrameSizes sizes = c.sizes;
        RECT rc = c.request;
        EXPECT_EQ(FitRecordRect(rc, sizes, c.resetBase, c.roundFirst, screen), c.applied) << c.what;
        EXPECT_EQ(rc.left, c.result.left) << c.what;
        EXPECT_EQ(rc.top, c.result.top) << c.what;
        EXPECT_EQ(rc.right, c.result.right) << c.what;
        EXPECT_EQ(rc.bottom, c.result.bottom) << c.what;
        EXPECT_EQ(sizes.zoom, c.zoom) << c.what;
    }
    // 1000 x 750 does not fit a screen 720 high: refused, nothing changes.
    RecordFrameSizes sizes{640, 480, 640, 480, 100};
    RECT rc{0, 0, 1000, 500};
    EXPECT_FALSE(FitRecordRect(rc, sizes, false, false, RECT{0, 0, 1280, 720}));
    EXPECT_EQ(sizes.currentWidth, 640);
    EXPECT_TRUE(CoversScreen(screen, screen));
}

class RecordFrameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        appprofile::SetRegistryKey("Quorvex");
        appprofile::SetProfileName("Quorvex");
        screen = GetRecordScreenRect();
        ASSERT_TRUE(frame.Create(RECT{100, 100, 500, 400}, this));
        // State 1 is ready and state 2 is recording; the tests switch between them because the
        // same command scales differently in each.
        frame.SetState(1);
    }
    static int W(const RECT& r) { return r.right - r.left; }
    static int H(const RECT& r) { return r.bottom - r.top; }

    CWndRecord frame;
    RECT screen{};
};

TEST_F(RecordFrameTest, CommandsInTheReadyAndRecordingStates)
{
    using namespace record_ids;
    CWndRecord none;
    EXPECT_FALSE(none.Create(RECT{0, 0, 10, 10}, nullptr));

    // Ready: every result is the new 100 %, so 50 % twice is a quarter.
    frame.OnCommand(ID_RECORD_50);
    frame.OnCommand(ID_RECORD_50);
    // From 400 x 300 the two commands give 200 x 150 and then 100 x 75, with the left edge kept in
    // place.
    EXPECT_EQ(W(frame.GetRecordRect()), 100);
    EXPECT_EQ(H(frame.GetRecordRect()), 75);
    EXPECT_EQ(frame.GetRecordRect().left, 100);

    // Recording: 50 % is half the base both times.
    RECT start{100, 100, 500, 400};
    // Set while still ready, so 400 x 300 becomes the base. Switching to state 2 first would scale
    // the rectangle against the old base.
    frame.SetRecordRect(start);
    frame.SetState(2);
    frame.OnCommand(ID_RECORD_50);
    frame.OnCommand(ID_RECORD_50);
    EXPECT_EQ(W(frame.GetRecordRect()), 200);
    EXPECT_EQ(frame.GetZoom(), 50);
    // 150 % is taken from the base width of 400, giving 600; taken from the current 200 it would
    // give 300.
    frame.OnCommand(ID_RECORD_150);
    EXPECT_EQ(W(frame.GetRecordRect()), 600);
    EXPECT_EQ(H(frame.GetRecordRect()), 450);

    // Back to ready, where a preset sets its own size instead of being fitted to the base's
    // aspect.
    frame.SetState(1);
    struct Preset
    {
        UINT id;
        int w, h;
    } presets[] = {{ID_PRESET_400X300, 400, 300},
                   {ID_PRESET_640X480, 640, 480},
                   {ID_PRESET_720X480, 720, 480}};
    for (const Preset& p : presets) {
        frame.OnCommand(p.id);
        EXPECT_EQ(frame.GetRecordRect().left, 0) << p.id;
        EXPECT_EQ(W(frame.GetRecordRect()), p.w) << p.id;
        EXPECT_EQ(H(frame.GetRecordRect()), p.h) << p.id;
    }
    // An unknown command changes nothing.
    const RECT before = frame.GetRecordRect();
    frame.OnCommand(12345);
    EXPECT_EQ(frame.GetRecordRect().right, before.right);
}

TEST_F(RecordFrameTest, SizeHistoryFollowAndTheWholeScreen)
{
    using namespace record_ids;
    // The stored history: left 10, top 20, right 330, bottom 260; then right 640, bottom 0.
    CHistroyOfSize::FreeInstance();
    // The spelling is part of the stored key and must match the one the history reads.
    const QString section = "Size Histroy";
    appprofile::WriteProfileInt(section, "Count", 2);
    // Each entry packs two coordinates, the vertical one in the high 16 bits and the horizontal
    // one in the low 16. The first entry is therefore (10, 20) to (330, 260).
    appprofile::WriteProfileInt(section, "p0", 20 << 16 | 10);
    appprofile::WriteProfileInt(section, "DisplayName0", 260 << 16 | 330);
    appprofile::WriteProfileInt(section, "p1", 0);
    appprofile::WriteProfileInt(section, "DisplayName1", 640);
    // The history is fetched after the entries are written, so that the new instance loads them.
    CHistroyOfSize& history = CHistroyOfSize::Instance();
    ASSERT_EQ(history.GetCount(), 2);
    // The command's offset from ID_SIZE_HISTORY_FIRST is the index of the entry.
    frame.OnCommand(ID_SIZE_HISTORY_FIRST);
    EXPECT_EQ(frame.GetRecordRect().left, 10);
    EXPECT_EQ(frame.GetRecordRect().bottom, 260);
    EXPECT_EQ(history.GetCurrent(), 0);
    frame.OnCommand(ID_SIZE_HISTORY_FIRST + 1); // bottom 0: ignored
    EXPECT_EQ(frame.GetRecordRect().right, 330);
    EXPECT_EQ(history.GetCurrent(), 0);
    frame.OnCommand(ID_SIZE_HISTORY_CLEAR);
    EXPECT_EQ(history.GetCount(), 0);

    // The cursor 100 right of and 5 above the centre: 16 right, 5 up.
    RECT rc{400, 300, 600, 500};
    frame.SetRecordRect(rc);
    // The centre is (500, 400). The 100 pixels across are limited to a step of 16, so left becomes
    // 416; the 5 pixels up are within the limit and are taken whole.
    frame.FollowStep(POINT{500 + 100, 400 - 5});
    EXPECT_EQ(frame.GetRecordRect().left, 416);
    EXPECT_EQ(frame.GetRecordRect().top, 295);
    // The centre is now (516, 395), level with the cursor, so the frame moves 16 to the right and
    // not at all vertically.
    frame.FollowStep(POINT{516 + 100, 395});
    EXPECT_EQ(frame.GetRecordRect().left, 432);
    EXPECT_EQ(frame.GetRecordRect().top, 295);

    // The whole screen: no room for a frame, so it hides.
    frame.OnCommand(ID_RECORD_FULLSCREEN);
    EXPECT_FALSE(frame.GetSafeHwnd()->isVisible());
    RECT small{10, 10, 110, 110};
    frame.SetRecordRect(small);
    EXPECT_TRUE(frame.GetSafeHwnd()->isVisible());
    // With its border hidden the frame stays hidden.
    frame.ShowBorder(FALSE);
    EXPECT_FALSE(frame.GetSafeHwnd()->isVisible());
    frame.ShowBorder(TRUE);
    EXPECT_TRUE(frame.GetSafeHwnd()->isVisible());
    // Saved while the test's home is still there.
    CHistroyOfSize::FreeInstance();
}

TEST(Highlight, IdsSizesAndColours)
{
    // Ids are handed out in sequence across the process, so the count is reset before the first id
    // is checked.
    ResetHighlightIds();
    // The seam stands in for the user's pick: kind 3 gives a rectangle of 203 x 101, and other
    // kinds give an empty one, which counts as cancelled.
    SetEngineSeams({[](int kind) { return kind == 3 ? RECT{10, 20, 213, 121} : RECT{}; }});
    testsupport::AnswerPrompts colours([](const PromptRequest& r) {
        PromptAnswer answer = SafeAnswer(r);
        if (r.kind == PromptRequest::Color) {
            EXPECT_EQ(r.path, "#000000"); // opened on black
            answer.result = IDOK;
            answer.text = "#0000ff";
        }
        return answer;
    });
    EXPECT_EQ(CreateHighlightWindow(1), nullptr); // cancelled pick
    CWndHighlight* first = CreateHighlightWindow(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nID, highlight_ids::kFirstHighlightId);
    const RECT rc = first->GetRecordRect();
    // The picked 203 x 101 is rounded down to multiples of 4.
    EXPECT_EQ(rc.right - rc.left, 200);
    EXPECT_EQ(rc.bottom - rc.top, 100);
    EXPECT_EQ(first->RingColour(), QColor(255, 0, 255));

    // The new colour applies to highlights made from now on; the checks below show that the first
    // one keeps its magenta.
    ChooseHighlightColor();
    CWndHighlight* second = CreateHighlightWindow(3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_nID, highlight_ids::kFirstHighlightId + 1);
    EXPECT_EQ(second->RingColour(), QColor(0, 0, 255));
    EXPECT_EQ(first->RingColour(), QColor(255, 0, 255));
    EXPECT_EQ(GetOpenHighlights().size(), 2u);

    // Closing one by its command takes it off the list.
    first->OnCommand(highlight_ids::ID_HIGHLIGHT_CLOSE);
    // Pending events run before the list is counted, and the first highlight is not used again
    // after its close command.
    QCoreApplication::processEvents();
    EXPECT_EQ(GetOpenHighlights().size(), 1u);
    CloseAllHighlights();
    EXPECT_TRUE(GetOpenHighlights().empty());
    // Cleared after the last highlight is closed, so that later tests do not get this pick.
    SetEngineSeams({});
    // One colour prompt in all: creating a highlight does not ask for a colour.
    EXPECT_EQ(colours.Of(PromptRequest::Color).size(), 1u);
}

} // namespace
