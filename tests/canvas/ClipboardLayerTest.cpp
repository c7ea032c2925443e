// Images taken from the clipboard: its bitmap data in every depth, damaged bitmap data, other
// pictures, and text drawn by a text object into a text layer.

#include "canvas/ClipboardLayer.h"

#include "drawing/CTextObj.h"
#include "drawing/ObjectRenderer.h"
#include "canvas/CanvasEffects.h"
#include "canvas/FCObjTextLayer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// A bitmap as another program would put it on the clipboard; rows are given top first, unpadded.
struct Dib
{
    // The defaults describe an uncompressed 2 × 2 bitmap of 24 bits. Bmp() does not check that
    // rows, palette and masks agree with these fields, so a case has to supply a matching set.
    int width = 2, height = 2, bits = 24;
    DWORD compression = BI_RGB;
    DWORD headerSize = 40;
    // Goes into biClrUsed and nowhere else. The table written has as many entries as palette
    // holds, so the two can be made to disagree.
    DWORD usedColours = 0;
    std::vector<RGBQUAD> palette;
    std::vector<DWORD> masks; // written after the header only when it is 40 bytes long
    std::vector<Bytes> rows;
};

// Appends n raw bytes. The data() of an empty vector may be null, which is fine here because n is
// then 0.
void Put(Bytes& b, const void* p, size_t n)
{
    const auto* c = static_cast<const BYTE*>(p);
    b.insert(b.end(), c, c + n);
}

// Builds a whole bitmap file in the order file header, info header, masks, colour table, rows.
// FourBit() gives 14 + 40 + 0 + 64 + 2 × 4 = 126 bytes, and the damage cases count on that size.
Bytes Bmp(const Dib& d)
{
    BITMAPINFOHEADER h{};
    h.biSize = d.headerSize;
    h.biWidth = d.width;
    h.biHeight = d.height;
    h.biPlanes = 1;
    h.biBitCount = WORD(d.bits);
    h.biCompression = d.compression;
    h.biClrUsed = d.usedColours;
    Bytes dib;
    Put(dib, &h, sizeof h);
    // At 40 bytes this changes nothing. At 124 it adds 84 zero bytes for the rest of the longer
    // header, and the masks are then copied over bytes 40 to 51 instead of being appended.
    dib.resize(d.headerSize, 0);
    if (d.headerSize > 40)
        for (size_t i = 0; i < d.masks.size(); ++i)
            std::memcpy(dib.data() + 40 + 4 * i, &d.masks[i], 4);
    else
        Put(dib, d.masks.data(), 4 * d.masks.size());
    Put(dib, d.palette.data(), sizeof(RGBQUAD) * d.palette.size());
    // Rows are padded to a multiple of 4 bytes: two pixels of 4 bits give (8 + 31) / 32 * 4 = 4,
    // two of 24 bits give (48 + 31) / 32 * 4 = 8.
    const size_t stride = (size_t(d.width) * size_t(d.bits) + 31) / 32 * 4;
    // A positive biHeight means that the bottom row is stored first, so the rows are written in
    // reverse.
    for (auto row = d.rows.rbegin(); row != d.rows.rend(); ++row) {
        Bytes padded = *row;
        padded.resize(stride, 0);
        Put(dib, padded.data(), padded.size());
    }
    // The offset to the pixels stays 0, so a reader has to work out their place from the header,
    // the masks and the colour table.
    BITMAPFILEHEADER f{};
    f.bfType = 0x4D42; // "BM"
    f.bfSize = DWORD(sizeof f + dib.size());
    Bytes file;
    Put(file, &f, sizeof f);
    Put(file, dib.data(), dib.size());
    return file;
}

