// Pictures as large as people make and keep open again: a new image of 20000 × 20000 (the largest
// the New Image dialog makes) saved as a multi-layer file and as PNG, a scrolling capture of
// 1920 × 32000 (its longest) saved as PNG and JPEG, and a 108-megapixel JPEG as a phone takes
// them. Each is made, written, dropped and read back as the editor reads it, one at a time, so
// a test holds at most two copies of the largest picture (3.2 GB).

#include "ImageTestSupport.h"

#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "platform/codecs/DibImage.h"
#include "platform/codecs/ReadProgress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Mark
{
    int x, y;
    DWORD bgra;
};

// A picture of one colour with distinct pixels at its corners and centre, as a check that rows
// and columns come back where they were.
std::vector<Mark> Marks(int w, int h)
{
    return {{0, 0, 0xFF102030},         {w - 1, 0, 0xFF405060},     {0, h - 1, 0xFF708090},
            {w - 1, h - 1, 0xFFA0B0C0}, {w / 2, h / 2, 0xFFD0E0F0}};
}

void Paint(FCObjImage& img)
{
    std::memset(img.GetMemStart(), 0xFF, img.GetMemBlockSize());
    const int n = img.ColorBits() / 8;
    for (const Mark& m : Marks(img.Width(), img.Height()))
        std::memcpy(img.GetBits(m.x, m.y), &m.bgra, size_t(n));
}

void ExpectMarks(const FCObjImage& img, int w, int h, const char* what)
{
    ASSERT_EQ(img.Width(), w) << what;
    ASSERT_EQ(img.Height(), h) << what;
    for (const Mark& m : Marks(w, h))
        EXPECT_EQ(imagetest::PixelBgra(img, m.x, m.y), m.bgra) << what << " at " << m.x << "," << m.y;
    EXPECT_EQ(imagetest::PixelBgra(img, 1, 1), 0xFFFFFFFFu) << what;
}

// As the editor opens a picture: 32 bits, straight from the reader.
FCObjImage OpenAsTheEditor(const std::string& path)
{
    const codecs::WideColourReads wide;
    FCObjImage img;
    EXPECT_TRUE(img.Load(path)) << path << ": " << ImageLoadFailureReason(path);
    return img;
}

// The largest new image, with the transparent background the New Image dialog offers: its
// pixels are touched only where they are marked, written and read.
std::unique_ptr<FCObjLayer> LargestNewImage(int side)
{
    auto layer = std::make_unique<FCObjLayer>();
    if (!layer->Create(side, side, 32))
        return nullptr;
    for (const Mark& m : Marks(side, side))
        std::memcpy(layer->GetBits(m.x, m.y), &m.bgra, 4);
    return layer;
}

void ExpectNewImage(const FCObjImage& img, int side, const char* what)
{
    ASSERT_EQ(img.Width(), side) << what;
    ASSERT_EQ(img.Height(), side) << what;
    for (const Mark& m : Marks(side, side))
        EXPECT_EQ(imagetest::PixelBgra(img, m.x, m.y), m.bgra) << what << " at " << m.x << "," << m.y;
    EXPECT_EQ(imagetest::PixelBgra(img, 1, 1), 0u) << what;
}

constexpr int kLargestNewSide = 20000;

TEST(LargePicture, ANewImageOf20000SquareSavedAsAMultiLayerFileOpensAgain)
{
    const std::string qvi = imagetest::Path("new.qvi");
    {
        FCObjCanvas canvas(0);
        canvas.SetCanvasSize(kLargestNewSide, kLargestNewSide);
        std::unique_ptr<FCObjLayer> layer = LargestNewImage(kLargestNewSide);
        ASSERT_TRUE(layer);
        ASSERT_TRUE(canvas.AddLayer(layer.release(), -1));
        ASSERT_TRUE(canvas.SaveMultiLayerFile(qvi));
    }
    FCObjCanvas canvas(0);
    ASSERT_TRUE(canvas.LoadMultiLayerFile(qvi)) << ImageLoadFailureReason(qvi);
    std::filesystem::remove(qvi);
    EXPECT_EQ(canvas.Width(), kLargestNewSide);
    EXPECT_EQ(canvas.Height(), kLargestNewSide);
    ASSERT_EQ(canvas.GetLayerCount(), 1);
    ExpectNewImage(*canvas.GetLayer(0), kLargestNewSide, "multi-layer file");
}

