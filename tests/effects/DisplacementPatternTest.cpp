/*
 * Exercises the processors that move pixels or lay a pattern over them: shift, splash, illusion,
 * blinds, video, grid and mosaic. For those that displace, the source image stores each pixel's
 * own position in its colour, so the output tells where a pixel came from without the test having
 * to predict the move. The pattern kinds run on mostly uniform images, where the expected bytes
 * can be worked out by hand. The final test loads out-of-range settings from the registry, checks
 * the limits and then runs all seven.
 */
#include "tests/effects/EffectTestSupport.h"

#include "effects/DisplacementPattern.h"
#include "platform/registry/CBCGPRegistry.h"

#include <cstring>

using namespace effecttest;

namespace {
// Every pixel distinct: blue = x, green = y, red = 200, alpha = 255.
FCObjImage Coordinates(int w, int h, int bpp = 32)
{
    // The coordinates fit a byte only below 256, which the sizes used here respect. Alpha is
    // written just for 32 bits because a 24-bit pixel has no fourth byte.
    return MakeImage(w, h, bpp, [bpp](int x, int y, BYTE* p) {
        p[0] = BYTE(x);
        p[1] = BYTE(y);
        p[2] = 200;
        if (bpp == 32)
            p[3] = 255;
    });
}
} // namespace

TEST(DisplacementPattern, ShiftMovesWholeRowsAndFillsWithTheEdgePixel)
{
    const FCObjImage src = Coordinates(6, 40);
    FCPixelShift none(0);
    EXPECT_TRUE(SamePixels(Applied(none, src), src));

    // Each row is its original moved by some s to one side, the gap filled with its edge pixel.
    FCPixelShift shift(4);
    const FCObjImage out = Applied(shift, src);
    int moved = 0;
    for (int y = 0; y < 40; ++y) {
        std::vector<int> row;
        for (int x = 0; x < 6; ++x)
            row.push_back(out.GetBits(x, y)[0]);
        bool explained = false;
        // The test does not know a row's amount, so it tries 0 to 4 in both directions. For s = 2
        // the candidates are 0 0 0 1 2 3 and 2 3 4 5 5 5.
        for (int s = 0; s <= 4 && !explained; ++s) {
            std::vector<int> right, left;
            for (int x = 0; x < 6; ++x) {
                right.push_back(x < s ? 0 : x - s);
                left.push_back(x + s > 5 ? 5 : x + s);
            }
            explained = row == right || row == left;
            // Because s = 0 is tried first, an unmoved row is explained without being counted as
            // moved.
            moved += explained && s > 0;
        }
        EXPECT_TRUE(explained) << "row " << y;
        EXPECT_EQ(out.GetBits(0, y)[1], y); // rows never mix
    }
    // A loose bound out of 40 rows: it only rules out a processor that leaves nearly everything in
    // place.
    EXPECT_GT(moved, 10);

    // A shift of the full width or more leaves one colour, an edge pixel of the row.
    FCPixelShift far(1000000);
    const FCObjImage flat = Applied(far, src);
    for (int y = 0; y < 40; ++y) {
        // Blue holds the source column, so 0 and 5 are the left and right edge pixels.
        const int v = flat.GetBits(0, y)[0];
        EXPECT_TRUE(v == 0 || v == 5);
        for (int x = 1; x < 6; ++x)
            EXPECT_EQ(flat.GetBits(x, y)[0], v);
    }
}

TEST(DisplacementPattern, SplashTakesEachPixelFromItsClampedNeighbourhood)
{
    const FCObjImage src = Coordinates(12, 9);
    FCPixelSplash splash(3);
    const FCObjImage out = Applied(splash, src);
    bool anyMoved = false;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            const BYTE* p = out.GetBits(x, y);
            // A size of 3 reaches one pixel to each side, and the blue and green bytes reveal the
            // source column and row.
            EXPECT_LE(std::abs(p[0] - x), 1);
            EXPECT_LE(std::abs(p[1] - y), 1);
            anyMoved |= p[0] != x || p[1] != y;
        }
    EXPECT_TRUE(anyMoved);
    // A size of 1 would leave no neighbours, so the constructor raises it to 3.
    EXPECT_EQ(FCPixelSplash(1).GetSize(), 3);
}

