/*
 * Pins down the behaviour of a bitmap stored as a Windows DIB: rows run bottom-up, are padded to
 * four bytes and hold blue first. Small images are built from hand-made headers or bytes, then
 * read back through pixel values, palettes, colour masks, a serialised buffer or a QImage. A rule
 * that returns throughout is that a refused call leaves the existing image as it was, so many
 * tests create a valid image first and look at it again after the failure. The last test covers
 * who owns the pixel buffer after a move or an attach.
 */
#include "imaging/FCObjImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct StrideCase
{
    int width;
    int bpp;
    // Bytes per row: the bits of a row rounded up to a multiple of 32. Width 33 at 1 bit needs 33
    // bits, so 64 bits or 8 bytes; width 3 at 24 bits needs 72, so 96 bits or 12 bytes.
    int pitch;
};

class StrideTest : public ::testing::TestWithParam<StrideCase>
{
};

TEST_P(StrideTest, RowsArePaddedToFourBytes)
{
    const StrideCase c = GetParam();
    FCObjImage img;
    ASSERT_TRUE(img.Create(c.width, 3, c.bpp));
    EXPECT_EQ(img.GetPitch(), c.pitch);
    EXPECT_EQ(img.GetMemBlockSize(), size_t(c.pitch) * 3);
    // Row 0 is the top line: the last row in memory.
    EXPECT_EQ(img.GetBits(0, 0), img.GetMemStart() + 2 * c.pitch);
    EXPECT_EQ(img.GetBits(0, 2), img.GetMemStart());
}

INSTANTIATE_TEST_SUITE_P(Depths, StrideTest,
                         ::testing::Values(StrideCase{1, 1, 4}, StrideCase{33, 1, 8},
                                           StrideCase{3, 4, 4}, StrideCase{9, 4, 8},
                                           StrideCase{5, 8, 8}, StrideCase{3, 16, 8},
                                           StrideCase{3, 24, 12}, StrideCase{1, 24, 4},
                                           StrideCase{7, 32, 28}),
                         [](const auto& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores; width 33 at 1 bit becomes w33bpp1.
                             return "w" + std::to_string(info.param.width) + "bpp"
                                    + std::to_string(info.param.bpp);
                         });

TEST(FCObjImage, CreationRefusesBadHeadersAndKeepsTheImage)
{
    FCObjImage img;
    ASSERT_TRUE(img.Create(4, 4, 24));
    // A marker in the pixels, to show that a refused header neither replaces nor clears the block.
    img.GetBits(1, 1)[0] = 77;

    // In order: a top-down height, run-length compression, no width, an unsupported depth, an
    // unknown compression, and a size of nearly 2^64 bytes that would wrap in narrower arithmetic.
    struct
    {
        LONG w, h;
        WORD bpp;
        DWORD compression;
    } bad[] = {{4, -10, 24, BI_RGB}, {4, 4, 8, BI_RLE8}, {0, 4, 24, BI_RGB},
               {4, 4, 2, BI_RGB},    {4, 4, 24, 7},      {0x7FFFFFFF, 0x7FFFFFFF, 32, BI_RGB}};
    for (const auto& b : bad) {
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = b.w;
        h.biHeight = b.h;
        h.biPlanes = 1;
        h.biBitCount = b.bpp;
        h.biCompression = b.compression;
        EXPECT_FALSE(img.CreateFromInfo(&h)) << b.w << "x" << b.h << "@" << b.bpp;
        EXPECT_EQ(img.Width(), 4);
        EXPECT_EQ(img.ColorBits(), 24);
        EXPECT_EQ(img.GetBits(1, 1)[0], 77);
    }
    EXPECT_FALSE(img.CreateFromInfo(nullptr));
}

