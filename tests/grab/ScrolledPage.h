#pragma once
// What a scrolling capture of the fake portal's page must give (tests/common/PipeWireTestSource.c
// in --page mode, shared by tests/common/fake_screencast_portal.py, which scrolls it 40 rows a
// wheel step), for the tests that scroll it one way or another.

#include "platform/base/WinTypes.h"
#include "tests/recorder/BedSession.h"

extern "C" {
#include "tests/common/StreamPattern.h"
}

#include <QImage>

#include <gtest/gtest.h>

namespace pagetest {

constexpr int kRowsPerStep = 40;

// The fake portal afresh, its sessions sharing the top of a page pageRows tall on a screen
// width by height.
inline void ResetToPage(int width, int height, int pageRows)
{
    rectest::FakePortal("Reset");
    rectest::FakePortal("SetSourceArguments",
                        {QStringList{"--size", QStringLiteral("%1x%2").arg(width).arg(height),
                                     "--page", QString::number(pageRows)}});
}

// The picture is the page's column under the area from the area's top down to the end of the
// page (scrolled until its end is at the bottom of a screen screenRows tall), pixel for pixel;
// the wheel went over the area's middle, one step per 40 rows to the end and a few that found
// it did not move, and one session did it all.
inline void ExpectThePageScrolledUnder(const QImage& got, const RECT& area, int pageRows,
                                       int screenRows)
{
    const int width = area.right - area.left;
    const int height = (area.bottom - area.top) + (pageRows - screenRows);
    ASSERT_EQ(got.width(), width);
    ASSERT_EQ(got.height(), height);
    int wrong = 0, firstWrong = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != StreamPagePixel(area.left + x, area.top + y)) {
                if (firstWrong < 0)
                    firstWrong = y;
                ++wrong;
            }
    EXPECT_EQ(wrong, 0) << "first wrong row " << firstWrong;

    const QList<QVariant> pointer = rectest::FakePortal("Pointer").arguments();
    ASSERT_EQ(pointer.size(), 2);
    EXPECT_EQ(pointer[0].toDouble(), (area.left + area.right) / 2);
    EXPECT_EQ(pointer[1].toDouble(), (area.top + area.bottom) / 2);
    const uint scrolls = rectest::FakePortal("Scrolls").arguments().value(0).toUInt();
    EXPECT_GE(scrolls, uint((pageRows - screenRows) / kRowsPerStep));
    EXPECT_LE(scrolls, uint((pageRows - screenRows) / kRowsPerStep + 12));
    EXPECT_EQ(rectest::FakePortal("Starts").arguments().value(0).toUInt(), 1u) << "one session";
}

} // namespace pagetest
