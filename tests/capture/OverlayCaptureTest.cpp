// Captures through the frozen-screen overlay on a real X server, driven as a user drives them:
// the capture road runs the profile, XTest moves and clicks the pointer on the overlay, and the
// file written into the capture folder is read back.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/CImageCapture.h"
#include "capture/CaptureManager.h"
#include "capture/InputOptions.h"
#include "engine/CSnapShotCanvas.h"
#include "engine/CSnapShotFrame.h"
#include "imaging/FCObjImage.h"
#include "platform/base/QuorvexPaths.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <cstring>

// Xlib last: its macros (None, Unsorted) clash with Qt.
#include "tests/common/XTestWindows.h"

namespace {

constexpr uint32_t kBackdrop = 0x204060;

class OverlayCapture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(x.d, nullptr);
        x.Backdrop(kBackdrop);
        ASSERT_EQ(LoadOneClickCaptures(), 1);
        profile.bEnablePreviewWindow = 0;
        profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        LastOverlaySelection().ClearSelection();
    }
    void TearDown() override
    {
        SaveOneClickCaptures();
        ReleaseCaptureImageFile();
        LastOverlaySelection().ClearSelection();
    }

    // The one file the capture wrote.
    std::unique_ptr<FCObjImage> Written()
    {
        const QString folder = quorvex::DataFolder() + "/Capture";
        const QStringList names = QDir(folder).entryList({"*.png"}, QDir::Files);
        if (names.size() != 1)
            return nullptr;
        auto img = std::make_unique<FCObjImage>();
        if (!img->Load(QFile::encodeName(folder + "/" + names[0]).constData()))
            return nullptr;
        return img;
    }

    // Whether the image is the test window's pattern from (x0, y0) of the window on.
    static testing::AssertionResult IsPattern(const FCObjImage* img, int width, int height,
                                              int x0, int y0, uint8_t tag)
    {
        if (!img)
            return testing::AssertionFailure() << "no file written";
        if (img->Width() != width || img->Height() != height)
            return testing::AssertionFailure()
                   << "image is " << img->Width() << "x" << img->Height();
        for (int y = 0; y < height; ++y)
            for (int px = 0; px < width; ++px)
                if ((img->GetPixelData(px, y) & 0xFFFFFF) != xtest::Pattern(x0 + px, y0 + y, tag))
                    return testing::AssertionFailure()
                           << "pixel (" << px << ", " << y << ") is " << std::hex
                           << img->GetPixelData(px, y);
        return testing::AssertionSuccess();
    }

    static bool AnyWindowShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                return true;
        return false;
    }

    xtest::Connection x;
    CImageCapture profile;
};

} // namespace

TEST_F(OverlayCapture, ARepeatCutsANewScreenshotToTheLastAreaWithoutTheOverlay)
{
    xtest::WindowSpec s = xtest::Spec(300, 400, 200, 100);
    s.overrideRedirect = true;
    x.Create(s);
    // What an earlier overlay left: 200 x 100 at (300, 400).
    FCObjSelect& last = LastOverlaySelection();
    ASSERT_TRUE(last.Create(200, 100, 8));
    for (int y = 0; y < 100; ++y)
        std::memset(last.GetBits(0, y), 0xFF, 200);
    last.SetGraphObjPos(300, 400);

    profile.Input = ImageInput::Region;
    profile.GetRegionOptions()->SelectionMethod = 0;
    GetCaptureManager()->RepeatLast = 1;
    bool shown = false;
    QObject probe;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &probe, [&] { shown = true; });
    testsupport::AnswerPrompts prompts;

    ASSERT_TRUE(profile.Capture());

    EXPECT_TRUE(IsPattern(Written().get(), 200, 100, 0, 0, s.tag));
    EXPECT_EQ(GetCaptureManager()->RepeatLast, 0);
    EXPECT_EQ(CSnapShotFrame::GetActive(), nullptr);
    EXPECT_FALSE(shown || AnyWindowShown());
    EXPECT_TRUE(prompts.asked.empty());
}