TEST(FCObjImage, SixteenBitMasksComeFromBitFieldHeadersOnly)
{
    // 40 bytes of header followed directly by three 4-byte masks, the layout BI_BITFIELDS calls
    // for.
    BYTE info[52] = {};
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info);
    h->biSize = 40;
    h->biWidth = 2;
    h->biHeight = 2;
    h->biPlanes = 1;
    h->biBitCount = 16;
    h->biCompression = BI_BITFIELDS;
    const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info + 40, masks565, 12);

    FCObjImage img;
    ASSERT_TRUE(img.CreateFromInfo(h));
    EXPECT_EQ(img.GetInfoHeader().biCompression, BI_BITFIELDS);
    EXPECT_EQ(img.GetColorMasks()[0], 0xF800u);
    EXPECT_EQ(img.GetColorMasks()[1], 0x07E0u);

    // The 5-6-5 masks still lie behind the header, but BI_RGB means they are not read: 16 bits
    // then fall back to 5-5-5.
    h->biCompression = BI_RGB;
    ASSERT_TRUE(img.CreateFromInfo(h));
    EXPECT_EQ(img.GetColorMasks()[0], 0x7C00u);
    EXPECT_EQ(img.GetColorMasks()[1], 0x03E0u);
    EXPECT_EQ(img.GetColorMasks()[2], 0x001Fu);

    // Bit fields at 24 bits are accepted rather than refused; the stored header is turned into
    // plain BI_RGB and the masks stay zero.
    h->biBitCount = 24;
    h->biCompression = BI_BITFIELDS;
    ASSERT_TRUE(img.CreateFromInfo(h));
    EXPECT_EQ(img.GetInfoHeader().biCompression, BI_RGB);
    EXPECT_EQ(img.GetColorMasks()[0], 0u);
}

