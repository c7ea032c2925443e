/*
 * Checks growing an image by margins, pasting one image into another, filling a rectangle and
 * copying the bytes of a pixel. Most source images come from one helper that writes each pixel's
 * own coordinates into its bytes, so a pixel landing in the wrong place shows up as a wrong value.
 * The tests then work out for each target pixel which source pixel it must equal, with plain
 * arithmetic independent of the code under test. Cases that must be refused also check that the
 * target stayed as it was.
 */
#include "imaging/FCObjImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// A 32-bit image whose pixel (x, y) holds blue x, green y, red 1, alpha 255.
FCObjImage Numbered(int w, int h, int bpp = 32)
{
    FCObjImage img(w, h, bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = img.GetBits(x, y);
            p[0] = BYTE(x);
            // Lower depths keep just the bytes they have: at 16 bits pixel (2, 1) reads as 0x0102,
            // at 8 bits as the index 2.
            if (bpp >= 16)
                p[1] = BYTE(y);
            if (bpp >= 24)
                p[2] = 1;
            if (bpp == 32)
                p[3] = 255;
        }
    return img;
}

TEST(GrowByBorder, CopyEdgeRepeatsTheNearestOldPixel)
{
    struct
    {
        int w, h, l, t, r, b, bpp;
    } cases[] = {{1, 1, 2, 2, 2, 2, 32}, {3, 2, 3, 1, 0, 2, 32}, {4, 3, 1, 0, 2, 0, 24},
                 {2, 2, 0, 3, 0, 0, 16}, {5, 4, 2, 1, 3, 2, 8}};
    for (const auto& c : cases) {
        FCObjImage img = Numbered(c.w, c.h, c.bpp);
        img.SetGraphObjPos(10, 20);
        // Growing works in place, so the old pixels must be copied first.
        const FCObjImage old(img);
        img.GrowByBorder(true, c.l, c.t, c.r, c.b);
        ASSERT_EQ(img.Width(), c.w + c.l + c.r);
        ASSERT_EQ(img.Height(), c.h + c.t + c.b);
        // The position moves back by the left and top margins, which keeps the old pixels where
        // they were.
        EXPECT_EQ(img.GetGraphObjPos().x, 10 - c.l);
        EXPECT_EQ(img.GetGraphObjPos().y, 20 - c.t);
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                // Width 3 with a left margin of 3: x 0 gives -3, held to column 0, and x 5 gives
                // column 2.
                const int ox = std::clamp(x - c.l, 0, c.w - 1);
                const int oy = std::clamp(y - c.t, 0, c.h - 1);
                ASSERT_EQ(img.GetPixelData(x, y), old.GetPixelData(ox, oy))
                    << "bpp " << c.bpp << " at " << x << "," << y;
            }
    }
}

TEST(GrowByBorder, WithoutCopyEdgeTheMarginsAreZero)
{
    FCObjImage img = Numbered(2, 2);
    img.GrowByBorder(false, 3, 1, 0, 2);
    ASSERT_EQ(img.Width(), 5);
    ASSERT_EQ(img.Height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inside = x >= 3 && y >= 1 && y < 3;
            if (inside)
                EXPECT_EQ(img.GetPixelData(x, y), 0xFF010000u | DWORD(y - 1) << 8 | DWORD(x - 3));
            else
                EXPECT_EQ(img.GetPixelData(x, y), 0u);
        }
}

TEST(GrowByBorder, ZeroOrNegativeMarginsAndLowDepthsChangeNothing)
{
    FCObjImage img = Numbered(3, 3);
    img.SetGraphObjPos(4, 4);
    img.GrowByBorder(true, 0, 0, 0, 0);
    // One negative margin refuses the whole call, even with the others positive.
    img.GrowByBorder(true, 1, -1, 1, 1);
    EXPECT_EQ(img.Width(), 3);
    EXPECT_EQ(img.GetGraphObjPos().x, 4);
    EXPECT_EQ(img.GetPixelData(2, 1), 0xFF010102u);
    for (int bpp : {1, 4}) {
        FCObjImage low(3, 3, bpp);
        low.GrowByBorder(true, 1, 1, 1, 1);
        EXPECT_EQ(low.Width(), 3);
    }
}

TEST(PasteRegion, CopiesOnlyTheOverlap)
{
    struct
    {
        // The target is 4 by 3, the source 2 by 3. An offset of 4 or -2 across, or -3 down, only
        // touches an edge, and the extreme values would overflow if a width were added in int.
        int x, y;
        bool copied;
    } cases[] = {{0, 0, true}, {-1, -1, true}, {3, 2, true}, {4, 0, false}, {-2, 0, false},
                 {0, -3, false}, {INT_MAX, 0, false}, {INT_MIN, INT_MIN, false}};
    for (const auto& c : cases) {
        FCObjImage dst(4, 3, 32);
        const FCObjImage src = Numbered(2, 3);
        EXPECT_EQ(dst.PasteRegion(src, c.x, c.y), c.copied) << c.x << "," << c.y;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // In 64 bits: x - INT_MIN does not fit an int.
                const int64_t sx = int64_t(x) - c.x, sy = int64_t(y) - c.y;
                const bool in = c.copied && sx >= 0 && sx < 2 && sy >= 0 && sy < 3;
                EXPECT_EQ(dst.GetPixelData(x, y), in ? src.GetPixelData(int(sx), int(sy)) : 0u);
            }
    }
}

TEST(PasteRegion, RefusesMixedOrLowDepths)
{
    // The 1-bit pair has equal depths, so it is refused for the depth itself.
    FCObjImage dst(4, 4, 32), rgb = Numbered(2, 2, 24), mono(4, 4, 1), mono2(2, 2, 1);
    EXPECT_FALSE(dst.PasteRegion(rgb, 0, 0));
    EXPECT_EQ(dst.GetPixelData(1, 1), 0u);
    EXPECT_FALSE(mono.PasteRegion(mono2, 0, 0));
    EXPECT_FALSE(dst.PasteRegion(FCObjImage(), 0, 0));
}

TEST(FillRectWithPixel, FillsTheClippedRectangle)
{
    FCObjImage img(4, 4, 24);
    const BYTE pixel[3] = {1, 2, 3};
    // Right and bottom are exclusive: this clips to columns 2 and 3, rows 0 and 1.
    FillRectWithPixel(img, RECT{2, -5, 9, 2}, pixel);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(img.GetPixelData(x, y), (x >= 2 && y < 2) ? 0x030201u : 0u);
    FillRectWithPixel(img, RECT{5, 5, 9, 9}, pixel); // outside: nothing
    BYTE dst[5] = {};
    const BYTE src[5] = {1, 2, 3, 4, 5};
    for (int n : {1, 2, 3, 4, 5}) {
        std::fill(dst, dst + 5, 0);
        EXPECT_EQ(CopyPixelBytes(dst, src, n), dst);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(dst[i], i < n ? src[i] : 0);
    }
}

} // namespace
