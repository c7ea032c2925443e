/*
 * Saves pictures or hand-assembled bytes to disk and loads them again, to fix which type and
 * handle a path gets, what the BMP and TGA readers accept, and which depths and pixels survive in
 * the other formats. MakePicture supplies source pixels, and CountDifferent, PixelBgra or a memcmp
 * judges what comes back. Odd BMP files are put together through bmpvariants, odd TGA files from
 * TgaHeader plus appended bytes. Many loops write their cases to one path, so a case has to write
 * its file before it loads. Further tests cover writers that stream to disk, and SaveImageFile,
 * which may reduce the depth on the way.
 */
#include "ImageTestSupport.h"

#include "fuzz/BmpVariants.h"

#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImageView.h"
#include "imaging/NumberText.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/CxImage.h"
#include "settings/ImageFileTypeTable.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSize>

#include <zlib.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include <sys/resource.h>

using namespace imagetest;

namespace {

std::vector<BYTE> ReadBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, not an error, since the iterator then
    // starts at the end. Tests that index into the result mostly check its size first.
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& data)
{
    // Opening this way drops any earlier content, and the stream's destructor flushes and closes
    // the file, so the caller can load it straight away.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

uint32_t LE32(const std::vector<BYTE>& d, size_t at)
{
    // Built from single bytes because BMP fields lie at unaligned offsets such as 2 and 10. The
    // casts come before the shifts so that a high byte moved by 24 cannot overflow a signed int.
    // The caller must make sure that at + 3 is inside the data.
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16
           | uint32_t(d[at + 3]) << 24;
}

TEST(ImageHandleFactory, ExtensionsGiveTypesAndHandles)
{
    // The last extension decides, in either case, and a dot in a folder name does not count as
    // one. Knowing a type does not imply a handle: PSD, XPM and VRK are recognised but get none,
    // while IMG_UNKNOW does get one.
    struct
    {
        const char* path;
        int type;
        bool handle;
    } cases[] = {
        {"a/b/shot.JPG", IMG_JPG, true}, {"shot.jpeg", IMG_JPG, true},
        {"x.tar.PNG", IMG_PNG, true},    {"noextension", IMG_UNKNOW, true},
        {"p.bmp", IMG_BMP, true},        {"p.gif", IMG_GIF, true},
        {"p.ico", IMG_ICO, true},        {"p.tif", IMG_TIF, true},
        {"p.TIFF", IMG_TIF, true},       {"p.tga", IMG_TGA, true},
        {"p.pcx", IMG_PCX, true},        {"p.psd", IMG_PSD, false},
        {"p.xpm", IMG_XPM, false},       {"p.vrk", IMG_VRK, false},
        {"p.ppm", IMG_UNKNOW, true},     {"dir.v2/file", IMG_UNKNOW, true},
    };
    FCImageHandleFactory& f = GetImageHandleFactory();
    // Both calls must return the same object, as the factory is shared.
    EXPECT_EQ(&f, &GetImageHandleFactory());
    for (const auto& c : cases) {
        EXPECT_EQ(f.QueryImageType(c.path), c.type) << c.path;
        EXPECT_EQ(f.CreateImageHandle(c.type) != nullptr, c.handle) << c.path;
    }
}

TEST(ImageHandleFactory, LibraryExtensionsMatchTheFileTypeTable)
{
    // A row's number in the file type table doubles as the CxImage type id, so a row inserted on
    // one side alone shifts the ids and fails here. Row 0 is left out: 0 is what unknown names
    // return below.
    for (int row = 1; row < GetImageTypeCount(); ++row) {
        QStringList extensions;
        GetImageTypeExtensions(row, extensions);
        for (const QString& ext : extensions)
            EXPECT_EQ(int(CxImage::GetTypeIdFromName(ext.toUpper().toUtf8().constData())), row)
                << ext.toStdString();
    }
    // The "Supported files" pattern ".j2k" is the bare code stream that ".jpc" names.
    EXPECT_EQ(CxImage::GetTypeIdFromName("J2K"), DWORD(CXIMAGE_FORMAT_JPC));
    for (const char* ext : {"pbm", "", "exe"})
        EXPECT_EQ(CxImage::GetTypeIdFromName(ext), 0u) << ext;
}

TEST(ImageHandleFactory, LoadingAPsdFailsAtOnce)
{
    const std::string path = Path("picture.psd");
    WriteBytes(path, {'8', 'B', 'P', 'S', 0, 1});
    FCObjImage img;
    // The type is recognised from the extension but has no handle, so loading and saving both fail
    // and the image stays invalid.
    EXPECT_FALSE(img.Load(path));
    EXPECT_FALSE(img.IsValidImage());
    EXPECT_FALSE(MakePicture(2, 2, 24).Save(path));
}

TEST(ImageFileProperty, KeysAreReplacedOrAppended)
{
    ImageFileProperty p;
    p.SetValue(500, "80");
    p.SetValue(1000, "1");
    p.SetValue(500, "90");
    // Three calls but two keys: the second value for 500 replaced the first in place of adding an
    // entry.
    EXPECT_EQ(p.Keys().size(), 2u);
    EXPECT_EQ(p.GetValue(500), "90");
    EXPECT_EQ(p.GetValue(7, "none"), "none");
    // The second argument is the total width, so 42 gets fourteen zeros in front.
    EXPECT_EQ(NumberToText(42, 16), "0000000000000042");
    EXPECT_EQ(TextToInt("12abc"), 12);
    EXPECT_EQ(TextToInt("abc"), 0);
    EXPECT_EQ(TextToUShort("65535"), 65535);
}

TEST(ImageFileProperty, JpegQualityIsClamped)
{
    // Key 500 wins over key 20496, and 80 is used when neither gives a value. -1 counts as not
    // given, whereas other values outside 1 to 100 are clamped: -5 and 0 become 1, 150 becomes
    // 100.
    struct
    {
        const char* key500;
        const char* key20496;
        int quality;
    } cases[] = {{"150", "", 100}, {"100", "", 100}, {"0", "", 1},   {"1", "", 1},
                 {"-5", "", 1},    {"", "", 80},     {"-1", "", 80}, {"55", "", 55},
                 {"", "70", 70},   {"", "-1", 80},   {"90", "20", 90}};
    for (const auto& c : cases) {
        ImageFileProperty p;
        // An empty cell leaves the key out altogether, which is how the fallback to the other key
        // and to the default is reached.
        if (*c.key500)
            p.SetValue(500, c.key500);
        if (*c.key20496)
            p.SetValue(20496, c.key20496);
        EXPECT_EQ(GetJpegQuality(p), c.quality) << c.key500 << "/" << c.key20496;
    }
    // The same precedence for the transparent index: 500 first, then 2002, and -1 when there is
    // none.
    struct
    {
        const char* key500;
        const char* key2002;
        int index;
    } trans[] = {{"", "", -1}, {"-1", "", -1}, {"3", "", 3}, {"", "7", 7}, {"2", "7", 2}};
    for (const auto& c : trans) {
        ImageFileProperty p;
        if (*c.key500)
            p.SetValue(500, c.key500);
        if (*c.key2002)
            p.SetValue(2002, c.key2002);
        EXPECT_EQ(GetTransparentIndex(p), c.index);
    }
}

// ---- BMP ------------------------------------------------------------------------------------

TEST(BmpHandle, WriterLayoutAndPixelOffsets)
{
    // The sizes follow from a 2 x 2 picture whose rows are padded to four bytes. At 24 bits a row
    // is 6 bytes, stored as 8, so the file is 54 + 2 * 8 = 70. At 8 bits the palette adds 256 * 4
    // = 1024 and the pixels begin at 54 + 1024 = 1078.
    struct
    {
        int bpp;
        bool bitFields;
        size_t size;
        uint32_t offset;
        uint32_t compression;
    } cases[] = {{24, false, 70, 54, BI_RGB},      {32, false, 70, 54, BI_RGB},
                 {16, true, 66 + 8, 66, BI_BITFIELDS}, {16, false, 54 + 8, 54, BI_RGB},
                 {8, false, 54 + 1024 + 8, 1078, BI_RGB}, {4, false, 54 + 64 + 8, 118, BI_RGB},
                 {1, false, 54 + 8 + 8, 62, BI_RGB}};
    for (const auto& c : cases) {
        FCObjImage img;
        BYTE info[52] = {};
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info);
        *h = BITMAPINFOHEADER{40, 2, 2, 1, WORD(c.bpp), c.bitFields ? BI_BITFIELDS : BI_RGB,
                              0,  0, 0, 0, 0};
        // Red, green and blue masks of a 5-6-5 pixel. With BI_BITFIELDS they stand directly behind
        // the 40-byte header, which is why info has 40 + 12 bytes.
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(info + 40, masks, 12);
        ASSERT_TRUE(img.CreateFromInfo(h));
        const std::string path = Path("layout.bmp");
        ASSERT_TRUE(img.Save(path));
        const std::vector<BYTE> d = ReadBytes(path);
        ASSERT_EQ(d.size(), c.size) << c.bpp;
        EXPECT_EQ(d[0], 'B');
        EXPECT_EQ(d[1], 'M');
        // The file header holds the file size at 2 and the start of the pixels at 10; the
        // compression is at 14 + 16 = 30, inside the info header.
        EXPECT_EQ(LE32(d, 2), c.size);
        EXPECT_EQ(LE32(d, 10), c.offset) << c.bpp;
        EXPECT_EQ(LE32(d, 30), c.compression);
        if (c.bitFields) {
            // Three masks of four bytes from 54 on push the pixels to 66, the offset expected in
            // the table.
            EXPECT_EQ(LE32(d, 54), 0xF800u);
            EXPECT_EQ(LE32(d, 58), 0x07E0u);
            EXPECT_EQ(LE32(d, 62), 0x001Fu);
        }
    }
}

