// The scrolling capture a user starts from the capture overlay on a Wayland desktop. The program
// runs as it does on Xwayland: its windows are X11 windows (on the test's own Xvfb, the size of
// the shared screen) while the screen back end is the desktop portal's. Inside
// tests/common/pipewire-bed the fake portal gives the frozen screen as a Screenshot still and
// shares the test's own source in --page mode through a RemoteDesktop + ScreenCast session, which
// scrolls the page 40 rows a wheel step. The user picks on the overlay with the mouse (events sent
// to the overlay's view, found through the widget tree); the stitched picture is compared with the
// page, and the portal counts what the X server showed at the session's start and at every step.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "capturewindows/FrozenScreen.h"
#include "tests/capturewindows/OverlayTestSupport.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/TestSupport.h"
#include "tests/grab/ScrolledPage.h"
#include "tests/recorder/BedSession.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

[[maybe_unused]] const auto* const kBed =
    ::testing::AddGlobalTestEnvironment(new rectest::BedSession);

// The Xvfb screen (QUORVEX_XVFB_SCREEN in the CMake entry) is the shared screen's size.
constexpr int kW = 640, kH = 480, kPage = 3000;
constexpr int kWindowInput = 1, kRegionInput = 3;

QDBusMessage Control(const char* method, const QVariantList& arguments = {})
{
    return rectest::FakePortal(method, arguments);
}

// A desktop's answer to "where are the windows" (the sway IPC's GET_TREE), served from a thread
// of its own: the program asks it blocking, on its user-interface thread.
class FakeWindowTree
{
public:
    FakeWindowTree(const QString& path, const QByteArray& tree) : m_tree(tree)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toUtf8();
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_fd, 4) != 0)
            return;
        m_serving = true;
        m_thread = std::thread([this] { Serve(); });
    }
    ~FakeWindowTree()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
    }
    bool Serving() const { return m_serving; }

private:
    void Serve()
    {
        for (;;) {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            char header[14];
            if (::recv(client, header, sizeof(header), MSG_WAITALL) == ssize_t(sizeof(header))) {
                QByteArray reply("i3-ipc", 6);
                const quint32 length = quint32(m_tree.size());
                reply.append(reinterpret_cast<const char*>(&length), 4);
                reply.append(header + 10, 4); // the type asked
                reply.append(m_tree);
                [[maybe_unused]] const ssize_t sent =
                    ::write(client, reply.constData(), size_t(reply.size()));
            }
            ::close(client);
        }
    }

    QByteArray m_tree;
    int m_fd = -1;
    bool m_serving = false;
    std::thread m_thread;
};

// The overlay's window while it shows on the screen, found by its accessible name.
QWidget* ShownOverlay()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->accessibleName() == "Capture Overlay" && w->isVisible() && w->windowHandle() &&
            w->windowHandle()->isExposed())
            return w;
    return nullptr;
}

// The overlay's view, which takes the mouse.
QWidget* OverlayView()
{
    QWidget* overlay = ShownOverlay();
    auto* area = overlay ? overlay->findChild<QAbstractScrollArea*>() : nullptr;
    return area ? area->viewport() : nullptr;
}

using overlaytest::Driver;

Driver::Step Mouse(QEvent::Type type, QPoint global)
{
    return {nullptr, [type, global] {
                QWidget* view = OverlayView();
                if (!view)
                    return;
                const QPoint at = view->mapFromGlobal(global);
                if (type == QEvent::MouseButtonPress)
                    QTest::mousePress(view, Qt::LeftButton, {}, at);
                else if (type == QEvent::MouseButtonRelease)
                    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
                else
                    QTest::mouseMove(view, at);
            }};
}

struct Pick
{
    const char* name;
    int input;
    // where the mouse goes down and where it comes up
    QPoint from, to;
};

void PrintTo(const Pick& pick, std::ostream* out)
{
    *out << pick.name;
}

class OverlayScrollStream : public ::testing::TestWithParam<Pick>
{
protected:
    void SetUp() override
    {
        pagetest::ResetToPage(kW, kH, kPage);
        Control("WatchDisplay", {qEnvironmentVariable("DISPLAY")});
    }
};