TEST(DisplacementPattern, IllusionKeepsTheCentreAndFoldsTheCorners)
{
    // An odd side of 301 puts the centre exactly on pixel (150, 150).
    const FCObjImage src = MakeImage(301, 301, 24, [](int x, int y, BYTE* p) {
        p[0] = BYTE(x);
        p[1] = BYTE(y);
        p[2] = BYTE(x ^ y);
    });
    FCPixelIllusion illusion(3);
    const FCObjImage out = Applied(illusion, src);
    EXPECT_EQ(std::memcmp(out.GetBits(150, 150), src.GetBits(150, 150), 3), 0);
    int changedCorners = 0;
    for (auto [x, y] : {std::pair{0, 0}, {300, 0}, {0, 300}, {300, 300}})
        changedCorners += std::memcmp(out.GetBits(x, y), src.GetBits(x, y), 3) != 0;
    // One corner may land on a pixel of the same colour, so three of the four are enough.
    EXPECT_GE(changedCorners, 3);
}

TEST(DisplacementPattern, BlindsFadeEachStripeIntoTheColour)
{
    const RGBQUAD colour{10, 100, 250, 0};
    // Stripes are 10 rows high. A stripe's first row keeps the source and its last row is the full
    // colour; row 5 has a = 5 * 255 / 9 = 141.
    FCPixelBlinds blinds(FCPixelBlinds::BLIND_X, 10, 100, colour);
    const FCObjImage out = Applied(blinds, Uniform(3, 30, 32, 200, 50, 0, 77));
    struct
    {
        int row;
        std::array<int, 3> bgr;
    } rows[] = {
        {0, {200, 50, 0}},  {10, {200, 50, 0}},  {20, {200, 50, 0}},
        {9, {10, 100, 250}}, {19, {10, 100, 250}}, {29, {10, 100, 250}},
        // a = 141: 200 + 141 * (10 - 200) / 255 = 200 - 105, and so on, truncated toward zero
        {5, {200 - 105, 50 + 27, 0 + 138}},
    };
    for (const auto& r : rows) {
        const BYTE* p = out.GetBits(1, r.row);
        EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), r.bgr) << "row " << r.row;
        EXPECT_EQ(p[3], 77);
    }
    // The other direction fades across columns, so column 9 of a single row already carries the
    // full colour.
    FCPixelBlinds vertical(FCPixelBlinds::BLIND_Y, 10, 100, colour);
    EXPECT_EQ(Applied(vertical, Uniform(10, 1, 24, 0, 0, 0)).GetBits(9, 0)[2], 250);

    // The width is fitted to the image during the run, so the getters are read only afterwards: 1
    // rises to 2, and 500 drops to 30, the longer side of 30 x 20.
    FCPixelBlinds narrow(0, 1, 50, colour), wide(0, 500, 50, colour);
    Applied(narrow, Uniform(4, 4, 24, 0, 0, 0));
    Applied(wide, Uniform(30, 20, 24, 0, 0, 0));
    EXPECT_EQ(narrow.GetWidth(), 2);
    EXPECT_EQ(wide.GetWidth(), 30);
}

TEST(DisplacementPattern, VideoDoublesOneChannelPerPatternCell)
{
    FCPixelVideo video(1);
    const FCObjImage out = Applied(video, Uniform(2, 6, 24, 100, 100, 130));
    // The pattern repeats every three rows, doubling blue, then green, then red. Red 130 doubles
    // to 260 and saturates at 255.
    const std::array<int, 3> expected[] = {{200, 100, 130}, {100, 200, 130}, {100, 100, 255}};
    for (int y = 0; y < 6; ++y) {
        const BYTE* p = out.GetBits(1, y);
        EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), expected[y % 3]) << y;
    }
    // Type 3 row 2 is (0 1 2 2 2): the fifth column doubles red.
    FCPixelVideo type3(3);
    EXPECT_EQ(Applied(type3, Uniform(5, 3, 24, 10, 10, 10)).GetBits(4, 2)[2], 20);
    // A type outside the patterns never reads outside them.
    FCPixelVideo odd(99);
    EXPECT_TRUE(Applied(odd, Uniform(7, 20, 24, 10, 10, 10)).IsValidImage());
}

TEST(DisplacementPattern, GridDarkensAndBrightensTheInnerLinesOfEveryCell)
{
    const FCObjImage src = Uniform(20, 20, 24, 100, 100, 100);
    // Cells of 1 or 2 pixels have no inner lines, so the image must come back unchanged even with
    // a depth of 5.
    FCPixel3DGrid one(1, 5), two(2, 5);
    EXPECT_TRUE(SamePixels(Applied(one, src), src));
    EXPECT_TRUE(SamePixels(Applied(two, src), src));

    FCPixel3DGrid grid(10, 1);
    const FCObjImage out = Applied(grid, src);
    for (int cell = 0; cell < 20; cell += 10) {
        for (int p = 0; p < 10; ++p) {
            // Row 11 is row 1 of the second cell, a dark line from column 1 to column 8. At column
            // 1 it wins over the bright column line checked below.
            const int expected = p == 0 || p == 9 ? 100 : 99;
            EXPECT_EQ(out.GetBits(cell + p, 11)[1], expected) << p;
        }
        EXPECT_EQ(out.GetBits(cell + 5, 8)[0], 101); // row n - 2
        EXPECT_EQ(out.GetBits(cell + 1, 5)[2], 101); // column 1
        EXPECT_EQ(out.GetBits(cell + 8, 5)[2], 99);  // column n - 2
        EXPECT_EQ(out.GetBits(cell + 5, 0)[2], 100); // outer row
    }
}

