// The grid, the frames, the watermark and the text stamp, on real pixels and picture files.

#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/SaveLoadRun.h"

#include "drawing/CBoxObj.h"
#include "drawing/CTextObj.h"
#include "filters/FCPixelAddText.h"
#include "effects/FillGrid.h"
#include "filters/Frames.h"
#include "effects/Watermark.h"
#include "platform/registry/CBCGPRegistry.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QProcess>

#include <array>

using namespace effecttest;

namespace {

using Bgra = std::array<int, 4>;

// Reads a pixel in memory order: blue, green, red, alpha. A 24-bit image has no alpha byte, so 255
// is given for it and the same expected value serves both depths. Coordinates are not checked
// here; tests assert the size first where it may change.
Bgra At(const FCObjImage& img, int x, int y)
{
    const BYTE* p = img.GetBits(x, y);
    return {p[0], p[1], p[2], img.ColorBits() == 32 ? p[3] : 255};
}

// A picture file whose pixel (x, y) has blue x, green y and red 200.
std::string WritePicture(const char* name, int w, int h)
{
    // With its own coordinates in blue and green, a pixel in a result tells which source pixel
    // landed there. A byte holds them up to 255, well above the 100 by 50 of the largest picture
    // used here.
    const FCObjImage pic = MakeImage(w, h, 24, [](int x, int y, BYTE* p) {
        p[0] = BYTE(x);
        p[1] = BYTE(y);
        p[2] = 200;
    });
    const std::string path = testsupport::TempPath(name).toStdString();
    EXPECT_TRUE(pic.Save(path));
    return path;
}

// The colour is given as blue, green, red, the same order At returns, so arguments and expected
// values can be compared directly. One flat colour makes the result independent of how the picture
// is scaled or offset.
std::string WriteUniformPicture(const char* name, int w, int h, BYTE b, BYTE g, BYTE r)
{
    const std::string path = testsupport::TempPath(name).toStdString();
    EXPECT_TRUE(Uniform(w, h, 24, b, g, r).Save(path));
    return path;
}

} // namespace

// --- grid -----------------------------------------------------------------------------------