TEST(FCObjImage, NewImagesAreZeroWithAGreyPalette)
{
    struct
    {
        int bpp;
        // The grey step is 255 / (2^bpp - 1), so the last entry is always white: at 4 bits 255 /
        // 15 = 17, and entry 15 is 255.
        int step;
    } cases[] = {{1, 255}, {4, 17}, {8, 1}};
    for (auto c : cases) {
        FCObjImage img(5, 3, c.bpp);
        ASSERT_TRUE(img.IsValidImage());
        const int n = 1 << c.bpp;
        std::vector<RGBQUAD> pal(static_cast<size_t>(n));
        ASSERT_TRUE(img.GetColorTable(0, n, pal.data()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(pal[i].rgbBlue, i * c.step);
            EXPECT_EQ(pal[i].rgbRed, i * c.step);
        }
        // The whole block is checked, row padding included.
        for (size_t i = 0; i < img.GetMemBlockSize(); ++i)
            ASSERT_EQ(img.GetMemStart()[i], 0);
    }
}

TEST(FCObjImage, PixelDataReadsEveryPacking)
{
    FCObjImage one(9, 2, 1), four(3, 1, 4), sixteen(2, 1, 16), rgb(2, 2, 24), argb(1, 1, 32);
    // The leftmost pixel is the highest bit: 0x41 is 01000001, which sets pixels 1 and 7. Pixel 8
    // starts the next byte at its top bit.
    one.GetBits(0, 1)[0] = 0x41;   // pixels 1 and 7 set
    one.GetBits(0, 1)[1] = 0x80;   // pixel 8 set
    four.GetBits(0, 0)[0] = 0xA5;  // x 0 = 0xA, x 1 = 5
    four.GetBits(0, 0)[1] = 0xC0;
    // Multi-byte pixels are little-endian, so the bytes 0x34, 0x12 read as 0x1234, and blue ends
    // up in the lowest byte of a 24 or 32-bit value.
    sixteen.GetBits(1, 0)[0] = 0x34;
    sixteen.GetBits(1, 0)[1] = 0x12;
    BYTE* p = rgb.GetBits(1, 1);
    p[0] = 0x03, p[1] = 0x02, p[2] = 0x01;
    BYTE* q = argb.GetBits(0, 0);
    q[0] = 1, q[1] = 2, q[2] = 3, q[3] = 4;

    EXPECT_EQ(one.GetPixelData(1, 1), 1u);
    EXPECT_EQ(one.GetPixelData(2, 1), 0u);
    EXPECT_EQ(one.GetPixelData(7, 1), 1u);
    EXPECT_EQ(one.GetPixelData(8, 1), 1u);
    EXPECT_EQ(one.GetPixelData(1, 0), 0u);
    EXPECT_EQ(four.GetPixelData(0, 0), 0xAu);
    EXPECT_EQ(four.GetPixelData(1, 0), 0x5u);
    EXPECT_EQ(four.GetPixelData(2, 0), 0xCu);
    EXPECT_EQ(sixteen.GetPixelData(1, 0), 0x1234u);
    EXPECT_EQ(rgb.GetPixelData(1, 1), 0x010203u);
    EXPECT_EQ(argb.GetPixelData(0, 0), 0x04030201u);
    // Outside the image.
    EXPECT_EQ(rgb.GetPixelData(-1, 0), 0u);
    EXPECT_EQ(rgb.GetPixelData(0, 2), 0u);
    EXPECT_EQ(rgb.GetPixelData(0, 100), 0u);
    EXPECT_EQ(FCObjImage().GetPixelData(0, 0), 0u);
}

TEST(FCObjImage, PaletteCallsRespectTheirLimits)
{
    FCObjImage img(2, 2, 4);
    RGBQUAD red{0, 0, 255, 0};
    RGBQUAD out[3]{};
    // A 4-bit palette has 16 entries, so the count of 3 is cut to 1. Without that cut the call
    // would read past the single colour passed in.
    EXPECT_TRUE(img.SetColorTable(15, 3, &red)); // only entry 15 exists
    EXPECT_TRUE(img.GetColorTable(14, 3, out));
    // Reading began at entry 14, so entry 15 lands in out[1].
    EXPECT_EQ(out[1].rgbRed, 255);
    EXPECT_EQ(out[1].rgbGreen, 0);
    // A negative start is refused outright, whereas a count that runs past the end is clipped.
    EXPECT_FALSE(img.GetColorTable(-1, 1, out));
    EXPECT_FALSE(img.GetColorTable(0, 1, nullptr));
    FCObjImage rgb(2, 2, 24);
    EXPECT_FALSE(rgb.GetColorTable(0, 1, out));
    EXPECT_FALSE(FCObjImage().SetColorTable(0, 1, &red));

    FCObjImage other(1, 1, 4), eight(1, 1, 8);
    other.CopyPalette(img);
    other.GetColorTable(15, 1, out);
    EXPECT_EQ(out[0].rgbRed, 255);
    eight.CopyPalette(img); // different depth: unchanged
    eight.GetColorTable(15, 1, out);
    // Entry 15 of the default 8-bit grey palette is 15; a palette copied across depths would have
    // given 255.
    EXPECT_EQ(out[0].rgbRed, 15);
}

TEST(FCObjImage, CopiesAreDeepAndEmptySourcesChangeNothing)
{
    FCObjImage a(3, 2, 8);
    a.GetBits(2, 1)[0] = 9;
    RGBQUAD blue{255, 0, 0, 0};
    a.SetColorTable(9, 1, &blue);
    a.SetGraphObjPos(-4, 7);

    FCObjImage b(a);
    EXPECT_EQ(b.GetPixelData(2, 1), 9u);
    EXPECT_EQ(b.GetPalette()[9].rgbBlue, 255);
    EXPECT_EQ(b.GetGraphObjPos().x, -4);
    EXPECT_EQ(b.GetGraphObjPos().y, 7);
    // Writing to the copy must not reach the source, which would happen if the two shared a block.
    b.GetBits(2, 1)[0] = 1;
    EXPECT_EQ(a.GetPixelData(2, 1), 9u);

    // Assigning an empty image does not clear the target; Destroy below is what empties it.
    b = FCObjImage();
    EXPECT_EQ(b.Width(), 3);
    // Self-assignment must not release the block before copying from it.
    b = b;
    EXPECT_EQ(b.GetPixelData(2, 1), 1u);
    b.Destroy();
    EXPECT_FALSE(b.IsValidImage());
    EXPECT_EQ(b.Width(), 0);
    EXPECT_TRUE(b.NewBitmapInfo().empty());
}

TEST(FCObjImage, NewBitmapInfoCarriesMasksOrPalette)
{
    struct
    {
        int bpp;
        // Header plus colour table, at 4 bytes an entry: 40 + 2 * 4 = 48, 40 + 16 * 4 = 104, 40 +
        // 256 * 4 = 1064. From 16 bits up three masks follow instead, 40 + 12 = 52, even at 24 and
        // 32 bits.
        size_t size;
    } cases[] = {{1, 48}, {4, 104}, {8, 1064}, {16, 52}, {24, 52}, {32, 52}};
    for (auto c : cases) {
        FCObjImage img(2, 2, c.bpp);
        const auto info = img.NewBitmapInfo();
        EXPECT_EQ(info.size(), c.size) << c.bpp;
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biBitCount, c.bpp);
    }
}

