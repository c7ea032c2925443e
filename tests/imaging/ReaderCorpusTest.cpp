// Every reader over a corpus of damaged files: each valid file written here is cut short at many
// lengths and has bits flipped at random (fixed seed). The test command runs it in the address
// and undefined-behaviour sanitizer tree too, where a read or write outside a buffer fails it.

#include "ImageTestSupport.h"

#include "fuzz/BmpVariants.h"

#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImageView.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/CxImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

using namespace imagetest;

namespace {

using Bytes = std::vector<BYTE>;
using Reader = std::function<bool(const BYTE*, size_t, FCObjImage&)>;

// Reads the pixel bytes (the first 4 MB and the last row) and the palette, so that a buffer
// smaller than the image says shows under the sanitizer.
unsigned Touch(const FCObjImage& img)
{
    unsigned sum = 0;
    const size_t n = img.GetMemBlockSize();
    for (size_t i = 0; i < std::min<size_t>(n, 4 << 20); ++i)
        sum += img.GetMemStart()[i];
    for (size_t i = n - std::min<size_t>(n, size_t(img.GetPitch())); i < n; ++i)
        sum += img.GetMemStart()[i];
    for (int i = 0; i < img.GetPaletteCount(); ++i)
        sum += img.GetPalette()[i].rgbRed;
    return sum;
}

bool ReadWithHandle(FCImageHandleBase& handle, const BYTE* data, size_t size, FCObjImage& out)
{
    FCImageFrameList frames;
    std::unique_ptr<ImageFileProperty> prop;
    const bool ok = handle.LoadImageMemory(data, size, frames, prop);
    for (int i = 0; i < frames.PCL_GetObjCount(); ++i)
        Touch(*frames.GetObj(i));
    return ok;
}

Reader LibraryReader(DWORD type)
{
    return [type](const BYTE* data, size_t size, FCObjImage& out) {
        CxImage cx;
        return cx.Decode(data, size, type) && CxImageToFCObjImage(&cx, out);
    };
}

Bytes Encode(const FCObjImage& img, DWORD type, int transparent = -1)
{
    Bytes out;
    if (type == CXIMAGE_FORMAT_BMP) {
        codecs::EncodeBmp(ViewOfImage(img), out);
        return out;
    }
    if (type == CXIMAGE_FORMAT_TGA) {
        codecs::EncodeTga(ViewOfImage(img), out);
        return out;
    }
    std::unique_ptr<CxImage> cx = FCObjImageToCxImage(img);
    if (transparent >= 0)
        cx->SetTransIndex(transparent);
    cx->Encode(out, type);
    return out;
}

// A run-length TGA with a colour map, written by hand (our writer does not compress).
Bytes RleTga()
{
    Bytes d = {4, 1, 9, 0, 0, 16, 0, 24, 0, 0, 0, 0, 5, 0, 3, 0, 8, 0, 'n', 'o', 't', 'e'};
    for (int i = 0; i < 16; ++i)
        d.insert(d.end(), {BYTE(i * 9), BYTE(i * 5), BYTE(255 - i)});
    for (int row = 0; row < 3; ++row)
        d.insert(d.end(), {0x82, BYTE(row), 0x01, 7, 8});
    return d;
}

struct Format
{
    const char* name;
    DWORD type;
    std::vector<int> depths;
    Reader read;
};

class DamagedFiles : public ::testing::TestWithParam<int>
{
};

std::vector<Format> Formats()
{
    static FCImageHandle_Bmp bmp;
    static FCImageHandle_Tga tga;
    static FCImageHandle_Gdiplus gdip;
    using namespace std::placeholders;
    return {
        {"bmp", CXIMAGE_FORMAT_BMP, {1, 4, 8, 16, 24, 32},
         [](const BYTE* d, size_t n, FCObjImage& o) { return ReadWithHandle(bmp, d, n, o); }},
        {"tga", CXIMAGE_FORMAT_TGA, {8, 16, 24, 32},
         [](const BYTE* d, size_t n, FCObjImage& o) { return ReadWithHandle(tga, d, n, o); }},
        {"png", CXIMAGE_FORMAT_PNG, {1, 4, 8, 24, 32},
         [](const BYTE* d, size_t n, FCObjImage& o) { return ReadWithHandle(gdip, d, n, o); }},
        {"tif", CXIMAGE_FORMAT_TIF, {1, 8, 24, 32},
         [](const BYTE* d, size_t n, FCObjImage& o) { return ReadWithHandle(gdip, d, n, o); }},
        {"gif", CXIMAGE_FORMAT_GIF, {1, 4, 8}, LibraryReader(CXIMAGE_FORMAT_GIF)},
        {"jpg", CXIMAGE_FORMAT_JPG, {8, 24}, LibraryReader(CXIMAGE_FORMAT_JPG)},
        {"ico", CXIMAGE_FORMAT_ICO, {1, 4, 8, 24, 32}, LibraryReader(CXIMAGE_FORMAT_ICO)},
        {"pcx", CXIMAGE_FORMAT_PCX, {1, 4, 8, 24}, LibraryReader(CXIMAGE_FORMAT_PCX)},
        {"pnm", CXIMAGE_FORMAT_PNM, {8, 24}, LibraryReader(CXIMAGE_FORMAT_PNM)},
        {"wbmp", CXIMAGE_FORMAT_WBMP, {1}, LibraryReader(CXIMAGE_FORMAT_WBMP)},
        {"ras", CXIMAGE_FORMAT_RAS, {1, 8, 24}, LibraryReader(CXIMAGE_FORMAT_RAS)},
        {"jp2", CXIMAGE_FORMAT_JP2, {24}, LibraryReader(CXIMAGE_FORMAT_JP2)},
        {"pgx", CXIMAGE_FORMAT_PGX, {8}, LibraryReader(CXIMAGE_FORMAT_PGX)},
        {"serialize", 0, {1, 8, 16, 32},
         [](const BYTE* d, size_t n, FCObjImage& o) {
             return o.Serialize(false, const_cast<BYTE*>(d), n) > 0;
         }},
    };
}

std::vector<Bytes> Seeds(const Format& f)
{
    std::vector<Bytes> seeds;
    for (int bpp : f.depths) {
        const FCObjImage img = MakePicture(19, 7, bpp, true);
        if (f.type == 0) {
            Bytes b(img.GetSerializeSize());
            FCObjImage(img).Serialize(true, b.data(), b.size());
            seeds.push_back(b);
        } else {
            seeds.push_back(Encode(img, f.type, f.type == CXIMAGE_FORMAT_GIF && bpp > 1 ? 2 : -1));
        }
    }
    if (f.type == CXIMAGE_FORMAT_TGA)
        seeds.push_back(RleTga());
    if (f.type == CXIMAGE_FORMAT_BMP) {
        // Pixels said to start inside the header: cutting it short leaves parts of a palette.
        Bytes early = Encode(MakePicture(5, 3, 8), CXIMAGE_FORMAT_BMP);
        early[10] = 20;
        early[11] = early[12] = early[13] = 0;
        seeds.push_back(early);
        for (const Bytes& variant : bmpvariants::ReaderSeeds())
            seeds.push_back(variant);
    }
    if (f.type == CXIMAGE_FORMAT_PNM) {
        // The plain and bit forms, which our writer does not produce.
        for (const char* text : {"P1\n# bits\n5 2\n1 0 1 0 1\n01010\n", "P2\n2 2\n65535\n0 1 65535 300\n",
                                 "P3\n2 1\n15\n1 2 3 15 14 13\n", "P4\n9 2\n\xA5\x80\x5A\x01"})
            seeds.emplace_back(text, text + std::strlen(text));
    }
    return seeds;
}

TEST_P(DamagedFiles, ReadersStayInsideTheirBuffers)
{
    const Format f = Formats()[size_t(GetParam())];
    std::mt19937 random(20261214u + unsigned(GetParam()));
    int seedsRead = 0, damagedRead = 0, damaged = 0;
    for (const Bytes& seed : Seeds(f)) {
        ASSERT_FALSE(seed.empty()) << f.name;
        FCObjImage img;
        seedsRead += f.read(seed.data(), seed.size(), img);
        Touch(img);

        std::vector<Bytes> corpus;
        // Cut short at every length in the header, then at spread lengths.
        for (size_t n = 0; n < seed.size(); n += n < 96 ? 1 : std::max<size_t>(1, seed.size() / 40))
            corpus.emplace_back(seed.begin(), seed.begin() + long(n));
        for (int i = 0; i < 120; ++i) {
            Bytes b = seed;
            const int flips = 1 + int(random() % 3);
            for (int k = 0; k < flips; ++k) {
                const size_t span = i % 2 ? b.size() : std::min<size_t>(b.size(), 128);
                const size_t at = random() % span;
                b[at] = BYTE(b[at] ^ (1u << (random() % 8)));
            }
            corpus.push_back(std::move(b));
        }
        for (const Bytes& b : corpus) {
            // Exact-size heap copies, so that a read one byte past the end is caught.
            std::unique_ptr<BYTE[]> exact(new BYTE[std::max<size_t>(1, b.size())]);
            std::copy(b.begin(), b.end(), exact.get());
            FCObjImage out;
            damagedRead += f.read(exact.get(), b.size(), out);
            Touch(out);
            ++damaged;
        }
    }
    // Every undamaged file reads, and the corpus really exercised the reader.
    EXPECT_EQ(seedsRead, int(Seeds(f).size())) << f.name;
    EXPECT_GT(damaged, 100) << f.name;
    EXPECT_LT(damagedRead, damaged) << f.name;
}

INSTANTIATE_TEST_SUITE_P(Readers, DamagedFiles, ::testing::Range(0, int(Formats().size())),
                         [](const auto& info) { return std::string(Formats()[size_t(info.param)].name); });

} // namespace