TEST(FillGridEx, CellsAlternateByParityOfTheCellIndices)
{
    FCPixelFillGridEx grid(0xFF000000u, 0xFFFFFFFFu, 10, 255);
    const FCObjImage out = Applied(grid, Uniform(30, 30, 32, 50, 60, 70));
    struct Case
    {
        // The points sit on both sides of the cell edges, such as 9 and 10 or 19 and 20. The
        // colour follows (x / 10 + y / 10) % 2: (25, 15) gives 2 + 1 = 3, which is odd, so it
        // takes the second colour.
        int x, y, value;
    } const cases[] = {{0, 0, 0},   {9, 9, 0},    {10, 0, 255}, {19, 9, 255}, {10, 10, 0},
                       {19, 19, 0}, {0, 10, 255}, {20, 0, 0},   {29, 29, 0},  {25, 15, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(At(out, c.x, c.y), (Bgra{c.value, c.value, c.value, 255})) << c.x << "," << c.y;
}

TEST(FillGridEx, OpacityDecidesAndTheResultIsOpaque)
{
    // Alpha 0 over an opaque image leaves it; over transparent pixels the cell colour comes with
    // the grid's alpha and the pixel is then made opaque.
    FCPixelFillGridEx clear(0xFF102030u, 0xFF405060u, 4, 0);
    const FCObjImage src = PatternImage(12, 12, 32);
    FCObjImage opaque(src);
    // The grid makes its result opaque even at alpha 0. The comparison image therefore needs alpha
    // 255 as well, or it could differ in that channel while the colours were untouched.
    opaque.SetAlphaChannel(255);
    EXPECT_TRUE(SamePixels(Applied(clear, opaque), opaque));

    FCPixelFillGridEx half(0xFF102030u, 0xFF405060u, 4, 125);
    // The last argument sets the alpha of the image to 0, so there is nothing underneath to blend
    // with and the cell colour comes through at full strength.
    const FCObjImage out = Applied(half, Uniform(8, 8, 32, 9, 9, 9, 0));
    // Colours are written as alpha, red, green, blue, so 0xFF102030 reads back with blue 0x30
    // first.
    EXPECT_EQ(At(out, 0, 0), (Bgra{0x30, 0x20, 0x10, 255}));
    EXPECT_EQ(At(out, 4, 0), (Bgra{0x60, 0x50, 0x40, 255}));

    // Half way over an opaque grey the colour lies between.
    const FCObjImage mixed = Applied(half, Uniform(8, 8, 24, 200, 200, 200));
    // Worked for blue: (48 * 125 + 200 * 130) / 255 = 32000 / 255, cut to 125. The weights add up
    // to 255, and the division comes once at the end, so rounding each part by itself would not
    // match.
    EXPECT_EQ(At(mixed, 0, 0), (Bgra{(0x30 * 125 + 200 * 130) / 255, (0x20 * 125 + 200 * 130) / 255,
                                     (0x10 * 125 + 200 * 130) / 255, 255}));
}

TEST(FillGridEx, StoredCellBelowOneDoesNotFailAndValuesRoundTrip)
{
    const std::string key = "Software\\Test\\Grid";
    FCPixelFillGridEx grid(0xFF112233u, 0xFF445566u, 7, 90);
    ASSERT_TRUE(grid.SaveToRegistry(key));
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(reg.CreateKey(QString::fromStdString(key)));
        // Replaces the saved cell size of 7 with 0, which has no meaning for a grid of cells. The
        // other three values stay as SaveToRegistry wrote them.
        ASSERT_TRUE(reg.Write("Pitch", 0));
    }
    // Built with different settings throughout, so the values checked below can have come only
    // from the registry.
    FCPixelFillGridEx loaded(0, 0, 3, 3);
    ASSERT_TRUE(loaded.LoadFromRegistry(key));
    // The stored 0 is raised to 1 on loading; the colours and the alpha next to it are still taken
    // over.
    EXPECT_EQ(loaded.GetCell(), 1);
    EXPECT_EQ(loaded.GetColor1(), 0xFF112233u);
    EXPECT_EQ(loaded.GetColor2(), 0xFF445566u);
    EXPECT_EQ(loaded.GetAlpha(), 90);
    const FCObjImage out = Applied(loaded, Uniform(4, 4, 32, 0, 0, 0));
    // With cells of one pixel, direct neighbours fall into cells of different parity and must
    // differ.
    EXPECT_NE(At(out, 0, 0), At(out, 1, 0));
}

// --- frames ---------------------------------------------------------------------------------

TEST(BorderFrame, CatalogueBandsOnEverySide)
{
    FCPixelFillGradientFrameEx border;
    const FCObjImage out = Applied(border, Uniform(100, 80, 32, 10, 20, 30));
    const Bgra white{255, 255, 255, 255}, silver{192, 192, 192, 255}, grey{128, 128, 128, 255};
    const Bgra inside{10, 20, 30, 255};
    struct Row
    {
        // Counted in pixels from the edge inwards. With width 8 and shadow width 2, depths 0 and 1
        // are the light band, 2 to 5 the main colour, 6 and 7 the dark band, and 8 is the first
        // pixel of the picture.
        int depth;
        Bgra colour;
    } const rows[] = {{0, white},  {1, white}, {2, silver}, {3, silver}, {4, silver},
                      {5, silver}, {6, grey},  {7, grey},   {8, inside}};
    for (const Row& r : rows) {
        // Points halfway along a side keep clear of the corners, where two sides meet. The far
        // sides are mirrored, 79 - depth and 99 - depth, so the light band is outermost on all
        // four.
        EXPECT_EQ(At(out, 50, r.depth), r.colour) << "top " << r.depth;
        EXPECT_EQ(At(out, 50, 79 - r.depth), r.colour) << "bottom " << r.depth;
        EXPECT_EQ(At(out, r.depth, 40), r.colour) << "left " << r.depth;
        EXPECT_EQ(At(out, 99 - r.depth, 40), r.colour) << "right " << r.depth;
    }
}

TEST(BorderFrame, OutsideGrowsTheImageAndKeepsTheContent)
{
    FCPixelFillGradientFrameEx border;
    // The frame now goes around the picture instead of over it. A width of 8 on both sides makes
    // 100 + 16 = 116 by 80 + 16 = 96, and the content moves by 8 in each direction.
    border.m_nOutside = 1;
    const FCObjImage src = PatternImage(100, 80, 32);
    const FCObjImage out = Applied(border, src);
    ASSERT_EQ(out.Width(), 116);
    ASSERT_EQ(out.Height(), 96);
    // A sample in steps of 7 and 9 is enough, since a wrong offset would already show in the
    // pattern at these points.
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 100; x += 9)
            EXPECT_EQ(At(out, x + 8, y + 8), At(src, x, y));
    EXPECT_EQ(At(out, 0, 0), (Bgra{255, 255, 255, 255}));
}

