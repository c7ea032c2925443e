/*
 * Runs the processors that read a window around each pixel on small made-up images and compares
 * the result with values worked out by hand. A typical test builds a source, sends it through
 * Applied and then reads single channels or compares whole images with SamePixels. The loading
 * tests write raw values under a registry key first and load a processor from it afterwards, so
 * that order matters. Expected convolution values follow sum / divisor + offset; a change to a
 * kernel or its rounding must be carried into them.
 */
#include "tests/effects/EffectTestSupport.h"

#include "effects/Neighbourhood.h"
#include "platform/registry/CBCGPRegistry.h"

#include <cmath>
#include <cstring>

using namespace effecttest;

namespace {
// Alpha is 100 plus the column, so a caller can tell that it was carried over from the same pixel:
// column 5 must still hold 105.
FCObjImage Gray(int w, int h, const std::function<int(int, int)>& level)
{
    return MakeImage(w, h, 32, [&](int x, int y, BYTE* p) {
        p[0] = p[1] = p[2] = BYTE(level(x, y));
        p[3] = BYTE(100 + x);
    });
}

// Returns void because gtest's ASSERT macros leave the function with a plain return; a failed
// write ends this helper, not the calling test.
void WriteValues(const std::string& key, std::initializer_list<std::pair<const char*, int>> values)
{
    CBCGPRegistrySP sp;
    CBCGPRegistry& w = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(w.CreateKey(QString::fromStdString(key)));
    for (auto [name, v] : values)
        ASSERT_TRUE(w.Write(name, v));
}
} // namespace

TEST(Neighbourhood, FlatImagesStayFlatAndEmbossGives128)
{
    const FCObjImage flat = Uniform(9, 7, 32, 40, 90, 200, 33);
    FCPixelOilPaint oil(2);
    FCPixelMedianFilter median(4);
    FCPixelDetectEdges edges(1);
    FCPixelSharp sharp(8);
    for (FCInterface_PixelProcess* proc : std::initializer_list<FCInterface_PixelProcess*>{&oil, &median, &sharp})
        EXPECT_TRUE(SamePixels(Applied(*proc, flat), flat));
    EXPECT_TRUE(SamePixels(Applied(edges, flat), Uniform(9, 7, 32, 0, 0, 0, 33)));
    // At any angle opposite weights have to cancel, so equal neighbours sum to 0 and only the
    // offset of 128 remains.
    FCPixelEmboss emboss(37);
    EXPECT_TRUE(SamePixels(Applied(emboss, flat), Uniform(9, 7, 32, 128, 128, 128, 33)));
}

TEST(Neighbourhood, EmbossAtAngleZeroLightsFallingStepsAndShadesRisingOnes)
{
    FCPixelEmboss emboss(0);
    const double expected[3][3] = {{0.707, 0, -0.707}, {1, 0, -1}, {0.707, 0, -0.707}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(emboss.GetWeight(i, j), expected[i][j], 0.001);
    // 130 | 100 and 100 | 130: the sum at the step is ±2.414 × 30 = ±72.4, truncated toward zero.
    const FCObjImage falling = Applied(emboss, Gray(6, 3, [](int x, int) { return x < 3 ? 130 : 100; }));
    const FCObjImage rising = Applied(emboss, Gray(6, 3, [](int x, int) { return x < 3 ? 100 : 130; }));
    // Rows 0 and 2 lie on the border and reach the full 72 only if the window row outside the
    // image counts too. Columns 2 and 3 both touch the step, while column 0 must stay at 128
    // although its left neighbours are outside.
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(falling.GetBits(2, y)[0], 128 + 72);
        EXPECT_EQ(falling.GetBits(3, y)[1], 128 + 72);
        EXPECT_EQ(rising.GetBits(2, y)[2], 128 - 72);
        EXPECT_EQ(falling.GetBits(0, y)[0], 128);
        EXPECT_EQ(falling.GetBits(5, y)[3], 105);
    }
}

