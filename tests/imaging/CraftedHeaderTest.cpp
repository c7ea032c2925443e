// Files whose headers promise far more than they hold, for every reader of the program: each is
// read or refused, quickly, and never ends the process. Under the address sanitizer (the test
// command's sanitized pass) any single allocation above 1 GB ends the program instead of failing
// softly, so a reader that sizes a buffer from a crafted header before bounding it fails here.

#include "ImageTestSupport.h"

#include "canvas/FCObjCanvas.h"
#include "canvas/MultiLayerFile.h"
#include "imaging/FCImageHandleBase.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/CxImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <ostream>
#include <regex>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:allocator_may_return_null=0:max_allocation_size_mb=1024";
}

namespace {

using Bytes = std::vector<BYTE>;
using imagetest::BuildTiff;
using imagetest::Crc32;
using imagetest::TiffField;

void Put(Bytes& b, uint32_t v, int bytes, bool bigEndian = false)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(BYTE(v >> (8 * (bigEndian ? bytes - 1 - i : i))));
}

std::vector<uint32_t> Ramp(size_t n)
{
    std::vector<uint32_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint32_t(i * 85);
    return v;
}

Bytes Filler(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = BYTE(i * 7);
    return b;
}

// ---- TIFF --------------------------------------------------------------------------------------

constexpr WORD S = 3, L = 4;

// A grey page of 100 bytes in one strip, or in tiles of the given size, with the given fields
// added or replaced.
Bytes Tiff(uint32_t width, uint32_t height, std::vector<TiffField> extra, uint32_t tile = 0)
{
    std::vector<TiffField> fields = {
        {256, L, {width}}, {257, L, {height}}, {258, S, {8}},
        {259, S, {1}},     {262, S, {1}},      {277, S, {1}},
    };
    if (tile)
        fields.insert(fields.end(),
                      {{322, L, {tile}}, {323, L, {tile}}, {324, L, {8}}, {325, L, {100}}});
    else
        fields.insert(fields.end(), {{273, L, {8}}, {278, L, {height}}, {279, L, {100}}});
    for (const TiffField& e : extra) {
        bool replaced = false;
        for (TiffField& f : fields)
            if (f.tag == e.tag) {
                f = e;
                replaced = true;
            }
        if (!replaced)
            fields.push_back(e);
    }
    return BuildTiff(fields, Filler(100));
}

// The first directory's offset in the header set to another.
Bytes WithDirectoryAt(Bytes b, uint32_t offset)
{
    for (int i = 0; i < 4; ++i)
        b[4 + size_t(i)] = BYTE(offset >> (8 * i));
    return b;
}

// The first directory followed by itself again, for ever.
Bytes WithDirectoryLoop(Bytes b)
{
    const size_t ifd = b[4] | b[5] << 8 | b[6] << 16 | size_t(b[7]) << 24;
    const size_t next = ifd + 2 + 12 * size_t(b[ifd] | b[ifd + 1] << 8);
    for (int i = 0; i < 4; ++i)
        b[next + size_t(i)] = b[4 + size_t(i)];
    return b;
}

// The count of a field of the directory set to another number than it holds.
Bytes WithCount(Bytes b, WORD tag, uint32_t count)
{
    const size_t ifd = b[4] | b[5] << 8 | b[6] << 16 | size_t(b[7]) << 24;
    for (size_t e = ifd + 2; e + 12 <= b.size(); e += 12)
        if ((b[e] | b[e + 1] << 8) == tag) {
            for (int i = 0; i < 4; ++i)
                b[e + 4 + i] = BYTE(count >> (8 * i));
            break;
        }
    return b;
}

// 41728 × 4096 RGB pixels in one strip, in a compression scheme libtiff has no decoder for.
Bytes UndecodableTiff()
{
    return Tiff(41728, 4096, {{258, S, {8, 8, 8}}, {259, S, {63749}}, {262, S, {2}}, {277, S, {3}}});
}

// ---- small formats -------------------------------------------------------------------------

