// The cursor and colour options: persistence, cursor files, the drawing of a cursor into an
// image at its hot spot and scale, and the colour notations.

#include "capture/CColorOptions.h"
#include "options/CCursorOptions.h"
#include "options/CExtendedWindowOptions.h"
#include "imaging/FCObjImage.h"
#include "platform/registry/CBCGPRegistry.h"
#include "settings/CBCGPXMLSettings.h"
#include "tests/common/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using testsupport::WriteFile;

// Writes the low byte first whatever the host's byte order, as cursor, DIB and RIFF fields need.
// Bits above the sixteenth are dropped, so 40 becomes 28 00.
void Put16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
// The low half goes first, so an ARGB value such as 0xFF112233 lands as 33 22 11 FF, the blue,
// green, red, alpha order of a 32-bit DIB pixel.
void Put32(QByteArray& b, uint32_t v)
{
    Put16(b, int(v & 0xFFFF));
    Put16(b, int(v >> 16));
}

// A cursor file holding one image (the DIB or PNG bytes given).
QByteArray CurFile(int w, int h, int hx, int hy, const QByteArray& image)
{
    QByteArray f;
    Put16(f, 0);
    // Type 2 marks a cursor; with it the two 16-bit fields after the size bytes hold the hot spot.
    Put16(f, 2);
    Put16(f, 1);
    // The size fields are one byte each, so a side of 256 would be stored as 0.
    f.append(char(w));
    f.append(char(h));
    f.append(char(0));
    f.append(char(0));
    Put16(f, hx);
    Put16(f, hy);
    Put32(f, uint32_t(image.size()));
    // The image starts right behind the 6-byte file header and the single 16-byte entry: 6 + 16 =
    // 22.
    Put32(f, 22);
    return f + image;
}

QByteArray DibHeader(int w, int h, int bpp, int colours)
{
    QByteArray b;
    Put32(b, 40);
    Put32(b, uint32_t(w));
    // A DIB inside a cursor states twice the image height, because the AND mask rows follow the
    // colour rows.
    Put32(b, uint32_t(h * 2));
    Put16(b, 1);
    Put16(b, bpp);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, uint32_t(colours));
    Put32(b, 0);
    return b;
}

// A 32-bit cursor with alpha; argb top down, straight (not premultiplied) as files hold it.
QByteArray ColourCur(int w, int h, int hx, int hy, const std::vector<uint32_t>& argb)
{
    QByteArray dib = DibHeader(w, h, 32, 0);
    // DIB rows run bottom up while argb is top down, hence the backward loop over y.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            Put32(dib, argb[size_t(y * w + x)]);
    // The AND mask has one bit per pixel, with rows padded to 4 bytes; a 2x2 cursor gets 8 zero
    // bytes. Zero bits mask nothing out, so alpha alone decides what shows.
    dib.append(QByteArray(((w + 31) / 32) * 4 * h, '\0'));
    return CurFile(w, h, hx, hy, dib);
}

// A monochrome cursor: 'k' black, 'w' white, '.' transparent, 'i' inverting.
QByteArray MonoCur(const std::vector<std::string>& rows, int hx, int hy)
{
    // The first row sets the width, so rows must not be empty and no row may be shorter than the
    // first.
    const int w = int(rows[0].size()), h = int(rows.size());
    QByteArray dib = DibHeader(w, h, 1, 2);
    // Palette entry 0 is black and entry 1 white, which gives the XOR bits their colours.
    Put32(dib, 0x000000);
    Put32(dib, 0xFFFFFF);
    const int stride = ((w + 31) / 32) * 4;
    QByteArray xorBits, andBits;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray xr(stride, '\0'), ar(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            // The leftmost pixel is the highest bit of its byte: x = 3 gives 0x10, and x = 8
            // starts the next byte at 0x80.
            const char bit = char(0x80 >> (x % 8));
            // The two masks together encode four states as (AND, XOR): black 0,0; white 0,1;
            // transparent 1,0; inverting 1,1.
            if (c == 'w' || c == 'i')
                xr[x / 8] = char(xr[x / 8] | bit);
            if (c == '.' || c == 'i')
                ar[x / 8] = char(ar[x / 8] | bit);
        }
        xorBits += xr;
        andBits += ar;
    }
    // The order is fixed by the format: header and palette, then the whole XOR mask, then the
    // whole AND mask.
    return CurFile(w, h, hx, hy, dib + xorBits + andBits);
}