TEST(BorderFrame, StyleRowsByDepth)
{
    struct Case
    {
        int style, width;
        // The number of entries is also the number of depths that get checked, so it has to agree
        // with the width beside it.
        std::vector<int> red; // red byte of depth 0, 1, ...
    } const cases[] = {
        // fade: colour1 x 51/255, x 102/255, ... with colour1's red 200
        {3, 5, {200 * 51 / 255, 200 * 102 / 255, 200 * 153 / 255, 200 * 204 / 255, 200}},
        // gradient from colour1 (200) to colour2 (100) over 5 rows
        {1, 5, {200, 175, 150, 125, 100}},
        // solid
        {0, 3, {200, 200, 200}},
        // bands with a stored shadow wider than half the band are brought within it
        {2, 4, {100, 100, 50, 50}},
    };
    for (const Case& c : cases) {
        FCPixelFillGradientFrameEx border;
        border.m_nStyle = c.style;
        border.m_nWidth = c.width;
        // Matters for style 2, where a shadow of 9 on a width of 4 is cut to 2. That leaves two
        // rows of colour 2 and two of colour 3, with no room for colour 1. The other rows show
        // that the other tested styles ignore it.
        border.m_nShadowWidth = 9;
        border.m_crColor1 = 0xFFC80000u; // red 200
        border.m_crColor2 = 0xFF640000u; // red 100
        border.m_crColor3 = 0xFF320000u; // red 50
        const FCObjImage out = Applied(border, Uniform(40, 30, 24, 0, 0, 0));
        for (size_t k = 0; k < c.red.size(); ++k) {
            // Fade goes up by 255 / 5 = 51 per row, so red 200 gives 40, 80, 120, 160 and 200. The
            // gradient falls by 25 per row from 200 to 100. The same depths are then read on the
            // left side.
            EXPECT_EQ(At(out, 20, int(k))[2], c.red[k]) << "style " << c.style << " depth " << k;
            EXPECT_EQ(At(out, int(k), 15)[2], c.red[k]) << "style " << c.style << " depth " << k;
        }
    }
}

TEST(BorderFrame, DegenerateWidthsAndToothedStylesDoNotFail)
{
    // Covers all ten style numbers with widths below the valid range, at its lower end and too
    // large for the picture.
    for (int style = 0; style <= 9; ++style)
        for (int width : {-3, 0, 1, 2, 15}) {
            FCPixelFillGradientFrameEx border;
            border.m_nStyle = style;
            border.m_nWidth = width;
            const FCObjImage src = Uniform(30, 20, 24, 1, 2, 3);
            const FCObjImage out = Applied(border, src);
            EXPECT_EQ(out.Width(), 30);
            // A width that cannot be drawn leaves the picture exactly as it was. At 15, the top
            // and bottom bands together would need 30 rows and the picture has 20.
            if (width < 1 || width > 10)
                EXPECT_TRUE(SamePixels(out, src)) << style << "/" << width;
        }
    // Teeth of the main colour on the outer edge: some but not all of the top row is coloured.
    FCPixelFillGradientFrameEx toothed;
    toothed.m_nStyle = 4;
    toothed.m_nWidth = 10;
    toothed.m_crColor1 = 0xFFFF0000u;
    const FCObjImage out = Applied(toothed, Uniform(100, 60, 32, 0, 255, 0));
    int red = 0;
    // The first and last ten columns are left out because the side frames reach the top row there.
    // The background has no red, so a value above 128 can come only from a tooth.
    for (int x = 10; x < 90; ++x)
        red += At(out, x, 0)[2] > 128 ? 1 : 0;
    EXPECT_GT(red, 0);
    // The middle of the picture is far from the 10 pixel frame and must keep its colour.
    EXPECT_EQ(At(out, 50, 30), (Bgra{0, 255, 0, 255}));
}

TEST(BorderFrame, CloneHasEverySideOn)
{
    FCPixelFillGradientFrameEx border;
    // Switches off two sides, a setting that Clone does not carry over; code that clones this
    // effect must not count on hidden sides staying hidden.
    border.m_nLeft = border.m_nRight = 0;
    border.m_nStyle = 0;
    const auto clone = border.Clone();
    const FCObjImage src = Uniform(40, 40, 24, 0, 0, 0);
    EXPECT_EQ(At(Applied(border, src), 0, 20)[2], 0);
    // 192 is the main colour at depth 0, which also shows that the solid style was copied: the
    // banded style would have white, 255, in this place.
    EXPECT_EQ(At(Applied(*clone, src), 0, 20)[2], 192);
}

TEST(PatternFrame, PatternRepeatsAlongTheSidesAndGrowsOutside)
{
    const std::string path = WritePicture("pattern.png", 40, 10);
    // The four ones switch on the sides, 255 is the opacity, and the next 1 puts the frame
    // outside. The band is as thick as the picture is high, 10 pixels, so 60 by 50 grows to 80 by
    // 70.
    FCPixelPatternFrameEx frame(path, 1, 1, 1, 1, 255, 1, 0);
    const FCObjImage out = Applied(frame, Uniform(60, 50, 32, 0, 0, 0, 0));
    ASSERT_EQ(out.Width(), 80);
    ASSERT_EQ(out.Height(), 70);
    // Top side: strip(x % 40, depth); bottom: the same strip row mirrored in depth.
    EXPECT_EQ(At(out, 45, 3), (Bgra{5, 3, 200, 255}));
    EXPECT_EQ(At(out, 45, 69 - 3), (Bgra{5, 3, 200, 255}));
    // Left side: the strip turned, column k being depth k: vertical(k, y) = strip(39 - y % 40, k).
    EXPECT_EQ(At(out, 2, 30), (Bgra{39 - 30, 2, 200, 255}));
    EXPECT_EQ(At(out, 79 - 2, 30), (Bgra{39 - 30, 2, 200, 255}));
    // Inside stays transparent black.
    EXPECT_EQ(At(out, 40, 35), (Bgra{0, 0, 0, 0}));
}