Bytes Tga(int width, int height, int type, int depth, size_t dataBytes)
{
    Bytes b = {0, 0, BYTE(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put(b, uint32_t(width), 2);
    Put(b, uint32_t(height), 2);
    b.push_back(BYTE(depth));
    b.push_back(0x20);
    const Bytes data = Filler(dataBytes);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes Bmp(int width, int height, int bpp, DWORD compression, size_t pixelBytes)
{
    const uint32_t palette = bpp <= 8 ? 4u << bpp : 0;
    Bytes b = {'B', 'M'};
    Put(b, uint32_t(54 + palette + pixelBytes), 4);
    Put(b, 0, 4);
    Put(b, 54 + palette, 4);
    Put(b, 40, 4);
    Put(b, uint32_t(width), 4);
    Put(b, uint32_t(height), 4);
    Put(b, 1, 2);
    Put(b, uint32_t(bpp), 2);
    Put(b, compression, 4);
    for (int i = 0; i < 5; ++i)
        Put(b, 0, 4);
    const Bytes rest = Filler(palette + pixelBytes);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// A GIF of one image; colourTable false leaves out every colour table.
Bytes Gif(int screenW, int screenH, int imageW, int imageH, int codeSize, bool colourTable = true)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Put(b, uint32_t(screenW), 2);
    Put(b, uint32_t(screenH), 2);
    b.insert(b.end(), {BYTE(colourTable ? 0x80 : 0), 0, 0});
    if (colourTable)
        b.insert(b.end(), {0, 0, 0, 255, 255, 255});
    b.push_back(0x2C);
    Put(b, 0, 2);
    Put(b, 0, 2);
    Put(b, uint32_t(imageW), 2);
    Put(b, uint32_t(imageH), 2);
    b.push_back(0);
    b.push_back(BYTE(codeSize));
    b.insert(b.end(), {4, 0x84, 0x8F, 0xA9, 0x0B, 0, 0x3B});
    return b;
}

Bytes Pcx(int xmax, int ymax, int bitsPerPixel, int planes)
{
    Bytes b(128, 0);
    b[0] = 10, b[1] = 5, b[2] = 1, b[3] = BYTE(bitsPerPixel);
    b[8] = BYTE(xmax), b[9] = BYTE(xmax >> 8), b[10] = BYTE(ymax), b[11] = BYTE(ymax >> 8);
    b[65] = BYTE(planes);
    const int perLine = (xmax + 1) * bitsPerPixel / 8 + 1;
    b[66] = BYTE(perLine), b[67] = BYTE(perLine >> 8);
    const Bytes data = Filler(64);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes Ico(int width, int doubleHeight, int bpp)
{
    Bytes b;
    Put(b, 0, 2);
    Put(b, 1, 2);
    Put(b, 1, 2);
    b.insert(b.end(), {0, 0, 0, 0});
    Put(b, 1, 2);
    Put(b, uint32_t(bpp), 2);
    Put(b, 40 + 64, 4);
    Put(b, 22, 4);
    Put(b, 40, 4);
    Put(b, uint32_t(width), 4);
    Put(b, uint32_t(doubleHeight), 4);
    Put(b, 1, 2);
    Put(b, uint32_t(bpp), 2);
    for (int i = 0; i < 6; ++i)
        Put(b, 0, 4);
    const Bytes data = Filler(64);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes Text(const std::string& head, size_t fill = 64)
{
    Bytes b(head.begin(), head.end());
    const Bytes data = Filler(fill);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A JPEG 2000 code stream's start: the size marker, a coding style and a quantisation.
Bytes J2k(uint32_t width, uint32_t height, uint32_t tile, int components, bool jp2Boxes = false)
{
    Bytes c = {0xFF, 0x4F, 0xFF, 0x51};
    Put(c, uint32_t(38 + 3 * components), 2, true);
    Put(c, 0, 2, true);
    for (uint32_t v : {width, height, 0u, 0u, tile, tile, 0u, 0u})
        Put(c, v, 4, true);
    Put(c, uint32_t(components), 2, true);
    for (int i = 0; i < components; ++i)
        c.insert(c.end(), {7, 1, 1});
    c.insert(c.end(), {0xFF, 0x52, 0, 12, 0, 0, 0, 1, 0, 5, 4, 4, 0, 1});
    c.insert(c.end(), {0xFF, 0x5C, 0, 19, 0x40});
    for (int i = 0; i < 16; ++i)
        c.push_back(0x40);
    c.insert(c.end(), {0xFF, 0xD9});
    if (!jp2Boxes)
        return c;
    Bytes b = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    b.insert(b.end(), {0,   0,   0, 0x14, 'f', 't', 'y', 'p', 'j', 'p',
                       '2', ' ', 0, 0,    0,   0,   'j', 'p', '2', ' '});
    Put(b, uint32_t(8 + c.size()), 4, true);
    b.insert(b.end(), {'j', 'p', '2', 'c'});
    b.insert(b.end(), c.begin(), c.end());
    return b;
}

// A real picture of the format, its frame header then set to another size.
Bytes JpegOfSize(uint16_t width, uint16_t height)
{
    const FCObjImage small = imagetest::MakePicture(16, 16, 24);
    std::unique_ptr<CxImage> cx = FCObjImageToCxImage(small);
    Bytes b;
    cx->Encode(b, CXIMAGE_FORMAT_JPG);
    for (size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {
            b[i + 5] = BYTE(height >> 8), b[i + 6] = BYTE(height);
            b[i + 7] = BYTE(width >> 8), b[i + 8] = BYTE(width);
            break;
        }
    return b;
}

Bytes PngOfSize(uint32_t width, uint32_t height)
{
    const FCObjImage small = imagetest::MakePicture(16, 16, 32, true);
    std::unique_ptr<CxImage> cx = FCObjImageToCxImage(small);
    Bytes b;
    cx->Encode(b, CXIMAGE_FORMAT_PNG);
    // The header chunk follows the 8-byte signature: length, "IHDR", width, height, ...
    for (int i = 0; i < 4; ++i) {
        b[16 + i] = BYTE(width >> (24 - 8 * i));
        b[20 + i] = BYTE(height >> (24 - 8 * i));
    }
    const uint32_t crc = Crc32(b.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        b[29 + i] = BYTE(crc >> (24 - 8 * i));
    return b;
}

Bytes Qvi(int canvasW, int canvasH, int layerW, int layerH)
{
    Bytes b(qvi::kMagic, qvi::kMagic + 4);
    Put(b, qvi::kVersion, 4);
    for (uint32_t v : {uint32_t(qvi::CHUNK_CANVAS_SIZE), 8u, uint32_t(canvasW), uint32_t(canvasH)})
        Put(b, v, 4);
    Put(b, qvi::CHUNK_RASTER_LAYER, 4);
    Put(b, 52 + 64, 4);
    for (uint32_t v : {40u, uint32_t(layerW), uint32_t(layerH)})
        Put(b, v, 4);
    Put(b, 1, 2);
    Put(b, 32, 2);
    for (int i = 0; i < 9; ++i)
        Put(b, 0, 4);
    const Bytes data = Filler(64);
    b.insert(b.end(), data.begin(), data.end());
    Put(b, qvi::CHUNK_END, 4);
    Put(b, 0, 4);
    return b;
}

// ---- readers, as the program calls them ---------------------------------------------------

using Reader = std::function<bool(const Bytes&)>;

Reader Handle(std::shared_ptr<FCImageHandleBase> handle)
{
    return [handle](const Bytes& b) {
        FCImageFrameList frames;
        std::unique_ptr<ImageFileProperty> property;
        return handle->LoadImageMemory(b.data(), b.size(), frames, property);
    };
}

Reader Library(DWORD type)
{
    return [type](const Bytes& b) {
        CxImage cx;
        return cx.Decode(b.data(), b.size(), type);
    };
}

bool MultiLayer(const Bytes& b)
{
    FCObjCanvas canvas(0);
    return canvas.LoadMultiLayerData(b.data(), b.size()) && canvas.GetLayerCount() > 0;
}

enum Outcome
{
    Refused,
    Read,
    Either
};

struct Crafted
{
    const char* name;
    std::function<Bytes()> make;
    Reader read;
    Outcome expected;
};

std::vector<Crafted> Cases()
{
    const auto bmp = Handle(std::make_shared<FCImageHandle_Bmp>());
    const auto tga = Handle(std::make_shared<FCImageHandle_Tga>());
    const auto tiff = Handle(std::make_shared<FCImageHandle_Gdiplus>());
    const auto png = tiff;
    return {
        // 65,535 samples a pixel: a strip of 3.8 TB for 262 bytes.
        {"TiffSamplesPerPixel",
         [] {
             return Tiff(65535, 900, {{277, S, {65535}}});
         },
         tiff, Refused},
        {"TiffStoredStripLargerThanFile",
         [] {
             return Tiff(8192, 8192, {{277, S, {3}}, {262, S, {2}}});
         },
         tiff, Refused},
        {"TiffLzwStripBeyondItsRatio",
         [] {
             return Tiff(8192, 8192,
                         {{259, S, {5}},
                          {258, S, {16, 16, 16, 16}},
                          {277, S, {4}},
                          {262, S, {2}},
                          {338, S, {2}}});
         },
         tiff, Refused},
        {"TiffTileOf32Gigabytes",
         [] {
             return Tiff(60000, 1000,
                         {{258, S, {16, 16, 16, 16}}, {277, S, {4}}, {262, S, {2}}, {338, S, {2}}},
                         65536);
         },
         tiff, Refused},
        {"TiffBillionStrips",
         [] {
             const Bytes b =
                 Tiff(8192, 8192, {{278, L, {1}}, {284, S, {2}}, {277, S, {3}}, {262, S, {2}}});
             return WithCount(WithCount(b, 273, 0x3FFFFFFF), 279, 0x3FFFFFFF);
         },
         tiff, Refused},
        {"TiffSeparatePlanesDeflate",
         [] {
             return Tiff(8192, 8192, {{259, S, {8}}, {284, S, {2}}, {277, S, {3}}, {262, S, {2}}});
         },
         tiff, Refused},
        {"TiffCmyk16Deflate",
         [] {
             return Tiff(
                 8192, 8192,
                 {{259, S, {32946}}, {258, S, {16, 16, 16, 16}}, {277, S, {4}}, {262, S, {5}}});
         },
         tiff, Refused},
        // A palette page keeps its depth: 170 MB of LZW lines from a file of a few hundred bytes.
        {"TiffLzwPaletteBeyondItsFile",
         [] { return Tiff(41728, 4096, {{259, S, {5}}, {262, S, {3}}, {320, S, Ramp(768)}}); },
         tiff, Refused},
        {"TiffSmallSound", [] { return Tiff(10, 10, {}); }, tiff, Read},
        // The first page reads; the loop ends the pages instead of repeating them.
        {"TiffDirectoryLoop", [] { return WithDirectoryLoop(Tiff(10, 10, {})); }, tiff, Read},
        {"TgaOverPixelLimit", [] { return Tga(65535, 65535, 2, 32, 64); }, tga, Refused},
        {"TgaRunLength8192", [] { return Tga(8192, 8192, 10, 32, 64); }, tga, Refused},
        {"TgaStored8192", [] { return Tga(8192, 8192, 2, 24, 64); }, tga, Refused},
        {"Bmp118Bytes8192",
         [] {
             // The pixels said to start inside the palette, as in the file that was found.
             Bytes b = Bmp(8192, 8192, 4, BI_RGB, 0);
             b[10] = 114;
             return b;
         },
         bmp, Refused},
        {"Bmp32Bit8192", [] { return Bmp(8192, 8192, 32, BI_RGB, 64); }, bmp, Refused},
        {"BmpWidestRow", [] { return Bmp(0x7FFFFFFF, 1, 24, BI_RGB, 64); }, bmp, Refused},
        {"BmpRunLengthEndsAtOnce",
         [] {
             Bytes b = Bmp(8192, 8192, 8, BI_RLE8, 0);
             b.insert(b.end(), {0, 1});
             return b;
         },
         bmp, Either},
        {"GifScreenOf4Gigapixels", [] { return Gif(65535, 65535, 2, 2, 2); },
         Library(CXIMAGE_FORMAT_GIF), Refused},
        {"GifImageBeyondItsScreen", [] { return Gif(2, 2, 65535, 65535, 2); },
         Library(CXIMAGE_FORMAT_GIF), Refused},
        {"GifCodeSize11", [] { return Gif(4, 4, 4, 4, 11); }, Library(CXIMAGE_FORMAT_GIF), Refused},
        {"PcxOverPixelLimit", [] { return Pcx(65535, 65535, 8, 1); }, Library(CXIMAGE_FORMAT_PCX),
         Refused},
        {"Pcx8192ThreePlanes", [] { return Pcx(8191, 8191, 8, 3); }, Library(CXIMAGE_FORMAT_PCX),
         Refused},
        {"IcoOverPixelLimit", [] { return Ico(65536, 131072, 32); }, Library(CXIMAGE_FORMAT_ICO),
         Refused},
        {"Ico8192", [] { return Ico(8192, 16384, 32); }, Library(CXIMAGE_FORMAT_ICO), Refused},
        {"PnmRawOverPixelLimit", [] { return Text("P6\n65536 65536\n255\n"); },
         Library(CXIMAGE_FORMAT_PNM), Refused},
        {"PnmRaw8192", [] { return Text("P6\n8192 8192\n65535\n"); }, Library(CXIMAGE_FORMAT_PNM),
         Refused},
        {"PnmPlain8192", [] { return Text("P3\n8192 8192\n255\n1 2 3 "); },
         Library(CXIMAGE_FORMAT_PNM), Refused},
        {"RasRunLength8192",
         [] {
             Bytes b;
             for (uint32_t v : {0x59A66A95u, 8192u, 8192u, 24u, 0u, 2u, 0u, 0u})
                 Put(b, v, 4, true);
             b.insert(b.end(), {0x80, 0xFF, 0});
             return b;
         },
         Library(CXIMAGE_FORMAT_RAS), Refused},
        {"J2kOf4Gigapixels", [] { return J2k(65536, 65536, 65536, 3); },
         Library(CXIMAGE_FORMAT_JPC), Refused},
        {"J2kOnePixelTiles", [] { return J2k(8192, 8192, 1, 3); }, Library(CXIMAGE_FORMAT_JPC),
         Refused},
        {"J2kSixteenThousandComponents", [] { return J2k(4096, 4096, 4096, 16384); },
         Library(CXIMAGE_FORMAT_JPC), Refused},
        {"Jp2BoxedHugeStream", [] { return J2k(65536, 65536, 1024, 4, true); },
         Library(CXIMAGE_FORMAT_JP2), Refused},
        {"JpegOverPixelLimit", [] { return JpegOfSize(65500, 65500); }, Library(CXIMAGE_FORMAT_JPG),
         Refused},
        {"Jpeg8192FromAFewBytes", [] { return JpegOfSize(8192, 8192); },
         Library(CXIMAGE_FORMAT_JPG), Either},
        {"PngOverPixelLimit", [] { return PngOfSize(65536, 65536); }, png, Refused},
        {"Png8192FromAFewBytes", [] { return PngOfSize(8192, 8192); }, png, Refused},
        {"QviCanvasOf2Gigapixels", [] { return Qvi(65536, 32768, 16, 16); }, MultiLayer, Refused},
        {"QviLayerBeyondItsChunk", [] { return Qvi(64, 64, 65535, 65535); }, MultiLayer, Refused},
    };
}

class CraftedHeaders : public ::testing::TestWithParam<size_t>
{
};

TEST_P(CraftedHeaders, AreReadOrRefusedQuickly)
{
    const Crafted c = Cases()[GetParam()];
    const Bytes file = c.make();
    ASSERT_FALSE(file.empty());
    const auto start = std::chrono::steady_clock::now();
    const bool read = c.read(file);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (c.expected != Either) {
        EXPECT_EQ(read, c.expected == Read) << c.name;
    }
    // A refusal costs no more than reading the header; sanitizers slow everything tenfold.
    EXPECT_LT(seconds, 20.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Readers, CraftedHeaders, ::testing::Range(size_t(0), Cases().size()),
                         [](const auto& info) { return std::string(Cases()[info.param].name); });


// ---- what the user is told ----------------------------------------------------------------

// A refused file, saved under its type's extension, and the words its refusal must carry.
struct Refusal
{
    const char* name;
    const char* file;
    std::function<Bytes()> make;
    const char* reason;
};

std::vector<Refusal> Refusals()
{
    return {
        {"TiffOfSixtyFiveThousandSamples", "samples.tif",
         [] { return Tiff(65535, 900, {{277, S, {65535}}}); },
         "tiff: the picture's 3865352602500 bytes of pixel data are more than this file of 222 "
         "bytes can hold"},
        {"GifCodeSizeBeyondTwelve", "code.gif", [] { return Gif(4, 4, 4, 4, 13); },
         "gif: an LZW minimum code size of 13 is more than the format allows"},
        {"PngLargerThanThePictureLimit", "large.png", [] { return PngOfSize(70000, 70000); },
         "a picture of 70000 × 70000 pixels is larger than the program handles"},
        {"JpegLargerThanThePictureLimit", "large.jpg", [] { return JpegOfSize(65500, 65500); },
         "a picture of 65500 × 65500 pixels is larger than the program handles"},
        {"TiffWiderThanAnySide", "wide.tif", [] { return Tiff(2000000, 2, {}); },
         "a picture of 2000000 × 2 pixels is larger than the program handles"},
        {"TiffStripPastTheEnd", "strip.tif", [] { return Tiff(10, 10, {{273, L, {100000}}}); },
         "tiff: strip 0 starts at byte 100000, past the end of this file of 222 bytes"},
        {"TiffOfAnUndecodableCompression", "scheme.tif", UndecodableTiff,
         "tiff: compression scheme 63749 is not one the program can decode"},
        {"TiffLzwPaletteBeyondItsFile", "palette.tif",
         [] { return Tiff(41728, 4096, {{259, S, {5}}, {262, S, {3}}, {320, S, Ramp(768)}}); },
         "tiff: the picture's 170917888 bytes of pixel data are more than this file of"},
        // LZW strips of bytes that are no LZW data: every strip fails to decode.
        {"TiffOfWhichNoStripDecodes", "garbage.tif",
         [] { return Tiff(10, 10, {{258, S, {8, 8, 8}}, {259, S, {5}}, {262, S, {2}}, {277, S, {3}}}); },
         "tiff: no strip or tile of the picture could be decoded"},
        {"TiffDirectoryPastTheEnd", "directory.tif", [] { return WithDirectoryAt(Tiff(10, 10, {}), 100000); },
         "Failed to read directory at offset 100000"},
        {"Empty", "empty.png", [] { return Bytes{}; }, "the file is empty"},
        {"NeitherPngNorTiff", "text.png", [] { return Text("GIF89a"); },
         "neither a PNG nor a TIFF"},
        {"PngCutInItsHeader", "cut.png",
         [] {
             Bytes b = PngOfSize(16, 16);
             b.resize(20);
             return b;
         },
         "png: "},
        {"MultiLayerCanvasBeyondTheLimit", "canvas.qvi", [] { return Qvi(100000, 100000, 16, 16); },
         "multi-layer file: the canvas: a picture of 100000 × 100000 pixels is larger"},
        {"Jpeg2000WithoutATile", "empty.jp2", [] { return J2k(8192, 8192, 8192, 3, true); },
         "jpeg 2000: the code stream holds no tile of the picture"},
    };
}

// How the editor opens a file: a picture through its handle, else a multi-layer file; what it
// tells the user on failure.
std::string OpenAndSayWhy(const std::string& path)
{
    FCObjImage image;
    if (image.Load(path))
        return "(read)";
    if (path.ends_with(".qvi")) {
        FCObjCanvas canvas(0);
        if (canvas.LoadMultiLayerFile(path))
            return "(read)";
    }
    return ImageLoadFailureReason(path);
}

class CraftedRefusals : public ::testing::TestWithParam<size_t>
{
};

TEST_P(CraftedRefusals, SayTheReadersOwnReason)
{
    const Refusal r = Refusals()[GetParam()];
    const std::string path = imagetest::Path(r.file);
    {
        const Bytes bytes = r.make();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty())
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    }
    const std::string said = OpenAndSayWhy(path);
    EXPECT_NE(said.find(r.reason), std::string::npos) << r.name << ": " << said;
}

INSTANTIATE_TEST_SUITE_P(Readers, CraftedRefusals, ::testing::Range(size_t(0), Refusals().size()),
                         [](const auto& info) { return std::string(Refusals()[info.param].name); });

// The picture limit the README states, at its edges: 1,048,576 pixels a side and 536 megapixels
// (23,170 pixels square). A PNG header of each size, its data a few bytes: one within the limit
// is refused for its missing data, one beyond it for its size.
TEST(CraftedRefusals, ThePictureLimitHoldsAtItsEdges)
{
    const struct
    {
        uint32_t width, height;
        bool beyond;
    } cases[] = {{1048576, 1, false}, {1048577, 1, true}, {1, 1048576, false},
                 {1, 1048577, true},  {23170, 23170, false}, {23171, 23171, true}};
    for (const auto& c : cases) {
        const std::string path = imagetest::Path("edge.png");
        const Bytes bytes = PngOfSize(c.width, c.height);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
        const std::string said = OpenAndSayWhy(path);
        const std::string limit = "is larger than the program handles (at most 1048576 pixels a "
                                  "side and 536 megapixels)";
        EXPECT_EQ(said.find(limit) != std::string::npos, c.beyond)
            << c.width << " × " << c.height << ": " << said;
    }
}

// Sets the peak of this process's resident memory back to what it holds now.
void ResetPeakMemory()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// A figure of /proc/self/status in bytes.
size_t StatusBytes(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    size_t kb = 0;
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, std::strlen(key)) == 0)
            kb = std::strtoull(line + std::strlen(key), nullptr, 10);
    if (f)
        std::fclose(f);
    return kb * 1024;
}

// A JPEG 2000 of 313 bytes that describes a picture of 8192 x 8192 and holds none of it, and a
// multi-layer file whose canvas is beyond the limit behind layers of 16 MB: both refused before
// anything of that size is allocated or unpacked.
TEST(CraftedRefusals, ShortFilesThatAskForMuchAreRefusedWithinLittleMemoryAndTime)
{
    Bytes jp2 = J2k(8192, 8192, 8192, 3, true);
    // Padded with a comment, after the size marker, to the size of the file that was met: the
    // code stream starts behind the three boxes' 40 bytes, its size marker after 2 bytes.
    const size_t add = 313 - jp2.size();
    Bytes comment = {0xFF, 0x64, BYTE((add - 2) >> 8), BYTE(add - 2), 0, 1};
    comment.resize(add, 'x');
    jp2.insert(jp2.begin() + 40 + 2 + 2 + 38 + 3 * 3, comment.begin(), comment.end());
    const uint32_t box = uint32_t(jp2.size() - 32);
    for (int i = 0; i < 4; ++i)
        jp2[32 + size_t(i)] = BYTE(box >> (24 - 8 * i));
    ASSERT_EQ(jp2.size(), 313u);

    Bytes qvi = Qvi(100000, 100000, 16, 16);
    FCObjImage layer = imagetest::MakePicture(2048, 2048, 32);
    Bytes chunk;
    Put(chunk, qvi::CHUNK_RASTER_LAYER, 4);
    Put(chunk, uint32_t(layer.GetSerializeSize()), 4);
    chunk.resize(8 + layer.GetSerializeSize());
    ASSERT_GT(layer.Serialize(true, chunk.data() + 8, layer.GetSerializeSize()), 0);
    qvi.insert(qvi.end() - 8, chunk.begin(), chunk.end());

    const std::pair<std::string, Bytes> files[] = {{"short.jp2", jp2}, {"huge.qvi", qvi}};
    for (const auto& [name, bytes] : files) {
        const std::string path = imagetest::Path(name.c_str());
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        ResetPeakMemory();
        const size_t before = StatusBytes("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        const std::string said = OpenAndSayWhy(path);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const size_t peak = StatusBytes("VmHWM:");
        EXPECT_NE(said, "(read)") << name;
        EXPECT_LT(peak - std::min(peak, before), size_t(100) << 20) << name << ": " << said;
        EXPECT_LT(seconds, 1.0) << name;
        RecordProperty(name + "_peak_bytes", std::to_string(peak - std::min(peak, before)));
    }
}

// The TIFF of a few hundred bytes whose scheme libtiff cannot decode is refused from its header:
// nothing of the picture's 683 MB is allocated (counted as the growth of the address space, so
// that memory allocated and never touched counts too) and no strip is tried.
TEST(CraftedRefusals, AnUndecodableTiffIsRefusedBeforeItsPictureIsMade)
{
    const Bytes file = UndecodableTiff();
    ASSERT_LT(file.size(), 300u);
    const std::string path = imagetest::Path("undecodable.tif");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), f), file.size());
        std::fclose(f);
    }
    // In a child process of its own: a forked process's peak starts at its size.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        const size_t before = StatusBytes("VmPeak:");
        const std::string said = OpenAndSayWhy(path);
        const std::string report = std::to_string(StatusBytes("VmPeak:") - before) + "\n" + said;
        const bool written = ::write(out[1], report.data(), report.size()) == ssize_t(report.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(out[1]);
    std::string report;
    char chunk[512];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, size_t(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
    const size_t newline = report.find('\n');
    ASSERT_NE(newline, std::string::npos) << report;
    const size_t grown = std::stoull(report.substr(0, newline));
    const std::string said = report.substr(newline + 1);
    EXPECT_NE(said.find("tiff: compression scheme 63749 is not one the program can decode"),
              std::string::npos)
        << said;
    EXPECT_LT(grown, size_t(100) << 20) << said;
    RecordProperty("address_space_growth_bytes", std::to_string(grown));
}

// Files cut short, each written by the program and cut inside its pixels: the refusal says how
// far the pixels go. 64 × 64 pixels at 24 bits are 12288 bytes of pixels, stored rows being 192
// bytes (no padding at that width).
struct CutFile
{
    const char* name;
    const char* file;
    size_t keepPixelBytes; // of the stored pixel data (packed data for PCX)
    const char* reason;    // a pattern
};

const CutFile kCutFiles[] = {
    // Less than half the pixels: a BMP that still holds half is read, its missing lines black.
    {"Bmp", "cut.bmp", 4000, "^bmp: the file ends after 4000 of 12288 bytes of pixel data$"},
    {"Tga", "cut.tga", 4000, "^tga: the file ends after 4000 of 12288 bytes of pixel data$"},
    {"Ppm", "cut.ppm", 4000, "^pnm: the file ends after 4000 of 12288 bytes of pixel data$"},
    {"Ras", "cut.ras", 4000, "^ras: the file ends after 4000 of 12288 bytes of pixel data$"},
    // The icon's image is its 40-byte header, the pixels and a mask of 64 rows of 8 bytes.
    {"Ico", "cut.ico", 4000, "^ico: the file ends after 4040 of 12840 bytes of pixel data$"},
    // One bit a pixel: rows of 8 bytes; one grey byte a pixel.
    {"Wbmp", "cut.wbmp", 200, "^wbmp: the file ends after 200 of 512 bytes of pixel data$"},
    {"Pgx", "cut.pgx", 2000, "^pgx: the file ends after 2000 of 4096 bytes of pixel data$"},
    // Run-length lines of three planes of 64 bytes: where the data ends depends on the runs.
    {"Pcx", "cut.pcx", 2000, "^pcx: the file ends after [0-9]+ of 12288 bytes of pixel data$"},
};

void PrintTo(const CutFile& c, std::ostream* out)
{
    *out << c.name;
}

class CutFiles : public ::testing::TestWithParam<CutFile>
{
};

TEST_P(CutFiles, SayHowFarThePixelsGo)
{
    const CutFile& c = GetParam();
    const std::string path = imagetest::Path(c.file);
    ASSERT_TRUE(imagetest::MakePicture(64, 64, 24).Save(path));
    const size_t whole = std::filesystem::file_size(path);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    Bytes bytes(whole);
    ASSERT_EQ(std::fread(bytes.data(), 1, whole, f), whole);
    std::fclose(f);
    // Where the pixels start: behind the headers (and a TGA's identification text).
    const std::string ext = std::filesystem::path(path).extension().string();
    const size_t pixels = ext == ".bmp"    ? 54
                          : ext == ".tga"  ? 18 + size_t(bytes[0])
                          : ext == ".ppm"  ? std::string("P6\n64 64\n255\n").size()
                          : ext == ".ras"  ? 32
                          : ext == ".ico"  ? 22 + 40
                          : ext == ".wbmp" ? 4
                          : ext == ".pgx"  ? std::string("PG ML + 8 64 64\n").size()
                                           : 128;
    ASSERT_LT(pixels + c.keepPixelBytes, whole);
    bytes.resize(pixels + c.keepPixelBytes);
    f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    const std::string said = OpenAndSayWhy(path);
    EXPECT_TRUE(std::regex_search(said, std::regex(c.reason))) << said;
}

INSTANTIATE_TEST_SUITE_P(Readers, CutFiles, ::testing::ValuesIn(kCutFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Paths that are no picture file at all are refused at once with what they are; a named pipe
// with no writer is never waited on.
TEST(CraftedRefusals, WhatIsNotARegularFileIsRefusedWithoutWaiting)
{
    const std::string fifo = imagetest::Path("pipe.png");
    const std::string folder = imagetest::Path("folder.png");
    const std::string missing = imagetest::Path("missing.png");
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder);
    const std::pair<std::string, const char*> cases[] = {
        {fifo, "it is a named pipe, not a regular file"},
        {folder, "it is a folder, not a regular file"},
        {"/dev/zero", "it is a character device, not a regular file"},
        {missing, "No such file or directory"},
    };
    for (const auto& [path, reason] : cases) {
        // On a thread of its own, so that a read that waits fails the test instead of hanging it.
        auto said = std::async(std::launch::async, [path = path] { return OpenAndSayWhy(path); });
        if (said.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // A writer lets the waiting read go on.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            ADD_FAILURE() << path << " was waited on";
            continue;
        }
        const std::string text = said.get();
        EXPECT_NE(text.find(reason), std::string::npos) << path << ": " << text;
    }
    // Also when the multi-layer reader takes it.
    std::filesystem::rename(fifo, imagetest::Path("pipe.qvi"));
    FCObjCanvas canvas(0);
    auto read = std::async(std::launch::async, [&] {
        return canvas.LoadMultiLayerFile(imagetest::Path("pipe.qvi"));
    });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(read.get());
}

} // namespace
