// A large JPEG opened for looking at: shown from a reduced picture, its whole picture decoded from
// the bytes read when it was opened, the first time anything reads or writes its pixels.

#include "imaging/DeferredPicture.h"

#include "imaging/FCObjImage.h"
#include "platform/codecs/JpegReduced.h"
#include "tests/imaging/ImageTestSupport.h"

#include <QFile>

#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 1200, kHeight = 800;
constexpr int kBoxWidth = 320, kBoxHeight = 240;

// Detail at every scale, so that a reduced or shifted picture differs from the whole one.
FCObjImage Photo(int width, int height, int seed, int bpp = 24)
{
    FCObjImage img;
    EXPECT_TRUE(img.Create(width, height, bpp));
    uint32_t noise = uint32_t(seed) * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            BYTE* p = img.GetBits(x, y);
            const int n = int(noise >> 27);
            for (int c = 0; c < bpp / 8; ++c)
                p[c] = BYTE((x * (c + 1) + y * (3 - c) + seed * 40 + ((x / 16 + y / 16) % 2) * 60 + n) & 0xFF);
        }
    return img;
}

// The picture of a file as the editor reads a whole one: 32 bits.
FCObjImage ReadWhole(const std::filesystem::path& path)
{
    FCObjImage img;
    EXPECT_TRUE(img.Load(path));
    img.ConvertToTrueColor(32);
    return img;
}

std::vector<BYTE> Rows32(const FCObjImage& img)
{
    std::vector<BYTE> rows;
    if (!img.IsValidImage() || img.ColorBits() != 32)
        return rows;
    for (int y = 0; y < img.Height(); ++y)
        rows.insert(rows.end(), img.GetBits(0, y), img.GetBits(0, y) + img.Width() * 4);
    return rows;
}

class DeferredPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = imagetest::Path("deferred-photo.jpg");
        ASSERT_TRUE(Photo(kWidth, kHeight, 1).Save(path, 90));
        whole = ReadWhole(path);
        ASSERT_EQ(whole.Width(), kWidth);
    }

    // A picture of the file whose pixels wait, with its reduced copy checked.
    void OpenDeferred(FCObjImage& img)
    {
        ASSERT_TRUE(LoadJpegDeferred(img, path, kBoxWidth, kBoxHeight));
        ASSERT_TRUE(img.PixelsDeferred());
        ASSERT_TRUE(img.IsValidImage());
        EXPECT_EQ(img.Width(), kWidth);
        EXPECT_EQ(img.Height(), kHeight);
        EXPECT_EQ(img.ColorBits(), 32);
        const auto reduced = img.DeferredReduced();
        ASSERT_NE(reduced, nullptr);
        const int eighths = codecs::JpegReducedScale(kWidth, kHeight, kBoxWidth, kBoxHeight);
        EXPECT_EQ(reduced->Width(), codecs::JpegScaledLength(kWidth, eighths));
        EXPECT_EQ(reduced->Height(), codecs::JpegScaledLength(kHeight, eighths));
        // The same picture smaller: close to the whole one scaled down (a shifted or other
        // picture differs almost everywhere).
        const QImage want = whole.ToQImage().scaled(reduced->Width(), reduced->Height(),
                                                    Qt::IgnoreAspectRatio,
                                                    Qt::SmoothTransformation);
        FCObjImage scaled;
        ASSERT_TRUE(scaled.FromQImage(want, 32));
        EXPECT_LT(imagetest::CountDifferent(*reduced, scaled, 24, false),
                  long(reduced->Width()) * reduced->Height() / 10);
    }

    std::filesystem::path path;
    FCObjImage whole;
};

