// The scrolled-picture stitcher, fed with views cut from a known document the way a window shows
// it: optional fixed rows above and below the moving content and a scroll bar whose thumb moves.

#include "grab/ScrollStitcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kBarWidth = 12;

using Pattern = std::function<uint32_t(int x, int y)>;

// Every pixel differs from its neighbours: one shift only fits.
uint32_t Distinct(int x, int y)
{
    return uint32_t(((x * 7) ^ y) & 0xFF) | uint32_t(y & 0xFF) << 8 | uint32_t(y >> 8) << 16;
}

// Bands of 40 flat rows in five repeating colours, each with a small mark at its own place, as
// a list of numbered coloured lines looks: most rows equal their neighbours.
uint32_t Bands(int x, int y)
{
    static const uint32_t colours[] = {0xE04040, 0x40E040, 0x4040E0, 0xE0E040, 0x40E0E0};
    const int band = y / 40, inBand = y % 40;
    const int markX = (band * 13) % 150;
    if (inBand >= 10 && inBand < 20 && x >= markX && x < markX + 6)
        return 0x101010;
    return colours[band % 5];
}

// A document whose last rows are blank, like a page with a bottom margin.
uint32_t BlankTail(int x, int y)
{
    return y >= 220 ? 0xFFFFFF : Distinct(x, y);
}

// A document with a stretch taller than the view with nothing in it.
uint32_t BlankMiddle(int x, int y)
{
    return y >= 100 && y < 420 ? 0xFFFFFF : Distinct(x, y);
}

// Eight views of content, then a blank stretch of four views.
uint32_t LongHeadBlankStretch(int x, int y)
{
    return y >= 250 && y < 650 ? 0xFFFFFF : Distinct(x, y);
}

// A page narrower than the view: a white margin at the right that never changes.
uint32_t WhiteMarginRight(int x, int y)
{
    return x >= 130 ? 0xFFFFFF : Distinct(x, y);
}

struct Box
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct Window
{
    int width = 160;
    int height = 100;          // the whole view, fixed rows included
    int header = 0;            // fixed rows above the content
    int footer = 0;            // fixed rows below it
    bool scrollBar = false;    // a bar at the right edge with a moving thumb
    bool barLeft = false;      // ... at the left edge instead
    int arrows = 0;            // rows of the bar's arrows at its ends
    Pattern doc = Distinct;
    int docHeight = 300;
    int seeThroughFooter = 0;  // rows at the bottom of the content the content shows through
    Box floating;              // a button that stays in its place over the content
    int partialBar = 0;        // columns of an opaque bar over the content's last 12 rows
    int border = 0;            // columns of the window's own edge at the left and right
    int thumbMargin = 0;       // columns of track beside a thumb narrower than the bar
    // A header whose colour changes at every look, around a box that stays (a line edit in an
    // animated header).
    bool animatedHeader = false;
    mutable int looks = 0;

    int ContentRows() const { return height - header - footer; }
    int ContentLeft() const { return border + (scrollBar && barLeft ? kBarWidth : 0); }
    int ContentRight() const { return width - border - (scrollBar && !barLeft ? kBarWidth : 0); }
    int MaxPosition() const { return docHeight - ContentRows(); }

    // What the window shows at (x, y) scrolled to `pos`.
    uint32_t Pixel(int pos, int x, int y) const
    {
        const int rows = ContentRows();
        if (x < border || x >= width - border)
            return 0xB0C0D0;
        if (x < ContentLeft() || x >= ContentRight()) {
            if (y < arrows || y >= height - arrows)
                return 0x505050 + uint32_t(y % 7) * 0x10;
            const int track = rows - 2 * arrows;
            const int thumbTop = arrows + pos * track / docHeight;
            const int thumbEnd = arrows + (pos + rows) * track / docHeight;
            const int barLeftEdge = barLeft ? border : ContentRight();
            const bool inThumbColumns = x >= barLeftEdge + thumbMargin &&
                                        x < barLeftEdge + kBarWidth - thumbMargin;
            return y >= thumbTop && y < thumbEnd && inThumbColumns ? 0x808080 : 0xD0D0D0;
        }
        if (y < header)
            return HeaderPixel(x, y, looks);
        if (y >= height - footer)
            return 0x303030 + uint32_t(x & 0x0F) + uint32_t(y - (height - footer));
        const int row = y - header;
        if (x >= floating.left && x < floating.right && row >= floating.top &&
            row < floating.bottom)
            return 0xC000C0 + uint32_t(row - floating.top);
        if (row >= rows - 12 && x < partialBar)
            return 0x0040A0 + uint32_t(row - (rows - 12));
        const uint32_t c = doc(x, pos + row);
        if (row >= rows - seeThroughFooter)
            return ((c & 0xFEFEFE) >> 1) + 0x404040;
        return c;
    }

    FCObjImage View(int pos) const
    {
        FCObjImage img(width, height, 24);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Put(img, x, y, Pixel(pos, x, y));
        ++looks;
        return img;
    }

    uint32_t HeaderPixel(int x, int y, int look) const
    {
        if (!animatedHeader)
            return 0x202020 + uint32_t(y);
        if (x >= 20 && x < 80 && y >= 8 && y < header - 8)
            return 0xF0F0F0 - uint32_t(y);
        return 0x400000 + uint32_t(look * 0x0305);
    }

    // The whole document as one tall window would show it: the header as the first look showed
    // it, the document's rows, then the last view's rows with whatever stays in place over them,
    // once.
    uint32_t Expected(int x, int y) const
    {
        if (y < header)
            return HeaderPixel(x, y, 0);
        const int viewRow = y - MaxPosition();
        if (viewRow >= header)
            return Pixel(MaxPosition(), x, viewRow);
        return doc(x, y - header);
    }

    static void Put(FCObjImage& img, int x, int y, uint32_t c)
    {
        uint8_t* p = img.GetBits(x, y);
        p[0] = uint8_t(c);
        p[1] = uint8_t(c >> 8);
        p[2] = uint8_t(c >> 16);
    }
};