struct ConvertCase
{
    int bpp;
    // Red, green, blue. They count at 16 bits only, where the header is written as BI_BITFIELDS.
    DWORD masks[3];
    std::vector<BYTE> pixelBytes; // the first pixel of row 0
    BYTE b, g, r;
};

TEST(FCObjImage, ConvertToTrueColorExpandsEveryDepth)
{
    // Indexed pixels go through the grey palette: the byte 0x30 at 4 bits is entry 3, and 3 * 17 =
    // 51. In the 4-4-4 case 0x035A splits into 3, 5 and 0xA, which double to 0x33, 0x55 and 0xAA.
    const ConvertCase cases[] = {
        // 16-bit channels repeat their bits into the low ones: 5 bits of 31 give 255, 16 give
        // 132 (10000 100), 6 bits of 32 give 130 (100000 10).
        {16, {0xF800, 0x07E0, 0x001F}, {0xFF, 0xFF}, 0xFF, 0xFF, 0xFF},
        {16, {0x7C00, 0x03E0, 0x001F}, {0xFF, 0x7F}, 0xFF, 0xFF, 0xFF},
        {16, {0xF800, 0x07E0, 0x001F}, {0x1F, 0x00}, 0xFF, 0x00, 0x00},
        {16, {0x7C00, 0x03E0, 0x001F}, {0x00, 0x7C}, 0x00, 0x00, 0xFF},
        {16, {0xF800, 0x07E0, 0x001F}, {0x10, 0x84}, 132, 130, 132},
        {16, {0x0F00, 0x00F0, 0x000F}, {0x5A, 0x03}, 0xAA, 0x55, 0x33},
        {24, {}, {10, 20, 30}, 10, 20, 30},
        {32, {}, {10, 20, 30, 40}, 10, 20, 30},
        {8, {}, {200}, 200, 200, 200},
        {4, {}, {0x30}, 51, 51, 51},
        {1, {}, {0x80}, 255, 255, 255},
    };
    for (const auto& c : cases) {
        for (int target : {24, 32}) {
            // Converting to the depth an image already has does nothing, so there is no result to
            // compare here.
            if (target == c.bpp)
                continue;
            BYTE info[52] = {};
            auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info);
            *h = BITMAPINFOHEADER{40, 2, 2, 1, WORD(c.bpp), c.bpp == 16 ? BI_BITFIELDS : BI_RGB,
                                  0,  0, 0, 0, 0};
            std::memcpy(info + 40, c.masks, 12);
            FCObjImage img;
            ASSERT_TRUE(img.CreateFromInfo(h));
            img.SetGraphObjPos(5, 6);
            std::memcpy(img.GetBits(0, 0), c.pixelBytes.data(), c.pixelBytes.size());
            img.ConvertToTrueColor(target);
            ASSERT_EQ(img.ColorBits(), target);
            const BYTE* p = img.GetBits(0, 0);
            EXPECT_EQ(p[0], c.b) << c.bpp << "->" << target;
            EXPECT_EQ(p[1], c.g) << c.bpp << "->" << target;
            EXPECT_EQ(p[2], c.r) << c.bpp << "->" << target;
            // The sources that reach 32 bits carry no alpha, so it must be filled in as opaque.
            // Pixel (1, 1) was not written by the test, which shows that the fill covers more than
            // the pixel set above.
            if (target == 32) {
                EXPECT_EQ(p[3], 255);
                EXPECT_EQ(img.GetBits(1, 1)[3], 255);
            }
            EXPECT_EQ(img.GetGraphObjPos().x, 5);
        }
    }
}