TEST(PatternFrame, TranslucentBandOverTransparentBorderAndMissingFile)
{
    const std::string path = WriteUniformPicture("band.png", 8, 4, 10, 20, 30);
    FCPixelPatternFrameEx frame(path, 1, 1, 1, 1, 128, 1, 0);
    const FCObjImage out = Applied(frame, Uniform(20, 20, 32, 0, 0, 0, 255));
    // Over the new transparent border the band keeps its colour and takes its opacity as alpha.
    // Blending with the black underneath would have darkened 10, 20, 30 to about half.
    EXPECT_EQ(At(out, 10, 1), (Bgra{10, 20, 30, 128}));

    FCPixelPatternFrameEx missing(testsupport::TempPath("none.png").toStdString(), 1, 1, 1, 1, 255,
                                  1, 0);
    // The frame is set to grow outside, so equal images also mean that the size did not change
    // when the pattern could not be read.
    const FCObjImage src = PatternImage(20, 20, 24);
    EXPECT_TRUE(SamePixels(Applied(missing, src), src));

    // An image smaller than twice the band stays as it is.
    FCPixelPatternFrameEx inside(path, 1, 1, 1, 1, 255, 0, 0);
    // The band is 4 thick and a frame inside needs 2 * 4 = 8 columns; the picture has 7.
    const FCObjImage small = PatternImage(7, 30, 32);
    EXPECT_TRUE(SamePixels(Applied(inside, small), small));
}

TEST(Frames, SavedSettingsGiveTheSamePixels)
{
    const std::string path = WritePicture("persist.png", 12, 5);
    // The first function of a case builds the effect with the settings to be saved, the second
    // builds one with other settings. Loading has to overwrite those, so a value left out of save
    // or load shows up as different pixels.
    const EffectCase cases[] = {
        {"PatternFrame",
         [path] { return std::make_unique<FCPixelPatternFrameEx>(path, 1, 1, 1, 1, 200, 0, 0); },
         [] { return std::make_unique<FCPixelPatternFrameEx>("", 1, 1, 1, 1, 9, 0, 0); }},
        {"BorderFrame",
         [] {
             auto p = std::make_unique<FCPixelFillGradientFrameEx>();
             p->m_nStyle = 3;
             p->m_nWidth = 6;
             p->m_crColor1 = 0xFF3366CCu;
             p->m_nOutside = 1;
             return std::unique_ptr<FCSinglePixelProcessBase>(std::move(p));
         },
         [] { return std::make_unique<FCPixelFillGradientFrameEx>(); }},
        {"FillGrid",
         [] { return std::make_unique<FCPixelFillGridEx>(0xFF0000FFu, 0xFF00FF00u, 3, 200); },
         [] { return std::make_unique<FCPixelFillGridEx>(0, 0, 9, 1); }},
        {"Watermark",
         [path] { return std::make_unique<FCPixelFillPatternEx>(4, path, 180, false, 1); },
         [] { return std::make_unique<FCPixelFillPatternEx>(0, "", 1, true, 0); }},
    };
    for (const EffectCase& c : cases) {
        // The watermark refuses 24-bit images, so it gets its own run here and skips the shared
        // helper through the continue below.
        if (std::string(c.name) == "Watermark") {
            // 32-bit images only.
            auto a = c.make();
            ASSERT_TRUE(a->SaveToRegistry("Software\\Test\\Watermark"));
            auto b = c.makeOther();
            ASSERT_TRUE(b->LoadFromRegistry("Software\\Test\\Watermark"));
            const FCObjImage src = PatternImage(30, 20, 32);
            EXPECT_TRUE(SamePixels(Applied(*b, src), Applied(*a, src)));
            // Without this, two watermarks that both failed to draw would pass the comparison
            // above.
            EXPECT_FALSE(SamePixels(Applied(*a, src), src));
            continue;
        }
        ExpectSaveLoadRunSame(c);
    }
}

// --- watermark ------------------------------------------------------------------------------

TEST(Watermark, AnchorsPlaceThePictureUnshifted)
{
    const std::string path = WritePicture("mark.png", 100, 50);
    struct Case
    {
        // Anchors count along the rows of a 3 by 3 field. A 100 by 50 mark on 300 by 200 leaves
        // 200 and 150 to spare, so the positions are 0, half of that, or all of it: anchor 5 gives
        // left 200 and top 75.
        int anchor, left, top;
    } const cases[] = {{0, 0, 0},    {1, 100, 0}, {2, 200, 0},   {3, 0, 75},   {4, 100, 75},
                       {5, 200, 75}, {6, 0, 150}, {7, 100, 150}, {8, 200, 150}};
    for (const Case& c : cases) {
        FCPixelFillPatternEx mark(c.anchor, path, 255, false, FCPixelFillPatternEx::kAnchored);
        const FCObjImage out = Applied(mark, Uniform(300, 200, 32, 1, 1, 1));
        // Blue 0 and green 0 belong to the first pixel of the mark, and 99 and 49 to the last.
        // Both at their places mean the mark was neither shifted nor scaled.
        EXPECT_EQ(At(out, c.left, c.top), (Bgra{0, 0, 200, 255})) << c.anchor;
        EXPECT_EQ(At(out, c.left + 99, c.top + 49), (Bgra{99, 49, 200, 255})) << c.anchor;
        // The pixel just outside the mark must still be background. The conditions keep the reads
        // inside the image for marks that touch an edge.
        if (c.left > 0)
            EXPECT_EQ(At(out, c.left - 1, c.top), (Bgra{1, 1, 1, 255})) << c.anchor;
        if (c.top + 50 < 200)
            EXPECT_EQ(At(out, c.left, c.top + 50), (Bgra{1, 1, 1, 255})) << c.anchor;
    }
}

