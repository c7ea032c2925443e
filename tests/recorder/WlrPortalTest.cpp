// The recorder against a real desktop portal: xdg-desktop-portal with its wlroots back end in the
// headless sway bed (tests/common/wayland-bed). Where the portal starts a stream, a recording of
// the screen has sway's background colour; where it cannot (its back end takes frames only as
// DMA-BUF buffers, which a machine without a GPU does not have), the test is skipped with the
// portal's reason.

#include "capture/CVideoCapture.h"
#include "grab/ScreenBackEnd.h"
#include "platform/media/Vfw.h"
#include "recorder/CVideoRecorder.h"
#include "recorder/VideoCaptureRun.h"
#include "tests/platform/MediaTestSupport.h"
#include "tests/recorder/BedSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

[[maybe_unused]] const auto* const kBed = ::testing::AddGlobalTestEnvironment(new rectest::BedSession);

} // namespace

TEST(WlrPortalRecording, RecordsTheScreenOrSaysWhyThePortalCannot)
{
    screen::Stream::Options options;
    options.tell = false;
    options.answerMs = 20000;
    options.firstFrameMs = 10000;
    QString why;
    const std::shared_ptr<screen::Stream> stream = screen::Stream::Open(options, &why);
    if (!stream)
        GTEST_SKIP() << "the portal gave no stream: " << why.toStdString();
    CVideoCapture profile;
    profile.IncludeAudio = 0;
    profile.VideoDevice.AutoConfigure = 0;
    profile.VideoDevice.Compressor.fccHandler = kHandlerMJPG;
    profile.VideoDevice.FrameRate = 10;
    profile.CursorOptions.CursorMethod = CCursorOptions::NoCursor;
    const QString folder = GetVideoCaptureFolder();
    CVideoRecorder recorder(profile, folder, "wlr.avi", "wlr.wav");
    recorder.SetStream(stream);
    ASSERT_TRUE(recorder.StartRecorder(RecordArea{}, {}));
    ASSERT_TRUE(recorder.BeginRecording());
    for (int i = 0; i < 3000 && recorder.GetFrameIndex() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(recorder.StopRecording());
    recorder.ReleaseRecorder();
    const QByteArray first = mediatest::FirstFrameBGR(folder + "/wlr.avi");
    ASSERT_EQ(first.size(), 1920 * 1080 * 3);
    // The bed's background, #204060, in the corner no window covers.
    const auto* corner = reinterpret_cast<const uchar*>(first.constData()) + (size_t(1070) * 1920 + 1910) * 3;
    EXPECT_NEAR(corner[0], 0x60, 12);
    EXPECT_NEAR(corner[1], 0x40, 12);
    EXPECT_NEAR(corner[2], 0x20, 12);
}
