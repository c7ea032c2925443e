// A picture that cannot be written says the system's reason, and leaves nothing behind: on a
// full disk "No space left on device" for every kind of writer (the PNG and JPEG writers that
// write as they compress, the others that write a finished buffer, the multi-layer file), and
// a named pipe or a device in the way is refused and left as it is.

#include "ImageTestSupport.h"

#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "platform/codecs/CodecLog.h"
#include "tests/common/TinyDisk.h"

#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

// 512 x 512 of noise: far more than the disk holds in any of the formats.
FCObjImage Noise()
{
    FCObjImage img(512, 512, 24);
    uint32_t state = 7;
    for (int y = 0; y < img.Height(); ++y) {
        BYTE* p = img.GetBits(0, y);
        for (int i = 0; i < img.Width() * 3; ++i) {
            state = state * 1664525 + 1013904223;
            p[i] = BYTE(state >> 24);
        }
    }
    return img;
}

TEST(WriteFailure, AFullDiskIsNamedAndNothingIsLeftBehind)
{
    testsupport::TinyDisk disk("full-disk");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const FCObjImage noise = Noise();
    for (const char* name : {"noise.png", "noise.jpg", "noise.bmp", "noise.tif", "noise.gif"}) {
        const std::string path = (disk.Path() + "/" + name).toStdString();
        EXPECT_FALSE(SaveImageFile(noise, path, name == std::string("noise.gif") ? 8 : 24)) << name;
        EXPECT_NE(ImageSaveFailureReason().find("No space left on device"), std::string::npos)
            << name << ": " << ImageSaveFailureReason();
        EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << name;
    }

    FCObjCanvas canvas(0);
    canvas.SetCanvasSize(256, 256);
    auto layer = std::make_unique<FCObjLayer>();
    ASSERT_TRUE(layer->Create(256, 256, 32));
    uint32_t state = 11;
    for (size_t i = 0; i < layer->GetMemBlockSize(); ++i) {
        state = state * 1664525 + 1013904223;
        layer->GetMemStart()[i] = BYTE(state >> 24);
    }
    ASSERT_TRUE(canvas.AddLayer(layer.release(), -1));
    codecs::ClearFailure();
    EXPECT_FALSE(canvas.SaveMultiLayerFile((disk.Path() + "/layers.qvi").toStdString()));
    EXPECT_NE(codecs::LastFailure().find("No space left on device"), std::string::npos)
        << codecs::LastFailure();
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(WriteFailure, ANamedPipeOrADeviceInTheWayIsRefusedAndKept)
{
    const std::string fifo = imagetest::Path("in-the-way.png");
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const FCObjImage small = imagetest::MakePicture(8, 8, 24);
    EXPECT_FALSE(SaveImageFile(small, fifo, 24));
    EXPECT_NE(ImageSaveFailureReason().find("it is a named pipe, not a regular file"),
              std::string::npos)
        << ImageSaveFailureReason();
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // A device, named by a link: not replaced by a file, whoever runs the test.
    const std::string link = imagetest::Path("device.png");
    std::filesystem::remove(link);
    std::filesystem::create_symlink("/dev/null", link);
    EXPECT_FALSE(SaveImageFile(small, link, 24));
    EXPECT_NE(ImageSaveFailureReason().find("it is a character device"), std::string::npos)
        << ImageSaveFailureReason();
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

} // namespace