TEST(FCObjImage, ConvertToTheSameDepthOrAnOtherTargetChangesNothing)
{
    FCObjImage img(2, 2, 32);
    // An alpha of 7 would become 255 if the pixels were rewritten, so it shows that both calls
    // left them alone. A target of 16 bits is ignored.
    img.GetBits(0, 0)[3] = 7;
    img.ConvertToTrueColor(32);
    img.ConvertToTrueColor(16);
    EXPECT_EQ(img.ColorBits(), 32);
    EXPECT_EQ(img.GetBits(0, 0)[3], 7);
}

TEST(FCObjImage, SerializeRoundTripsAtEveryDepth)
{
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        FCObjImage img(3, 2, bpp);
        // Fills the padding bytes too, since the comparison below covers the whole block.
        for (size_t i = 0; i < img.GetMemBlockSize(); ++i)
            img.GetMemStart()[i] = BYTE(i * 37 + bpp);
        img.SetGraphObjPos(-3, 12);
        std::vector<BYTE> buf(img.GetSerializeSize());
        const int written = img.Serialize(true, buf.data(), buf.size());
        // The extra 60 bytes are the same at each depth, so the palette of an indexed image is not
        // part of the data.
        ASSERT_EQ(size_t(written), 60 + img.GetMemBlockSize());

        FCObjImage back;
        ASSERT_EQ(back.Serialize(false, buf.data(), buf.size()), written) << bpp;
        EXPECT_EQ(back.ColorBits(), bpp);
        EXPECT_EQ(0, std::memcmp(back.GetMemStart(), img.GetMemStart(), img.GetMemBlockSize()));
        EXPECT_EQ(back.GetGraphObjPos().x, -3);
        EXPECT_EQ(back.GetGraphObjPos().y, 12);
    }
    FCObjImage small(2, 2, 32);
    std::vector<BYTE> buf(small.GetSerializeSize());
    // 2 * 2 pixels of 4 bytes are 16, plus the fixed 60.
    EXPECT_EQ(small.Serialize(true, buf.data(), buf.size()), 76);
}

TEST(FCObjImage, SerializeRefusesShortOrBadData)
{
    FCObjImage img(4, 4, 24);
    std::vector<BYTE> buf(img.GetSerializeSize());
    img.Serialize(true, buf.data(), buf.size());
    // A buffer one byte too small is refused with 0 instead of being filled in part.
    EXPECT_EQ(img.Serialize(true, buf.data(), buf.size() - 1), 0);

    FCObjImage target(1, 1, 8);
    // One byte short of the stored pixel count and position.
    EXPECT_EQ(target.Serialize(false, buf.data(), buf.size() - 1), 0);
    // 51 bytes are fewer than the fixed 60, so even the part in front of the pixels is incomplete.
    EXPECT_EQ(target.Serialize(false, buf.data(), 51), 0);
    EXPECT_EQ(target.Width(), 1);

    // A header the image refuses (top-down) copies nothing.
    std::vector<BYTE> bad = buf;
    const LONG negative = -4;
    // The buffer starts with the info header, where the width lies at byte 4 and the height at
    // byte 8.
    std::memcpy(bad.data() + 8, &negative, 4);
    EXPECT_EQ(target.Serialize(false, bad.data(), bad.size()), 0);
    EXPECT_EQ(target.Width(), 1);
    // A huge stored size with few bytes behind it.
    const LONG huge = 30000;
    // 30000 rows of 90000 bytes are 2.7 billion, more than a signed 32-bit int holds, while the
    // buffer has 108 bytes. The size must be refused without wrapping or reading past the end.
    std::memcpy(bad.data() + 4, &huge, 4);
    std::memcpy(bad.data() + 8, &huge, 4);
    EXPECT_EQ(target.Serialize(false, bad.data(), bad.size()), 0);
    EXPECT_EQ(target.Width(), 1);
}

