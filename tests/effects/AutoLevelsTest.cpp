/*
 * Checks level stretching, colour toning, colour enhancement, the colour model conversions and the
 * histogram on tiny images whose results can be worked out by hand. Levels() builds a one-row
 * image, Applied() runs a processor on an image and Channel() reads one channel back as a list to
 * compare. Pixel bytes run blue, green, red, alpha, so a channel number in these two helpers is a
 * byte offset. An automatic FCPixelColorLevel finds its limits while it runs, so they are read
 * from the processor only after Applied().
 */
#include "tests/effects/EffectTestSupport.h"

#include "effects/AutoLevels.h"
#include "effects/ColourModel.h"
#include "effects/ImageHistogram.h"
#include "platform/registry/CBCGPRegistry.h"

#include <cmath>

using namespace effecttest;

namespace {
// A one-row image whose pixels take the given levels in one channel (the others 0).
FCObjImage Levels(const std::vector<int>& levels, int channel)
{
    return MakeImage(int(levels.size()), 1, 24, [&](int x, int, BYTE* p) {
        p[0] = p[1] = p[2] = 0;
        p[channel] = BYTE(levels[x]);
    });
}

std::vector<int> Channel(const FCObjImage& img, int channel)
{
    std::vector<int> out;
    for (int x = 0; x < img.Width(); ++x)
        out.push_back(img.GetBits(x, 0)[channel]);
    return out;
}
} // namespace

TEST(AutoLevels, AutoContrastStretchesEachChannel)
{
    FCPixelAutoContrast proc;
    FCObjImage img = Applied(proc, MakeImage(3, 1, 32, [](int x, int, BYTE* p) {
        // The middle blue is (110 - 10) * 255 / 200 = 127.5, cut to 127; red 100 within 0..200
        // gives the same. Green has no range to stretch and stays at 77, and alpha must stay 0, 1,
        // 2 although it has one.
        const int blue[] = {10, 110, 210};
        p[0] = BYTE(blue[x]);
        p[1] = 77; // one value everywhere
        p[2] = BYTE(x * 100);
        p[3] = BYTE(x);
    }));
    EXPECT_EQ(Channel(img, 0), (std::vector<int>{0, 127, 255}));
    EXPECT_EQ(Channel(img, 1), (std::vector<int>{77, 77, 77}));
    EXPECT_EQ(Channel(img, 2), (std::vector<int>{0, 127, 255}));
    EXPECT_EQ(Channel(img, 3), (std::vector<int>{0, 1, 2}));
}

TEST(AutoLevels, ColourLevelMapsInputRangesExactly)
{
    struct
    {
        // In the first case 125 becomes 75 * 255 / 150 = 127.5, rounded up to 128 where auto
        // contrast cuts it. Equal limits act as a threshold: 100 itself goes to 0 and 101 to 255.
        int low, high;
        std::vector<int> in, out;
    } cases[] = {
        {50, 200, {50, 200, 125, 20, 230}, {0, 255, 128, 0, 255}},
        {100, 100, {100, 101, 99}, {0, 255, 0}},
        {0, 255, {0, 17, 255}, {0, 17, 255}},
    };
    for (const auto& c : cases)
        for (int channel = 0; channel < 3; ++channel) {
            // False switches the automatic limits off, so low and high count as given; mask 7 has
            // the bits of all three colour channels set.
            FCPixelColorLevel level(false, c.low, c.high, 7);
            EXPECT_EQ(Channel(Applied(level, Levels(c.in, channel)), channel), c.out);
        }
    // Only the selected channels change: bit 0 red.
    FCPixelColorLevel redOnly(false, 50, 200, 1);
    // Red is byte 2 of the pixel, so byte 2 becomes 128 while blue in byte 0 keeps its 125.
    const FCObjImage img = Applied(redOnly, Uniform(1, 1, 24, 125, 125, 125));
    EXPECT_EQ(Channel(img, 0), (std::vector<int>{125}));
    EXPECT_EQ(Channel(img, 2), (std::vector<int>{128}));
}

