// A GIF whose logical screen is far larger than its data could ever fill is refused before the
// screen is allocated. Under the address sanitizer this test runs with an allocation limit of
// 4 MB that aborts instead of failing softly, so allocating the 48-million-pixel screen of the
// hostile file (6 MB at one bit a pixel) would end the test.

#include "platform/codecs/Codecs.h"
#include "platform/codecs/DibImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// Any single allocation above 4 MB ends the program under the address sanitizer.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:allocator_may_return_null=0:max_allocation_size_mb=4";
}

namespace {

using Bytes = std::vector<BYTE>;

void PutWord(Bytes& b, int v)
{
    b.push_back(BYTE(v & 0xFF));
    b.push_back(BYTE(v >> 8));
}

// A GIF of one 1x1 black pixel on a screen of the given size, padded with a comment to the given
// length.
Bytes OnePixelGif(int screenWidth, int screenHeight, size_t length)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(b, screenWidth);
    PutWord(b, screenHeight);
    b.insert(b.end(), {0x80, 0, 0});                   // a global table of two colours
    b.insert(b.end(), {0, 0, 0, 0xFF, 0xFF, 0xFF});
    const size_t commentStart = b.size();
    b.insert(b.end(), {0x21, 0xFE});                   // comment extension
    const size_t tail = 10 + 5 + 1;                    // descriptor, image data, trailer
    size_t pad = length - commentStart - 2 - 1 - tail; // less the block terminator
    while (pad > 0) {
        const size_t n = std::min<size_t>(pad - 1, 255);
        b.push_back(BYTE(n));
        b.insert(b.end(), n, 'x');
        pad -= n + 1;
    }
    b.push_back(0);
    b.push_back(0x2C);
    PutWord(b, 0);
    PutWord(b, 0);
    PutWord(b, 1);
    PutWord(b, 1);
    b.push_back(0);
    // Minimum code size 2; codes clear, 0, end of information at 3 bits each.
    b.insert(b.end(), {2, 2, 0x44, 0x01, 0});
    b.push_back(0x3B);
    return b;
}

TEST(GifScreen, AScreenBeyondWhatTheDataCanFillIsRefusedUnallocated)
{
    const Bytes hostile = OnePixelGif(14393, 3328, 168);
    ASSERT_EQ(hostile.size(), 168u);
    codecs::DibImage out;
    EXPECT_FALSE(codecs::DecodeGif(hostile.data(), hostile.size(), out));
    EXPECT_EQ(out.Width(), 0);
}

TEST(GifScreen, AScreenLargerThanItsFrameStillReads)
{
    for (const auto [width, height] : {std::pair{1, 1}, std::pair{300, 200}, std::pair{2000, 2000}}) {
        const Bytes file = OnePixelGif(width, height, 168);
        codecs::DibImage out;
        ASSERT_TRUE(codecs::DecodeGif(file.data(), file.size(), out)) << width << "x" << height;
        EXPECT_EQ(out.Width(), width);
        EXPECT_EQ(out.Height(), height);
    }
}

} // namespace