TEST(Neighbourhood, EmbossWeightsOfAnotherLengthFailToLoad)
{
    const std::string key = "Software\\Quorvex\\Test\\Emboss";
    {
        CBCGPRegistrySP sp;
        CBCGPRegistry& w = sp.Create(FALSE, FALSE);
        ASSERT_TRUE(w.CreateKey(QString::fromStdString(key)));
        ASSERT_TRUE(w.Write("Angle", 90));
        ASSERT_TRUE(w.Write("Weights", QByteArray(64, '\0')));
    }
    FCPixelEmboss emboss(0);
    // Nine weights of eight bytes need 72 bytes, so 64 are refused. The refused load must leave
    // the object as it was: the stored angle of 90 would be valid by itself, yet angle and weights
    // stay those of 0.
    EXPECT_FALSE(emboss.LoadFromRegistry(key));
    EXPECT_EQ(emboss.GetAngle(), 0);
    EXPECT_NEAR(emboss.GetWeight(1, 0), 1.0, 1e-12);

    // Seventy-two bytes are taken as they are, then the angle.
    ASSERT_TRUE(FCPixelEmboss(90).SaveToRegistry(key));
    ASSERT_TRUE(emboss.LoadFromRegistry(key));
    EXPECT_EQ(emboss.GetAngle(), 90);
    EXPECT_NEAR(emboss.GetWeight(0, 1), -1.0, 1e-12);
}

TEST(Neighbourhood, OilPaintTakesTheMostFrequentLevelOfItsBrush)
{
    // Around (1, 1): five pixels of gray 50 in five colours, four pixels of other levels.
    const int levels[3][3] = {{50, 10, 50}, {20, 50, 30}, {50, 40, 50}};
    // Blue, green, red. With weights of 30 for red, 59 for green and 11 for blue each truncates to
    // 50, for example (59 × 74 + 30 × 23) / 100 = 50.56. The lambda below takes one entry per 50
    // in levels, so the two counts must match.
    const BYTE fifty[5][3] = {{0, 85, 0}, {0, 74, 23}, {0, 62, 46}, {0, 50, 69}, {0, 38, 92}};
    int next = 0;
    const FCObjImage src = MakeImage(3, 3, 24, [&](int x, int y, BYTE* p) {
        if (levels[y][x] == 50)
            std::memcpy(p, fifty[next++], 3);
        else
            p[0] = p[1] = p[2] = BYTE(levels[y][x]);
    });
    FCPixelOilPaint oil(1);
    const FCObjImage out = Applied(oil, src);
    const BYTE* p = out.GetBits(1, 1);
    // Level 50 wins with five pixels against one for each other level; which of the five supplies
    // the colour is left open.
    bool oneOfTheFive = false;
    for (const auto& c : fifty)
        oneOfTheFive |= std::memcmp(p, c, 3) == 0;
    EXPECT_TRUE(oneOfTheFive);
}

TEST(Neighbourhood, MedianRemovesASpeckle)
{
    // Size 4 covers a window without a centre pixel. One speck among 9, 16 or 25 values sorts to
    // the end and cannot be the median.
    for (int size : {3, 4, 5}) {
        FCObjImage src = Uniform(9, 9, 24, 60, 60, 60);
        BYTE* speck = src.GetBits(4, 4);
        speck[0] = speck[1] = speck[2] = 250;
        FCPixelMedianFilter median(size);
        EXPECT_TRUE(SamePixels(Applied(median, src), Uniform(9, 9, 24, 60, 60, 60))) << size;
    }
    // The colour comes from the pixel whose gray level is the median, not from the channels.
    const FCObjImage mixed = MakeImage(3, 1, 24, [](int x, int, BYTE* p) {
        const BYTE colours[3][3] = {{0, 0, 0}, {255, 0, 100}, {255, 255, 255}};
        std::memcpy(p, colours[x], 3);
    });
    FCPixelMedianFilter median(3);
    const FCObjImage out = Applied(median, mixed);
    EXPECT_EQ(out.GetBits(1, 0)[0], 255);
    EXPECT_EQ(out.GetBits(1, 0)[2], 100);
}