TEST(BmpHandle, EveryDepthRoundTripsExactly)
{
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        // A width of 13 leaves padding at the end of a row at every depth here but 32; at 24 bits,
        // for example, 39 bytes become 40. The memcmp below compares whole memory blocks, so it
        // covers that padding as well.
        const FCObjImage img = MakePicture(13, 7, bpp, true);
        const std::string path = Path("round.bmp");
        ASSERT_TRUE(img.Save(path)) << bpp;
        FCObjImage back;
        ASSERT_TRUE(back.Load(path)) << bpp;
        EXPECT_EQ(back.ColorBits(), bpp);
        ASSERT_EQ(back.GetMemBlockSize(), img.GetMemBlockSize());
        EXPECT_EQ(0, std::memcmp(back.GetMemStart(), img.GetMemStart(), img.GetMemBlockSize()));
        EXPECT_EQ(CountDifferent(img, back), 0) << bpp;
    }
}

TEST(BmpHandle, ReaderRefusesWhatItCannotHoldAndNeverReadsPastTheData)
{
    const std::string path = Path("in.bmp");
    ASSERT_TRUE(MakePicture(4, 4, 8).Save(path));
    const std::vector<BYTE> good = ReadBytes(path);

    // The good file is 54 + 1024 + 16 = 1094 bytes long. Offset 10 holds the pixel start, 14 the
    // header size, 18 the width, 22 the height and 30 the compression. Cutting 5 bytes leaves 11
    // of 16 pixel bytes and loads; cutting 9 leaves 7, less than half, and is refused. A height of
    // -4 means top-down rows, but the smallest int has no positive counterpart and is refused.
    struct
    {
        const char* what;
        size_t cut;          // keep this many bytes (0: all)
        size_t patchAt;      // where to write patch (0: none)
        uint32_t patch;
        bool loads;
    } cases[] = {{"whole", 0, 0, 0, true},
                 {"top-down", 0, 22, uint32_t(-4), true},
                 {"top-down INT_MIN", 0, 22, 0x80000000u, false},
                 {"run-length", 0, 30, BI_RLE8, true},
                 {"run-length 4 at 8 bits", 0, 30, BI_RLE4, false},
                 {"negative width", 0, 18, uint32_t(-4), false},
                 {"short header", 0, 14, 12, false},
                 {"palette cut short", 500, 10, 100, true},
                 {"no palette", 14 + 40, 0, 0, false},
                 {"part of one palette entry", 14 + 40 + 2, 10, 20, true},
                 {"pixels cut short", good.size() - 5, 0, 0, true},
                 {"less than half the pixels", good.size() - 9, 0, 0, false},
                 {"offset past end", 0, 10, 0xFFFF, false},
                 {"header only", 30, 0, 0, false},
                 {"huge header size", 0, 14, 0xFFFFFFF0u, false}};
    for (const auto& c : cases) {
        std::vector<BYTE> d = good;
        // The cut comes before the patch, so in a case that uses both, patchAt + 3 must lie within
        // the bytes that are kept.
        if (c.cut)
            d.resize(c.cut);
        if (c.patchAt)
            for (int i = 0; i < 4; ++i)
                d[c.patchAt + size_t(i)] = BYTE(c.patch >> (8 * i));
        WriteBytes(path, d);
        FCObjImage img;
        EXPECT_EQ(img.Load(path), c.loads) << c.what;
    }
    // A file of no bytes and a file that does not exist both have to fail as an ordinary false.
    WriteBytes(path, {});
    FCObjImage img;
    EXPECT_FALSE(img.Load(path));
    EXPECT_FALSE(img.Load(Path("missing.bmp")));
}