TEST(FCObjImage, SubBlockIsClippedAndPlacedAtItsTopLeft)
{
    FCObjImage img(4, 3, 24);
    // The value names its place: 12 is column 2 of row 1, 23 is column 3 of row 2.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            img.GetBits(x, y)[0] = BYTE(y * 10 + x);
    img.SetGraphObjPos(100, 100); // not added to the block's position

    FCObjImage sub;
    // Clipped to columns 2 and 3, rows 1 and 2, as right and bottom are exclusive.
    ASSERT_TRUE(img.GetSubBlock(&sub, RECT{2, 1, 10, 10}));
    EXPECT_EQ(sub.Width(), 2);
    EXPECT_EQ(sub.Height(), 2);
    EXPECT_EQ(sub.GetGraphObjPos().x, 2);
    EXPECT_EQ(sub.GetGraphObjPos().y, 1);
    EXPECT_EQ(sub.GetBits(0, 0)[0], 12);
    EXPECT_EQ(sub.GetBits(1, 1)[0], 23);

    // These two rectangles end exactly at an edge and hold no pixel. The two after them are
    // refused for their target: the source itself, and null.
    EXPECT_FALSE(img.GetSubBlock(&sub, RECT{4, 0, 8, 3}));
    EXPECT_FALSE(img.GetSubBlock(&sub, RECT{-5, -5, 0, 0}));
    EXPECT_FALSE(img.GetSubBlock(&img, RECT{0, 0, 1, 1}));
    EXPECT_FALSE(img.GetSubBlock(nullptr, RECT{0, 0, 1, 1}));
    FCObjImage mono(8, 8, 1);
    EXPECT_FALSE(mono.GetSubBlock(&sub, RECT{0, 0, 1, 1}));

    FCObjImage pal(4, 4, 8);
    RGBQUAD red{0, 0, 255, 0};
    pal.SetColorTable(3, 1, &red);
    ASSERT_TRUE(pal.GetSubBlock(&sub, RECT{0, 0, 2, 2}));
    EXPECT_EQ(sub.GetPalette()[3].rgbRed, 255);

    // A 5-6-5 block keeps its masks: pure green stays green.
    BYTE info[52] = {};
    const BITMAPINFOHEADER h{40, 2, 2, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
    const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info, &h, sizeof h);
    std::memcpy(info + 40, masks565, 12);
    FCObjImage wide;
    ASSERT_TRUE(wide.CreateFromInfo(reinterpret_cast<const BITMAPINFOHEADER*>(info)));
    // The low byte comes first, so this is 0x07E0, green 63 of 63 under the 5-6-5 masks.
    wide.GetBits(1, 1)[0] = 0xE0;
    wide.GetBits(1, 1)[1] = 0x07;
    ASSERT_TRUE(wide.GetSubBlock(&sub, RECT{1, 1, 2, 2}));
    EXPECT_EQ(sub.GetColorMasks()[1], 0x07E0u);
    sub.ConvertToTrueColor(24);
    // Had the block fallen back to 5-5-5, the top green bit would count as red and give 0x08FF00.
    EXPECT_EQ(sub.GetPixelData(0, 0), 0x00FF00u);
}