TEST(DisplacementPattern, MosaicAveragesBlocksByAlpha)
{
    FCPixelMosaic mosaic(2);
    FCObjImage rgb = Uniform(4, 4, 24, 1, 2, 3);
    // The averages are weighted by alpha, so an image without an alpha channel is refused.
    EXPECT_FALSE(rgb.ApplyProcessor(mosaic));

    // 3 x 3 with blocks of 2: one full block, edge blocks of 2 and 1 pixels.
    const FCObjImage src = MakeImage(3, 3, 32, [](int x, int y, BYTE* p) {
        // Blue is 0, 100, 200 by column, while alpha is 255, 85, 0 by row.
        p[0] = BYTE(100 * x);
        p[1] = 50;
        p[2] = 0;
        p[3] = BYTE(y == 0 ? 255 : (y == 1 ? 85 : 0));
    });
    const FCObjImage out = Applied(mosaic, src);
    // Block (0,0)-(2,2): alpha 255, 255, 85, 85 -> 170; blue (0*255 + 100*255 + 0*85 + 100*85) / 680
    const BYTE* p = out.GetBits(1, 1);
    // The alpha average is 680 / 4 = 170, and blue is 34000 / 680 = 50.
    EXPECT_EQ(p[3], 170);
    EXPECT_EQ(p[0], 50);
    EXPECT_EQ(p[1], 50);
    // The right block (column 2, rows 0..1) averages its two pixels only.
    EXPECT_EQ(out.GetBits(2, 1)[3], 170);
    // Both pixels of this block have blue 200, so their weighted mean is 200; counting missing
    // neighbours would pull its alpha below 170.
    EXPECT_EQ(out.GetBits(2, 0)[0], 200);
    // The bottom row is fully transparent: transparent black.
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(out.GetPixelData(x, 2), 0u);
}

TEST(DisplacementPattern, HandEditedValuesRunWithTheConstructorsLimits)
{
    const std::string key = "Software\\Quorvex\\Test\\Edited";
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& w = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(w.CreateKey(QString::fromStdString(key)));
        // One key serves all seven processors, so some names are shared: Amount feeds both shift
        // and illusion, and Size both splash and grid.
        for (auto [name, v] : {std::pair{"Amount", -5}, {"Block", 0}, {"Size", 0}, {"Depth", 3},
                               {"VideoType", 9}, {"Scale", 0}, {"Offset", 0}, {"Direct", 7},
                               {"Opacity", 900}, {"Saturation", 0}, {"Blue", 1}, {"Green", 2},
                               {"Red", 3}})
            ASSERT_TRUE(w.Write(name, v));
    }
    FCPixelShift shift(3);
    FCPixelSplash splash(5);
    FCPixelIllusion illusion(2);
    FCPixelVideo video(0);
    FCPixel3DGrid grid(4, 1);
    FCPixelMosaic mosaic(4);
    FCPixelBlinds blinds(0, 4, 50, RGBQUAD{});
    std::initializer_list<FCSinglePixelProcessBase*> all = {&shift, &splash, &illusion, &video,
                                                             &grid, &mosaic, &blinds};
    for (FCSinglePixelProcessBase* proc : all)
        ASSERT_TRUE(proc->LoadFromRegistry(key));
    // The same stored value ends at different limits: Amount -5 becomes 0 for shift but 1 for
    // illusion, and Size 0 becomes 3 for splash but 1 for grid.
    EXPECT_EQ(shift.GetAmount(), 0);
    EXPECT_EQ(splash.GetSize(), 3);
    EXPECT_EQ(illusion.GetAmount(), 1);
    EXPECT_EQ(video.GetVideoType(), 3);
    EXPECT_EQ(grid.GetSize(), 1);
    EXPECT_EQ(mosaic.GetBlock(), 2);
    // Coordinates defaults to 32 bits, which mosaic needs in order to accept the image.
    const FCObjImage src = Coordinates(9, 7);
    for (FCSinglePixelProcessBase* proc : all)
        EXPECT_TRUE(Applied(*proc, src).IsValidImage());
    // Read after the run, since the blinds settle their width against the image only then.
    EXPECT_EQ(blinds.GetWidth(), 2);
    // With its amount limited to 0, shift must act as a plain copy.
    EXPECT_TRUE(SamePixels(Applied(shift, src), src));
}