TEST(BmpHandle, UnusableMasksAreRefused)
{
    // The overlaps are single bits: 0xF800 and 0x0FE0 share 0x0800, and 0xFF800000 and 0xFF0000
    // share 0x800000. Alpha masks are tried with the 124-byte header, which has a field of its own
    // for them; behind a 40-byte header the three colour masks follow.
    struct
    {
        const char* what;
        int bpp;
        DWORD masks[4];
        DWORD headerSize;
    } cases[] = {
        {"overlapping", 16, {0xF800, 0x0FE0, 0x001F, 0}, 40},
        {"empty green", 16, {0xF800, 0, 0x001F, 0}, 40},
        {"past 16 bits", 16, {0x1F0000, 0x07E0, 0x001F, 0}, 40},
        {"alpha over red", 32, {0xFF0000, 0xFF00, 0xFF, 0xFF800000}, 124},
        {"all empty", 32, {0, 0, 0, 0}, 124},
    };
    for (const auto& c : cases) {
        bmpvariants::Shape s;
        s.bpp = c.bpp;
        s.compression = BI_BITFIELDS;
        s.headerSize = c.headerSize;
        std::copy(c.masks, c.masks + 4, s.masks);
        const std::string path = Path("masks.bmp");
        WriteBytes(path, bmpvariants::PackedSample(s));
        FCObjImage img;
        EXPECT_FALSE(img.Load(path)) << c.what;
    }
}

