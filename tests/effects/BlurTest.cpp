/*
 * Checks the box, zoom, radial, motion and recursive Gaussian blurs, mostly against values worked
 * out by hand. The Gaussian is compared with ReferenceGauss() instead, which sends every column
 * and then every row through ReferenceGaussLine(), using the processor's own coefficients and
 * alpha helpers, so that the comparison is about the filtering itself. Other tests cover progress
 * reports, refused images, stored values out of range, and saving and reloading. A run can change
 * a processor's settings: the motion blur limits its step to the image width and keeps the new
 * value.
 */
#include "effects/Blur.h"

#include "tests/effects/SaveLoadRun.h"

#include <random>

using namespace effecttest;

namespace {

// Keeps every reported percentage in order and counts the resets, so a test can look at the whole
// course of a run afterwards.
struct RecordingSink : FCProgressSink
{
    std::vector<int> values;
    int resets = 0;
    void ResetProgress() override { ++resets; }
    void SetProgress(int percent) override { values.push_back(percent); }
};

FCObjImage NoiseImage(int w, int h, int bpp, unsigned seed)
{
    // A fixed seed gives the same noise in each run, so a mismatch can be reproduced. At 32 bits
    // alpha is random too.
    std::mt19937 gen(seed);
    return MakeImage(w, h, bpp, [&](int, int, BYTE* p) {
        for (int c = 0; c < bpp / 8; ++c)
            p[c] = BYTE(gen() & 0xFF);
    });
}

// The recursive Gaussian written line by line, straight from its definition, to check the
// side-by-side lanes of the processor against.
void ReferenceGaussLine(const FCPixelBlur_Gauss_IIR::Coefficients& c, std::vector<BYTE>& line,
                        int bytes)
{
    // The line holds whole pixels of interleaved channels and must have at least one, as the first
    // and last are read below. vp collects the forward pass, vm the backward pass; both must start
    // at zero.
    const int L = int(line.size()) / bytes;
    std::vector<double> vp(line.size(), 0.0), vm(line.size(), 0.0);
    for (int b = 0; b < bytes; ++b) {
        const auto in = [&](int j) { return double(line[size_t(j * bytes + b)]); };
        const double first = in(0), last = in(L - 1);
        // One loop drives both passes: j climbs from the first pixel for vp while jm falls from
        // the last for vm. Each pass reads only its own results from pixels it has already
        // finished.
        for (int j = 0; j < L; ++j) {
            const int terms = std::min(j, 4), jm = L - 1 - j;
            double& p = vp[size_t(j * bytes + b)];
            double& m = vm[size_t(jm * bytes + b)];
            // At i = 0 the feedback term reads the very value being built, which is still 0, so
            // dp[0] and dm[0] add nothing. That holds only because i starts at 0 and the vectors
            // start zeroed.
            for (int i = 0; i <= terms; ++i) {
                p += c.np[i] * in(j - i) - c.dp[i] * vp[size_t((j - i) * bytes + b)];
                m += c.nm[i] * in(jm + i) - c.dm[i] * vm[size_t((jm + i) * bytes + b)];
            }
            // Taps that would reach past the end act as if the edge pixel went on for ever, with
            // bp and bm standing in for the feedback of outputs that don't exist. At j = 1 these
            // are i = 2, 3 and 4; from j = 4 on there are none.
            for (int i = terms + 1; i <= 4; ++i) {
                p += (c.np[i] - c.bp[i]) * first;
                m += (c.nm[i] - c.bm[i]) * last;
            }
        }
    }
    // The line is overwritten only now because both passes need the original input. The sum is cut
    // to an integer, not rounded, and then clamped, as recursion can overshoot the byte range.
    for (size_t n = 0; n < line.size(); ++n)
        line[n] = BYTE(std::clamp(int(vp[n] + vm[n]), 0, 255));
}

FCObjImage ReferenceGauss(const FCObjImage& src, int horz, int vert)
{
    FCObjImage img(src);
    const int w = img.Width(), h = img.Height(), bytes = img.ColorBits() / 8;
    FCPixelBlur_Gauss_IIR::Coefficients cv, ch;
    // The vertical radius belongs to the column pass and the horizontal one to the row pass; the
    // tests use unequal radii, so a swap would show.
    FCPixelBlur_Gauss_IIR::ComputeRecursiveGaussCoefficients(vert, cv);
    FCPixelBlur_Gauss_IIR::ComputeRecursiveGaussCoefficients(horz, ch);
    // Columns go first and are stored as bytes before the rows are read. As this cuts off
    // fractions, the opposite order could give slightly different pixels.
    for (int x = 0; x < w; ++x) {
        std::vector<BYTE> col(size_t(h * bytes));
        for (int y = 0; y < h; ++y)
            std::memcpy(&col[size_t(y * bytes)], img.GetBits(x, y), size_t(bytes));
        // Colours are multiplied by alpha before the first pass and stay so between the passes;
        // only after the row pass are they divided out again. Transparent pixels thus lend no
        // colour to their neighbours.
        if (bytes == 4)
            FCPixelBlur_Gauss_IIR::PremultiplyAlphaRow(col.data(), h);
        ReferenceGaussLine(cv, col, bytes);
        for (int y = 0; y < h; ++y)
            std::memcpy(img.GetBits(x, y), &col[size_t(y * bytes)], size_t(bytes));
    }
    for (int y = 0; y < h; ++y) {
        // Copies just the w * bytes bytes of the pixels, so any padding at the end of an image row
        // stays out of the filter.
        std::vector<BYTE> row(img.GetBits(0, y), img.GetBits(0, y) + w * bytes);
        ReferenceGaussLine(ch, row, bytes);
        if (bytes == 4)
            FCPixelBlur_Gauss_IIR::UnpremultiplyAlphaRow(row.data(), w);
        std::memcpy(img.GetBits(0, y), row.data(), row.size());
    }
    return img;
}

} // namespace

