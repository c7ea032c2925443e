// GIF images whose LZW codes start wider than 9 bits: the format allows a minimum code size up
// to 12 (codes of up to 12 bits; at 12 every code is a pixel), and such files read pixel for
// pixel. The files are coded here by a plain LZW coder, so the reader's tables, code widths and
// table resets all meet real data.

#include "platform/codecs/CodecLog.h"
#include "platform/codecs/Codecs.h"
#include "platform/codecs/DibImage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using GifBytes = std::vector<BYTE>;

void PutWord(GifBytes& b, int v)
{
    b.push_back(BYTE(v & 0xFF));
    b.push_back(BYTE(v >> 8));
}

// LZW as GIF codes it, least significant bit first, at the given minimum code size. The coder
// adds a table entry for every code after the first, widens its codes once the reader's table
// reaches the next power of two, and starts over with a clear code when the table is full.
GifBytes LzwCode(const std::vector<int>& pixels, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    int width = minCodeSize + 1, next = clear + 2;
    std::map<std::pair<int, int>, int> table;
    GifBytes out;
    uint32_t bits = 0;
    int count = 0;
    auto putCode = [&](int code) {
        bits |= uint32_t(code) << count;
        count += width;
        while (count >= 8) {
            out.push_back(BYTE(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    putCode(clear);
    int prefix = -1;
    for (int p : pixels) {
        if (prefix < 0) {
            prefix = p;
            continue;
        }
        if (auto it = table.find({prefix, p}); it != table.end()) {
            prefix = it->second;
            continue;
        }
        putCode(prefix);
        if (next < 4096) {
            table[{prefix, p}] = next++;
            // The reader's table is one entry behind the coder's.
            if (next - 1 == 1 << width && width < 12)
                ++width;
            if (next == 4096) {
                putCode(clear);
                table.clear();
                width = minCodeSize + 1;
                next = clear + 2;
            }
        }
        prefix = p;
    }
    putCode(prefix);
    putCode(clear + 1);
    if (count > 0)
        out.push_back(BYTE(bits));
    return out;
}

// One image record: descriptor, minimum code size and the coded data in blocks.
void PutImage(GifBytes& b, int width, int height, const std::vector<int>& pixels, int minCodeSize,
              bool interlaced)
{
    b.push_back(0x2C);
    PutWord(b, 0);
    PutWord(b, 0);
    PutWord(b, width);
    PutWord(b, height);
    b.push_back(interlaced ? 0x40 : 0);
    b.push_back(BYTE(minCodeSize));
    // An interlaced image stores rows 0, 8, ...; then 4, 12, ...; then 2, 6, ...; then 1, 3, ...
    std::vector<int> stored;
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? starts[pass] : 0; y < height; y += interlaced ? steps[pass] : 1)
            stored.insert(stored.end(), pixels.begin() + y * width,
                          pixels.begin() + (y + 1) * width);
    const GifBytes data = LzwCode(stored, minCodeSize);
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        b.push_back(BYTE(n));
        b.insert(b.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    b.push_back(0);
}

GifBytes Gif(int width, int height, const std::vector<std::pair<std::vector<int>, int>>& images,
          bool interlaced = false)
{
    GifBytes b = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(b, width);
    PutWord(b, height);
    b.insert(b.end(), {0xF7, 0, 0}); // a global table of 256 colours
    for (int i = 0; i < 256; ++i)
        b.insert(b.end(), {BYTE(i), BYTE(255 - i), BYTE(i * 7)});
    for (const auto& [pixels, minCodeSize] : images)
        PutImage(b, width, height, pixels, minCodeSize, interlaced);
    b.push_back(0x3B);
    return b;
}

// Runs of colours and noise, so that the table fills with long and short strings and starts
// over several times.
std::vector<int> Pixels(int width, int height)
{
    std::vector<int> p;
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245 + 12345;
            p.push_back(y % 3 == 0 ? int(noise >> 16) % 256 : (x / 5 + y) % 200);
        }
    return p;
}

std::vector<int> Indexes(const codecs::DibImage& img)
{
    std::vector<int> out;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            out.push_back(img.Index(x, y));
    return out;
}

TEST(GifCodeSize, EveryMinimumCodeSizeUpToTwelveReadsPixelForPixel)
{
    const int width = 300, height = 200;
    const std::vector<int> pixels = Pixels(width, height);
    // 8 is what giflib reads itself: it shows that the coder here codes as the format says.
    for (int minCodeSize : {8, 9, 10, 11, 12})
        for (bool interlaced : {false, true}) {
            const GifBytes file = Gif(width, height, {{pixels, minCodeSize}}, interlaced);
            codecs::DibImage out;
            ASSERT_TRUE(codecs::DecodeGif(file.data(), file.size(), out))
                << "code size " << minCodeSize << (interlaced ? " interlaced" : "") << ": "
                << codecs::LastFailure();
            ASSERT_EQ(out.Width(), width);
            ASSERT_EQ(out.Height(), height);
            EXPECT_EQ(Indexes(out), pixels)
                << "code size " << minCodeSize << (interlaced ? " interlaced" : "");
        }
}

TEST(GifCodeSize, AFrameAfterAWideCodedOneIsFoundAndCounted)
{
    const std::vector<int> first = Pixels(40, 30);
    std::vector<int> second(first.rbegin(), first.rend());
    const GifBytes file = Gif(40, 30, {{first, 11}, {second, 8}, {first, 12}});
    codecs::DibImage out;
    int frames = 0;
    ASSERT_TRUE(codecs::DecodeGifFrame(file.data(), file.size(), 1, out, &frames))
        << codecs::LastFailure();
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(Indexes(out), second);
}

TEST(GifCodeSize, DataCutShortOrACodeSizeBeyondTwelveIsRefusedWithItsReason)
{
    const std::vector<int> pixels = Pixels(64, 64);
    codecs::DibImage out;

    GifBytes beyond = Gif(64, 64, {{pixels, 11}});
    beyond[13 + 768 + 10] = 13; // the minimum code size behind the descriptor
    codecs::ClearFailure();
    EXPECT_FALSE(codecs::DecodeGif(beyond.data(), beyond.size(), out));
    EXPECT_NE(codecs::LastFailure().find("LZW minimum code size of 13"), std::string::npos)
        << codecs::LastFailure();

    GifBytes cut = Gif(64, 64, {{pixels, 11}});
    cut.resize(cut.size() / 2);
    codecs::ClearFailure();
    EXPECT_FALSE(codecs::DecodeGif(cut.data(), cut.size(), out));
    EXPECT_NE(codecs::LastFailure().find("gif: "), std::string::npos) << codecs::LastFailure();
}

} // namespace