// Run-length pixels as palette indices, top row first, "." for a pixel left at index 0.
std::vector<std::string> IndexRows(const FCObjImage& img)
{
    std::vector<std::string> rows;
    for (int y = 0; y < img.Height(); ++y) {
        std::string row;
        for (int x = 0; x < img.Width(); ++x) {
            const DWORD i = img.GetPixelData(x, y);
            // Indices from 10 on continue with letters, so 0xA reads as "a" and 0xC as "c"; the
            // rows expected in the tests can then be compared with the hex digits in the streams.
            row += i == 0 ? '.' : char(i < 10 ? '0' + i : 'a' + i - 10);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(BmpHandle, RunLengthRunsAreClippedToTheirRowAndLeavingThePictureEndsTheDecode)
{
    // 4 × 3, RLE8, bottom row first.
    struct
    {
        const char* what;
        // A pair is a count and an index. A count of 0 is an escape: 0 ends the row, 1 ends the
        // picture, 2 moves by the next two bytes, and 3 or more copies that many indices, padded
        // to an even length. In {1, 1, 0, 2, 1, 1, 2, 5, 0, 1} one pixel is set, the position goes
        // from x = 1 in the bottom row to x = 2 one row up, and two fives follow: "..55" above
        // "1...".
        std::vector<BYTE> stream;
        std::vector<std::string> rows; // top first
    } cases[] = {
        {"a run past the row is cut there; the next row starts clean",
         {9, 1, 0, 0, 2, 2, 0, 1}, {"....", "22..", "1111"}},
        {"an absolute run past the row is cut there, its bytes still skipped",
         {0, 6, 3, 4, 5, 6, 7, 8, 0, 0, 1, 9, 0, 1}, {"....", "9...", "3456"}},
        {"a delta within the picture moves right and up",
         {1, 1, 0, 2, 1, 1, 2, 5, 0, 1}, {"....", "..55", "1..."}},
        {"a delta above the picture ends it, keeping what was read",
         {4, 1, 0, 2, 0, 7, 3, 3, 0, 1}, {"....", "....", "1111"}},
        {"a delta past the row's end ends it",
         {2, 1, 0, 2, 9, 0, 2, 2}, {"....", "....", "11.."}},
        {"the data ending inside an absolute run keeps what was there",
         {0, 5, 1, 2}, {"....", "....", "12.."}},
        {"the data ending inside a delta", {1, 3, 0, 2, 1}, {"....", "....", "3..."}},
        {"lines past the last one are ignored",
         {0, 0, 0, 0, 2, 4, 0, 0, 2, 5, 0, 1}, {"44..", "....", "...."}},
    };
    for (const auto& c : cases) {
        bmpvariants::Shape s;
        s.width = 4;
        s.height = 3;
        s.bpp = 8;
        s.compression = BI_RLE8;
        const std::string path = Path("rle.bmp");
        WriteBytes(path, bmpvariants::Assemble(s, bmpvariants::SamplePalette(256), c.stream));
        FCObjImage img;
        // Damaged streams still load: the decoder stops where the data stops making sense, and
        // pixels it never reached stay at index 0.
        ASSERT_TRUE(img.Load(path)) << c.what;
        EXPECT_EQ(img.ColorBits(), 8) << c.what;
        EXPECT_EQ(IndexRows(img), c.rows) << c.what;
    }
}

TEST(BmpHandle, RunLength4AlternatesNibblesAndTopDownRowsLand)
{
    // RLE4 4 × 2: a run alternating 1 and 2, then an absolute run of three (two bytes, so no padding).
    bmpvariants::Shape s;
    s.width = 4;
    s.height = 2;
    s.bpp = 4;
    s.compression = BI_RLE4;
    const std::string path = Path("rle4.bmp");
    WriteBytes(path, bmpvariants::Assemble(s, bmpvariants::SamplePalette(16),
                                           {4, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 0, 1}));
    FCObjImage img;
    ASSERT_TRUE(img.Load(path));
    EXPECT_EQ(img.ColorBits(), 4);
    // The first coded row is the bottom one, so 1212 comes second. The absolute run supplies the
    // nibbles a, b and c, and the fourth pixel of the top row stays at 0.
    EXPECT_EQ(IndexRows(img), (std::vector<std::string>{"abc.", "1212"}));

    // The same rows stored top first.
    s.compression = BI_RGB;
    // Four pixels at 4 bits take two bytes, so two zero bytes pad each row in the data below. The
    // image loaded before is reused and must be replaced completely.
    s.topDown = true;
    WriteBytes(path, bmpvariants::Assemble(s, bmpvariants::SamplePalette(16),
                                           {0xAB, 0xC0, 0, 0, 0x12, 0x12, 0, 0}));
    ASSERT_TRUE(img.Load(path));
    EXPECT_EQ(IndexRows(img), (std::vector<std::string>{"abc.", "1212"}));
}

TEST(BmpHandle, ThirtyTwoBitAlphaFollowsTheHeader)
{
    // Two pixels with fourth bytes a and b, in a header of the given kind.
    struct
    {
        const char* what;
        DWORD compression;
        DWORD headerSize;
        DWORD alphaMask;
        BYTE a, b;
        BYTE wantA, wantB;
    } cases[] = {
        {"plain header, zero fourth bytes: opaque", BI_RGB, 40, 0, 0, 0, 255, 255},
        {"plain header, fourth bytes set: padding, opaque", BI_RGB, 40, 0, 0, 128, 255, 255},
        {"plain header, every fourth byte set: padding, opaque", BI_RGB, 40, 0, 251, 251, 255, 255},
        {"V5 alpha mask: honoured, even all zero", BI_BITFIELDS, 124, 0xFF000000, 0, 0, 0, 0},
        {"V5 alpha mask: honoured", BI_BITFIELDS, 124, 0xFF000000, 7, 200, 7, 200},
        {"V5 zero alpha mask: opaque", BI_BITFIELDS, 124, 0, 7, 200, 255, 255},
        {"V4 header without fields: opaque", BI_RGB, 108, 0, 7, 200, 255, 255},
        {"bit fields after a plain header: opaque", BI_BITFIELDS, 40, 0, 7, 200, 255, 255},
    };
    // The fourth byte counts as alpha when the header has an alpha mask and the compression is
    // BI_BITFIELDS. In the other cases it is padding whatever it contains, and the pixel becomes
    // opaque.
    for (const auto& c : cases) {
        bmpvariants::Shape s;
        s.width = 2;
        s.height = 1;
        s.bpp = 32;
        s.compression = c.compression;
        s.headerSize = c.headerSize;
        const DWORD masks[4] = {0xFF0000, 0xFF00, 0xFF, c.alphaMask};
        std::copy(masks, masks + 4, s.masks);
        const std::string path = Path("alpha.bmp");
        WriteBytes(path, bmpvariants::Assemble(s, {}, {10, 20, 30, c.a, 40, 50, 60, c.b}));
        FCObjImage img;
        ASSERT_TRUE(img.Load(path)) << c.what;
        ASSERT_EQ(img.ColorBits(), 32) << c.what;
        // The bytes 10, 20, 30 are blue, green and red, which read as 0x1E140A with the expected
        // alpha above them.
        EXPECT_EQ(img.GetPixelData(0, 0), 0x001E140Au | DWORD(c.wantA) << 24) << c.what;
        EXPECT_EQ(img.GetPixelData(1, 0), 0x003C3228u | DWORD(c.wantB) << 24) << c.what;
    }
}

// ---- TGA ------------------------------------------------------------------------------------

TEST(TgaHandle, WriterHeaderAndRowOrder)
{
    FCObjImage img = MakePicture(3, 2, 24);
    const std::string path = Path("out.tga");
    ASSERT_TRUE(img.Save(path));
    const std::vector<BYTE> d = ReadBytes(path);
    ASSERT_GT(d.size(), 18u);
    // There is no colour map and the type is uncompressed true colour, yet bytes 5 to 7 still
    // describe a map of 256 entries with 24 bits each. Bit 0x20 in the last header byte says that
    // the top row is stored first.
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[2], 2);
    EXPECT_EQ(d[5], 0x00);
    EXPECT_EQ(d[6], 0x01);
    EXPECT_EQ(d[7], 0x18);
    EXPECT_EQ(d[16], 24);
    EXPECT_EQ(d[17], 0x20);
    // First stored row is the top line.
    const size_t data = 18 + d[0];
    // The length in byte 0 gives the id field to skip. TGA rows have no padding, so two rows of
    // three pixels take 18 bytes, and the comparison below covers the 9 bytes of the first one.
    EXPECT_EQ(d.size(), data + 3 * 2 * 3);
    EXPECT_EQ(0, std::memcmp(d.data() + data, img.GetBits(0, 0), 9));

    // The writer has no 1-bit form, so the save must fail.
    FCObjImage one(2, 2, 1);
    EXPECT_FALSE(one.Save(path));
}

TEST(TgaHandle, EveryDepthRoundTripsExactly)
{
    for (int bpp : {8, 16, 24, 32}) {
        const FCObjImage img = MakePicture(9, 5, bpp, true);
        const std::string path = Path("round.tga");
        ASSERT_TRUE(img.Save(path));
        FCObjImage back;
        ImageFileProperty prop;
        ASSERT_TRUE(back.Load(path, &prop)) << bpp;
        EXPECT_EQ(back.ColorBits(), bpp);
        EXPECT_EQ(CountDifferent(img, back), 0) << bpp;
        // The reader reports how the file was coded; -1 shows that these files were written
        // without run-length packets.
        EXPECT_EQ(prop.GetValue(IMAGE_PROPERTY_TGA_RLE), "-1");
    }
}

// A 2 × 2 TGA of blue, green / red, white pixels as the caller builds it.
std::vector<BYTE> TgaHeader(BYTE type, BYTE descriptor, BYTE bpp = 24)
{
    // Fills in the 18 header bytes and nothing more; the caller appends the colour map, if there
    // is one, and the pixels. Width and height are 16-bit fields whose high bytes stay 0.
    std::vector<BYTE> d(18, 0);
    d[2] = type;
    d[12] = 2;
    d[14] = 2;
    d[16] = bpp;
    d[17] = descriptor;
    return d;
}

TEST(TgaHandle, RowOrderAndRunLengthProperty)
{
    const BYTE blue[3] = {255, 0, 0}, green[3] = {0, 255, 0}, red[3] = {0, 0, 255},
               white[3] = {255, 255, 255};
    struct
    {
        const char* what;
        std::vector<BYTE> file;
        bool topFirst;
        const char* rle;
    } cases[] = {
        {"raw, bottom first", TgaHeader(2, 0), false, "-1"},
        {"raw, top first", TgaHeader(2, 0x20), true, "-1"},
        {"rle, bottom first", TgaHeader(10, 0), false, "1"},
        {"rle, top first", TgaHeader(10, 0x20), true, "1"},
    };
    for (auto& c : cases) {
        std::vector<BYTE>& d = c.file;
        // The first character is enough to tell "1" from "-1", so the expected property also picks
        // the way the pixels are coded.
        if (c.rle[0] == '1') {
            // Row 1: a run of two blues; row 2: a raw packet of red and white.
            d.push_back(0x81);
            d.insert(d.end(), blue, blue + 3);
            // The top bit of a packet byte marks a run and the low seven bits hold the count less
            // one. So 0x81 above is one colour for two pixels, and 0x01 is two pixels written out.
            d.push_back(0x01);
            d.insert(d.end(), red, red + 3);
            d.insert(d.end(), white, white + 3);
        } else {
            d.insert(d.end(), blue, blue + 3);
            d.insert(d.end(), blue, blue + 3);
            d.insert(d.end(), red, red + 3);
            d.insert(d.end(), white, white + 3);
        }
        const std::string path = Path("rows.tga");
        WriteBytes(path, d);
        FCObjImage img;
        ImageFileProperty prop;
        ASSERT_TRUE(img.Load(path, &prop)) << c.what;
        EXPECT_EQ(prop.GetValue(IMAGE_PROPERTY_TGA_RLE), c.rle) << c.what;
        // Files stored bottom first put their first row at y = 1 of this two-row picture, so the
        // checks swap the rows accordingly.
        const int firstRow = c.topFirst ? 0 : 1;
        EXPECT_EQ(img.GetPixelData(0, firstRow), 0x0000FFu) << c.what;
        EXPECT_EQ(img.GetPixelData(1, firstRow), 0x0000FFu) << c.what;
        EXPECT_EQ(img.GetPixelData(0, 1 - firstRow), 0xFF0000u) << c.what;
        EXPECT_EQ(img.GetPixelData(1, 1 - firstRow), 0xFFFFFFu) << c.what;
        (void)green;
    }
}

TEST(TgaHandle, MapsOfTwoBytesAndPacketsAcrossRows)
{
    const std::string path = Path("bad.tga");
    FCObjImage img;
    // A map of 5-5-5 entries reads; a map past 256 entries is refused.
    std::vector<BYTE> d = TgaHeader(1, 0x20, 8);
    d[1] = 1;
    d[5] = 2; // two entries
    d[7] = 16;
    // Entries are little-endian 5-5-5 words: 0x7C00 has the five red bits set and 0x03E0 the five
    // green ones.
    d.insert(d.end(), {0x00, 0x7C, 0xE0, 0x03}); // red, green
    d.insert(d.end(), {0, 1, 1, 0});
    WriteBytes(path, d);
    ASSERT_TRUE(img.Load(path));
    EXPECT_EQ(PixelBgra(img, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelBgra(img, 1, 0), 0xFF00FF00u);
    // The map now claims to start at 200 and hold 100 entries, which reaches 300 and so passes the
    // 256 that an 8-bit index can address.
    d[3] = 200;
    d[5] = 100;
    WriteBytes(path, d);
    EXPECT_FALSE(img.Load(path));

    // A run goes on past the end of its row into the next, and one longer than what is left of
    // the picture ends with it.
    d = TgaHeader(10, 0x20);
    d.push_back(0x82); // 3 pixels
    d.insert(d.end(), {1, 2, 3});
    d.push_back(0xFF); // 128 pixels, one of them in the picture
    d.insert(d.end(), {4, 5, 6});
    WriteBytes(path, d);
    // The run of three covers (0, 0), (1, 0) and (0, 1). Of the 128 pixels in the next packet only
    // (1, 1) is left to fill, and the surplus is dropped without failing the load.
    ASSERT_TRUE(img.Load(path));
    EXPECT_EQ(img.GetPixelData(1, 0), 0x030201u);
    EXPECT_EQ(img.GetPixelData(0, 1), 0x030201u);
    EXPECT_EQ(img.GetPixelData(1, 1), 0x060504u);

    // Data that ends inside a packet fails.
    d.resize(d.size() - 2);
    // One of the last packet's three colour bytes is left, so its pixel cannot be completed,
    // unlike the overlong run above that had its full colour.
    WriteBytes(path, d);
    EXPECT_FALSE(img.Load(path));
}

TEST(TgaHandle, ColourMappedFilesGiveThePalette)
{
    std::vector<BYTE> d = TgaHeader(1, 0x20, 8);
    d[1] = 1;
    d[3] = 2;   // first index 2
    d[5] = 2;   // two entries
    d[7] = 24;
    d.insert(d.end(), {10, 20, 30, 40, 50, 60});
    // The map begins at index 2, so pixel value 2 takes the first entry and 3 the second. The last
    // pixel's 0 lies before the map.
    d.insert(d.end(), {2, 3, 3, 0});
    const std::string path = Path("mapped.tga");
    WriteBytes(path, d);
    FCObjImage img;
    ASSERT_TRUE(img.Load(path));
    EXPECT_EQ(PixelBgra(img, 0, 0), 0xFF1E140Au);
    EXPECT_EQ(PixelBgra(img, 1, 0), 0xFF3C3228u);
    EXPECT_EQ(PixelBgra(img, 1, 1), 0xFF000000u); // entries outside the map are 0
}

TEST(TgaHandle, SixteenBitPixelsHaveAlphaOnlyWhereTheDescriptorCountsTheirAttributeBit)
{
    // Blue and red with the top bit set, green and white without it.
    const std::vector<BYTE> pixels = {0x1F, 0x80, 0xE0, 0x03, 0x00, 0xFC, 0xFF, 0x7F};
    // The low four bits of the descriptor count attribute bits. As little-endian words the pixels
    // are 0x801F, 0x03E0, 0xFC00 and 0x7FFF, so with one bit counted the alphas are 255, 0, 255,
    // 0. A 16-bit pixel has a single bit to spare beside its three fives, so a count of 8 is
    // disregarded.
    struct
    {
        const char* what;
        BYTE attributeBits;
        BYTE alpha[4];
    } cases[] = {
        {"none counted: opaque", 0, {255, 255, 255, 255}},
        {"one counted: the top bit is alpha", 1, {255, 0, 255, 0}},
        {"eight counted, more than the pixel holds: opaque", 8, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        // 0x20 keeps the rows top first, so pixel i lies at (i % 2, i / 2) in the loop below.
        std::vector<BYTE> d = TgaHeader(2, BYTE(0x20 | c.attributeBits), 16);
        d.insert(d.end(), pixels.begin(), pixels.end());
        const std::string path = Path("alpha16.tga");
        WriteBytes(path, d);
        FCObjImage img;
        ASSERT_TRUE(img.Load(path)) << c.what;
        const DWORD colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(PixelBgra(img, i % 2, i / 2), colours[i] | DWORD(c.alpha[i]) << 24)
                << c.what << ", pixel " << i;
    }
}

// ---- formats through the libraries ---------------------------------------------------------

struct RoundTrip
{
    const char* ext;
    int bpp;
    // Set where the depth changes in the file: 16-bit pictures return from PNG and TIFF with 24
    // bits, and 8-bit ones do so from PPM.
    int loadedBpp; // 0: same as bpp
    // Handed to MakePicture for the 1-bit wbmp and ras cases. WBMP stores no palette, so colours
    // other than black and white could not come back.
    bool bw;
};

class FormatRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

TEST_P(FormatRoundTrip, PixelsComeBackExactly)
{
    const RoundTrip c = GetParam();
    FCObjImage img = MakePicture(21, 11, c.bpp, true, c.bw);
    if (std::string(c.ext) == "pgx")
        img.SetGrayPalette(); // a grey-only format
    const std::string path = Path(QString("round.") + c.ext);
    ASSERT_TRUE(img.Save(path));
    FCObjImage back;
    ASSERT_TRUE(back.Load(path));
    // The pixels are compared by colour even where the depth differs, so a 16-bit picture widened
    // to 24 bits must still match exactly.
    EXPECT_EQ(back.ColorBits(), c.loadedBpp ? c.loadedBpp : c.bpp);
    EXPECT_EQ(CountDifferent(img, back), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatRoundTrip,
    ::testing::Values(RoundTrip{"png", 1, 0, false}, RoundTrip{"png", 4, 0, false},
                      RoundTrip{"png", 8, 0, false}, RoundTrip{"png", 16, 24, false},
                      RoundTrip{"png", 24, 0, false}, RoundTrip{"png", 32, 0, false},
                      RoundTrip{"tif", 1, 0, false}, RoundTrip{"tif", 4, 0, false},
                      RoundTrip{"tif", 8, 0, false}, RoundTrip{"tif", 16, 24, false},
                      RoundTrip{"tif", 24, 0, false}, RoundTrip{"tif", 32, 0, false},
                      RoundTrip{"gif", 1, 0, false}, RoundTrip{"gif", 4, 0, false},
                      RoundTrip{"gif", 8, 0, false}, RoundTrip{"ico", 1, 0, false},
                      RoundTrip{"ico", 4, 0, false}, RoundTrip{"ico", 8, 0, false},
                      RoundTrip{"ico", 24, 0, false}, RoundTrip{"pcx", 1, 0, false},
                      RoundTrip{"pcx", 4, 0, false}, RoundTrip{"pcx", 8, 0, false},
                      RoundTrip{"pcx", 24, 0, false}, RoundTrip{"ppm", 24, 0, false},
                      RoundTrip{"ppm", 8, 24, false}, RoundTrip{"wbmp", 1, 0, true},
                      RoundTrip{"ras", 1, 0, true}, RoundTrip{"ras", 8, 0, false},
                      RoundTrip{"ras", 24, 0, false}, RoundTrip{"jp2", 24, 0, false},
                      RoundTrip{"jpc", 24, 0, false}, RoundTrip{"pgx", 8, 0, false}),
    [](const auto& info) {
        // Names must be unique within the suite, so a second entry with the same extension and
        // depth would clash with the first.
        return std::string(info.param.ext) + std::to_string(info.param.bpp);
    });

// Wider or taller than 65536 is still a PNG: such pictures come back exactly; a header whose
// pixels would pass what a reader may build is refused before any row is read.
TEST(PngFiles, VeryWideAndTallPicturesRoundTripAndOversizedOnesAreRefused)
{
    for (const QSize size : {QSize(70000, 2), QSize(2, 70000)}) {
        SCOPED_TRACE(size.width());
        const FCObjImage img = MakePicture(size.width(), size.height(), 24);
        const std::string path = Path("long.png");
        ASSERT_TRUE(img.Save(path));
        FCObjImage back;
        ASSERT_TRUE(back.Load(path));
        EXPECT_EQ(CountDifferent(img, back), 0);
    }

    // The header of the last file made to say 40000000 x 2 (80 million pixels), its checksum
    // mended so that only the size is wrong.
    std::vector<BYTE> file = ReadBytes(Path("long.png"));
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: length, type, 13 bytes of data
    // and checksum, 4 + 4 + 13 + 4. The patches below stay inside them.
    ASSERT_GT(file.size(), 33u);
    // PNG numbers are big-endian, so the highest byte goes first, the reverse of the BMP patches
    // above.
    const auto put32 = [&file](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = BYTE(v >> (24 - 8 * i));
    };
    put32(16, 40000000);
    put32(20, 2);
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, and so has
    // to be computed after both sizes are written. With a stale checksum the file would be refused
    // for the wrong reason.
    put32(29, uint32_t(crc32(0, file.data() + 12, 17)));
    WriteBytes(Path("oversized.png"), file);
    FCObjImage refused;
    EXPECT_FALSE(refused.Load(Path("oversized.png")));
    EXPECT_FALSE(refused.IsValidImage());
}

// The writers that go straight to their file as they compress.
struct StreamedWriter
{
    const char* ext;
    std::function<bool(const codecs::DibView&, const std::string&)> toFile;
    // Must use the same settings as toFile, such as the JPEG quality of 90, because the two
    // outputs are compared byte for byte.
    std::function<bool(const codecs::DibView&, codecs::Bytes&)> toMemory;
    int closeness; // how far a pixel read back may be from the original
};

// A PNG or JPEG written to its file as it is compressed holds the same bytes as one made in
// memory; a write the system refuses fails the save, and the file that was there stays whole
// with nothing left beside it.
TEST(StreamedFiles, AFileWrittenAsItIsCompressedIsWholeOrNotWrittenAtAll)
{
    const StreamedWriter writers[] = {
        {"png", codecs::WritePngFile, codecs::EncodePng, 0},
        {"jpg",
         [](const codecs::DibView& v, const std::string& path) {
             return codecs::WriteJpegFile(v, 90, path);
         },
         [](const codecs::DibView& v, codecs::Bytes& out) { return codecs::EncodeJpeg(v, 90, out); },
         48},
    };
    const FCObjImage img = MakePicture(2500, 1400, 24);
    const codecs::DibView view = ViewOfImage(img);
    for (const StreamedWriter& w : writers) {
        SCOPED_TRACE(w.ext);
        const QString folder = QString::fromStdString(Path("written"));
        // Files left by an earlier run would spoil the directory listing that the test ends with.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString name = QString("shot.") + w.ext;
        const std::string path = (folder + "/" + name).toStdString();
        ASSERT_TRUE(w.toFile(view, path));
        codecs::Bytes inMemory;
        ASSERT_TRUE(w.toMemory(view, inMemory));
        const std::vector<BYTE> written = ReadBytes(path);
        EXPECT_TRUE(written == inMemory);
        FCObjImage back;
        ASSERT_TRUE(back.Load(path));
        EXPECT_EQ(CountDifferent(img, back, w.closeness), 0);

        // Files may grow to a quarter of that: another picture's data passes it early on.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        // Passing the file size limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored above, the write itself fails and the writer gets to handle it.
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        // Only the soft limit is lowered. The hard one stays, so the old value can be set again
        // without special rights.
        small.rlim_cur = written.size() / 4;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool cutShort = w.toFile(ViewOfImage(MakePicture(2500, 1400, 32)), path);
        // The limit is restored first and the signal handler after it, so no write can meet the
        // low limit with the default action in force. Both are back before the checks report
        // anything.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(cutShort);
        // The failed save must leave the earlier file byte for byte as it was. The listing
        // includes hidden files, so a forgotten temporary would be seen too.
        EXPECT_TRUE(ReadBytes(path) == written);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});

        EXPECT_FALSE(w.toFile(view, (folder + "/no such folder/" + name).toStdString()));
    }
}

TEST(JpegFiles, QualityDecidesTheCloseness)
{
    // A smooth picture, as photographs and screen gradients are.
    FCObjImage img(64, 48, 24);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            BYTE* p = img.GetBits(x, y);
            // None of the three ramps wraps around: x * 4 ends at 252, y * 5 at 235, and the last
            // runs from 81 to 191. A wrap would put a hard edge into the picture, which JPEG
            // reproduces badly.
            p[0] = BYTE(x * 4), p[1] = BYTE(y * 5), p[2] = BYTE(128 + (x - y));
        }
    const std::string low = Path("low.jpg"), high = Path("high.jpg");
    ASSERT_TRUE(img.Save(low, 10));
    ASSERT_TRUE(img.Save(high, 100));
    FCObjImage a, b;
    ASSERT_TRUE(a.Load(low));
    ASSERT_TRUE(b.Load(high));
    EXPECT_EQ(b.ColorBits(), 24);
    EXPECT_EQ(CountDifferent(img, b, 12), 0);
    // The low quality has to miss the same tolerance somewhere; otherwise a writer that ignored
    // the quality would pass.
    EXPECT_GT(CountDifferent(img, a, 12), 0);
    EXPECT_LT(QFile(QString::fromStdString(low)).size(), QFile(QString::fromStdString(high)).size());
    // Quality beyond the range is clamped, not refused.
    ASSERT_TRUE(img.Save(high, 150));
    ASSERT_TRUE(b.Load(high));
    EXPECT_EQ(CountDifferent(img, b, 12), 0);
    // 32-bit pictures are written from their colour bytes.
    FCObjImage wide(img);
    // JPEG has no alpha, so the result must match the 24-bit original within the same tolerance.
    wide.ConvertToTrueColor(32);
    ASSERT_TRUE(wide.Save(high, 100));
    ASSERT_TRUE(b.Load(high));
    EXPECT_EQ(CountDifferent(img, b, 12), 0);
}

TEST(GifFiles, TransparentIndexBecomesAlphaZeroExactlyThere)
{
    const FCObjImage img = MakePicture(10, 6, 4);
    const std::string path = Path("clear.gif");
    ASSERT_TRUE(img.Save(path, 3)); // key 500 carries the transparent index
    FCObjImage back;
    ASSERT_TRUE(back.Load(path));
    // A palette picture cannot carry the alpha, so a file with a transparent index loads at 32
    // bits.
    ASSERT_EQ(back.ColorBits(), 32);
    int clear = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool transparent = img.GetPixelData(x, y) == 3;
            clear += transparent;
            EXPECT_EQ(back.GetBits(x, y)[3], transparent ? 0 : 255) << x << "," << y;
            // The colour is compared for transparent pixels as well: clearing the alpha must leave
            // the palette colour in place.
            const DWORD want = PixelBgra(img, x, y) & 0xFFFFFF;
            EXPECT_EQ(back.GetPixelData(x, y) & 0xFFFFFF, want);
        }
    // Makes sure the picture uses index 3 at all; without such a pixel the loop would prove
    // nothing about transparency.
    EXPECT_GT(clear, 0);
    // GIF holds palettes only.
    EXPECT_FALSE(MakePicture(4, 4, 24).Save(Path("deep.gif")));
}

// Without any colour table a GIF's indexes are greys from black to white over the indexes its
// pixels use: two colours are black and white, 256 the grey levels of their indexes.
TEST(GifFiles, WithoutAnyColourTableIndexesAreGreys)
{
    for (const int bpp : {1, 8}) {
        FCObjImage img = MakePicture(16, 16, bpp);
        // 16 x 16 pixels give each index from 0 to 255 exactly once, so the greys cover the full
        // range and index and grey level are equal.
        if (bpp == 8)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    img.GetBits(0, y)[x] = BYTE(y * 16 + x);
        const std::string path = Path("tableless.gif");
        ASSERT_TRUE(img.Save(path));
        // The logical screen's flags (byte 10) say whether the global table follows the header.
        std::vector<BYTE> d = ReadBytes(path);
        ASSERT_TRUE(d[10] & 0x80);
        // The low three bits n stand for 2^(n + 1) colours of three bytes. For n = 7 that is 3 <<
        // 8 = 768 bytes.
        const size_t table = size_t(3) << ((d[10] & 7) + 1);
        // The table begins after the 6-byte signature and the 7-byte screen descriptor. Its bytes
        // and its flag have to go together, or the reader would take image data for colours.
        d.erase(d.begin() + 13, d.begin() + 13 + long(table));
        // Clears the table flag, the sort flag and the size, and keeps the three bits of colour
        // resolution.
        d[10] &= 0x70;
        WriteBytes(path, d);
        FCObjImage back;
        ASSERT_TRUE(back.Load(path)) << bpp;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const DWORD index = img.GetPixelData(x, y);
                // With two colours index 1 is stretched to white; with 256 the index is itself the
                // grey level.
                const DWORD grey = bpp == 1 ? (index ? 255 : 0) : index;
                EXPECT_EQ(PixelBgra(back, x, y), 0xFF000000 | grey << 16 | grey << 8 | grey)
                    << bpp << " at " << x << "," << y;
            }
    }
}