testing::AssertionResult ShowsWholeDocument(const FCObjImage* img, const Window& w)
{
    if (!img)
        return testing::AssertionFailure() << "no picture";
    const int rows = w.header + w.docHeight + w.footer;
    if (img->Width() != w.width || img->Height() != rows)
        return testing::AssertionFailure() << "picture is " << img->Width() << "x"
                                           << img->Height() << ", expected " << w.width << "x"
                                           << rows;
    for (int y = 0; y < rows; ++y)
        for (int x = w.ContentLeft(); x < w.ContentRight(); ++x)
            if ((img->GetPixelData(x, y) & 0xFFFFFF) != w.Expected(x, y))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex
                       << img->GetPixelData(x, y) << ", expected " << w.Expected(x, y);
    return testing::AssertionSuccess();
}

// Scrolls by `step` until the end, then on at the end, as the capture loop does: it stops after
// `endSteps` steps in a row that changed nothing, and a step the stitcher waits on is looked at
// again, without another step, where the window rests.
// The step numbered `early` is grabbed a third of its way, as a window that scrolls smoothly may
// be; the next grab shows the rest of it and the next step. With `lag`, every step after the
// first is grabbed that many rows short of where it goes, as a window that scrolls smoothly and
// is taken on its way (the first, taken where the window rests, shows the wheel's step).
std::unique_ptr<FCObjImage> ScrollThrough(const Window& w, int step, std::vector<int>* shifts,
                                          int endSteps, int early = -1, int lag = 0)
{
    ScrollStitcher stitcher;
    EXPECT_TRUE(stitcher.Start(w.View(0)));
    int pos = 0, unchanged = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        const int from = pos;
        pos = std::min(pos + step, w.MaxPosition());
        const int shown =
            guard == early ? pos - step + step / 3 : guard > 0 ? std::max(from, pos - lag) : pos;
        shifts->push_back(stitcher.Add(w.View(shown), shown == pos));
        if (stitcher.LastSeen() == ScrollStitcher::Seen::Waiting)
            shifts->back() = stitcher.Add(w.View(pos));
        if (stitcher.LastSeen() == ScrollStitcher::Seen::Unchanged && ++unchanged < endSteps)
            continue;
        if (stitcher.LastSeen() != ScrollStitcher::Seen::Moved)
            break;
        unchanged = 0;
    }
    return stitcher.Finish();
}

struct Case
{
    std::string name;
    Window window;
    int step;
    // Steps in a row that change nothing before the end is believed: more where a blank
    // stretch passes without a scroll bar to tell it from the end.
    int endSteps = 1;
    int early = -1; // the step grabbed on its way
    int lag = 0;    // rows every step is grabbed short of where it goes
};

