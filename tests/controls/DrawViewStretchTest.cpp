// The draw view's smooth enlargement and reduction give, pixel for pixel, what Qt's smooth
// scaling gives the same part of the picture, so the view shows the same zoomed picture whichever
// does the work.

#include "controls/CDrawViewStretch.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

namespace {

// Noise with smooth stretches, so both steep and gentle neighbours are blended.
QImage Picture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(11);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = (x / 7 + y / 5) % 3
                         ? 0xFF000000u | (rng() & 0xFFFFFFu)
                         : 0xFF000000u | uint32_t(x * 3 % 256) << 16 | uint32_t(y % 256);
    }
    return img;
}

// The first differing pixel, as text, or "" when the images are equal.
std::string FirstDifference(const QImage& got, const QImage& want)
{
    if (got.size() != want.size())
        return "size differs";
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y))
                return QString("(%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(got.pixel(x, y), 8, 16)
                    .arg(want.pixel(x, y), 8, 16)
                    .toStdString();
    return "";
}

TEST(DrawViewStretch, EnlargesAsQtsSmoothScalingDoes)
{
    const QImage picture = Picture(240, 160);
    struct Case
    {
        QRect part;
        QSize target;
    } const cases[] = {
        {{10, 20, 100, 60}, {200, 120}},  // zoom 2
        {{0, 0, 81, 53}, {243, 159}},     // 3, from the picture's corner
        {{160, 100, 80, 60}, {560, 420}}, // 7, to the far corner: rows for several threads
        {{33, 17, 20, 12}, {320, 192}},   // 16
        {{100, 50, 5, 4}, {500, 400}},    // 100: weights repeat across many pixels
        {{120, 80, 1, 9}, {11, 99}},      // one column
        {{5, 159, 40, 1}, {440, 11}},     // one row, the picture's last
        {{20, 30, 50, 40}, {50, 170}},    // wider only in height
        {{20, 30, 37, 23}, {100, 61}},    // not a whole factor
    };
    for (const Case& c : cases) {
        const QImage want =
            picture.copy(c.part).scaled(c.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage got;
        ASSERT_TRUE(SmoothEnlarge(picture, c.part, c.target, got));
        EXPECT_EQ(FirstDifference(got, want), "")
            << c.part.x() << "," << c.part.y() << " " << c.part.width() << "x" << c.part.height()
            << " to " << c.target.width() << "x" << c.target.height();
    }
}

TEST(DrawViewStretch, ReducesAsQtsSmoothScalingDoes)
{
    const QImage picture = Picture(421, 263);
    QImage got; // one image throughout: each size replaces the last
    for (int f = 2; f <= 16; ++f) {
        // An odd part not at the origin, reduced as the view reduces it at zoom -f (the target
        // counts the whole zoomed pixels the part's edges fall between) and to its own size / f.
        const QRect part(f % 5, f % 3, 421 - f % 5 - f % 2, 263 - f % 3 - (f + 1) % 2);
        const QSize asTheView((part.right() + 1) / f - part.left() / f,
                              (part.bottom() + 1) / f - part.top() / f);
        for (const QSize target : {asTheView, part.size() / f}) {
            const QImage want =
                picture.copy(part).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            ASSERT_TRUE(SmoothReduce(picture, part, target, got));
            EXPECT_EQ(FirstDifference(got, want), "")
                << "factor " << f << ": " << part.width() << "x" << part.height() << " to "
                << target.width() << "x" << target.height();
        }
    }
    struct Case
    {
        QRect part;
        QSize target;
    } const cases[] = {
        {{20, 30, 37, 23}, {20, 13}},   // not a whole factor
        {{0, 0, 400, 263}, {399, 262}}, // barely smaller
        {{7, 9, 16, 16}, {1, 1}},       // one pixel
        {{100, 0, 90, 263}, {3, 200}},  // far narrower than lower
    };
    for (const Case& c : cases) {
        const QImage want =
            picture.copy(c.part).scaled(c.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_TRUE(SmoothReduce(picture, c.part, c.target, got));
        EXPECT_EQ(FirstDifference(got, want), "")
            << c.part.width() << "x" << c.part.height() << " to " << c.target.width() << "x"
            << c.target.height();
    }
}

TEST(DrawViewStretch, ReadsAPictureKeptBottomRowFirstThroughItsRows)
{
    // The picture kept upside down in memory, as the editor's layers are, read through a
    // negative stride: the same pixels as from the picture itself.
    const QImage picture = Picture(301, 197);
    const QImage upsideDown = picture.mirrored(false, true);
    const PictureRows rows{upsideDown.constScanLine(upsideDown.height() - 1),
                           -upsideDown.bytesPerLine(), upsideDown.size()};
    struct Case
    {
        QRect part;
        QSize target;
    } const cases[] = {
        {{0, 0, 301, 197}, {75, 49}},      // the whole picture reduced, as a fitted view shows it
        {{13, 150, 90, 47}, {30, 15}},     // reduced, to the last row
        {{0, 0, 40, 30}, {160, 120}},      // enlarged from the first row
        {{200, 101, 101, 96}, {303, 288}}, // enlarged to the far corner
    };
    for (const Case& c : cases) {
        const bool enlarge = c.target.width() > c.part.width();
        QImage want, got;
        ASSERT_TRUE(enlarge ? SmoothEnlarge(picture, c.part, c.target, want)
                            : SmoothReduce(picture, c.part, c.target, want));
        ASSERT_TRUE(enlarge ? SmoothEnlarge(rows, c.part, c.target, got)
                            : SmoothReduce(rows, c.part, c.target, got));
        EXPECT_EQ(FirstDifference(got, want), "")
            << c.part.x() << "," << c.part.y() << " " << c.part.width() << "x" << c.part.height()
            << " to " << c.target.width() << "x" << c.target.height();
    }
}

TEST(DrawViewStretch, WritesOverAKeptImageOfTheSameSize)
{
    const QImage picture = Picture(120, 90);
    QImage out(300, 200, QImage::Format_RGB32);
    out.fill(Qt::red);
    const uchar* kept = out.constBits();
    ASSERT_TRUE(SmoothEnlarge(picture, QRect(10, 10, 60, 40), QSize(300, 200), out));
    EXPECT_EQ(out.constBits(), kept);
    EXPECT_EQ(FirstDifference(
                  out, picture.copy(10, 10, 60, 40)
                           .scaled(300, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
              "");
}

// A band of rows made again over a kept stretch gets the very pixels of the whole stretch there
// and leaves every other row alone; a band needs the stretch made already.
TEST(DrawViewStretch, ABandOfRowsIsMadeAsTheWholeStretchMakesIt)
{
    const QImage picture = Picture(240, 160);
    struct Case
    {
        QRect part;
        QSize target;
        int from, to;
    } const cases[] = {
        {{10, 20, 100, 60}, {300, 180}, 37, 52}, // enlarged 3 times
        {{0, 0, 81, 53}, {567, 371}, 0, 200},    // 7, from the top: rows for several threads
        {{7, 3, 230, 150}, {76, 50}, 12, 19},    // reduced to a third
        {{0, 0, 240, 160}, {120, 80}, 70, 95},   // halved, the band past the last row
    };
    for (const Case& c : cases) {
        const bool enlarge = c.target.width() > c.part.width();
        const PictureRows rows = PictureRows::Of(picture);
        QImage whole;
        ASSERT_TRUE(enlarge ? SmoothEnlarge(rows, c.part, c.target, whole)
                            : SmoothReduce(rows, c.part, c.target, whole));
        QImage banded(c.target, QImage::Format_RGB32);
        banded.fill(Qt::red);
        ASSERT_TRUE(enlarge ? SmoothEnlarge(rows, c.part, c.target, banded, c.from, c.to)
                            : SmoothReduce(rows, c.part, c.target, banded, c.from, c.to));
        QImage red(c.target.width(), 1, QImage::Format_RGB32);
        red.fill(Qt::red);
        for (int y = 0; y < c.target.height(); ++y) {
            const bool inBand = y >= c.from && y < c.to;
            EXPECT_EQ(FirstDifference(banded.copy(0, y, c.target.width(), 1),
                                      inBand ? whole.copy(0, y, c.target.width(), 1) : red),
                      "")
                << "row " << y << " of " << c.target.width() << "x" << c.target.height();
        }
    }
    // Without a stretch of the target's size there is nothing to make a band of.
    const PictureRows rows = PictureRows::Of(picture);
    QImage none;
    EXPECT_FALSE(SmoothEnlarge(rows, {0, 0, 50, 40}, {100, 80}, none, 10, 20));
    EXPECT_FALSE(SmoothReduce(rows, {0, 0, 50, 40}, {25, 20}, none, 10, 20));
    EXPECT_TRUE(none.isNull());
}

TEST(DrawViewStretch, RefusesWhatItDoesNotHandleAndLeavesTheImage)
{
    const QImage picture = Picture(50, 40);
    QImage out(4, 4, QImage::Format_RGB32);
    out.fill(Qt::blue);
    const QImage before = out.copy();
    struct Case
    {
        QImage picture;
        QRect part;
        QSize target;
    } const cases[] = {
        {picture.convertToFormat(QImage::Format_ARGB32), {0, 0, 10, 10}, {20, 20}},
        {picture, {45, 0, 10, 10}, {20, 20}}, // beyond the picture
        {picture, {0, 0, 10, 10}, {5, 20}},   // narrower: a reduction
        {picture, {0, 0, 0, 10}, {20, 20}},   // empty
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SmoothEnlarge(c.picture, c.part, c.target, out));
        EXPECT_EQ(out, before);
    }
    // Reductions: every case above but the narrower one, and sizes that are not smaller.
    const Case reductions[] = {
        {picture.convertToFormat(QImage::Format_ARGB32), {0, 0, 10, 10}, {5, 5}},
        {picture, {45, 0, 10, 10}, {5, 5}},
        {picture, {0, 0, 0, 10}, {5, 5}},
        {picture, {0, 0, 10, 10}, {10, 5}}, // as wide
        {picture, {0, 0, 10, 10}, {5, 20}}, // higher
        {picture, {0, 0, 10, 10}, {0, 5}},  // nothing
    };
    for (const Case& c : reductions) {
        EXPECT_FALSE(SmoothReduce(c.picture, c.part, c.target, out));
        EXPECT_EQ(out, before);
    }
}

} // namespace
