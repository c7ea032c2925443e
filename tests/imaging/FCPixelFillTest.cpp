/*
 * Applies pixel processors to small images with known bytes and checks the bytes, the size or the
 * reported rectangle afterwards. ApplyProcessor is the one way in: it runs a fill or trim over the
 * image and returns false where a fill cannot work on that depth or has no pattern. Filled
 * prepares an image and PixelBytes reads one pixel back in a form that fits both 24 and 32 bits.
 * The registry test depends on its order: apply, save, load, clone, overwrite the key, load again.
 */
#include "imaging/FCPixelFill.h"
#include "imaging/FCPixelTrim.h"

#include "platform/registry/CBCGPRegistry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
FCObjImage Filled(int w, int h, int bpp, BYTE b, BYTE g, BYTE r, BYTE a)
{
    FCObjImage img(w, h, bpp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = img.GetBits(x, y);
            p[0] = b;
            p[1] = g;
            p[2] = r;
            // At 24 bits the fourth byte already belongs to the next pixel or the row padding, so
            // it must not be written.
            if (bpp == 32)
                p[3] = a;
        }
    return img;
}

std::array<int, 4> PixelBytes(const FCObjImage& img, int x, int y)
{
    const BYTE* p = img.GetBits(x, y);
    // No byte can equal -1, so an expected alpha of -1 matches 24-bit images and nothing else.
    return {p[0], p[1], p[2], img.ColorBits() == 32 ? p[3] : -1};
}
} // namespace

TEST(FCPixelFillColor, WritesColourAndAlphaAsAsked)
{
    // The fourth member, 99, differs from every alpha expected below, so a fill that took its
    // alpha from the colour would show up.
    const RGBQUAD cr{1, 2, 3, 99};
    struct
    {
        int bpp, alpha;
        std::array<int, 4> expected;
    } cases[] = {
        {32, -1, {1, 2, 3, 40}},  // alpha of the image kept
        {32, 300, {1, 2, 3, 255}}, // clamped
        {32, 7, {1, 2, 3, 7}},
        {24, 200, {1, 2, 3, -1}}, // three bytes whatever the alpha
    };
    for (const auto& c : cases) {
        FCObjImage img = Filled(3, 2, c.bpp, 9, 9, 9, 40);
        FCPixelFillColor fill(cr, c.alpha);
        EXPECT_TRUE(img.ApplyProcessor(fill));
        // Pixel (2, 1) is the last one of a 3 x 2 image, so the fill has to get through both rows
        // to pass.
        EXPECT_EQ(PixelBytes(img, 2, 1), c.expected) << c.bpp << " " << c.alpha;
    }
    // A fresh 32-bit image has alpha 0, and a fill with -1 leaves it so.
    FCObjImage fresh(2, 2, 32);
    FCPixelFillColor fill(cr, -1);
    fresh.ApplyProcessor(fill);
    EXPECT_EQ(PixelBytes(fresh, 0, 0), (std::array<int, 4>{1, 2, 3, 0}));
    // Below 24 bits nothing runs.
    FCObjImage pal(2, 2, 8);
    EXPECT_FALSE(pal.ApplyProcessor(fill));
    EXPECT_EQ(*pal.GetBits(1, 1), 0);
}

TEST(FCPixelFillColor, StoredValuesReloadAndCloneIsIndependent)
{
    const std::string key = "Software\\Quorvex\\Test\\FillColor";
    FCPixelFillColor fill(RGBQUAD{10, 20, 30, 0}, 128);
    FCObjImage img(2, 2, 32);
    ASSERT_TRUE(img.ApplyProcessor(fill)); // decides the fill-alpha flag
    ASSERT_TRUE(fill.SaveToRegistry(key));
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& r = sp.Create(FALSE, TRUE);
        ASSERT_TRUE(r.Open(QString::fromStdString(key)));
        int blue = 0, green = 0, red = 0, alpha = 0, isFill = 0;
        ASSERT_TRUE(r.Read("Blue", blue) && r.Read("Green", green) && r.Read("Red", red) &&
                    r.Read("Alpha", alpha) && r.Read("IsFillAlpha", isFill));
        // 10 + 20 + 30; which channel holds which value is settled by the pixel comparison at the
        // end.
        EXPECT_EQ(blue + green + red, 60);
        EXPECT_EQ(alpha, 128);
        EXPECT_EQ(isFill, 1);
    }
    // Starts with no colour and alpha -1, so the 10, 20, 30 and 128 found later can have come from
    // the key alone.
    FCPixelFillColor loaded(RGBQUAD{}, -1);
    ASSERT_TRUE(loaded.LoadFromRegistry(key));
    auto clone = loaded.Clone();
    // The same key is overwritten after the clone was taken. The clone must go on filling with the
    // first values while the reloaded object uses the second, whose alpha of -1 leaves the new
    // image's 0 in place.
    ASSERT_TRUE(FCPixelFillColor(RGBQUAD{200, 200, 200, 0}, -1).SaveToRegistry(key));
    ASSERT_TRUE(loaded.LoadFromRegistry(key));
    FCObjImage a(1, 1, 32), b(1, 1, 32);
    a.ApplyProcessor(*clone);
    b.ApplyProcessor(loaded);
    EXPECT_EQ(PixelBytes(a, 0, 0), (std::array<int, 4>{10, 20, 30, 128}));
    EXPECT_EQ(PixelBytes(b, 0, 0), (std::array<int, 4>{200, 200, 200, 0}));
}