TEST(Watermark, TextureAlphaAndPlacements)
{
    const FCObjImage src = Uniform(20, 10, 32, 200, 150, 100);
    // Mid grey embosses nothing; white at full strength darkens by (765 - 384) * 255 / 765.
    FCPixelFillPatternEx grey(0, WriteUniformPicture("grey.png", 20, 10, 128, 128, 128), 255, true,
                              0);
    // The texture works with the distance of the three channels from 3 * 128 = 384, which is 0 for
    // this grey.
    EXPECT_TRUE(SamePixels(Applied(grey, src), src));
    FCPixelFillPatternEx white(0, WriteUniformPicture("white.png", 20, 10, 255, 255, 255), 255,
                               true, 0);
    // The strength is 381 * 255 / 765 = 127, taken from each channel: 200 becomes 73, 150 becomes
    // 23, and 100 would be -27 and stops at 0.
    EXPECT_EQ(At(Applied(white, src), 5, 5),
              (Bgra{200 - 127, 150 - 127, 100 - 127 < 0 ? 0 : 100 - 127, 255}));
    // Alpha 0 without texture leaves the image.
    const std::string pic = WritePicture("tile.png", 7, 3);
    FCPixelFillPatternEx none(0, pic, 0, false, 0);
    EXPECT_TRUE(SamePixels(Applied(none, src), src));
    // Tiled: the picture repeats from the image's origin.
    FCPixelFillPatternEx tiled(0, pic, 255, false, FCPixelFillPatternEx::kTiled);
    const FCObjImage t = Applied(tiled, src);
    // The tile is 7 by 3, so (16, 7) shows its pixel (2, 1).
    EXPECT_EQ(At(t, 16, 7), (Bgra{16 % 7, 7 % 3, 200, 255}));
    // Stretched: the whole image is covered by the picture's colours.
    FCPixelFillPatternEx stretched(0, WriteUniformPicture("s.png", 3, 2, 9, 8, 7), 255, false,
                                   FCPixelFillPatternEx::kStretched);
    const FCObjImage s = Applied(stretched, src);
    // The first and last pixels of the image both carry the colour of a 3 by 2 picture, which
    // without stretching would reach no further than x 2.
    EXPECT_EQ(At(s, 0, 0), (Bgra{9, 8, 7, 255}));
    EXPECT_EQ(At(s, 19, 9), (Bgra{9, 8, 7, 255}));
    // A missing file, an unknown placement and a far anchor change nothing and read nothing
    // outside the picture.
    FCPixelFillPatternEx missing(0, testsupport::TempPath("no.png").toStdString(), 255, false, 0);
    EXPECT_TRUE(SamePixels(Applied(missing, src), src));
    // Placement 7 is not one of the named ones, and the effect leaves the image alone instead of
    // choosing a default.
    FCPixelFillPatternEx odd(0, pic, 255, false, 7);
    EXPECT_TRUE(SamePixels(Applied(odd, src), src));
    FCPixelFillPatternEx far(-40, pic, 255, false, 0);
    // An anchor outside the range is taken as the top left: the first pixel of the image shows the
    // first pixel of the picture.
    EXPECT_EQ(At(Applied(far, src), 0, 0), (Bgra{0, 0, 200, 255}));
    // 24-bit images are refused.
    FCObjImage img24 = Uniform(5, 5, 24, 1, 2, 3);
    // The picture file exists and the same effect worked above, so the refusal comes from the
    // colour depth.
    EXPECT_FALSE(white.ValidateImage(img24));
}