TEST(TiffFiles, CameraFactsRoundTripThroughProperties)
{
    const FCObjImage img = MakePicture(8, 8, 24);
    ImageFileProperty prop;
    prop.SetValue(0x010F, "Maker");
    prop.SetValue(0x0110, "Model 7");
    // Fractions are stored over a fixed denominator of 10000, so the text changes while the value
    // stays: 1/250 is 0.004 and returns as 40/10000, 28/10 as 28000/10000, and -1/3 loses its
    // remainder and returns as -3333/10000.
    prop.SetValue(0x829A, "1/250");
    prop.SetValue(0x829D, "28/10");
    prop.SetValue(0x9204, "-1/3");
    prop.SetValue(0x8827, "400");
    prop.SetValue(0x9209, "16");
    prop.SetValue(0x920A, "no slash"); // nothing without a "/"
    // This key is not among those the writer stores, so it must be absent after loading.
    prop.SetValue(0x0131, "not written");
    const std::string path = Path("facts.tif");
    ASSERT_TRUE(img.SaveWithProperty(path, prop));
    FCObjImage back;
    ImageFileProperty read;
    ASSERT_TRUE(back.Load(path, &read));
    EXPECT_EQ(CountDifferent(img, back), 0);
    EXPECT_EQ(read.GetValue(0x010F), "Maker");
    EXPECT_EQ(read.GetValue(0x0110), "Model 7");
    EXPECT_EQ(read.GetValue(0x829A), "40/10000");
    EXPECT_EQ(read.GetValue(0x829D), "28000/10000");
    EXPECT_EQ(read.GetValue(0x9204), "-3333/10000");
    EXPECT_EQ(read.GetValue(0x8827), "400");
    EXPECT_EQ(read.GetValue(0x9209), "16");
    EXPECT_EQ(read.GetValue(0x920A, "absent"), "absent");
    EXPECT_EQ(read.GetValue(0x0131, "absent"), "absent");
}