// --- box ----------------------------------------------------------------------------------------

TEST(BoxBlur, ZeroBorderDarkensTheEdgeAndCopiedEdgeKeepsAUniformImage)
{
    // Pixels beyond the border count as 0 but still count in the divisor: 90 * 4 / 9 = 40 in the
    // corner and 90 * 6 / 9 = 60 at an edge.
    const FCObjImage src = Uniform(10, 8, 24, 90, 90, 90);
    FCPixelBlur_Box dark(3, false), copied(3, true);
    const FCObjImage out = Applied(dark, src);
    // Corner windows see 4 of 9 image pixels, edge windows 6 of 9.
    EXPECT_EQ(out.GetBits(0, 0)[0], 40);
    EXPECT_EQ(out.GetBits(5, 0)[1], 60);
    EXPECT_EQ(out.GetBits(0, 4)[2], 60);
    EXPECT_EQ(out.GetBits(5, 4)[0], 90);
    EXPECT_TRUE(SamePixels(Applied(copied, src), src));
}

TEST(BoxBlur, AlphaWeightsTheColourAndTheMeanAlphaIsKept)
{
    // At 32 bits the zero border has alpha 0: it adds transparency, not black.
    FCPixelBlur_Box box(3, false);
    const FCObjImage out = Applied(box, Uniform(10, 8, 32, 90, 20, 200, 255));
    const BYTE* corner = out.GetBits(0, 0);
    // Only the four opaque pixels carry weight, so their colour comes through unchanged, while
    // alpha is averaged over all nine: 1020 / 9 = 113.
    EXPECT_EQ(corner[0], 90);
    EXPECT_EQ(corner[1], 20);
    EXPECT_EQ(corner[2], 200);
    EXPECT_EQ(corner[3], 4 * 255 / 9);

    // With alpha 0 everywhere the weights add up to 0 and there is no mean colour to form; the
    // result must be 0 in all four bytes.
    const FCObjImage clear = Applied(box, Uniform(6, 6, 32, 90, 20, 200, 0));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(clear.GetBits(3, 3)[c], 0);
}

TEST(BoxBlur, EvenBlocksReachFurtherLeftAndUp)
{
    // Block 2: window columns x - 1 .. x, rows y - 1 .. y.
    FCObjImage src = Uniform(5, 5, 24, 0, 0, 0);
    // A single dot shows which windows contain it: those of (2, 2) and (3, 3) do and give 200 / 4
    // = 50, that of (1, 1) covers only 0..1 and misses it.
    src.GetBits(2, 2)[0] = 200;
    FCPixelBlur_Box box(2, false);
    const FCObjImage out = Applied(box, src);
    EXPECT_EQ(out.GetBits(2, 2)[0], 50);
    EXPECT_EQ(out.GetBits(3, 3)[0], 50);
    EXPECT_EQ(out.GetBits(1, 1)[0], 0);
}

TEST(BoxBlur, LargeBlocksOn32BitsDoNotOverflow)
{
    // A window has 160000 pixels, and colour times alpha can reach 65025 for each, about 10.4
    // billion in total and more than 32 bits hold. The block is also far larger than the image, so
    // most of the window is repeated edge.
    FCPixelBlur_Box box(400, true);
    const FCObjImage out = Applied(box, Uniform(20, 10, 32, 255, 255, 255, 255));
    const BYTE* p = out.GetBits(10, 5);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[3], 255);
}