TEST(LargePicture, ANewImageOf20000SquareSavedAsPngOpensAgain)
{
    const std::string png = imagetest::Path("new.png");
    {
        std::unique_ptr<FCObjLayer> layer = LargestNewImage(kLargestNewSide);
        ASSERT_TRUE(layer);
        ASSERT_TRUE(SaveImageFile(*layer, png, 32)) << ImageSaveFailureReason();
    }
    const FCObjImage opened = OpenAsTheEditor(png);
    std::filesystem::remove(png);
    ExpectNewImage(opened, kLargestNewSide, "png");
}

TEST(LargePicture, TheLongestScrollingCaptureSavedOpensAgain)
{
    FCObjImage capture(1920, 32000, 24);
    ASSERT_TRUE(capture.IsValidImage());
    Paint(capture);
    for (const char* name : {"scroll.png", "scroll.bmp"}) {
        const std::string path = imagetest::Path(name);
        ASSERT_TRUE(SaveImageFile(capture, path, 24)) << name << ": " << ImageSaveFailureReason();
        ExpectMarks(OpenAsTheEditor(path), 1920, 32000, name);
        std::filesystem::remove(path);
    }
    // JPEG keeps the size; its colours are near.
    const std::string jpeg = imagetest::Path("scroll.jpg");
    ASSERT_TRUE(SaveImageFile(capture, jpeg, 24)) << ImageSaveFailureReason();
    const FCObjImage back = OpenAsTheEditor(jpeg);
    EXPECT_EQ(back.Width(), 1920);
    EXPECT_EQ(back.Height(), 32000);
    std::filesystem::remove(jpeg);
}

TEST(LargePicture, APhonePhotoOf108MegapixelsOpensInTheEditor)
{
    const std::string path = imagetest::Path("phone.jpg");
    {
        const FCObjImage photo = imagetest::MakeSmoothPicture(12000, 9000);
        ASSERT_TRUE(photo.IsValidImage());
        ASSERT_TRUE(SaveImageFile(photo, path, 24)) << ImageSaveFailureReason();
    }
    const FCObjImage opened = OpenAsTheEditor(path);
    EXPECT_EQ(opened.Width(), 12000);
    EXPECT_EQ(opened.Height(), 9000);
    EXPECT_EQ(opened.ColorBits(), 32);
    // The same picture made again, compared as a lossy format allows.
    const FCObjImage again = imagetest::MakeSmoothPicture(12000, 9000);
    EXPECT_LT(imagetest::CountDifferent(opened, again, 12, false), 12000L * 9000 / 100);
    std::filesystem::remove(path);
}

// Every maker and every reader keeps to the same limit: the largest sizes they make fit it, and
// a reader's refusal names the size.
TEST(LargePicture, TheOneLimitHoldsWhatTheProgramMakes)
{
    EXPECT_TRUE(codecs::PictureSizeAllowed(20000, 20000));
    EXPECT_TRUE(codecs::PictureSizeAllowed(1920, 32000));
    EXPECT_TRUE(codecs::PictureSizeAllowed(16384, 32767));
    EXPECT_TRUE(codecs::PictureSizeAllowed(12000, 9000));
    EXPECT_TRUE(codecs::PictureSizeAllowed(70000, 2));
    EXPECT_FALSE(codecs::PictureSizeAllowed(codecs::kMaxPictureSide + 1, 2));
    EXPECT_FALSE(codecs::PictureSizeAllowed(30000, 30000));
    EXPECT_NE(codecs::PictureSizeProblem(30000, 30000, 32).find("30000 × 30000"), std::string::npos);
}

} // namespace