TEST(TiffFiles, EveryPageIsAFrame)
{
    // Two pages written by ImageMagick; the image takes the first.
    const QString first = testsupport::TempPath("p1.png"), second = testsupport::TempPath("p2.png");
    // The pages differ in size, so a width of 3 or 5 is enough to tell which one was loaded.
    MakePicture(5, 4, 24).ToQImage().save(first);
    MakePicture(3, 3, 24).ToQImage().save(second);
    const QString tif = testsupport::TempPath("pages.tif");
    // Needs the convert program on the machine that runs the test.
    ASSERT_EQ(RunProgram("convert", {first, second, tif}), 0);
    FCImageHandle_Gdiplus handle;
    FCImageFrameList frames;
    std::unique_ptr<ImageFileProperty> prop;
    // The handle delivers both pages as frames, counted from 0, while FCObjImage::Load further
    // down keeps just the first.
    ASSERT_TRUE(handle.LoadImageFile(tif.toStdString(), frames, prop));
    ASSERT_EQ(frames.PCL_GetObjCount(), 2);
    EXPECT_EQ(frames.GetObj(1)->Width(), 3);
    FCObjImage img;
    ASSERT_TRUE(img.Load(tif.toStdString()));
    EXPECT_EQ(img.Width(), 5);
}

// ---- SaveImageFile -------------------------------------------------------------------------