// A transparent PNG mark over a photo: what ImageMagick's composite makes of the same two files,
// the mark at full strength (plain over) and at half (over with its alpha halved by -dissolve),
// from an 8-bit and a 16-bit mark alike.
TEST(Watermark, TransparentMarkMatchesImageMagickComposite)
{
    const QString photoPath = testsupport::TempPath("photo.png");
    QImage photo(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 5 + 30) & 0xFF, (x * y) & 0xFF));
    ASSERT_TRUE(photo.save(photoPath));

    // White antialiased strokes, a half-clear blue bar and a fully clear rest.
    QImage mark(60, 40, QImage::Format_RGBA64);
    // A new QImage has undefined contents, so it has to be cleared before anything is painted on
    // it.
    mark.fill(Qt::transparent);
    {
        // The block ends the painter before the image is converted and saved below; a QPainter
        // must be finished before its device is used elsewhere.
        QPainter painter(&mark);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 3.5));
        // Fractional coordinates together with antialiasing give edge pixels of many different
        // alphas, where an error in blending or rounding would show first.
        painter.drawEllipse(QRectF(4.3, 3.7, 30, 25));
        painter.drawLine(QPointF(30.5, 5.2), QPointF(57.1, 36.4));
        painter.fillRect(QRectF(2, 31, 50, 6), QColor(20, 60, 230, 140));
    }
    struct Case
    {
        const char* file;
        QImage::Format format;
        // The opacity given to our watermark. The dissolve percentage in the last case is the same
        // strength: 128 / 255 = 50.196 percent.
        int alpha;
        QStringList extra;
    } const cases[] = {
        {"mark8.png", QImage::Format_RGBA8888, 255, {}},
        {"mark16.png", QImage::Format_RGBA64, 255, {}},
        {"mark8half.png", QImage::Format_RGBA8888, 128, {"-dissolve", "50.196"}},
    };
    for (const Case& c : cases) {
        const QString markPath = testsupport::TempPath(c.file);
        // The one 16-bit drawing is converted for each case, so the 8-bit and 16-bit files differ
        // in depth alone.
        ASSERT_TRUE(mark.convertToFormat(c.format).save(markPath)) << c.file;
        const QString outPath = testsupport::TempPath(QString("im-") + c.file);
        QProcess composite;
        // The composite command takes the overlay first, then the background, then the output
        // file. SouthEast is the same corner as anchor 8 below.
        composite.start("composite", QStringList(c.extra) << "-gravity" << "SouthEast" << markPath
                                                          << photoPath << outPath);
        // -1 waits without a time limit. The call gives false when the program could not be
        // started, which is why the message points to the installation.
        ASSERT_TRUE(composite.waitForFinished(-1)) << "ImageMagick's composite (install-deps)";
        ASSERT_EQ(composite.exitCode(), 0) << composite.readAllStandardError().toStdString();

        FCObjImage ours, theirs;
        ASSERT_TRUE(ours.Load(photoPath.toStdString()));
        ASSERT_TRUE(theirs.Load(outPath.toStdString()));
        // The watermark needs 32 bits, and the other file may load with a different depth;
        // converting both also makes the alpha channels comparable.
        ours.ConvertToTrueColor(32);
        theirs.ConvertToTrueColor(32);
        const FCObjImage before(ours);
        FCPixelFillPatternEx watermark(8, markPath.toStdString(), c.alpha, false,
                                       FCPixelFillPatternEx::kAnchored);
        ours.ApplyProcessor(watermark);
        int worst = 0, changed = 0;
        for (int y = 0; y < ours.Height(); ++y)
            for (int x = 0; x < ours.Width(); ++x) {
                const Bgra a = At(ours, x, y), b = At(theirs, x, y);
                for (int k = 0; k < 4; ++k)
                    worst = std::max(worst, std::abs(a[k] - b[k]));
                // The comparison is evaluated before the addition and counts as 0 or 1, so this is
                // the number of pixels the watermark altered.
                changed += a != At(before, x, y);
            }
        // One step of difference is allowed per channel, since the two programs may round a blend
        // differently.
        EXPECT_LE(worst, 1) << c.file;
        // The mark did show: its strokes and bar cover a good part of its 60 x 40 box.
        EXPECT_GT(changed, 400) << c.file;
    }
}

// --- blending rectangles --------------------------------------------------------------------