TEST(FCPixelFillPattern, TilesOverOrEmbossesThirtyTwoBitImages)
{
    // A 3 x 2 pattern whose pixel (x, y) has blue 10x + y.
    auto pattern = std::make_unique<FCObjImage>(3, 2, 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            std::memset(pattern->GetBits(x, y), 10 * x + y, 4);
    FCPixelFillPattern over(std::move(pattern), 255, false);
    FCObjImage img = Filled(6, 6, 32, 0, 0, 0, 255);
    ASSERT_TRUE(img.ApplyProcessor(over));
    // 4 mod 3 is 1 and 5 mod 2 is 1, so the tile is read at (1, 1), where the bytes are 10 * 1 + 1
    // = 11.
    EXPECT_EQ(PixelBytes(img, 4, 5)[0], 11); // pattern pixel (1, 1)
    EXPECT_EQ(PixelBytes(img, 4, 5)[3], 255);
    FCObjImage rgb = Filled(4, 4, 24, 5, 5, 5, 0);
    EXPECT_FALSE(rgb.ApplyProcessor(over));
    FCPixelFillPattern none(nullptr, 100, false);
    EXPECT_FALSE(img.ApplyProcessor(none));

    // Emboss: a white pattern darkens by 127, a black one lightens by 128; alpha stays.
    struct
    {
        BYTE level;
        int expected;
    } cases[] = {{255, 100 - 127}, {0, 100 + 128}};
    for (const auto& c : cases) {
        auto flat = std::make_unique<FCObjImage>(1, 1, 24);
        std::memset(flat->GetBits(0, 0), c.level, 3);
        FCPixelFillPattern emboss(std::move(flat), 300, true);
        FCObjImage target = Filled(2, 2, 32, 100, 100, 100, 33);
        target.ApplyProcessor(emboss);
        // 100 - 127 is -27 and becomes 0, while 100 + 128 = 228 already fits in a byte.
        const int v = std::clamp(c.expected, 0, 255);
        EXPECT_EQ(PixelBytes(target, 1, 1), (std::array<int, 4>{v, v, v, 33}));
    }
}

TEST(FCPixelTrim, OptimizedRectAndTrim)
{
    FCObjImage clear(8, 8, 32);
    FCPixelGetOptimizedRect rect;
    clear.ApplyProcessor(rect);
    EXPECT_TRUE(rect.GetRect().left == 0 && rect.GetRect().right == 0 && rect.GetRect().bottom == 0);

    FCObjImage one(12, 12, 32);
    // An alpha of 1 with black colour bytes is enough to count as content. Right and bottom are
    // exclusive, hence 6 and 8 for the single pixel (5, 7).
    one.GetBits(5, 7)[3] = 1;
    one.ApplyProcessor(rect);
    EXPECT_EQ(rect.GetRect().left, 5);
    EXPECT_EQ(rect.GetRect().top, 7);
    EXPECT_EQ(rect.GetRect().right, 6);
    EXPECT_EQ(rect.GetRect().bottom, 8);
    // A second run starts afresh.
    clear.ApplyProcessor(rect);
    EXPECT_EQ(rect.GetRect().right, 0);

    FCObjImage layer(10, 10, 32);
    for (int y = 3; y <= 5; ++y)
        for (int x = 2; x <= 4; ++x)
            std::memset(layer.GetBits(x, y), 200, 4);
    FCPixelTrim trim;
    ASSERT_TRUE(layer.ApplyProcessor(trim));
    EXPECT_EQ(layer.Width(), 3);
    EXPECT_EQ(layer.Height(), 3);
    // Columns 2 to 4 and rows 3 to 5 remain. The image's position takes up the two columns and
    // three rows cut off at the left and top.
    EXPECT_EQ(layer.GetGraphObjPos().x, 2);
    EXPECT_EQ(layer.GetGraphObjPos().y, 3);
    EXPECT_EQ(trim.GetRect().left, 2);
    EXPECT_EQ(trim.GetRect().bottom, 6);

    FCObjImage empty(5, 5, 32);
    FCPixelTrim nothing;
    empty.ApplyProcessor(nothing);
    // With nothing visible there is no rectangle to cut to, and the image keeps its size instead
    // of shrinking to zero.
    EXPECT_EQ(empty.Width(), 5);
}

TEST(FCPixelTrim, UniformBorderIsCutToo)
{
    // Opaque everywhere: a white frame two pixels wide around a 3 x 2 block of other colours.
    FCObjImage img = Filled(9, 8, 32, 255, 255, 255, 255);
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 5; ++x)
            std::memset(img.GetBits(x, y), BYTE(10 * x + y), 4);
    // With flag 0 the opaque white frame stays and the width remains 9; with 1 it is cut down to
    // the 3 x 2 block.
    FCPixelTrim plain(0), uniform(1);
    FCObjImage a(img), b(img);
    a.ApplyProcessor(plain);
    b.ApplyProcessor(uniform);
    EXPECT_EQ(a.Width(), 9);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(uniform.GetRect().left, 2);
    EXPECT_EQ(uniform.GetRect().top, 2);
    // The new corner is the old pixel (2, 2), whose bytes are 10 * 2 + 2 = 22.
    EXPECT_EQ(b.GetBits(0, 0)[0], 22);
    // The clone keeps only the flag.
    auto clone = uniform.Clone();
    FCObjImage c(img);
    c.ApplyProcessor(*clone);
    EXPECT_EQ(c.Width(), 3);
}