TEST(SaveImageFile, LeavesTheCallersImageAlone)
{
    const FCObjImage img = MakePicture(12, 8, 32);
    // A deep copy to compare with: saving a 32-bit picture at 24 bits needs a conversion, and that
    // must not happen in the caller's pixels.
    const FCObjImage before(img);
    ASSERT_TRUE(SaveImageFile(img, Path("keep.jpg"), 24));
    EXPECT_EQ(img.ColorBits(), 32);
    EXPECT_EQ(0, std::memcmp(img.GetMemStart(), before.GetMemStart(), img.GetMemBlockSize()));
    FCObjImage back;
    ASSERT_TRUE(back.Load(Path("keep.jpg")));
    EXPECT_EQ(back.ColorBits(), 24);
}

TEST(SaveImageFile, DepthsFollowTheRequest)
{
    // The requested depth is an upper limit for the TIFF case, where an 8-bit source stays at 8
    // although 24 is asked for. JPEG has no palette form, so the same source comes back from it
    // with 24 bits.
    struct
    {
        const char* name;
        int srcBpp;
        int bpp;
        int loadedBpp;
    } cases[] = {{"a.bmp", 32, 32, 32}, {"b.bmp", 32, 8, 8},   {"c.bmp", 24, 1, 1},
                 {"d.png", 32, 32, 32}, {"e.png", 24, 4, 4},   {"f.gif", 24, 8, 8},
                 {"g.tif", 8, 24, 8},   {"h.tga", 32, 32, 32}, {"i.tga", 32, 24, 24},
                 {"j.pcx", 24, 8, 8},   {"k.ico", 32, 4, 4},   {"l.jpg", 8, 24, 24}};
    for (const auto& c : cases) {
        const FCObjImage img = MakePicture(10, 10, c.srcBpp);
        const std::string path = Path(c.name);
        ASSERT_TRUE(SaveImageFile(img, path, c.bpp)) << c.name;
        FCObjImage back;
        ASSERT_TRUE(back.Load(path)) << c.name;
        EXPECT_EQ(back.ColorBits(), c.loadedBpp) << c.name;
    }
    // Three refusals: an image without pixels, an extension no writer knows, and WMF, for which
    // pictures cannot be saved.
    EXPECT_FALSE(SaveImageFile(FCObjImage(), Path("empty.png"), 24));
    EXPECT_FALSE(SaveImageFile(MakePicture(2, 2, 24), Path("what.xyz"), 24));
    EXPECT_FALSE(SaveImageFile(MakePicture(2, 2, 24), Path("vector.wmf"), 24));
}

TEST(SaveImageFile, FewColoursStayExactWhenReduced)
{
    // Sixteen colours saved at 4 bits keep every colour.
    const FCObjImage src = MakePicture(16, 16, 4);
    FCObjImage wide(src);
    // Widening drops the palette but adds no colours, so the reduction to 4 bits has to find the
    // same sixteen or fewer again and may not approximate them.
    wide.ConvertToTrueColor(24);
    const std::string path = Path("exact.png");
    ASSERT_TRUE(SaveImageFile(wide, path, 4));
    FCObjImage back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.ColorBits(), 4);
    EXPECT_EQ(CountDifferent(wide, back), 0);
    // Many colours at 8 bits come close.
    const FCObjImage many = MakePicture(64, 64, 24);
    ASSERT_TRUE(SaveImageFile(many, Path("many.bmp"), 8));
    ASSERT_TRUE(back.Load(Path("many.bmp")));
    // 64 x 64 pixels may hold far more than 256 colours, so a difference of up to 40 is allowed
    // here in place of an exact match.
    EXPECT_EQ(CountDifferent(many, back, 40), 0);
}

} // namespace