// Every way of reading or writing the pixels decodes them first: a copy, a save or an edit of a
// picture only looked at so far gets the file's picture, never an empty block.
TEST_F(DeferredPicture, EveryUseOfThePixelsGetsTheFilesPicture)
{
    struct Use
    {
        const char* name;
        std::function<FCObjImage(FCObjImage&)> use; // a 32-bit picture that must be the file's
    };
    const std::vector<Use> uses = {
        {"rows", [](FCObjImage& d) {
             FCObjImage out(d.Width(), d.Height(), 32);
             for (int y = 0; y < d.Height(); ++y)
                 std::memcpy(out.GetBits(0, y), d.GetBits(0, y), size_t(d.Width()) * 4);
             return out;
         }},
        {"block", [](FCObjImage& d) {
             FCObjImage out(d.Width(), d.Height(), 32);
             std::memcpy(out.GetMemStart(), d.GetMemStart(), d.GetMemBlockSize());
             return out;
         }},
        {"pixel values", [](FCObjImage& d) {
             FCObjImage out(d.Width(), d.Height(), 32);
             for (int y = 0; y < d.Height(); ++y)
                 for (int x = 0; x < d.Width(); ++x) {
                     const DWORD v = d.GetPixelData(x, y);
                     std::memcpy(out.GetBits(x, y), &v, 4);
                 }
             return out;
         }},
        {"copy", [](FCObjImage& d) { return FCObjImage(d); }},
        {"assignment", [](FCObjImage& d) {
             FCObjImage out;
             out = d;
             return out;
         }},
        {"move, still waiting", [](FCObjImage& d) {
             FCObjImage out(std::move(d));
             EXPECT_TRUE(out.PixelsDeferred());
             EXPECT_NE(out.DeferredReduced(), nullptr);
             return out;
         }},
        {"part", [](FCObjImage& d) {
             FCObjImage out;
             EXPECT_TRUE(d.GetSubBlock(&out, RECT{0, 0, d.Width(), d.Height()}));
             return out;
         }},
        {"Qt picture", [](FCObjImage& d) {
             FCObjImage out;
             EXPECT_TRUE(out.FromQImage(d.ToQImage(), 32));
             return out;
         }},
        {"serialised", [](FCObjImage& d) {
             std::vector<BYTE> buffer(d.GetSerializeSize());
             EXPECT_EQ(size_t(d.Serialize(true, buffer.data(), buffer.size())), buffer.size());
             FCObjImage out;
             EXPECT_GT(out.Serialize(false, buffer.data(), buffer.size()), 0);
             return out;
         }},
        {"to 24 bits", [](FCObjImage& d) {
             d.ConvertToTrueColor(24);
             EXPECT_EQ(d.ColorBits(), 24);
             FCObjImage out(d);
             out.ConvertToTrueColor(32);
             return out;
         }},
        {"written", [](FCObjImage& d) {
             d.SetAlphaChannel(0xFF);
             return FCObjImage(d);
         }},
        {"saved", [](FCObjImage& d) {
             const std::string saved = imagetest::Path("deferred-saved.png");
             EXPECT_TRUE(d.Save(saved));
             return ReadWhole(saved);
         }},
    };
    for (const Use& u : uses) {
        SCOPED_TRACE(u.name);
        FCObjImage deferred;
        deferred.SetGraphObjPos(7, 9);
        OpenDeferred(deferred);
        const FCObjImage got = u.use(deferred);
        EXPECT_FALSE(deferred.PixelsDeferred());
        EXPECT_EQ(deferred.DeferredReduced(), nullptr);
        ASSERT_EQ(got.Width(), kWidth);
        ASSERT_EQ(got.Height(), kHeight);
        EXPECT_TRUE(Rows32(got) == Rows32(whole));
        if (deferred.IsValidImage()) {
            EXPECT_EQ(deferred.GetGraphObjPos().x, 7);
        }
    }
}

// The bytes are read when the picture is opened: the file replaced on disk, or gone, afterwards
// is not read as the picture.
TEST_F(DeferredPicture, AFileChangedOnDiskLaterIsNotReadAsThePicture)
{
    for (const bool removed : {false, true}) {
        FCObjImage deferred;
        OpenDeferred(deferred);
        if (removed)
            std::filesystem::remove(path);
        else
            ASSERT_TRUE(Photo(kWidth, kHeight, 2).Save(path, 90));
        EXPECT_TRUE(Rows32(deferred) == Rows32(whole)) << removed;
        ASSERT_TRUE(Photo(kWidth, kHeight, 1).Save(path, 90));
    }
}

// Threads that read the pixels first at the same moment all get the whole picture.
TEST_F(DeferredPicture, ThreadsReadingFirstTogetherAllGetThePicture)
{
    FCObjImage deferred;
    OpenDeferred(deferred);
    constexpr int kThreads = 4;
    std::vector<std::vector<BYTE>> read(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            if (i % 2)
                read[size_t(i)] = Rows32(deferred);
            else
                read[size_t(i)] = Rows32(FCObjImage(deferred));
        });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_TRUE(read[size_t(i)] == Rows32(whole)) << i;
}

// Only a colour or grey JPEG larger than the box waits; the rest is read whole by the caller,
// and the image is left as it was.
TEST_F(DeferredPicture, OnlyAJpegLargerThanTheBoxWaits)
{
    const std::string grey = imagetest::Path("deferred-grey.jpg");
    ASSERT_TRUE(Photo(kWidth, kHeight, 3, 8).Save(grey, 90));
    FCObjImage greyPicture;
    ASSERT_TRUE(LoadJpegDeferred(greyPicture, grey, kBoxWidth, kBoxHeight));
    EXPECT_TRUE(Rows32(greyPicture) == Rows32(ReadWhole(grey)));

    const std::string small = imagetest::Path("deferred-small.jpg");
    ASSERT_TRUE(Photo(300, 200, 4).Save(small, 90));
    const std::string png = imagetest::Path("deferred-photo.png");
    ASSERT_TRUE(Photo(kWidth, kHeight, 5).Save(png));
    const std::string damaged = imagetest::Path("deferred-damaged.jpg");
    {
        QFile file(QString::fromStdString(damaged));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray head("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
        file.write(head + QByteArray(4000, '\x55'));
    }
    struct Refused
    {
        std::string path;
        int boxWidth, boxHeight;
    } const refused[] = {{small, kBoxWidth, kBoxHeight},
                         {path.string(), 1200, 800},
                         {png, kBoxWidth, kBoxHeight},
                         {damaged, kBoxWidth, kBoxHeight},
                         {imagetest::Path("no-such-photo.jpg"), kBoxWidth, kBoxHeight},
                         {path.string(), 0, 0}};
    for (const Refused& r : refused) {
        FCObjImage img(2, 2, 32);
        img.SetGraphObjPos(3, 4);
        EXPECT_FALSE(LoadJpegDeferred(img, r.path, r.boxWidth, r.boxHeight)) << r.path;
        EXPECT_FALSE(img.PixelsDeferred());
        EXPECT_EQ(img.Width(), 2) << r.path;
        EXPECT_EQ(img.GetGraphObjPos().y, 4);
    }
}

} // namespace
