// The capture road on a real X server with a window manager: a profile file is loaded and run
// through the capture manager the way the capture window's triggers hand it over, and the files
// it writes are read back pixel for pixel.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "capture/CImageCapture.h"
#include "capture/CaptureManager.h"
#include "capture/CaptureServices.h"
#include "capture/Ids.h"
#include "effects/Ids.h"
#include "engine/CaptureScreen.h"
#include "filters/CFilters.h"
#include "filters/EffectCatalogue.h"
#include "imaging/FCObjImage.h"
#include "outputs/CImageFile.h"
#include "outputs/COutputs.h"
#include "platform/base/QuorvexPaths.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/x11/X11Window.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <vector>

// Xlib last: its macros (None, Unsorted) clash with Qt.
#include "tests/common/XTestWindows.h"

namespace {

constexpr uint32_t kBackdrop = 0x204060;
constexpr uint8_t kTag = 0x5A;
const RECT kPatternRect{200, 150, 200 + 500, 150 + 300};

// A main frame that steps out of the way on the capture-state notice, as the capture window
// does, and remembers what it was told and whether it was on the screen then.
class TestOwner : public CFrameWnd
{
public:
    TestOwner()
    {
        auto* w = new QWidget;
        w->setWindowTitle("Owner");
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, QColor(250, 10, 160));
        w->setPalette(pal);
        Attach(w);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == captureids::WM_CAPTURE_STATE) {
            states.push_back(int(wParam));
            GetSafeHwnd()->setVisible(wParam != 0);
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> states;
};

uint32_t ScreenPixel(int x, int y)
{
    if (x >= kPatternRect.left && x < kPatternRect.right && y >= kPatternRect.top &&
        y < kPatternRect.bottom)
        return xtest::Pattern(x - kPatternRect.left, y - kPatternRect.top, kTag);
    return kBackdrop;
}

// Every pixel of the image against the inverted screen; alpha, when there is one, opaque.
testing::AssertionResult IsInvertedScreen(const QString& path)
{
    FCObjImage img;
    if (!img.Load(QFile::encodeName(path).constData()))
        return testing::AssertionFailure() << "cannot read " << path.toStdString();
    const QSize screen = QApplication::primaryScreen()->size();
    if (img.Width() != screen.width() || img.Height() != screen.height())
        return testing::AssertionFailure() << path.toStdString() << " is " << img.Width() << "x"
                                           << img.Height();
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const uint32_t want = ~ScreenPixel(x, y) & 0xFFFFFF;
            const uint32_t got = img.GetPixelData(x, y);
            if ((got & 0xFFFFFF) != want || (img.ColorBits() == 32 && got >> 24 != 0xFF))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << got
                       << ", expected " << want;
        }
    return testing::AssertionSuccess();
}

QStringList PngsIn(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList({"*.png"}, QDir::Files, QDir::Name))
        found << folder + "/" + name;
    return found;
}

class CaptureRoad : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        ASSERT_NE(x.d, nullptr);
        // The pattern and the backdrop stay below every window the window manager stacks.
        xtest::WindowSpec spec = xtest::Spec(kPatternRect.left, kPatternRect.top, 500, 300);
        spec.tag = kTag;
        spec.overrideRedirect = true;
        XLowerWindow(x.d, x.Create(spec));
        x.Backdrop(kBackdrop);
        ASSERT_EQ(LoadOneClickCaptures(), 1);
    }
    void TearDown() override
    {
        SaveOneClickCaptures();
        ReleaseCaptureImageFile();
        SetCaptureServices({});
    }

    xtest::Connection x;
};

} // namespace

TEST_F(CaptureRoad, ScreenProfileFileRunsThroughTheManagerIntoBothFiles)
{
    const QString outFolder = testsupport::TempPath("out");
    {
        CImageCapture made;
        made.Input = ImageInput::Screen;
        made.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
        made.bEnablePreviewWindow = 0;
        made.Filters->AddFilter(std::make_unique<CFilterImage>(
            effectid::Invert, CreateEffectProcessor(effectid::Invert)));
        auto* file = new CImageFile;
        file->m_NameTemplate.FileNamingMethod = 2;
        file->m_NameTemplate.Directory = outFolder;
        file->m_nImageColorDepth = 24;
        made.Outputs->AddResult(file);
        ASSERT_TRUE(SaveCaptureProfileFile(testsupport::TempPath("screen.qvp"), &made));
    }
    std::unique_ptr<CCapture> profile = LoadCaptureProfileFile(testsupport::TempPath("screen.qvp"));
    ASSERT_NE(profile, nullptr);

    std::vector<std::pair<CFrameWnd*, bool>> frameCalls;
    CaptureServices services;
    services.showOtherFrames = [&](CFrameWnd* except, bool show) {
        frameCalls.emplace_back(except, show);
    };
    SetCaptureServices(services);

    // The owner stands over part of the pattern, on the screen.
    TestOwner owner;
    QWidget* ownerWindow = owner.GetSafeHwnd();
    ownerWindow->setGeometry(300, 250, 240, 160);
    ownerWindow->show();
    ASSERT_TRUE(x11::WaitForVisible(x11::WindowId(ownerWindow->winId()), 5000));
    CCursorOptions noCursor;
    noCursor.CursorMethod = CCursorOptions::NoCursor;
    for (int tries = 0; tries < 200; ++tries) {
        QApplication::processEvents();
        CapturedImage before = CaptureScreenRect(RECT{400, 320, 401, 321}, noCursor);
        if (before && before->GetPixelData(0, 0) != ScreenPixel(400, 320))
            break;
        QThread::msleep(10);
    }
    CapturedImage before = CaptureScreenRect(RECT{400, 320, 401, 321}, noCursor);
    ASSERT_TRUE(before);
    RECT ownerRect{};
    x11::GetWindowRect(x11::WindowId(ownerWindow->winId()), ownerRect);
    ASSERT_NE(before->GetPixelData(0, 0), ScreenPixel(400, 320))
        << "the owner covers the pattern; it is at " << ownerRect.left << "," << ownerRect.top
        << " to " << ownerRect.right << "," << ownerRect.bottom;

    testsupport::AnswerPrompts prompts;
    CaptureManager* manager = GetCaptureManager();
    manager->RunCapture(profile.get(), &owner);

    EXPECT_EQ(owner.states, (std::vector<int>{0, 1}));
    EXPECT_EQ(frameCalls, (std::vector<std::pair<CFrameWnd*, bool>>{{&owner, false}, {&owner, true}}));
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(manager->Busy);
    EXPECT_TRUE(ownerWindow->isVisible());

    const QStringList captured = PngsIn(quorvex::DataFolder() + "/Capture");
    ASSERT_EQ(captured.size(), 1);
    EXPECT_TRUE(QFileInfo(captured[0]).fileName().startsWith("Quorvex "));
    FCObjImage written;
    ASSERT_TRUE(written.Load(QFile::encodeName(captured[0]).constData()));
    EXPECT_EQ(written.ColorBits(), 32);
    EXPECT_TRUE(IsInvertedScreen(captured[0]));

    const QStringList output = PngsIn(outFolder);
    ASSERT_EQ(output.size(), 1);
    EXPECT_TRUE(IsInvertedScreen(output[0]));
}