// --- zoom and radial ---------------------------------------------------------------------------

TEST(ZoomBlur, LengthZeroKeepsTheImageAndTheCentreKeepsItsColour)
{
    const FCObjImage src = PatternImage(31, 21, 32);
    FCPixelBlur_Zoom none(0);
    EXPECT_TRUE(SamePixels(Applied(none, src), src));
    for (int length : {1, 2, 10, 100000}) {
        FCPixelBlur_Zoom zoom(length);
        const FCObjImage out = Applied(zoom, src);
        // (15, 10) is the centre of a 31 x 21 image. Its distance from the centre is 0, so each
        // sample falls on the pixel itself at any length.
        EXPECT_EQ(0, std::memcmp(out.GetBits(15, 10), src.GetBits(15, 10), 4)) << length;
    }
    FCPixelBlur_Zoom zoom(20);
    EXPECT_FALSE(SamePixels(Applied(zoom, src), src));
}

TEST(ZoomBlur, AveragesTheSamplesAwayFromTheCentre)
{
    // 9 x 1 image, centre 4: with length 2 pixel 2 samples x = 2 and trunc(4 - 2 * 1.02) = 1.
    FCObjImage src = MakeImage(9, 1, 24, [](int x, int, BYTE* p) { p[0] = p[1] = p[2] = BYTE(x * 10); });
    FCPixelBlur_Zoom zoom(2);
    const FCObjImage out = Applied(zoom, src);
    // The two samples hold 20 and 10, and their mean is 15.
    EXPECT_EQ(out.GetBits(2, 0)[0], 15);
    FCPixelBlur_Zoom longer(60);
    const FCObjImage out2 = Applied(longer, src);
    // k = 0..49: x = 5 (d < 2), 50..59: d in [2, 2.18]: x = 6.
    EXPECT_EQ(out2.GetBits(5, 0)[0], (50 * 50 + 10 * 60) / 60);
}

TEST(RadialBlur, NoAngleKeepsTheColours)
{
    const FCObjImage src = PatternImage(33, 25, 24);
    // Whole turns reduce to 0, which leaves the image as it was.
    for (int angle : {0, 360, -720}) {
        FCPixelBlur_Radial radial(angle);
        EXPECT_EQ(radial.GetAngle(), 0);
        EXPECT_TRUE(SamePixels(Applied(radial, src), src)) << angle;
    }
    // The sign is dropped before whole turns are taken off: 370 - 360 = 10, not the 350 that
    // wrapping a negative angle would give.
    EXPECT_EQ(FCPixelBlur_Radial(-370).GetAngle(), 10);
    FCPixelBlur_Radial radial(30);
    const FCObjImage out = Applied(radial, src);
    EXPECT_FALSE(SamePixels(out, src));
    EXPECT_EQ(0, std::memcmp(out.GetBits(16, 12), src.GetBits(16, 12), 3)) << "centre";
}

// --- motion -------------------------------------------------------------------------------------

TEST(MotionBlur, StepIsClampedToTheWidthAndStored)
{
    const FCObjImage src = PatternImage(100, 3, 24);
    FCPixelBlur_Motion small(3, 1), big(3, 500);
    Applied(small, src);
    Applied(big, src);
    // The limits are 2 and the width less 2, here 98. They take effect during the run, as the
    // width isn't known before, so the getters are read after Applied().
    EXPECT_EQ(small.GetStep(), 2);
    EXPECT_EQ(big.GetStep(), 98);
    ASSERT_TRUE(big.SaveToRegistry("Software\\Test\\Motion"));
    // Built with another direction and step, so that the values compared below can only come from
    // the registry.
    FCPixelBlur_Motion loaded(4, 7);
    ASSERT_TRUE(loaded.LoadFromRegistry("Software\\Test\\Motion"));
    EXPECT_EQ(loaded.GetStep(), 98);
    EXPECT_EQ(loaded.GetDirection(), 3);

    FCPixelBlur_Motion narrow(3, 2);
    // An image four pixels wide comes back unchanged, even with the smallest step of 2.
    const FCObjImage four = PatternImage(4, 3, 32);
    EXPECT_TRUE(SamePixels(Applied(narrow, four), four));
}

// One row of levels before and after the blur; the width of the test image is the length of in.
struct MotionCase
{
    int direction, step;
    std::vector<int> in, want;
};

class MotionRows : public ::testing::TestWithParam<MotionCase>
{
};

