// The video and sound device defaults: the compressor chosen by the screen depth, the names of
// the compressors behind the four-character codes, and the default wave format.

#include "options/DeviceOptions.h"

#include <gtest/gtest.h>

namespace {

// Takes the bytes in memory order, which on a little-endian machine puts the code's first
// character first. The explicit length of 4 keeps the trailing space of "DIB ".
QByteArray FourCC(DWORD code)
{
    return QByteArray(reinterpret_cast<const char*>(&code), 4);
}

TEST(VideoCompressor, DefaultHandlerByScreenDepth)
{
    // Depths are matched exactly: 15 gets no handler although 16 gets "MSVC", and neither do 0 and
    // 1.
    const struct
    {
        int bits;
        const char* handler; // empty for none
    } cases[] = {{4, "DIB "},  {8, "MRLE"}, {16, "MSVC"}, {24, "MSVC"},
                 {32, "MSVC"}, {1, ""},     {15, ""},     {0, ""}};
    for (const auto& c : cases) {
        COMPVARS cv;
        // Filled with a non-zero pattern so that a field FillVideoCompressOptions forgets to write
        // cannot pass for a 0, above all fccHandler at a depth without a handler.
        std::memset(&cv, 0x5A, sizeof(cv));
        FillVideoCompressOptions(cv, c.bits);
        EXPECT_EQ(cv.cbSize, 64);
        EXPECT_EQ(cv.dwFlags, ICMF_COMPVARS_VALID);
        EXPECT_EQ(FourCC(cv.fccType), "vidc");
        EXPECT_EQ(cv.lKey, 0);
        EXPECT_EQ(cv.lDataRate, 0);
        EXPECT_EQ(cv.lQ, -1);
        EXPECT_EQ(cv.hic, 0u);
        EXPECT_EQ(cv.lpState, 0u);
        // A code of 0 would leave FourCC as four zero bytes, so the depths without a handler
        // compare the number itself.
        if (*c.handler)
            EXPECT_EQ(FourCC(cv.fccHandler), c.handler) << c.bits;
        else
            EXPECT_EQ(cv.fccHandler, 0u) << c.bits;
    }
}

TEST(VideoCompressor, NamesComeFromTheEncoderList)
{
    COMPVARS cv;
    FillVideoCompressOptions(cv, 24);
    EXPECT_EQ(GetVideoCompressorName(cv), "Microsoft Video-1");
    FillVideoCompressOptions(cv, 4);
    EXPECT_EQ(GetVideoCompressorName(cv), "raw video");
    // An 8-bit screen's "MRLE" is written uncompressed, and named so.
    FillVideoCompressOptions(cv, 8);
    EXPECT_EQ(GetVideoCompressorName(cv), "raw video");

    // Codes without an encoder, and no handler at all, give no name.
    cv.fccHandler = MakeFourCC('Q', 'V', 'X', 'Z');
    EXPECT_EQ(GetVideoCompressorName(cv), "");
    cv.fccHandler = 0;
    EXPECT_EQ(GetVideoCompressorName(cv), "");
    // Puts back "MSVC", which has a name above, so that the changed type alone accounts for the
    // empty name.
    FillVideoCompressOptions(cv, 24);
    cv.fccType = MakeFourCC('a', 'u', 'd', 'c');
    EXPECT_EQ(GetVideoCompressorName(cv), "");
}

TEST(DeviceOptions, Defaults)
{
    CVideoDeviceOptions video;
    EXPECT_EQ(video.Device, -1);
    EXPECT_EQ(video.FrameRate, 5);
    EXPECT_EQ(video.AutoConfigure, 1);
    EXPECT_EQ(video.Compressor.cbSize, 64);
    CVideoDeviceOptions copy;
    // Both fields are changed from what the constructor set, so the copy cannot match by its own
    // defaults.
    video.Compressor.fccHandler = MakeFourCC('X', 'V', 'I', 'D');
    video.CaptureMode = 1;
    copy.CopyFrom(video);
    EXPECT_EQ(FourCC(copy.Compressor.fccHandler), "XVID");
    EXPECT_EQ(copy.CaptureMode, 1);

    CAudioDeviceOptions audio;
    EXPECT_EQ(audio.CameraDevice, -1);
    EXPECT_EQ(audio.RecorderDevice, -1);
    EXPECT_EQ(audio.WaveFormat.wFormatTag, 1);
    EXPECT_EQ(audio.WaveFormat.nChannels, 1);
    EXPECT_EQ(audio.WaveFormat.nSamplesPerSec, 8000u);
    // The sizes follow from the format: one channel of 16 bits makes a block of 2 bytes, and 8000
    // blocks a second make 16000 bytes.
    EXPECT_EQ(audio.WaveFormat.nAvgBytesPerSec, 16000u);
    EXPECT_EQ(audio.WaveFormat.nBlockAlign, 2);
    EXPECT_EQ(audio.WaveFormat.wBitsPerSample, 16);
    EXPECT_EQ(audio.WaveFormat.cbSize, 22);
    for (BYTE b : audio.WaveFormat.extra)
        EXPECT_EQ(b, 0);
}

} // namespace