TEST(AlphaBlendRect, ClippedCopyStretchAndOpacity)
{
    const FCObjImage src = MakeImage(4, 4, 32, [](int x, int y, BYTE* p) {
        p[0] = BYTE(x * 10);
        p[1] = BYTE(y * 10);
        p[2] = 77;
        p[3] = 255;
    });
    // Partly outside: the source offsets follow the clipping.
    FCObjImage img = Uniform(6, 6, 24, 0, 0, 0);
    // The target begins two columns left of the image and one row above it. Pixel (0, 0) must then
    // show source pixel (2, 1), with blue 20 and green 10, and (1, 2) shows (3, 3).
    AlphaBlendRect(img, src, RECT{-2, -1, 2, 3}, RECT{0, 0, 4, 4}, 100);
    EXPECT_EQ(At(img, 0, 0), (Bgra{20, 10, 77, 255}));
    EXPECT_EQ(At(img, 1, 2), (Bgra{30, 30, 77, 255}));
    // Right and bottom of the rectangles are exclusive, so column 2 is the first one left black.
    EXPECT_EQ(At(img, 2, 0), (Bgra{0, 0, 0, 255}));

    // Stretching 2 x 2 onto 4 x 4: nearest neighbour in blocks of two.
    FCObjImage big = Uniform(4, 4, 32, 0, 0, 0, 33);
    AlphaBlendRect(big, src, RECT{0, 0, 4, 4}, RECT{0, 0, 2, 2}, 100);
    EXPECT_EQ(At(big, 1, 1), (Bgra{0, 0, 77, 33}));
    // Column 2 of the target comes from column 1 of the source, hence blue 10. The target's alpha
    // of 33 stays although the source is opaque: the call blends colours and leaves alpha alone.
    EXPECT_EQ(At(big, 2, 1), (Bgra{10, 0, 77, 33}));
    EXPECT_EQ(At(big, 3, 3), (Bgra{10, 10, 77, 33}));

    // Half opacity blends toward the source; opacity 0 and a bad source rectangle do nothing.
    FCObjImage half = Uniform(4, 4, 32, 100, 100, 100);
    AlphaBlendRect(half, src, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}, 50);
    const int a = 255 * 50 / 100;
    // The opacity is a percentage: 50 gives 127. For blue, 127 * (30 - 100) / 255 is -34 after
    // cutting toward zero, so 100 becomes 66.
    EXPECT_EQ(At(half, 3, 0)[0], 100 + a * (30 - 100) / 255);
    const FCObjImage before(half);
    AlphaBlendRect(half, src, RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}, 0);
    // The source is 4 wide and the rectangle asks for 5. The whole call is dropped, where a target
    // rectangle that reaches outside would be clipped.
    AlphaBlendRect(half, src, RECT{0, 0, 4, 4}, RECT{0, 0, 5, 4}, 100);
    EXPECT_TRUE(SamePixels(half, before));
}

// --- text stamp -----------------------------------------------------------------------------

