// Where the overlay's zoom bar goes when the pointer comes near it.

#include "capturewindows/CDlgOption.h"

#include <gtest/gtest.h>

namespace {

struct KeepAwayCase
{
    const char* name;
    QPoint pointer;
    QRect bar;
    QRect screen;
    QPoint expected;
};

void PrintTo(const KeepAwayCase& c, std::ostream* os)
{
    *os << c.name;
}

const QRect kScreen(0, 0, 1920, 1080);
// The bar as the overlay makes it: 230 x 300; its last column is x 329 at (100, 100).
const QRect kBar(100, 100, 230, 300);
// The corners a 230 x 300 bar can take on the screen.
const QPoint kTopLeft(0, 0), kTopRight(1690, 0), kBottomLeft(0, 780), kBottomRight(1690, 780);

class KeepAway : public testing::TestWithParam<KeepAwayCase>
{
};

TEST_P(KeepAway, JumpsToTheCornerAwayFromThePointer)
{
    const KeepAwayCase& c = GetParam();
    EXPECT_EQ(KeepAwayPosition(c.pointer, c.bar, c.screen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeepAway,
    testing::Values(
        // Distance from the bar's right edge: 99 and 100 pixels are near, 101 is not.
        KeepAwayCase{"right99", {329 + 99, 200}, kBar, kScreen, kBottomRight},
        KeepAwayCase{"right100", {329 + 100, 200}, kBar, kScreen, kBottomRight},
        KeepAwayCase{"right101", {329 + 101, 200}, kBar, kScreen, kBar.topLeft()},
        KeepAwayCase{"above100", {150, 0}, kBar, kScreen, kBottomRight},
        KeepAwayCase{"below101", {150, 399 + 101}, kBar, kScreen, kBar.topLeft()},
        // The four quadrants of the pointer.
        KeepAwayCase{"upperLeft", {100, 350}, QRect(kTopLeft, kBar.size()), kScreen, kBottomRight},
        KeepAwayCase{"upperRight", {1700, 50}, QRect(kTopRight, kBar.size()), kScreen,
                     kBottomLeft},
        KeepAwayCase{"lowerLeft", {100, 900}, QRect(kBottomLeft, kBar.size()), kScreen,
                     kTopRight},
        KeepAwayCase{"lowerRight", {1600, 1000}, QRect(kBottomRight, kBar.size()), kScreen,
                     kTopLeft},
        // A second monitor to the right of the first: its own corners.
        KeepAwayCase{"secondMonitor", {1150, 100}, QRect(1100, 0, 230, 300),
                     QRect(1024, 0, 800, 600), QPoint(1594, 300)}),
    [](const testing::TestParamInfo<KeepAwayCase>& info) { return info.param.name; });

} // namespace