TEST(Neighbourhood, ConvolutionKernels)
{
    FCPixelDetectEdges edges(3);
    EXPECT_EQ(edges.GetBlock(), 7);
    EXPECT_EQ(edges.GetKernel()[24], 48);
    EXPECT_EQ(edges.GetKernel()[0], -1);

    // A bright dot in a dark area: sharpening raises the dot and darkens its neighbours.
    FCObjImage dot = Uniform(5, 5, 24, 50, 50, 50);
    std::memset(dot.GetBits(2, 2), 100, 3);
    FCPixelSharp sharp(8);
    const FCObjImage out = Applied(sharp, dot);
    // The centre weight is 8 + 8 = 16 against eight neighbours of -1, so the weights sum to the
    // divisor and flat areas keep their level. The dot becomes 1200 / 8 = 150, a neighbour 350 / 8
    // = 43 after truncation, and (4, 4) is too far away to see the dot.
    EXPECT_EQ(out.GetBits(2, 2)[0], (100 * 16 - 8 * 50) / 8);
    EXPECT_EQ(out.GetBits(1, 2)[1], (50 * 16 - 7 * 50 - 100) / 8);
    EXPECT_EQ(out.GetBits(4, 4)[2], 50);

    // No kernel: no window is read and every channel is the offset, limited to 0..255.
    FCPixelConvolute none;
    none.AssignKernel(nullptr, 3, 1, 0);
    none.AssignKernel(edges.GetKernel().data(), 0, 1, 0);
    EXPECT_EQ(none.GetBlock(), 0);
    EXPECT_TRUE(SamePixels(Applied(none, dot), Uniform(5, 5, 24, 0, 0, 0)));
    const std::string key = "Software\\Quorvex\\Test\\NoKernel";
    // The stored divisor of 0 has to be replaced by 1 before anything is divided by it.
    WriteValues(key, {{"Block", 0}, {"Divisor", 0}, {"Offset", 300}});
    ASSERT_TRUE(none.LoadFromRegistry(key));
    EXPECT_EQ(none.GetDivisor(), 1);
    EXPECT_TRUE(SamePixels(Applied(none, dot), Uniform(5, 5, 24, 255, 255, 255)));
}

TEST(Neighbourhood, LoadedKernelsFitTheStoredValues)
{
    const std::string key = "Software\\Quorvex\\Test\\Kernel";
    WriteValues(key, {{"Block", 7}, {"Divisor", 5}, {"Offset", 2}});

    FCPixelDetectEdges edges(1);
    ASSERT_TRUE(edges.LoadFromRegistry(key));
    EXPECT_EQ(edges.GetBlock(), 7);
    EXPECT_EQ(edges.GetKernel().size(), 49u);
    EXPECT_EQ(edges.GetKernel()[24], 48);
    EXPECT_EQ(edges.GetDivisor(), 5);
    EXPECT_EQ(edges.GetOffset(), 2);

    FCPixelSharp sharp(1);
    ASSERT_TRUE(sharp.LoadFromRegistry(key));
    // Sharpening stays at 3 x 3 whatever block is stored, and its centre follows the divisor: 8 +
    // 5 = 13 keeps the sum of the weights at 5.
    EXPECT_EQ(sharp.GetBlock(), 3);
    EXPECT_EQ(sharp.GetKernel()[4], 13);
    EXPECT_EQ(sharp.GetDivisor(), 5);

    // A plain custom filter keeps the 5 x 5 kernel it holds: a stored block of 7 cannot be read
    // from 25 weights.
    FCPixelConvolute custom;
    const std::vector<int> k(25, 1);
    custom.AssignKernel(k.data(), 5, 25, 0);
    ASSERT_TRUE(custom.LoadFromRegistry(key));
    EXPECT_EQ(custom.GetBlock(), 5);
    EXPECT_EQ(custom.GetDivisor(), 5);
    const FCObjImage flat = Uniform(6, 6, 32, 10, 20, 30, 1);
    // Level 10 gives 25 × 10 / 5 + 2 = 52, and 20 and 30 give 102 and 152 the same way; alpha
    // takes no part.
    EXPECT_TRUE(SamePixels(Applied(custom, flat), Uniform(6, 6, 32, 52, 102, 152, 1)));

    // Sizes below the constructors' limits run with those limits.
    WriteValues(key, {{"Size", 0}, {"Radius", 0}, {"Length", 99}});
    FCPixelMedianFilter median(3);
    FCPixelOilPaint oil(2);
    ASSERT_TRUE(median.LoadFromRegistry(key));
    ASSERT_TRUE(oil.LoadFromRegistry(key));
    EXPECT_EQ(median.GetSize(), 2);
    EXPECT_EQ(oil.GetRadius(), 1);
    EXPECT_TRUE(SamePixels(Applied(median, flat), flat));
    EXPECT_TRUE(SamePixels(Applied(oil, flat), flat));
}