TEST_P(MotionRows, SmearInTheirDirection)
{
    const MotionCase& c = GetParam();
    const int w = int(c.in.size());
    for (int bpp : {24, 32}) {
        const FCObjImage src = MakeImage(w, 2, bpp, [&](int x, int, BYTE* p) {
            // Blue and alpha get the same levels and must give the same result: alpha is averaged
            // like a colour and does not weight the others. The constant red must stay 7 at every
            // pixel.
            p[0] = BYTE(c.in[size_t(x)]);
            p[1] = BYTE(255 - c.in[size_t(x)]);
            p[2] = 7;
            if (bpp == 32)
                p[3] = BYTE(c.in[size_t(x)]);
        });
        FCPixelBlur_Motion motion(c.direction, c.step);
        const FCObjImage out = Applied(motion, src);
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(out.GetBits(x, 1)[0], c.want[size_t(x)]) << bpp << " x " << x;
            EXPECT_EQ(out.GetBits(x, 1)[2], 7);
            if (bpp == 32)
                EXPECT_EQ(out.GetBits(x, 1)[3], c.want[size_t(x)]);
        }
    }
}

// Direction 3 averages a pixel with those to its right: the first case starts with (0 + 30 + 60) /
// 3 = 30, the third with (0 + 10) / 2 = 5. Direction 4 is the mirror image, so there the first two
// pixels keep their 150 and 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, MotionRows,
    ::testing::Values(
        // Step 3: the last window in the running direction repeats the edge pixel; the last two
        // pixels keep their bytes.
        MotionCase{3, 3, {0, 30, 60, 90, 120, 150}, {30, 60, 90, 120, 120, 150}},
        MotionCase{4, 3, {150, 120, 90, 60, 30, 0}, {150, 120, 120, 90, 60, 30}},
        MotionCase{3, 2, {0, 10, 20, 30, 40, 50, 60}, {5, 15, 25, 35, 45, 50, 60}},
        // Any other direction runs like 3.
        MotionCase{9, 3, {0, 30, 60, 90, 120, 150}, {30, 60, 90, 120, 120, 150}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// --- Gaussian -----------------------------------------------------------------------------------

TEST(GaussBlur, MatchesTheLineByLineRecursion)
{
    for (int bpp : {24, 32}) {
        // Neither 150 nor 37 is a multiple of four, so lanes worked in groups of four or more
        // leave a remainder in both passes. Noise also brings out small differences that a smooth
        // picture would hide.
        const FCObjImage src = NoiseImage(150, 37, bpp, 7u + unsigned(bpp));
        for (auto [horz, vert] : {std::pair{2, 2}, std::pair{5, 9}, std::pair{20, 3}}) {
            FCPixelBlur_Gauss_IIR gauss(horz, vert);
            EXPECT_TRUE(SamePixels(Applied(gauss, src), ReferenceGauss(src, horz, vert)))
                << bpp << " bpp, radius " << horz << "/" << vert;
        }
    }
}

TEST(GaussBlur, UniformImagesStayWithinOne)
{
    for (int bpp : {24, 32}) {
        const FCObjImage src = Uniform(40, 30, bpp, 200, 17, 255, 255);
        FCPixelBlur_Gauss_IIR gauss(8, 8);
        const FCObjImage out = Applied(gauss, src);
        // A uniform image should come back as it was, but cutting sums to bytes in two passes, and
        // dividing by alpha at 32 bits, can cost one level. ASSERT stops at the first bad pixel
        // instead of reporting thousands.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                for (int c = 0; c < bpp / 8; ++c)
                    ASSERT_LE(std::abs(out.GetBits(x, y)[c] - src.GetBits(x, y)[c]), 1)
                        << bpp << ": " << x << "," << y << "," << c;
    }
}

TEST(GaussBlur, TransparentPixelsLoseTheirColour)
{
    FCPixelBlur_Gauss_IIR gauss(3, 3);
    // Multiplying by alpha 0 wipes out the colour before the first pass, and nothing can bring it
    // back, so 200, 100, 50 must end as 0.
    const FCObjImage out = Applied(gauss, Uniform(12, 9, 32, 200, 100, 50, 0));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(out.GetBits(x, y)[c], 0);
}

TEST(GaussBlur, ProgressRunsFromZeroTo99)
{
    RecordingSink sink;
    FCObjImage img = PatternImage(20, 100, 32);
    FCPixelBlur_Gauss_IIR gauss(2, 2);
    img.ApplyProcessor(gauss, &sink);
    ASSERT_FALSE(sink.values.empty());
    EXPECT_EQ(sink.values.front(), 0);
    // The Gaussian's reports stop at 99 and never go backwards, whereas the box blur below ends at
    // 100.
    EXPECT_EQ(*std::max_element(sink.values.begin(), sink.values.end()), 99);
    EXPECT_TRUE(std::is_sorted(sink.values.begin(), sink.values.end()));

    // A sink of its own keeps the Gaussian's reports out of the box blur's counts.
    RecordingSink boxSink;
    FCPixelBlur_Box box(3, true);
    img.ApplyProcessor(box, &boxSink);
    EXPECT_EQ(boxSink.values.back(), 100);
    EXPECT_EQ(boxSink.resets, 1);
}

TEST(Blurs, RefuseImagesWithoutTrueColour)
{
    FCObjImage gray(8, 8, 8);
    FCObjImage empty;
    FCPixelBlur_Box box(3, false);
    FCPixelBlur_Gauss_IIR gauss(2, 2);
    FCPixelBlur_Motion motion(3, 4);
    // The list type is spelled out because the three addresses have different types, from which no
    // common one can be deduced.
    for (FCInterface_PixelProcess* p : std::initializer_list<FCInterface_PixelProcess*>{&box, &gauss, &motion}) {
        EXPECT_FALSE(gray.ApplyProcessor(*p));
        EXPECT_FALSE(empty.ApplyProcessor(*p));
    }
}

TEST(Blurs, LoadedValuesAreBroughtIntoRange)
{
    // All the processors read this one key, each picking out its own value names, so a single set
    // of bad values serves them all.
    const std::string key = "Software\\Test\\BadBlur";
    ASSERT_TRUE(FCProcessorSettingsWriter(key)
                    .Int("Block", -4)
                    .Int("CopyEdge", 7)
                    .Int("Length", -3)
                    .Int("Angle", -725)
                    .Int("Horz", 0)
                    .Int("Vert", -9)
                    .Ok());
    FCPixelBlur_Box box(5, false);
    ASSERT_TRUE(box.LoadFromRegistry(key));
    // A block of -4 is raised to the smallest size, 2, and a CopyEdge of 7 counts as true.
    EXPECT_EQ(box.GetBlockSize(), 2);
    EXPECT_TRUE(box.GetCopyEdge());
    FCPixelBlur_Zoom zoom(3);
    ASSERT_TRUE(zoom.LoadFromRegistry(key));
    EXPECT_EQ(zoom.GetLength(), 0);
    FCPixelBlur_Radial radial(3);
    ASSERT_TRUE(radial.LoadFromRegistry(key));
    // The sign is dropped and two whole turns are taken off: 725 - 720 = 5.
    EXPECT_EQ(radial.GetAngle(), 5);
    FCPixelBlur_Gauss_IIR gauss(5, 5);
    ASSERT_TRUE(gauss.LoadFromRegistry(key));
    EXPECT_EQ(gauss.GetHorz(), 2);
    EXPECT_EQ(gauss.GetVert(), 2);
    FCPixelBlur_Motion motion(3, 3);
    // A missing value makes loading fail, unlike a value out of range, which is corrected.
    EXPECT_FALSE(motion.LoadFromRegistry(key)) << "no \"Direct\" there";
}

class BlurPersistence : public ::testing::TestWithParam<EffectCase>
{
};

TEST_P(BlurPersistence, SaveLoadRunGivesTheSamePixels)
{
    ExpectSaveLoadRunSame(GetParam());
}

// Each case has two factories for the same effect, and every setting differs between them, such as
// 5 and true against 2 and false for the box. A setting lost on the way through the registry would
// therefore not be covered up by an equal starting value.
INSTANTIATE_TEST_SUITE_P(
    Effects, BlurPersistence,
    ::testing::Values(
        EffectCase{"Box", [] { return std::make_unique<FCPixelBlur_Box>(5, true); },
                   [] { return std::make_unique<FCPixelBlur_Box>(2, false); }},
        EffectCase{"Zoom", [] { return std::make_unique<FCPixelBlur_Zoom>(12); },
                   [] { return std::make_unique<FCPixelBlur_Zoom>(0); }},
        EffectCase{"Radial", [] { return std::make_unique<FCPixelBlur_Radial>(25); },
                   [] { return std::make_unique<FCPixelBlur_Radial>(0); }},
        EffectCase{"Motion", [] { return std::make_unique<FCPixelBlur_Motion>(4, 6); },
                   [] { return std::make_unique<FCPixelBlur_Motion>(3, 15); }},
        EffectCase{"Gauss", [] { return std::make_unique<FCPixelBlur_Gauss_IIR>(6, 3); },
                   [] { return std::make_unique<FCPixelBlur_Gauss_IIR>(2, 2); }}),
    CaseName);
