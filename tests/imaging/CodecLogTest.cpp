// Where an image library's error makes a reader fail, the library's reason is in the codecs' log
// ("quorvex.codecs"), tagged with the format; a file that reads well logs nothing.

#include "platform/codecs/Codecs.h"
#include "platform/codecs/DibImage.h"
#include "tests/common/LogCapture.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace codecs;

namespace {

// A 32x32 picture with a gradient, at 24 bits or (grey palette) at 8.
DibImage Gradient(int bpp)
{
    DibImage image;
    EXPECT_TRUE(image.Create(32, 32, bpp));
    const DibView v = image.View();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < v.pitch; ++x)
            image.Bits()[size_t(y) * size_t(v.pitch) + size_t(x)] = BYTE(x * 7 + y * 3);
    return image;
}

using Encoder = std::function<bool(const DibView&, Bytes&)>;
using Decoder = std::function<bool(const Bytes&)>;

struct Case
{
    const char* tag;
    int bpp;
    Encoder encode;
    Decoder decode;
    // Spoils a good file the way that makes the library give up.
    std::function<void(Bytes&)> spoil;
};

void CutInHalf(Bytes& b)
{
    b.resize(b.size() / 2);
}

const Case kCases[] = {
    {"png: ", 24, [](const DibView& v, Bytes& out) { return EncodePng(v, out); },
     [](const Bytes& b) {
         DibImage out;
         return DecodePng(b.data(), b.size(), out, nullptr);
     },
     CutInHalf},
    // A JPEG cut in its image data reads as grey where data is missing; one cut before its frame
    // header holds no image.
    {"jpeg: ", 24, [](const DibView& v, Bytes& out) { return EncodeJpeg(v, 90, out); },
     [](const Bytes& b) {
         DibImage out;
         return DecodeJpeg(b.data(), b.size(), out);
     },
     [](Bytes& b) { b.resize(20); }},
    {"tiff: ", 24, [](const DibView& v, Bytes& out) { return EncodeTiff(v, {}, out); },
     [](const Bytes& b) {
         std::vector<DibImage> frames;
         return DecodeTiff(b.data(), b.size(), frames, nullptr);
     },
     CutInHalf},
    {"gif: ", 8, [](const DibView& v, Bytes& out) { return EncodeGif(v, -1, out); },
     [](const Bytes& b) {
         DibImage out;
         return DecodeGif(b.data(), b.size(), out);
     },
     CutInHalf},
    {"jpeg 2000: ", 24, [](const DibView& v, Bytes& out) { return EncodeJpeg2000(v, true, out); },
     [](const Bytes& b) {
         DibImage out;
         return DecodeJpeg2000(b.data(), b.size(), out);
     },
     CutInHalf},
};

TEST(CodecLog, AFailedReadLogsTheLibrarysReasonAndAGoodOneLogsNothing)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tag);
        const DibImage picture = Gradient(c.bpp);
        Bytes file;
        ASSERT_TRUE(c.encode(picture.View(), file));
        {
            testsupport::LogCapture capture("quorvex.codecs");
            EXPECT_TRUE(c.decode(file));
            EXPECT_TRUE(capture.lines.isEmpty()) << capture.lines.join('\n').toStdString();
        }
        c.spoil(file);
        testsupport::LogCapture capture("quorvex.codecs");
        EXPECT_FALSE(c.decode(file));
        ASSERT_FALSE(capture.lines.isEmpty());
        const QString& line = capture.lines.first();
        EXPECT_TRUE(line.startsWith(c.tag)) << line.toStdString();
        // The reason is the library's words after the tag, not the tag alone.
        EXPECT_GT(line.size(), qsizetype(std::strlen(c.tag)) + 3) << line.toStdString();
    }
}

} // namespace