FCObjImage Filled(int w, int h, uint32_t rgb)
{
    FCObjImage img;
    // EXPECT is used because ASSERT can only return from a void function.
    EXPECT_TRUE(img.Create(w, h, 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = img.GetBits(x, y);
            // Pixels are stored blue, green, red, so 0x336699 is written as 99 66 33.
            p[0] = BYTE(rgb);
            p[1] = BYTE(rgb >> 8);
            p[2] = BYTE(rgb >> 16);
        }
    return img;
}

CCursorOptions FileCursor(const QString& path)
{
    CCursorOptions o;
    o.CursorMethod = CCursorOptions::FileCursor;
    o.CursorFile = path;
    // The drawing tests expect a 2x2 file to cover 2x2 pixels at scale 1, so these 32s must not
    // stretch a cursor that comes from a file.
    o.m_nCursorWidth = 32;
    o.m_nCursorHeight = 32;
    return o;
}

// A 2x2 cursor: red, green / blue, opaque white; hot spot (1, 1).
QString TwoByTwo()
{
    return WriteFile("two.cur", ColourCur(2, 2, 1, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
}

TEST(CursorOptions, DefaultsAndPersistence)
{
    CCursorOptions o;
    EXPECT_EQ(o.CursorMethod, 1);
    EXPECT_EQ(o.CursorID, 0);
    EXPECT_TRUE(o.CursorFile.isEmpty());

    o.CursorMethod = 3;
    o.CursorID = 7;
    o.CursorFile = "/cursors/big hand.cur";
    ASSERT_TRUE(o.Save("Software\\Test\\Profile\\Cursor"));
    CCursorOptions back;
    ASSERT_TRUE(back.Load("Software\\Test\\Profile\\Cursor"));
    EXPECT_EQ(back.CursorMethod, 3);
    EXPECT_EQ(back.CursorID, 7);
    EXPECT_EQ(back.CursorFile, o.CursorFile);
    EXPECT_FALSE(back.Load("Software\\Test\\Missing"));

    // A key that lacks the first value fails before reading the rest.
    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.CreateKey("Software\\Test\\Partial"));
    // The stored 0 differs from the default 1, so the check below shows whether this value was
    // read.
    ASSERT_TRUE(reg.Write("CursorMethod", 0));
    CCursorOptions partial;
    EXPECT_FALSE(partial.Load("Software\\Test\\Partial"));
    EXPECT_EQ(partial.CursorMethod, 1);
}

TEST(CursorOptions, SameCodeWritesASettingsFile)
{
    CCursorOptions o;
    o.CursorMethod = 2;
    o.CursorID = 4;
    o.CursorFile = "C:\\Cursors\\up.cur";
    const QString path = testsupport::TempPath("profile.qvp");
    // From here until the class is reset, the Save and Load calls work on the settings tree
    // instead of the registry.
    ASSERT_TRUE(CBCGPRegistrySP::SetRuntimeClass(CBCGPXMLSettings::GetThisClass()));
    ClearSettingsTrees();
    // These checks do not return on failure, so the reset of the runtime class is still reached
    // and later tests are not left on the settings tree.
    EXPECT_TRUE(o.Save("Profile\\Cursor"));
    EXPECT_TRUE(SaveSettingsTreeToFile(FALSE, path));
    // Emptying the trees makes sure that what Load finds came from the file and was not left over
    // from Save.
    ClearSettingsTrees();
    CCursorOptions back;
    EXPECT_TRUE(LoadSettingsTreeFromFile(FALSE, path));
    EXPECT_TRUE(back.Load("Profile\\Cursor"));
    CBCGPRegistrySP::SetRuntimeClass(nullptr);
    EXPECT_EQ(back.CursorMethod, 2);
    EXPECT_EQ(back.CursorID, 4);
    EXPECT_EQ(back.CursorFile, o.CursorFile);
    // Nothing went to the registry.
    EXPECT_FALSE(CCursorOptions().Load("Profile\\Cursor"));
}

TEST(CursorOptions, StandardCursorTableAndAutomation)
{
    CCursorOptions o;
    // The ids jump from 32516 to 32642 between indexes 4 and 5, so they cannot be computed as a
    // base plus the index.
    const int expected[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643, 32644, 32645, 32646};
    for (int i = 0; i < 10; ++i) {
        o.CursorID = i;
        EXPECT_EQ(o.GetStandardCursorId(), expected[i]);
    }
    // -1 and 10 lie just outside the valid range 0 to 9; such indexes give 0.
    for (int outside : {-1, 10, 1000}) {
        o.CursorID = outside;
        EXPECT_EQ(o.GetStandardCursorId(), 0);
    }
    const auto& table = CCursorOptions::Dispatch();
    ASSERT_EQ(table.Properties().size(), 3u);
    EXPECT_STREQ(table.Properties()[0].name, "CursorMethod");
    EXPECT_STREQ(table.Properties()[1].name, "CursorFile");
    EXPECT_STREQ(table.Properties()[2].name, "CursorID");
    ASSERT_TRUE(table.Put(o, "CursorFile", QString("/a.cur")));
    EXPECT_EQ(o.CursorFile, "/a.cur");
}

TEST(CursorOptions, NoCursorMethodDrawsNothing)
{
    FCObjImage img = Filled(8, 8, 0x336699);
    CCursorOptions o = FileCursor(TwoByTwo());
    // The cursor file is valid, so the missing icon is due to the method alone. Having nothing to
    // draw counts as success.
    for (int method : {0, 4, -1}) {
        o.CursorMethod = method;
        EXPECT_EQ(o.GetCursorIcon(), nullptr);
        EXPECT_TRUE(o.DrawCursor(img, 3, 3, 1, 1));
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(img.GetPixelData(x, y), 0x336699u);
    // Method 3 does use the file, and an absent file is treated the same way: no icon, yet
    // DrawCursor succeeds.
    o.CursorMethod = 3;
    o.CursorFile = testsupport::TempPath("missing.cur");
    EXPECT_EQ(o.GetCursorIcon(), nullptr);
    EXPECT_TRUE(o.DrawCursor(img, 3, 3, 1, 1));
}

TEST(CursorOptions, CursorIsDrawnWithItsHotSpotOnThePointAndScaled)
{
    CCursorOptions o = FileCursor(TwoByTwo());
    struct Case
    {
        int x, y;
        float sx, sy;
        // The corner is (point - hot spot) * scale, so the hot spot is subtracted before scaling:
        // (5 - 1) * 2 = 8 and (4 - 1) * 2 = 6. At 1.5 it is (3 - 1) * 1.5 = 3.
        int left, top, cell; // expected corner and size of one cursor pixel (cell × cell)
    } cases[] = {
        {5, 4, 1, 1, 4, 3, 1},    // the hot spot (1, 1) lands on the point
        {5, 4, 2, 2, 8, 6, 2},    // corner and pixels scaled
        {0, 3, 1, 1, -1, 2, 1},   // hot spot right of the point: clipped at the left edge
        {3, 3, 1.5f, 1.5f, 3, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " x" << c.sx);
        // A fresh black picture for each case: black is not among the cursor's colours, so an
        // uncovered pixel cannot pass for a drawn one.
        FCObjImage img = Filled(16, 16, 0x000000);
        ASSERT_TRUE(o.DrawCursor(img, c.x, c.y, c.sx, c.sy));
        const uint32_t colours[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Maps a picture pixel back to a cursor pixel. At scale 1.5 with left 3, x = 3 and
                // 4 give column 0, x = 5 gives 1 and x = 6 gives 2, which is outside. The cast
                // truncates toward zero, so a pixel just left of the corner also gives 0; that is
                // why x and y are compared with the corner as well.
                const int cx = int(float(x - c.left) / c.sx), cy = int(float(y - c.top) / c.sy);
                const bool inside = x >= c.left && y >= c.top && cx < 2 && cy < 2;
                ASSERT_EQ(img.GetPixelData(x, y), inside ? colours[cy][cx] : 0u)
                    << "at " << x << "," << y;
            }
    }
}

TEST(CursorOptions, CursorFilesOfEveryKind)
{
    // Monochrome with transparent and inverting pixels.
    const QString mono = WriteFile("mono.cur", MonoCur({"kw.i", "kw.i"}, 0, 0));
    FCObjImage img = Filled(4, 2, 0x102030);
    CCursorOptions o = FileCursor(mono);
    ASSERT_TRUE(o.DrawCursor(img, 0, 0, 1, 1));
    EXPECT_EQ(img.GetPixelData(0, 1), 0x000000u);
    EXPECT_EQ(img.GetPixelData(1, 1), 0xFFFFFFu);
    EXPECT_EQ(img.GetPixelData(2, 1), 0x102030u);
    // Inverting flips each bit of the background: 0x102030 ^ 0xFFFFFF = 0xEFDFCF.
    EXPECT_EQ(img.GetPixelData(3, 1), 0xEFDFCFu);

    // Partial alpha blends over the picture.
    o.CursorFile = WriteFile("alpha.cur", ColourCur(1, 1, 0, 0, {0x80FFFFFF}));
    FCObjImage grey = Filled(1, 1, 0x404040);
    ASSERT_TRUE(o.DrawCursor(grey, 0, 0, 1, 1));
    // Per channel (255 * 128 + 64 * 127) / 255 is about 159.9, which rounds to 160, or 0xA0.
    EXPECT_EQ(grey.GetPixelData(0, 0), 0xA0A0A0u);

    // A PNG image inside the cursor file.
    QImage png(3, 2, QImage::Format_ARGB32);
    png.fill(QColor(10, 20, 30));
    QByteArray pngBytes;
    QBuffer buf(&pngBytes);
    buf.open(QIODevice::WriteOnly);
    png.save(&buf, "PNG");
    x11::CursorHandle fromPng = x11::CursorFromFileData(CurFile(3, 2, 2, 1, pngBytes));
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->width, 3);
    EXPECT_EQ(fromPng->xhot, 2);
    // 10, 20, 30 is 0A 14 1E in hex, and a QColor made without alpha is opaque.
    EXPECT_EQ(fromPng->argb[0], 0xFF0A141Eu);

    // An animated cursor gives its first frame.
    const QByteArray frame = ColourCur(2, 2, 1, 0, {0xFF010203, 0, 0, 0});
    QByteArray list("fram");
    list += "icon";
    // The frame is 22 + 40 + 16 + 8 = 86 bytes, an even length, so the RIFF chunk needs no padding
    // byte.
    Put32(list, uint32_t(frame.size()));
    list += frame;
    QByteArray riff("ACON");
    riff += "anih";
    Put32(riff, 4);
    Put32(riff, 0);
    riff += "LIST";
    // A chunk's length leaves out its own tag and length field but counts the list type "fram";
    // the outer RIFF length likewise counts from "ACON".
    Put32(riff, uint32_t(list.size()));
    riff += list;
    QByteArray ani("RIFF");
    Put32(ani, uint32_t(riff.size()));
    ani += riff;
    x11::CursorHandle first = x11::CursorFromFileData(ani);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->yhot, 0);
    EXPECT_EQ(first->argb[0], 0xFF010203u);
}

TEST(CursorOptions, DamagedCursorFilesGiveNoCursor)
{
    const QByteArray good = ColourCur(4, 4, 1, 1, std::vector<uint32_t>(16, 0xFF112233));
    // Proves the undamaged file loads, so the failures below come from the damage.
    ASSERT_TRUE(x11::CursorFromFileData(good));
    // The file has 22 + 40 + 64 + 16 = 142 bytes. The cuts run from an empty file to 141 bytes, so
    // losing even the last byte of the AND mask must be refused.
    for (int cut = 0; cut < good.size(); cut += 3)
        EXPECT_EQ(x11::CursorFromFileData(good.left(cut)), nullptr) << "cut at " << cut;
    QByteArray hugeOffset = good;
    // Byte 18 is the low byte of the image offset, which changes from 22 to 255 in a file of 142
    // bytes.
    hugeOffset[18] = char(0xFF); // the image offset points far past the end
    EXPECT_EQ(x11::CursorFromFileData(hugeOffset), nullptr);
    QByteArray badDepth = good;
    // The bit depth sits 14 bytes into the DIB header, and 7 is not a DIB depth.
    badDepth[22 + 14] = 7;
    EXPECT_EQ(x11::CursorFromFileData(badDepth), nullptr);
    // The explicit length keeps the zero bytes, which would otherwise end the string. The
    // container is well formed but holds no frame.
    EXPECT_EQ(x11::CursorFromFileData(QByteArray("RIFF\x04\0\0\0ACON", 12)), nullptr);
}

TEST(ColorOptions, NotationsOfTheFormatTable)
{
    // Format 2 gives hue, saturation and lightness, each from 0 to 1. For 255, 0, 128 the hue is
    // (6 - 128 / 255) / 6 = 0.916340. Channels such as 0 and 15 in the hex formats pin the zero
    // padding: they must appear as 00 and 0F.
    struct Case
    {
        int format;
        BYTE r, g, b;
        const char* text;
    } cases[] = {
        {0, 10, 0, 255, "#0A00FF"},
        {1, 10, 0, 255, "RGB(10,0,255)"},
        {2, 255, 255, 255, "0.000000,0.000000,1.000000"},
        {2, 255, 0, 0, "0.000000,1.000000,0.500000"},
        {2, 0, 0, 255, "0.666667,1.000000,0.500000"},
        {2, 255, 0, 128, "0.916340,1.000000,0.500000"},
        {3, 10, 0, 255, "&H000A00FF"},
        {4, 1, 2, 3, "RGB(1,2,3)"},
        {5, 171, 205, 239, "Color(0x00ABCDEF)"},
        {6, 0, 15, 16, "$00000F10"},
        {7, 200, 100, 50, "Color.FromArgb(200,100,50)"},
        {8, 10, 0, 255, "0x000A00FF"},
    };
    CColorOptions o;
    EXPECT_EQ(o.ColorFormat, 1);
    for (const Case& c : cases) {
        o.ColorFormat = c.format;
        QString text;
        o.FormatColor(c.r, c.g, c.b, text);
        EXPECT_EQ(text, QString(c.text)) << "format " << c.format;
    }
    // An unknown format keeps the text, with its blanks made zeros.
    o.ColorFormat = 9;
    QString kept = "a b";
    o.FormatColor(1, 2, 3, kept);
    EXPECT_EQ(kept, "a0b");
    EXPECT_STREQ(kColorFormatLabels[7], "NET(Color.FromARGB(0,0,0)");
}

TEST(ColorOptions, FormatIsStoredAndOlderKeysWithoutItLoad)
{
    CColorOptions o;
    o.ColorFormat = 5;
    ASSERT_TRUE(o.Save("Software\\Test\\Text\\Input6"));
    CColorOptions fresh;
    ASSERT_TRUE(fresh.Load("Software\\Test\\Text\\Input6"));
    EXPECT_EQ(fresh.m_nInputKind, 6);
    EXPECT_EQ(fresh.ColorFormat, 5);

    // A key written before the format was stored holds only the base values.
    CInput base(6);
    // The base class saves no ColorFormat, which reproduces such a key.
    ASSERT_TRUE(base.Save("Software\\Test\\Text\\Old6"));
    CColorOptions old;
    ASSERT_TRUE(old.Load("Software\\Test\\Text\\Old6"));
    QString text;
    // The format is checked through its output, which must match that of the default, 1.
    old.FormatColor(1, 2, 3, text);
    EXPECT_EQ(text, "RGB(1,2,3)");
}

TEST(ExtendedWindowOptions, ReadsTheWidthBeforeAnythingElse)
{
    CExtendedWindowOptions o;
    EXPECT_EQ(o.Width, 800);
    EXPECT_EQ(o.Height, 600);
    EXPECT_EQ(o.PreviewExtendedWindow, 1);
    EXPECT_EQ(o.SelectExtendedWindow, 0);
    o.Width = 1024;
    o.SelectExtendedWindow = 1;
    ASSERT_TRUE(o.Save("Software\\Test\\Ext"));
    CExtendedWindowOptions back;
    ASSERT_TRUE(back.Load("Software\\Test\\Ext"));
    EXPECT_EQ(back.Width, 1024);
    EXPECT_EQ(back.SelectExtendedWindow, 1);

    CBCGPRegistrySP sp;
    CBCGPRegistry& reg = sp.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.CreateKey("Software\\Test\\NoWidth"));
    // Zero differs from the default 1 checked below, so a Load that read this value before failing
    // on the width would be noticed.
    ASSERT_TRUE(reg.Write("Specified size", 0));
    CExtendedWindowOptions partial;
    EXPECT_FALSE(partial.Load("Software\\Test\\NoWidth"));
    EXPECT_EQ(partial.SpecifiedSize, 1) << "the width is read first, so nothing else was";
}

} // namespace