// Replaces the whole clipboard content. A null argument leaves its format out, and with all three
// null no format is offered, which is how a test empties the clipboard.
void SetClipboard(const Bytes* bmp, const QString* text = nullptr, const QImage* image = nullptr)
{
    auto* mime = new QMimeData;
    if (bmp)
        mime->setData("image/bmp", QByteArray(reinterpret_cast<const char*>(bmp->data()),
                                              qsizetype(bmp->size())));
    if (text)
        mime->setText(*text);
    if (image)
        mime->setImageData(*image);
    // The clipboard takes ownership of mime, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

// Reads four bytes per pixel, so it suits 32-bit images only; the 24-bit result below is read
// through GetPixelData().
DWORD Px(const FCObjImage& img, int x, int y)
{
    const BYTE* p = img.GetBits(x, y);
    return DWORD(p[3]) << 24 | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
}

// Green is 255 - i, so no two of up to 256 entries are alike and a wrong index shows. The other
// channels wrap at 256: entry 200 has blue 600 - 512 = 88, green 55 and red 1400 - 1280 = 120.
std::vector<RGBQUAD> Palette(int n)
{
    std::vector<RGBQUAD> pal(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pal[size_t(i)] = RGBQUAD{BYTE(i * 3), BYTE(255 - i), BYTE(i * 7), 0};
    return pal;
}

// The colour of entry i of Palette() as 0xFFRRGGBB.
constexpr DWORD Entry(int i)
{
    // Has to use the same formula as Palette(), casts included, or the wrapped entries would
    // differ. Alpha is 255 although the table stores 0, because pixels taken from a colour table
    // are expected to be opaque.
    return 0xFF000000u | DWORD(BYTE(i * 7)) << 16 | DWORD(BYTE(255 - i)) << 8 | BYTE(i * 3);
}

// The high half of a byte is the left pixel: 0xF0 gives entries 15 and 0, and 0x5A gives 5 and 10.
Dib FourBit()
{
    Dib d;
    d.bits = 4;
    d.palette = Palette(16);
    d.usedColours = 3; // not consulted: the table always has 16 entries
    d.rows = {{0xF0}, {0x5A}};
    return d;
}

} // namespace

struct DibCase
{
    // Becomes the end of the test's name, so it must be unique in its suite and made of letters,
    // digits and underscores.
    const char* name;
    Dib dib;
    DWORD expected[4]; // top-left, top-right, bottom-left, bottom-right as 0xAARRGGBB
};

class ClipboardDibTest : public ::testing::TestWithParam<DibCase>
{
};

TEST_P(ClipboardDibTest, GivesA32BitImageOfTheBitmap)
{
    const DibCase& c = GetParam();
    const Bytes bmp = Bmp(c.dib);
    SetClipboard(&bmp);
    FCObjImage img;
    ASSERT_TRUE(ReadClipboardDib(img));
    // Depth and size are asserted before the pixels are looked at, because Px() would read outside
    // a smaller or shallower image.
    ASSERT_EQ(img.ColorBits(), 32);
    ASSERT_EQ(img.Width(), 2);
    ASSERT_EQ(img.Height(), 2);
    EXPECT_EQ(Px(img, 0, 0), c.expected[0]);
    EXPECT_EQ(Px(img, 1, 0), c.expected[1]);
    EXPECT_EQ(Px(img, 0, 1), c.expected[2]);
    EXPECT_EQ(Px(img, 1, 1), c.expected[3]);
}

// Width and height keep their defaults, so rows must hold two rows of two pixels, each row without
// padding.
Dib Make(int bits, std::vector<Bytes> rows, std::vector<RGBQUAD> pal = {},
         DWORD compression = BI_RGB, std::vector<DWORD> masks = {}, DWORD headerSize = 40)
{
    Dib d;
    d.bits = bits;
    d.rows = std::move(rows);
    d.palette = std::move(pal);
    d.compression = compression;
    d.masks = std::move(masks);
    d.headerSize = headerSize;
    return d;
}

const std::vector<DWORD> kMasks32{0x00FF0000, 0x0000FF00, 0x000000FF};

// In the one-bit case the highest bit is the left pixel, so 0x80 gives entries 1, 0 and 0x40 gives
// 0, 1. Sixteen-bit pixels are little-endian: the bytes 00 F8 are 0xF800, all red under the given
// masks, while without masks 00 7C is 0x7C00, all red in the 5-5-5 layout; full fields widen to
// 255. The same 32-bit rows are used three times: with masks the fourth byte is dropped and alpha
// becomes 255, without them it is kept as alpha.
INSTANTIATE_TEST_SUITE_P(
    Depths, ClipboardDibTest,
    ::testing::Values(
        DibCase{"OneBit",
                Make(1, {{0x80}, {0x40}}, Palette(2)),
                {Entry(1), Entry(0), Entry(0), Entry(1)}},
        DibCase{"FourBitIgnoresTheUsedColourCount",
                FourBit(),
                {Entry(15), Entry(0), Entry(5), Entry(10)}},
        DibCase{"EightBit",
                Make(8, {{200, 7}, {255, 0}}, Palette(256)),
                {Entry(200), Entry(7), Entry(255), Entry(0)}},
        DibCase{"SixteenBitFields",
                Make(16, {{0x00, 0xF8, 0xE0, 0x07}, {0x1F, 0x00, 0xFF, 0xFF}}, {}, BI_BITFIELDS,
                     {0xF800, 0x07E0, 0x001F}),
                {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}},
        DibCase{"SixteenBitDefault555",
                Make(16, {{0x00, 0x7C, 0xE0, 0x03}, {0x1F, 0x00, 0, 0}}),
                {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000}},
        DibCase{"TwentyFourBit",
                Make(24, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}),
                {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}},
        DibCase{"ThirtyTwoBitFieldsBecomeOpaque",
                Make(32, {{1, 2, 3, 0x10, 4, 5, 6, 0}, {7, 8, 9, 0x80, 10, 11, 12, 0xFF}}, {},
                     BI_BITFIELDS, kMasks32),
                {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}},
        DibCase{"ThirtyTwoBitRawKeepsAlpha",
                Make(32, {{1, 2, 3, 0x10, 4, 5, 6, 0}, {7, 8, 9, 0x80, 10, 11, 12, 0xFF}}),
                {0x10030201, 0x00060504, 0x80090807, 0xFF0C0B0A}},
        DibCase{"LongHeaderHoldsItsOwnMasks",
                Make(32, {{1, 2, 3, 0x10, 4, 5, 6, 0}, {7, 8, 9, 0x80, 10, 11, 12, 0xFF}}, {},
                     BI_BITFIELDS, kMasks32, 124),
                {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- damaged data --------------------------------------------------------------------------

struct DamagedCase
{
    const char* name;
    // A plain function pointer is enough as the lambdas capture nothing; the bytes are built when
    // the test runs, not when it is registered.
    Bytes (*make)();
};

class ClipboardDamagedDibTest : public ::testing::TestWithParam<DamagedCase>
{
};

// Keeps the first n of the 126 bytes. The headers still describe the full bitmap, so what they
// promise is more than what is there.
Bytes CutTo(size_t n)
{
    Bytes b = Bmp(FourBit());
    b.resize(n);
    return b;
}

// Changes one header field and leaves the other bytes alone. The header is copied out and back
// because it starts at byte 14, which is not aligned for its 32-bit fields.
Bytes WithHeader(void (*change)(BITMAPINFOHEADER&))
{
    Bytes b = Bmp(FourBit());
    BITMAPINFOHEADER h;
    std::memcpy(&h, b.data() + 14, sizeof h);
    change(h);
    std::memcpy(b.data() + 14, &h, sizeof h);
    return b;
}

// The image is untouched and nothing is pasted, whatever the damage.
TEST_P(ClipboardDamagedDibTest, FailsAndLeavesTheImageAsItWas)
{
    const Bytes bmp = GetParam().make();
    SetClipboard(&bmp);
    // The size and the marked last pixel differ from what the 2 × 2 bitmap would give, so even a
    // partly done read would show.
    FCObjImage img(3, 1, 32);
    *reinterpret_cast<DWORD*>(img.GetBits(2, 0)) = 0x12345678;
    EXPECT_FALSE(ReadClipboardDib(img));
    ASSERT_EQ(img.Width(), 3);
    ASSERT_EQ(img.ColorBits(), 32);
    EXPECT_EQ(Px(img, 2, 0), 0x12345678u);
    // With no text object given and no text or picture on the clipboard, no other source can
    // supply an image in place of the damaged bitmap.
    EXPECT_EQ(PasteClipboardAsLayer(nullptr), nullptr);
}

// 4-bit file: 14 file header, 40 header, 64 table, 2 rows of 4 bytes = 126 bytes.
INSTANTIATE_TEST_SUITE_P(
    Damage, ClipboardDamagedDibTest,
    ::testing::Values(
        DamagedCase{"Empty", [] { return Bytes{}; }},
        DamagedCase{"InsideFileHeader", [] { return CutTo(10); }},
        DamagedCase{"InsideInfoHeader", [] { return CutTo(14 + 39); }},
        DamagedCase{"InsideColourTable", [] { return CutTo(14 + 40 + 63); }},
        DamagedCase{"OneByteShortOfTheRows", [] { return CutTo(125); }},
        DamagedCase{"NotABmpFile",
                    [] {
                        // The rest of the file stays valid, so only a check of the signature can
                        // refuse it.
                        Bytes b = Bmp(FourBit());
                        b[0] = 'X';
                        return b;
                    }},
        DamagedCase{"HeaderLongerThanData",
                    [] { return WithHeader([](BITMAPINFOHEADER& h) { h.biSize = 5000; }); }},
        DamagedCase{"HeaderTooShort",
                    [] { return WithHeader([](BITMAPINFOHEADER& h) { h.biSize = 12; }); }},
        DamagedCase{"HugeWidth",
                    [] { return WithHeader([](BITMAPINFOHEADER& h) { h.biWidth = 0x7FFFFFFF; }); }},
        DamagedCase{
            "HugeHeight",
            [] { return WithHeader([](BITMAPINFOHEADER& h) { h.biHeight = 0x7FFFFFFF; }); }},
        DamagedCase{"TopDown",
                    [] { return WithHeader([](BITMAPINFOHEADER& h) { h.biHeight = -2; }); }},
        DamagedCase{"ZeroWidth",
                    [] { return WithHeader([](BITMAPINFOHEADER& h) { h.biWidth = 0; }); }},
        DamagedCase{"UnknownDepth",
                    [] { return WithHeader([](BITMAPINFOHEADER& h) { h.biBitCount = 200; }); }},
        DamagedCase{
            "RunLengthCompressed",
            [] { return WithHeader([](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE4; }); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardLayerTest, NoBitmapOnTheClipboardLeavesTheImage)
{
    const QString text = QStringLiteral("only text");
    SetClipboard(nullptr, &text);
    // A 24-bit image is used because a successful read gives 32 bits, so a change of depth would
    // be noticed.
    FCObjImage img(2, 2, 24);
    EXPECT_FALSE(ReadClipboardDib(img));
    EXPECT_EQ(img.Width(), 2);
    EXPECT_EQ(img.ColorBits(), 24);
}

TEST(ClipboardLayerTest, BitmapIsPreferredToTextAndToAPicture)
{
    const Bytes bmp = Bmp(FourBit());
    const QString text = QStringLiteral("ignored");
    // Its width of 5 against the bitmap's 2 tells which source was used.
    QImage picture(5, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    SetClipboard(&bmp, &text, &picture);
    // With a text object at hand the text could be pasted too, so the test really shows an order
    // of preference.
    const CTextObj textObj{ObjTextStyle()};
    const std::unique_ptr<FCObjImage> img = PasteClipboardAsLayer(&textObj);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(dynamic_cast<FCObjTextLayer*>(img.get()), nullptr);
    EXPECT_EQ(img->ColorBits(), 32);
    ASSERT_EQ(img->Width(), 2);
    EXPECT_EQ(Px(*img, 0, 0), Entry(15));
}

TEST(ClipboardLayerTest, PictureWithoutBitmapBecomesA24BitImage)
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30, 40));
    // One opaque pixel has a known result: 200, 100, 50 is 0xC8, 0x64, 0x32. For the translucent
    // rest the test asks only that two neighbours come out alike, not which colour they get.
    picture.setPixel(2, 1, qRgba(200, 100, 50, 255));
    SetClipboard(nullptr, nullptr, &picture);
    const std::unique_ptr<FCObjImage> img = PasteClipboardAsLayer(nullptr);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->ColorBits(), 24);
    ASSERT_EQ(img->Width(), 3);
    ASSERT_EQ(img->Height(), 2);
    EXPECT_EQ(img->GetPixelData(2, 1), 0xC86432u);
    EXPECT_EQ(img->GetPixelData(0, 0) & 0xFFFFFF, img->GetPixelData(1, 0) & 0xFFFFFF);
}

TEST(ClipboardLayerTest, TextWithoutATextObjectOrAnEmptyClipboardGiveNone)
{
    const QString text = QStringLiteral("Hello");
    SetClipboard(nullptr, &text);
    EXPECT_EQ(PasteClipboardAsLayer(nullptr), nullptr);
    SetClipboard(nullptr);
    const CTextObj textObj{ObjTextStyle()};
    EXPECT_EQ(PasteClipboardAsLayer(&textObj), nullptr);
}

// --- text ------------------------------------------------------------------------------------

namespace {

// A COLORREF keeps red in its lowest byte, so this is 0x00FF0000, while the brush below takes
// 0xAARRGGBB, where 0xFFFF0000 is red.
constexpr COLORREF kShadowBlue = RGB(0, 0, 255);

// Red bold text in a wide box, with a blue shadow and a soft edge when asked, and a blend that
// must never reach the pixels.
std::unique_ptr<CTextObj> MakeTextObj(bool shadow, bool edge)
{
    ObjTextStyle style;
    style.Text = QStringLiteral("Quorvex Sample Text");
    // The size is in pixels, so the drawn text does not depend on a screen's resolution.
    style.m_font = std::make_unique<Gdiplus::Font>(QStringLiteral("Arial"), 48.0f,
                                                   Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    style.m_brush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFFFF0000));
    // If this reached the pixels their alpha would drop, and the counts of opaque red would show
    // it.
    style.m_blend->Alpha = 60;
    // The shadow's values are set even when it is off, so the flag alone must keep it from being
    // drawn.
    style.m_shadow->UseShadow = shadow;
    style.m_shadow->ShadowColor = kShadowBlue;
    style.m_shadow->ShadowBlend.Alpha = 255;
    style.m_shadow->xShadow = 6;
    style.m_shadow->yShadow = 6;
    style.m_shadow->SmoothDepth = 2;
    style.m_smoothEdge->UseSmoothEdge = edge;
    style.m_smoothEdge->Width = 3;
    auto obj = std::make_unique<CTextObj>(style);
    // The box is 600 × 80, far wider than the text "Hi" that Paste() puts on the clipboard.
    obj->SetTopLeft(10, 10);
    obj->SetBottomRight(610, 90);
    return obj;
}

struct Census
{
    int red = 0, blue = 0; // pixels mostly of the text's or of the shadow's colour
    int opaqueRed = 0;     // text pixels at full opacity
    long long alphaSum = 0;
    // Count() gathers sums here first and divides them at its end; they stay 0 when no pixel of
    // that colour is found.
    double redX = 0, redY = 0, blueX = 0, blueY = 0; // centroids
};

Census Count(const FCObjImage& img)
{
    Census c;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const BYTE* p = img.GetBits(x, y);
            c.alphaSum += p[3];
            if (p[3] == 0)
                continue;
            // Mixed pixels, such as red 120 with blue 130, fall in neither group, so blended edges
            // do not pull the centroids. Alpha is summed before this, for pixels of any colour.
            if (p[2] > 150 && p[0] < 60) {
                ++c.red;
                c.opaqueRed += p[3] == 255;
                c.redX += x;
                c.redY += y;
            } else if (p[0] > 150 && p[2] < 60) {
                ++c.blue;
                c.blueX += x;
                c.blueY += y;
            }
        }
    if (c.red) {
        c.redX /= c.red;
        c.redY /= c.red;
    }
    if (c.blue) {
        c.blueX /= c.blue;
        c.blueY /= c.blue;
    }
    return c;
}

class ClipboardTextTest : public ::testing::Test
{
protected:

    // The clipboard's text pasted with the object.
    static std::unique_ptr<FCObjImage> Paste(const std::unique_ptr<CTextObj>& obj)
    {
        // Differs from the object's own text, so the size of the result tells which of the two was
        // drawn.
        const QString text = QStringLiteral("Hi");
        SetClipboard(nullptr, &text);
        return PasteClipboardAsLayer(obj.get());
    }
};

} // namespace

TEST_F(ClipboardTextTest, ClipboardTextBecomesATextLayerDrawnByACopyOfTheObject)
{
    const std::unique_ptr<CTextObj> obj = MakeTextObj(false, false);
    const std::unique_ptr<FCObjImage> img = Paste(obj);
    ASSERT_NE(img, nullptr);
    const auto* layer = dynamic_cast<const FCObjTextLayer*>(img.get());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Limited, 1);
    EXPECT_EQ(layer->ColorBits(), 32);
    EXPECT_EQ(obj->GetTextStyle()->Text, QStringLiteral("Quorvex Sample Text"))
        << "the caller's object keeps its own text";

    // The layer shows "Hi", not the object's own longer text, where the object stands.
    std::unique_ptr<CObj> hi(obj->Clone());
    // The copy is edited after the caller's text was checked, and it is rendered directly to get
    // the size and position to compare with.
    static_cast<CTextObj*>(hi.get())->GetTextStyle()->Text = QStringLiteral("Hi");
    FCObjImage expected;
    RenderObject(hi.get(), &expected, nullptr, 1);
    ASSERT_TRUE(expected.IsValidImage());
    EXPECT_EQ(layer->Width(), expected.Width());
    EXPECT_EQ(layer->Height(), expected.Height());
    EXPECT_EQ(layer->GetGraphObjPos().x, expected.GetGraphObjPos().x);
    EXPECT_EQ(layer->GetGraphObjPos().y, expected.GetGraphObjPos().y);
    // The box is 600 wide, so this holds only if the layer is cut to the drawn text.
    EXPECT_LT(layer->Width(), 200);
    const Census c = Count(*layer);
    EXPECT_GT(c.opaqueRed, 100);
    EXPECT_EQ(c.blue, 0) << "no shadow was asked for";
}

TEST_F(ClipboardTextTest, TextLayerCarriesShadowAndSmoothEdgeButNotBlend)
{
    // Each text object is a temporary that dies at the end of its statement, so the layers are
    // examined after their source is gone.
    const std::unique_ptr<FCObjImage> plain = Paste(MakeTextObj(false, false));
    const std::unique_ptr<FCObjImage> shadowed = Paste(MakeTextObj(true, false));
    const std::unique_ptr<FCObjImage> softened = Paste(MakeTextObj(false, true));
    const std::unique_ptr<FCObjImage> both = Paste(MakeTextObj(true, true));
    ASSERT_TRUE(plain && shadowed && softened && both);
    const Census p = Count(*plain), s = Count(*shadowed), e = Count(*softened), b = Count(*both);

    // The shadow: blue, below and to the right of the text, in a grown image; the text over it
    // keeps its full opacity, as the blend is not applied.
    EXPECT_GT(s.blue, 100);
    // The offset is 6, but the text hides part of the shadow and the blur spreads it, so the
    // centroids are asked to differ by more than 2 only.
    EXPECT_GT(s.blueX, s.redX + 2);
    EXPECT_GT(s.blueY, s.redY + 2);
    EXPECT_GT(shadowed->Width(), plain->Width());
    EXPECT_GT(shadowed->Height(), plain->Height());
    // A tenth may be lost: of 1000 opaque pixels without a shadow, at least 900 must remain with
    // one.
    EXPECT_GE(s.opaqueRed, p.opaqueRed * 9 / 10);

    // The soft edge: the same place and size, with the text's edges made more transparent.
    EXPECT_EQ(softened->Width(), plain->Width());
    EXPECT_EQ(softened->GetGraphObjPos().x, plain->GetGraphObjPos().x);
    EXPECT_EQ(e.blue, 0);
    EXPECT_LT(e.alphaSum, p.alphaSum * 9 / 10);
    EXPECT_LT(e.opaqueRed, p.opaqueRed);

    // With both effects the shadow is still there, and the text has fewer opaque pixels than with
    // the shadow alone, so neither effect cancels the other.
    EXPECT_GT(b.blue, 100);
    EXPECT_LT(b.opaqueRed, s.opaqueRed);
}
