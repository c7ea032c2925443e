// A screen capture on a Wayland desktop whose screenshot portal answers wrongly or not at all:
// inside tests/common/pipewire-bed the fake portal is told how to answer its Screenshot call. The
// capture ends without a picture and with one message naming the fault, and while the portal is
// silent the program's events go on.

#include "grab/CaptureScreen.h"
#include "options/CCursorOptions.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/recorder/BedSession.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

[[maybe_unused]] const auto* const kBed = ::testing::AddGlobalTestEnvironment(new rectest::BedSession);

struct Answer
{
    const char* mode;  // the fake portal's SetStillAnswer
    const char* named; // what the message says of the fault
};

void PrintTo(const Answer& answer, std::ostream* out)
{
    *out << answer.mode;
}

class PortalStill : public ::testing::TestWithParam<Answer>
{
};

TEST_P(PortalStill, TheCaptureEndsWithOneMessageNamingTheFault)
{
    rectest::FakePortal("Reset");
    rectest::FakePortal("SetSourceArguments", {QStringList{"--size", "64x48"}});
    rectest::FakePortal("SetStillAnswer", {QString::fromLatin1(GetParam().mode)});
    testsupport::AnswerPrompts prompts;
    // The program's own events while it waits on the desktop.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(100);
    const CapturedImage picture = CaptureScreenRect(RECT{0, 0, 32, 24}, CCursorOptions());
    tick.stop();
    EXPECT_FALSE(picture);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.contains(QString::fromLatin1(GetParam().named)))
        << qPrintable(prompts.asked[0].text);
    EXPECT_EQ(rectest::FakePortal("Screenshots").arguments().value(0).toUInt(), 1u);
    if (QByteArray(GetParam().mode) == "no-reply" || QByteArray(GetParam().mode) == "silent") {
        EXPECT_GT(ticks, 0) << "the program's events stood still while the portal was silent";
    }

    // The portal answers again: the next capture takes its still.
    rectest::FakePortal("SetStillAnswer", {QString()});
    const CapturedImage next = CaptureScreenRect(RECT{0, 0, 32, 24}, CCursorOptions());
    EXPECT_TRUE(next);
    EXPECT_EQ(prompts.asked.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PortalStill,
    ::testing::Values(Answer{"no-uri", "names no picture file"},
                      Answer{"uri-not-text", "names no picture file"},
                      Answer{"web-uri", "names no picture file"},
                      Answer{"missing-file", "screenshot-1.ppm"},
                      Answer{"fifo", "screenshot-1.ppm is not a file"},
                      Answer{"not-a-picture", "screenshot-1.ppm"},
                      Answer{"silent", "no answer within 30 seconds"},
                      Answer{"no-reply", "no answer within 30 seconds"}),
    [](const ::testing::TestParamInfo<Answer>& info) {
        std::string name = info.param.mode;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