TEST(AutoLevels, AutomaticLevelsLeaveAboutSixPerMilleOutside)
{
    // Levels 0..249, four pixels each: two levels (0.8 %) fall below and above.
    std::vector<int> spread;
    for (int v = 0; v < 250; ++v)
        spread.insert(spread.end(), 4, v);
    // One level holds 4 of the 1000 pixels, 0.4 %, which is short of six per mille, so a second
    // one goes too: 0 and 1 lie below the limit 2, 248 and 249 above 247. The 0 and 255 passed in
    // are replaced by the run.
    FCPixelColorLevel level(true, 0, 255, 7);
    Applied(level, Levels(spread, 1));
    EXPECT_EQ(level.GetInputLow(1), 2);
    EXPECT_EQ(level.GetInputHigh(1), 247);
    // The other channels are 0 everywhere.
    EXPECT_EQ(level.GetInputLow(0), 0);
    EXPECT_EQ(level.GetInputHigh(2), 0);

    // With a single level both limits fall on 128, and the threshold rule for equal limits then
    // turns the whole image to 0. Auto contrast, by contrast, leaves such a channel alone.
    FCPixelColorLevel flat(true, 0, 255, 7);
    const FCObjImage out = Applied(flat, Uniform(4, 4, 32, 128, 128, 128));
    EXPECT_EQ(flat.GetInputLow(0), 128);
    EXPECT_EQ(flat.GetInputHigh(0), 128);
    EXPECT_EQ(out.GetBits(3, 3)[0], 0);
    EXPECT_EQ(out.GetBits(3, 3)[3], 255);
}

TEST(AutoLevels, ColourToneKeepsBlackAndWhiteAndTintsGrays)
{
    struct
    {
        // RGBQUAD starts with blue, so the three tones are red, green and blue; a hue is a
        // fraction of the full circle.
        RGBQUAD tone;
        double hue;
    } cases[] = {{{0, 0, 255, 0}, 0.0}, {{0, 255, 0, 0}, 1.0 / 3}, {{255, 0, 0, 0}, 2.0 / 3}};
    for (const auto& c : cases) {
        FCPixelColorTone tone(c.tone);
        EXPECT_NEAR(tone.GetHue(), c.hue, 1e-12);
        FCObjImage img = Applied(tone, MakeImage(3, 1, 24, [](int x, int, BYTE* p) {
            p[0] = p[1] = p[2] = BYTE(x * 255 / 2); // black, 127, white
        }));
        EXPECT_EQ(Channel(img, 0)[0] + Channel(img, 1)[0] + Channel(img, 2)[0], 0);
        // The sum can reach 765 only if all three channels are 255, so one comparison proves pure
        // white.
        EXPECT_EQ(Channel(img, 0)[2] + Channel(img, 1)[2] + Channel(img, 2)[2], 3 * 255);
        double h, l, s;
        RgbToHls(img.GetBits(1, 0), h, l, s);
        // The tinted gray is stored in whole bytes, which shifts its hue slightly; hence the wider
        // tolerance than for GetHue().
        EXPECT_NEAR(h, c.hue, 0.01);
        EXPECT_GT(s, 0.1);
    }
}

TEST(AutoLevels, ColourToneReloadsWithTheHueOfItsStoredColour)
{
    const std::string key = "Software\\Quorvex\\Test\\Tone";
    {
        // The braces end the life of the registry object before the tone reads the key.
        CBCGPRegistrySP sp;
        CBCGPRegistry& w = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(w.CreateKey(QString::fromStdString(key)));
        ASSERT_TRUE(w.Write("Tone", int(0xFF00FF00u))); // green, alpha 255
    }
    // The tone starts out red with hue 0, so a hue of 1/3 after loading shows that it is worked
    // out again from the loaded colour.
    FCPixelColorTone tone(RGBQUAD{0, 0, 255, 0});
    ASSERT_TRUE(tone.LoadFromRegistry(key));
    EXPECT_EQ(tone.GetTone().rgbGreen, 255);
    EXPECT_EQ(tone.GetTone().rgbReserved, 255);
    EXPECT_NEAR(tone.GetHue(), 1.0 / 3, 1e-12);
}