TEST(FCObjImage, AlphaChannelIsSetOnlyAtThirtyTwoBits)
{
    FCObjImage img(3, 2, 32), rgb(3, 2, 24);
    img.SetAlphaChannel(200);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(img.GetBits(x, y)[3], 200);
    EXPECT_EQ(img.GetBits(0, 0)[0], 0);
    rgb.SetAlphaChannel(200);
    // At 24 bits there is no alpha byte, and writing to every fourth byte would damage colours, so
    // the block must still be zero.
    for (size_t i = 0; i < rgb.GetMemBlockSize(); ++i)
        EXPECT_EQ(rgb.GetMemStart()[i], 0);
}

TEST(FCObjImage, QImageBoundaryKeepsColoursAndAlpha)
{
    FCObjImage img(2, 2, 32);
    BYTE* p = img.GetBits(1, 0);
    p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 128;
    const QImage q = img.ToQImage();
    // Blue-first bytes become Qt's red, green, blue, alpha order, and the colours are not
    // multiplied by the alpha of 128.
    EXPECT_EQ(q.pixel(1, 0), qRgba(30, 20, 10, 128));

    FCObjImage back;
    ASSERT_TRUE(back.FromQImage(q, 32));
    EXPECT_EQ(back.GetPixelData(1, 0), img.GetPixelData(1, 0));
    ASSERT_TRUE(back.CreateFromHBITMAP(q));
    // This route drops the alpha and yields 24 bits: 30, 20, 10 is 0x1E140A.
    EXPECT_EQ(back.ColorBits(), 24);
    EXPECT_EQ(back.GetPixelData(1, 0), 0x1E140Au);

    FCObjImage idx(2, 1, 4);
    // The high half of the byte is pixel 0, entry 15 or white; the low half is pixel 1, entry 0 or
    // black.
    idx.GetBits(0, 0)[0] = 0xF0;
    EXPECT_EQ(idx.ToQImage().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(idx.ToQImage().pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_FALSE(back.FromQImage(QImage(), 32));
}

} // namespace

namespace {

TEST(FCObjImage, MovesAndAttachedPixelsTakeBuffersOver)
{
    FCObjImage a(4, 3, 24);
    a.GetBits(1, 2)[0] = 9;
    a.SetGraphObjPos(3, 4);
    // Kept from before the move, to prove that the same block changes hands and is not copied.
    const BYTE* block = a.GetMemStart();
    FCObjImage b(std::move(a));
    EXPECT_FALSE(a.IsValidImage());
    EXPECT_EQ(b.GetMemStart(), block);
    EXPECT_EQ(b.GetPixelData(1, 2), 9u);
    EXPECT_EQ(b.GetGraphObjPos().y, 4);
    b = FCObjImage(); // an empty source changes nothing, as with a copy
    EXPECT_EQ(b.Width(), 4);

    BITMAPINFOHEADER h{40, 2, 2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    // Two 8-bit pixels padded to 4 bytes, times 2 rows, make 8 bytes. The image takes this block
    // over, so the test does not free it.
    auto* pixels = static_cast<BYTE*>(std::calloc(8, 1));
    pixels[0] = 200; // bottom-left
    FCObjImage c;
    ASSERT_TRUE(c.AttachPixels(&h, pixels));
    EXPECT_EQ(c.GetMemStart(), pixels);
    EXPECT_EQ(c.GetPixelData(0, 1), 200u);
    EXPECT_EQ(c.GetPalette()[200].rgbRed, 200); // grey palette
    // A top-down height is refused here as well, and the image keeps the block it got before.
    h.biHeight = -2;
    EXPECT_FALSE(c.AttachPixels(&h, static_cast<BYTE*>(std::calloc(8, 1)))); // freed, no leak
    EXPECT_EQ(c.GetMemStart(), pixels);
}

} // namespace