// The region (or the window, which the desktop tells) under the user's pick is scrolled from
// the page's top to its end: the picture is the page's column under it pixel for pixel, the
// overlay and every other window of the program were gone from the screen before the screen was
// shared, one session did it all, and the program asked the user nothing.
TEST_P(OverlayScrollStream, ThePickOnTheOverlayGivesThePageScrolledUnderIt)
{
    const Pick pick = GetParam();
    const RECT area{100, 50, 500, 350};
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString socket = runtime.filePath("sway-ipc.sock");
    const QByteArray tree =
        QStringLiteral(
            R"({"type":"root","nodes":[{"type":"output","current_workspace":"1","nodes":[)"
            R"({"type":"workspace","name":"1","nodes":[{"type":"con","pid":1,"name":"Page",)"
            R"("rect":{"x":%1,"y":%2,"width":%3,"height":%4}}]}]}]})")
            .arg(area.left)
            .arg(area.top)
            .arg(area.right - area.left)
            .arg(area.bottom - area.top)
            .toUtf8();
    FakeWindowTree windows(socket, tree);
    ASSERT_TRUE(windows.Serving());
    qputenv("SWAYSOCK", socket.toUtf8());

    overlaytest::TestProfile profile;
    profile.input = pick.input;
    profile.scrollWindow = pick.input == kWindowInput;
    profile.scrollRegion = pick.input == kRegionInput;
    profile.autoScroll.AutoScrollMethod = 1;
    profile.autoScroll.StartingPosition = 1; // from the top
    // The longest wait for a step to show: a loaded machine may take a while to pass a wheel
    // step through the portal and the source to a frame.
    profile.autoScroll.WindowScrollDelay = 2000;

    testsupport::AnswerPrompts prompts;
    QImage frozen;
    std::vector<Driver::Step> steps{
        {[] { return OverlayView() != nullptr; },
         [&frozen] { frozen = QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }}};
    steps.push_back(Mouse(QEvent::MouseMove, pick.from));
    steps.push_back(Mouse(QEvent::MouseButtonPress, pick.from));
    steps.push_back(Mouse(QEvent::MouseMove, (pick.from + pick.to) / 2));
    steps.push_back(Mouse(QEvent::MouseMove, pick.to));
    steps.push_back(Mouse(QEvent::MouseButtonRelease, pick.to));
    Driver driver(std::move(steps));
    const std::unique_ptr<FCObjImage> picture = CaptureImageOnOverlay(profile);
    qunsetenv("SWAYSOCK");
    EXPECT_TRUE(driver.Done());
    frozen.save(
        testsupport::ArtifactPath(QStringLiteral("overlay-scroll-%1-frozen.png").arg(pick.name)));
    ASSERT_TRUE(picture) << (prompts.asked.empty() ? "" : qPrintable(prompts.asked[0].text));
    EXPECT_TRUE(prompts.asked.empty()) << qPrintable(prompts.asked[0].text);
    const QImage got = picture->ToQImage();
    got.save(testsupport::ArtifactPath(QStringLiteral("overlay-scroll-%1.png").arg(pick.name)));

    // The frozen screen was the portal's still: the page's top, seen below the pick (above it
    // the option bar keeps out of the pointer's way). The overlay may show the still dimmed
    // from its first frame (each channel halved) or as it is, but the whole of it one way.
    ASSERT_EQ(frozen.size(), QSize(kW, kH));
    const auto dimmed = [](QRgb shown, QRgb page) {
        return std::abs(qRed(shown) - qRed(page) / 2) <= 1
            && std::abs(qGreen(shown) - qGreen(page) / 2) <= 1
            && std::abs(qBlue(shown) - qBlue(page) / 2) <= 1;
    };
    int notThePage = 0, notDimmed = 0;
    for (int y = area.bottom + 40; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const QRgb shown = frozen.pixel(x, y);
            notThePage += (shown & 0xFFFFFF) != StreamPagePixel(x, y);
            notDimmed += !dimmed(shown, StreamPagePixel(x, y));
        }
    EXPECT_EQ(std::min(notThePage, notDimmed), 0)
        << "pixels of the frozen screen that are not the page's as the overlay shows it";
    EXPECT_EQ(Control("Screenshots").arguments().value(0).toUInt(), 1u);

    EXPECT_EQ(Control("ShownWhileShared").arguments().value(0).toUInt(), 0u)
        << "windows of the program on the screen while it was shared and scrolled";
    pagetest::ExpectThePageScrolledUnder(got, area, kPage, kH);
}

INSTANTIATE_TEST_SUITE_P(Picks, OverlayScrollStream,
                         ::testing::Values(Pick{"region", kRegionInput, {100, 50}, {500, 350}},
                                           Pick{"window", kWindowInput, {300, 200}, {300, 200}}),
                         [](const ::testing::TestParamInfo<Pick>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