namespace {
std::unique_ptr<CTextObj> StampText(bool shadow)
{
    ObjTextStyle style;
    style.Text = QStringLiteral("Quorvex");
    // The shadow settings sit behind a pointer and are filled in only when present. Offset, depth
    // and opacity are the same for both kinds of stamp, so UseShadow is the one difference between
    // them.
    if (style.m_shadow) {
        style.m_shadow->UseShadow = shadow ? 1 : 0;
        style.m_shadow->xShadow = 5;
        style.m_shadow->yShadow = 5;
        style.m_shadow->SmoothDepth = 10;
        style.m_shadow->ShadowBlend.Alpha = 80;
    }
    return std::make_unique<CTextObj>(style);
}

// The rectangle of pixels that differ from the background, right and bottom exclusive.
RECT ChangedArea(const FCObjImage& img, const Bgra& background)
{
    // Starts inside out, with left and top at the far edge and right and bottom at 0, so the first
    // differing pixel sets all four. If nothing differs, left stays greater than right, and
    // callers can test for that.
    RECT r{img.Width(), img.Height(), 0, 0};
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (At(img, x, y) != background) {
                // The type is spelled out because RECT holds LONG and the loop counts in int;
                // std::min cannot deduce one type from two.
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}
} // namespace

TEST(AddText, StampAnchoredBottomRightWithShadowTouchesTheEdges)
{
    FCPixelAddText stamp(StampText(true), 1, 8);
    FCObjImage picture;
    // Renders the stamp by itself, before anchoring, so its size is known and the expected image
    // can be put together by hand.
    ASSERT_TRUE(stamp.RenderStamp(picture));
    FCPixelAddText plain(StampText(false), 1, 8);
    FCObjImage plainPicture;
    ASSERT_TRUE(plain.RenderStamp(plainPicture));
    // The shadow grows the picture.
    EXPECT_GT(picture.Width(), plainPicture.Width());
    EXPECT_GT(picture.Height(), plainPicture.Height());

    const Bgra white{255, 255, 255, 255};
    const FCObjImage out = Applied(stamp, Uniform(300, 200, 32, 255, 255, 255));
    // The grown picture lies with its bottom-right corner on the image's.
    FCObjImage want = Uniform(300, 200, 32, 255, 255, 255);
    // The target rectangle ends at 300 and 200, so the grown picture, shadow included, decides the
    // position. Anchoring by the text alone would push the shadow out of the image.
    AlphaBlendRect(want, picture, RECT{300 - picture.Width(), 200 - picture.Height(), 300, 200},
                   RECT{0, 0, picture.Width(), picture.Height()}, 100);
    EXPECT_TRUE(SamePixels(out, want));
    const RECT changed = ChangedArea(out, white);
    // Letters and blurred shadow need not fill the picture to its last column, so ten pixels of
    // slack are allowed at the edges. The two checks on left and top confirm that nothing was
    // drawn outside the picture.
    EXPECT_GT(changed.right, 300 - 10);
    EXPECT_GT(changed.bottom, 200 - 10);
    EXPECT_GE(changed.left, 300 - picture.Width());
    EXPECT_GE(changed.top, 200 - picture.Height());
}

TEST(AddText, AnchorsOpacityAndNoObject)
{
    // Anchor 12 is outside the range and is expected to behave like 0, at the top left.
    struct Case
    {
        int anchor;
        bool left, top, right, bottom; // which image edges the stamp touches
    } const cases[] = {{0, true, true, false, false},
                       {2, false, true, true, false},
                       {6, true, false, false, true},
                       {12, true, true, false, false}};
    for (const Case& c : cases) {
        FCPixelAddText stamp(StampText(false), 0, c.anchor);
        FCObjImage picture;
        ASSERT_TRUE(stamp.RenderStamp(picture));
        // A 24-bit image, which the watermark refuses, is accepted by the text stamp.
        const FCObjImage out = Applied(stamp, Uniform(400, 300, 24, 255, 255, 255));
        const RECT r = ChangedArea(out, Bgra{255, 255, 255, 255});
        // Ends the test if nothing was drawn, because the comparisons with an inside-out rectangle
        // below would say nothing useful.
        ASSERT_LT(r.left, r.right) << c.anchor;
        EXPECT_LE(r.right - r.left, picture.Width());
        // Touching an edge means lying within one stamp width or height of it, as the glyphs have
        // margins of unknown size inside the picture.
        if (c.left)
            EXPECT_LT(r.left, picture.Width()) << c.anchor;
        if (c.right)
            EXPECT_GT(r.right, 400 - picture.Width()) << c.anchor;
        if (c.top)
            EXPECT_LT(r.top, picture.Height()) << c.anchor;
        if (c.bottom)
            EXPECT_GT(r.bottom, 300 - picture.Height()) << c.anchor;
    }
    // Opacity 0 and a stamp without an object change nothing.
    auto text = StampText(false);
    // Changes the text object before it is handed over; after the move below, the stamp owns it
    // and text is empty.
    if (ObjBlend* blend = text->GetBlend())
        blend->Alpha = 0;
    FCPixelAddText invisible(std::move(text), 1, 4);
    const FCObjImage src = PatternImage(50, 40, 32);
    EXPECT_TRUE(SamePixels(Applied(invisible, src), src));
    FCPixelAddText empty(nullptr, 1, 4);
    EXPECT_TRUE(SamePixels(Applied(empty, src), src));
    // Clone has to cope with the missing object as well, and the copy must be just as harmless to
    // draw.
    EXPECT_TRUE(SamePixels(Applied(*empty.Clone(), src), src));
}

TEST(AddText, TextObjectAndValuesSurviveSaveAndLoad)
{
    ObjTextStyle style;
    style.Text = QStringLiteral("Stored text");
    FCPixelAddText stamp(std::make_unique<CTextObj>(style), 0, 5);
    ASSERT_TRUE(stamp.SaveToRegistry("Software\\Test\\Stamp"));
    // Other text, shadow, smoothing and anchor than the saved stamp, so whatever matches below was
    // really loaded.
    FCPixelAddText loaded(StampText(true), 1, 0);
    ASSERT_TRUE(loaded.LoadFromRegistry("Software\\Test\\Stamp"));
    ASSERT_NE(loaded.GetTextObj(), nullptr);
    EXPECT_EQ(loaded.GetTextObj()->GetTextStyle()->Text, QStringLiteral("Stored text"));
    EXPECT_EQ(loaded.m_nAnchor, 5);
    EXPECT_EQ(loaded.m_nSmoothMode, 0);
    const FCObjImage src = Uniform(200, 100, 32, 255, 255, 255);
    // Covers the parts of the text style that are not compared by name, such as font or shadow, as
    // far as they affect the picture.
    EXPECT_TRUE(SamePixels(Applied(loaded, src), Applied(stamp, src)));
    EXPECT_TRUE(SamePixels(Applied(*stamp.Clone(), src), Applied(stamp, src)));
}

TEST(AddText, AStoredObjectOfAnotherKindLeavesTheTextInPlace)
{
    FCPixelAddText saved(StampText(false), 0, 2);
    ASSERT_TRUE(saved.SaveToRegistry("Software\\Test\\OtherStamp"));
    CBoxObj box{ObjStyle()};
    box.SetBottomRight(5, 5);
    // Overwrites the stored text object with a box under the same subkey, while the stamp's own
    // values one level up stay as saved.
    ASSERT_TRUE(box.Save(QStringLiteral("Software\\Test\\OtherStamp\\Text")));

    ObjTextStyle style;
    style.Text = QStringLiteral("Kept");
    FCPixelAddText loaded(std::make_unique<CTextObj>(style), 1, 0);
    // Loading still reports success. A stored object of the wrong kind is passed over, and the
    // stamp goes on with the text it already had.
    EXPECT_TRUE(loaded.LoadFromRegistry("Software\\Test\\OtherStamp"));
    ASSERT_NE(loaded.GetTextObj(), nullptr);
    EXPECT_EQ(loaded.GetTextObj()->GetTextStyle()->Text, QStringLiteral("Kept"));
    EXPECT_EQ(loaded.m_nAnchor, 2) << "the stamp's own values are still read";
}