TEST(AutoLevels, AutoColourEnhanceKeepsGraysAndStretchesColour)
{
    FCPixelAutoColorEnhance enhance;
    const FCObjImage grays = MakeImage(256, 1, 32, [](int x, int, BYTE* p) {
        p[0] = p[1] = p[2] = BYTE(x);
        p[3] = 3;
    });
    EXPECT_TRUE(SamePixels(Applied(enhance, grays), grays));

    // Two colours: the weaker colour content becomes none, the stronger the full.
    FCObjImage img = Applied(enhance, MakeImage(2, 1, 24, [](int x, int, BYTE* p) {
        // Red exceeds the other two by 25 in the first pixel and by 50 in the second. The first
        // must turn gray, the second must stay red.
        p[0] = p[1] = 200;
        p[2] = x ? 250 : 225; // light red tints
    }));
    EXPECT_EQ(img.GetBits(0, 0)[2], img.GetBits(0, 0)[0]);
    EXPECT_GT(img.GetBits(1, 0)[2], img.GetBits(1, 0)[0]);
}

TEST(AutoLevels, ColourModelConversions)
{
    const BYTE red[3] = {0, 0, 255}, cyan[3] = {255, 255, 0}, gray[3] = {9, 9, 9};
    // The out parameters differ in order: RgbToHsv() fills h, s, v but RgbToHls() fills h, l, s.
    double h, s, v, l;
    RgbToHsv(red, h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(v, 1);
    RgbToHsv(cyan, h, s, v);
    EXPECT_DOUBLE_EQ(h, 0.5);
    RgbToHls(gray, h, l, s);
    EXPECT_EQ(s, 0);
    EXPECT_DOUBLE_EQ(l, 9 / 255.0);

    const RGBQUAD c = HsvToRgb(0.5, 1, 1);
    // Packs the three channels into one number; the factor 1000 keeps values up to 255 apart.
    // Expected are blue 255, green 255 and red 0, which is cyan.
    EXPECT_EQ(c.rgbBlue + c.rgbGreen * 1000 + c.rgbRed * 1000000, 255 + 255000);
    EXPECT_EQ(c.rgbReserved, 255);
    const RGBQUAD r = HlsToRgb(0.0, 0.5, 1.0);
    EXPECT_EQ(r.rgbRed, 255);
    EXPECT_EQ(r.rgbGreen, 0);
    EXPECT_EQ(HsvToRgb(1.0, 1, 1).rgbRed, 255); // a hue of 1 counts as 0
    // HLS out and back for a few colours.
    for (RGBQUAD q : {RGBQUAD{10, 200, 30, 0}, RGBQUAD{250, 1, 100, 0}, RGBQUAD{60, 60, 61, 0}}) {
        const BYTE p[3] = {q.rgbBlue, q.rgbGreen, q.rgbRed};
        RgbToHls(p, h, l, s);
        const RGBQUAD back = HlsToRgb(h, l, s);
        // Converting back to bytes may round, so each channel may be off by one.
        EXPECT_NEAR(back.rgbBlue, q.rgbBlue, 1);
        EXPECT_NEAR(back.rgbGreen, q.rgbGreen, 1);
        EXPECT_NEAR(back.rgbRed, q.rgbRed, 1);
    }
}

TEST(AutoLevels, HistogramCountsLevelsAndIgnoresPaletteImages)
{
    const FCObjImage img = MakeImage(4, 2, 32, [](int x, int y, BYTE* p) {
        p[0] = BYTE(x);
        p[1] = 7;
        p[2] = 255;
        p[3] = 0;
    });
    const ImageHistogram h(img);
    EXPECT_EQ(h.GetPixelCount(), 8);
    EXPECT_EQ(h.GetCount(3, ImageHistogram::CHANNEL_BLUE), 2);
    EXPECT_EQ(h.GetCount(7, ImageHistogram::CHANNEL_GREEN), 8);
    EXPECT_EQ(h.GetCount(300, ImageHistogram::CHANNEL_RED), 8); // the level is clamped
    // Channel 0 counts brightness: (7650 + 413) / 100 = 80. Blue is left out of the sum because,
    // at its customary weight of 11, levels 0..3 add at most 33, and 8096 / 100 is still 80.
    EXPECT_EQ(h.GetCount((255 * 30 + 7 * 59) / 100, 0), 8);
    EXPECT_EQ(h.CountRange(ImageHistogram::CHANNEL_BLUE), 8);

    const ImageHistogram none(FCObjImage(4, 4, 8));
    EXPECT_EQ(none.GetPixelCount(), 0);
    EXPECT_EQ(none.CountRange(0), 0);
}
