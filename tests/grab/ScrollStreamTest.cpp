// The scrolling capture on a Wayland desktop: inside tests/common/pipewire-bed, a fake desktop
// portal whose RemoteDesktop + ScreenCast session shares the test's own source in --page mode (a
// tall page of rows that each differ from every other, scrolled 40 rows a wheel step when the
// portal is told). The program's own portal client, PipeWire reader and stitcher run, and the
// stitched picture is compared with the page itself.

#include "capturewindows/WindowInputs.h"
#include "grab/ScreenBackEnd.h"
#include "options/CAutoScrollOptions.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/grab/ScrolledPage.h"
#include "tests/recorder/BedSession.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const auto* const kBed = ::testing::AddGlobalTestEnvironment(new rectest::BedSession);

constexpr int kW = 640, kH = 480, kPage = 3000;

QDBusMessage Control(const char* method, const QVariantList& arguments = {})
{
    return rectest::FakePortal(method, arguments);
}

CAutoScrollOptions Vertical()
{
    CAutoScrollOptions options;
    options.AutoScrollMethod = 1;
    options.StartingPosition = 1; // from the top
    // The longest wait for a step to show: a loaded machine may take a while to pass a wheel
    // step through the portal and the source to a frame.
    options.WindowScrollDelay = 2000;
    return options;
}

class ScrollStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pagetest::ResetToPage(kW, kH, kPage);
    }
};

// A region of the shared screen, scrolled from the page's top to its end: the picture is the
// page's column under the region from the region's top down to the end of the page, pixel for
// pixel, and the wheel went over the region's middle.
TEST_F(ScrollStream, TheStitchedPictureIsThePageScrolledUnderTheRegion)
{
    testsupport::AnswerPrompts prompts;
    const RECT region{100, 50, 500, 350};
    const CapturedImage picture = CaptureScrollingRegion(region, Vertical(), kUnshownBackground);
    ASSERT_TRUE(picture) << (prompts.asked.empty() ? "" : qPrintable(prompts.asked[0].text));
    EXPECT_TRUE(prompts.asked.empty());
    const QImage got = picture->ToQImage();
    got.save(testsupport::ArtifactPath("scroll-stream-region.png"));

    pagetest::ExpectThePageScrolledUnder(got, region, kPage, kH);
}

// Where the desktop has no RemoteDesktop portal, the command says so in one sentence naming it,
// and no session is started.
TEST_F(ScrollStream, WithoutARemoteDesktopPortalTheCommandSaysWhatIsMissing)
{
    Control("SetRemoteDesktop", {false});
    testsupport::AnswerPrompts prompts;
    EXPECT_FALSE(screen::Current().Can(screen::Ability::ScrollingCapture));
    EXPECT_FALSE(CaptureScrollingRegion(RECT{100, 50, 500, 350}, Vertical(), kUnshownBackground));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains("org.freedesktop.portal.RemoteDesktop"))
        << qPrintable(prompts.asked[0].text);
    EXPECT_EQ(Control("Starts").arguments().value(0).toUInt(), 0u);
}

} // namespace