class StitchWholeDocument : public testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(StitchWholeDocument, EveryRowOnceInOrder)
{
    const Case& c = GetParam();
    std::vector<int> shifts;
    const auto img = ScrollThrough(c.window, c.step, &shifts, c.endSteps, c.early, c.lag);
    EXPECT_TRUE(ShowsWholeDocument(img.get(), c.window));
    ASSERT_FALSE(shifts.empty());
    EXPECT_EQ(shifts.back(), 0);
    if (c.endSteps > 1) {
        // Across a blank stretch the rows come when the content does: in all, what was scrolled.
        int moved = 0;
        for (int shift : shifts)
            moved += shift;
        EXPECT_EQ(moved, c.window.MaxPosition());
        return;
    }
    // The steps measured are the steps taken: the last one is cut short by the document's end,
    // and the look at the end finds nothing moved.
    int pos = 0;
    for (size_t i = 0; i + 1 < shifts.size(); ++i) {
        const int next = std::min(pos + c.step, c.window.MaxPosition());
        EXPECT_EQ(shifts[i], next - pos) << "step " << i;
        pos = next;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, StitchWholeDocument,
    testing::Values(
        Case{"DistinctRows", Window{}, 37},
        Case{"OddHeightOneRowSteps", Window{.height = 41, .docHeight = 90}, 1},
        Case{"FlatBandsWithScrollBarRulerAndStatusBar",
             Window{.width = 200, .height = 150, .header = 3, .footer = 12, .scrollBar = true,
                    .doc = Bands, .docHeight = 800},
             60},
        Case{"BlankBottomMarginTakenOnce",
             Window{.header = 0, .footer = 6, .doc = BlankTail, .docHeight = 300}, 30},
        // The thumb says how far a blank view moved; its arrows are no content.
        Case{"BlankStretchBesideAScrollBarOnTheLeft",
             Window{.scrollBar = true, .barLeft = true, .arrows = 6, .doc = BlankMiddle,
                    .docHeight = 600},
             30, 3},
        // The same under a tool bar that stays at the top, as in a browser's window.
        Case{"BlankStretchUnderAToolBarBesideAScrollBar",
             Window{.header = 12, .scrollBar = true, .arrows = 6, .doc = BlankMiddle,
                    .docHeight = 600},
             30, 3},
        // ... whose thumb is narrower than its track, inside the window's own border.
        Case{"BlankStretchBesideANarrowThumbInsideTheWindowsBorder",
             Window{.width = 200, .header = 12, .scrollBar = true, .arrows = 6,
                    .doc = BlankMiddle, .docHeight = 600, .border = 4, .thumbMargin = 3},
             30, 3},
        // ... grabbed once a third of the way: its rows come with the next step's.
        Case{"BlankStretchGrabbedOnItsWay",
             Window{.header = 12, .scrollBar = true, .arrows = 6, .doc = BlankMiddle,
                    .docHeight = 600},
             30, 3, 8},
        // ... the step before the content leaves the view grabbed on its way, so that the next
        // one measured moved farther than the wheel's step: the last rows of content leaving a
        // blank view fit any longer shift, and the thumb's says which.
        Case{"ContentLeavingTheViewAfterAStepGrabbedOnItsWay",
             Window{.scrollBar = true, .arrows = 6, .doc = LongHeadBlankStretch,
                    .docHeight = 900},
             30, 3, 6},
        // ... the last step measured on the content grabbed on its way, so that the window
        // comes to rest off the steps taken: the blank views' rows still end on the wheel's
        // steps.
        Case{"BlankStretchAfterAStepMeasuredOnItsWay",
             Window{.header = 12, .scrollBar = true, .arrows = 6, .doc = BlankMiddle,
                    .docHeight = 600},
             30, 3, 2},
        // ... every step grabbed half a wheel step short of where it goes, the blank views too:
        // they are no steps that changed nothing, and the content coming back is placed where
        // the window rests.
        Case{"BlankStretchEveryStepGrabbedOnItsWay",
             Window{.height = 200, .header = 12, .scrollBar = true, .arrows = 6,
                    .doc = LongHeadBlankStretch, .docHeight = 900},
             60, 3, -1, 30},
        // Without a bar, steps that showed nothing count as the wheel's step once the content
        // comes back.
        Case{"BlankStretchWithoutAScrollBar", Window{.doc = BlankMiddle, .docHeight = 600}, 30, 20},
        Case{"FloatingButtonOnceAtTheEnd",
             Window{.width = 200, .docHeight = 400, .floating = {100, 70, 130, 88}}, 30},
        // ... floating at mid-height, above the rows a step adds, or among them at longer steps:
        // once, where the end puts it, and the rows it hid in the first view are the document's
        // (the next view shows them).
        Case{"FloatingButtonAtMidHeightOnceAtTheEnd",
             Window{.width = 200, .docHeight = 400, .floating = {100, 40, 130, 58}}, 30},
        Case{"FloatingButtonAtMidHeightInTheRowsEachStepAdds",
             Window{.width = 200, .docHeight = 400, .floating = {100, 50, 130, 65}}, 45},
        // ... over a white margin that never changes, in the rows each step adds.
        Case{"FloatingButtonOverAMarginThatNeverChangesOnceAtTheEnd",
             Window{.width = 200, .doc = WhiteMarginRight, .docHeight = 400,
                    .floating = {150, 50, 180, 65}},
             45},
        // What changes by itself around a box that stays (an animated header's line edit) keeps
        // them both at the top, as the first view had them.
        Case{"AnimatedHeaderAroundABoxThatStaysAtTheTop",
             Window{.height = 120, .header = 36, .docHeight = 400, .animatedHeader = true}, 30},
        // ... and steps longer than the view's lower two thirds (a busy window drawing several
        // notches at once): the header's changing rows are no footer, and never content.
        Case{"AnimatedHeaderAndStepsLongerThanTwoThirdsOfTheView",
             Window{.height = 200, .header = 24, .docHeight = 400, .animatedHeader = true}, 120},
        Case{"SeeThroughFooterOnceAtTheEnd", Window{.docHeight = 400, .seeThroughFooter = 15}, 30},
        Case{"OpaqueBarOverPartOfTheWidthAndTheScrollBarsArrows",
             Window{.scrollBar = true, .arrows = 5, .docHeight = 400, .partialBar = 90}, 30}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ScrollStitcher, AWindowThatDoesNotMoveGivesOneView)
{
    const Window w;
    ScrollStitcher stitcher;
    ASSERT_TRUE(stitcher.Start(w.View(w.MaxPosition())));
    EXPECT_EQ(stitcher.Add(w.View(w.MaxPosition())), 0);
    const auto img = stitcher.Finish();
    ASSERT_TRUE(img);
    ASSERT_EQ(img->Height(), w.height);
    for (int y = 0; y < w.height; y += 7)
        EXPECT_EQ(img->GetPixelData(5, y) & 0xFFFFFF, w.doc(5, w.MaxPosition() + y)) << y;
}

TEST(ScrollStitcher, AWindowThatRepaintsSomethingElseEndsWithTheViewsSoFar)
{
    Window w;
    ScrollStitcher stitcher;
    ASSERT_TRUE(stitcher.Start(w.View(0)));
    ASSERT_EQ(stitcher.Add(w.View(20)), 20);
    Window other = w;
    other.doc = [](int x, int y) { return uint32_t((x * 31 + y * 17) * 2654435761u) & 0xFFFFFF; };
    EXPECT_EQ(stitcher.Add(other.View(0)), 0);
    // A grab of another size is not a step either.
    EXPECT_EQ(stitcher.Add(FCObjImage(w.width, w.height + 1, 24)), 0);
    const auto img = stitcher.Finish();
    w.docHeight = w.height + 20;
    EXPECT_TRUE(ShowsWholeDocument(img.get(), w));
}

TEST(ScrollStitcher, StopsBeforeTheLimitWithoutAGap)
{
    Window w;
    ScrollStitcher stitcher(w.height + 50);
    ASSERT_TRUE(stitcher.Start(w.View(0)));
    EXPECT_EQ(stitcher.Add(w.View(30)), 30);
    EXPECT_FALSE(stitcher.Full());
    EXPECT_EQ(stitcher.Add(w.View(60)), 0); // 160 rows would pass the limit of 150
    EXPECT_TRUE(stitcher.Full());
    EXPECT_EQ(stitcher.Add(w.View(61)), 0);
    const auto img = stitcher.Finish();
    w.docHeight = w.height + 30;
    EXPECT_TRUE(ShowsWholeDocument(img.get(), w));
}

TEST(ScrollStitcher, SidewaysScrollingThroughTransposedGrabs)
{
    // A wide document seen through a 100-column view: the stitcher works on columns as rows.
    const int docWidth = 260, height = 50, view = 100;
    auto column = [](int x, int y) { return Distinct(y, x); };
    auto grab = [&](int pos) {
        FCObjImage img(view, height, 32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < view; ++x)
                *reinterpret_cast<uint32_t*>(img.GetBits(x, y)) = 0xFF000000 | column(pos + x, y);
        return TransposeImage(img);
    };
    ScrollStitcher stitcher;
    ASSERT_TRUE(stitcher.Start(*grab(0)));
    for (int pos = 45; stitcher.Add(*grab(std::min(pos, docWidth - view))) != 0; pos += 45) {
    }
    const auto img = TransposeImage(*stitcher.Finish());
    ASSERT_TRUE(img);
    ASSERT_EQ(img->Width(), docWidth);
    ASSERT_EQ(img->Height(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < docWidth; ++x)
            ASSERT_EQ(img->GetPixelData(x, y), 0xFF000000 | column(x, y)) << x << "," << y;
}

TEST(ScrollStitcher, RefusesWhatItCannotMeasure)
{
    ScrollStitcher stitcher;
    EXPECT_FALSE(stitcher.Start(FCObjImage()));
    EXPECT_FALSE(stitcher.Start(FCObjImage(10, 10, 8)));
    EXPECT_EQ(stitcher.Finish(), nullptr);
    EXPECT_EQ(stitcher.Add(FCObjImage(10, 10, 24)), 0);
}
