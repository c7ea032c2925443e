// The scrolling capture against a real web browser on the test's own X server: pages served
// from loopback, opened in chromium, scrolled and stitched, each compared with chromium's own
// headless picture of the whole page. Each page is a test of its own, with a browser of its own.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "grab/ScrollCapture.h"

#include "platform/x11/X11Window.h"
#include "tests/common/BrowserPages.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

namespace {

using testsupport::BrowserPage;
using testsupport::kPages;

constexpr int kWindowWidth = 800, kWindowHeight = 600;

// ImageMagick's root mean square error of two pictures of one size, 0 to 1; -1 when it could
// not be had.
double Rmse(const QString& a, const QString& b)
{
    QProcess compare;
    compare.start("compare", {"-metric", "RMSE", a, b, "null:"});
    if (!compare.waitForFinished(60000))
        return -1;
    const auto match = QRegularExpression("\\(([0-9.eE+-]+)\\)")
                           .match(QString::fromUtf8(compare.readAllStandardError()));
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// The first row of each run of rows that show the floating button's colour.
std::vector<int> ButtonRuns(const QImage& img)
{
    std::vector<int> runs;
    bool in = false;
    for (int y = 0; y < img.height(); ++y) {
        bool found = false;
        for (int x = 0; x < img.width() && !found; ++x)
            found = (img.pixel(x, y) & 0xFFFFFF) == testsupport::kFloatingButton;
        if (found && !in)
            runs.push_back(y);
        in = found;
    }
    return runs;
}

// Where the reference picture's first rows stand in the stitched one: at most `rows` down and a
// few columns in (an ordinary window's edge).
QPoint PageTopLeft(const QImage& stitched, const QImage& reference, int rows)
{
    const QImage a = stitched.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    constexpr int kRows = 60, kColumns = 8;
    QPoint best(0, 0);
    long long bestDiffering = -1;
    for (int t = 0; t <= rows; ++t)
        for (int l = 0; l <= kColumns; ++l) {
            long long differing = 0;
            for (int y = 0; y < kRows; ++y) {
                const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(t + y)) + l;
                const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                for (int x = 0; x < b.width() - kColumns; ++x)
                    differing += pa[x] != pb[x];
            }
            if (bestDiffering < 0 || differing < bestDiffering) {
                bestDiffering = differing;
                best = QPoint(l, t);
            }
        }
    return best;
}

} // namespace

namespace testsupport {

void PrintTo(const BrowserPage& page, std::ostream* out)
{
    *out << page.name;
}

} // namespace testsupport

namespace {

// One page in a browser of its own, each its own test: scrolled and stitched, it is the
// browser's own picture of the whole page.
class ScrollBrowser : public testing::TestWithParam<BrowserPage>
{
};

// The page scrolled through in the browser is the browser's own picture of the whole page: the
// blank stretch exactly as tall, the footer and the floating button once at the end, the
// animated header once at the top (and scrolling to the top from the end stops there); the blank
// stretch as tall in an ordinary window, whose tabs and address bar stay above the page; a button
// floating at mid-height once, where the page's end puts it, over the content it hid; a blank
// stretch of two views scrolled through to the page's end.
TEST_P(ScrollBrowser, TheStitchedPageIsTheBrowsersOwnPictureOfIt)
{
    const BrowserPage& page = GetParam();
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(testsupport::WritePages(folder.path()));
    testsupport::LoopbackWebServer server(folder.path());
    ASSERT_GT(server.m_port, 0);

    const QString url = server.Url(QString(page.name) + ".html" + (page.startAtEnd ? "?end" : ""));
    QProcess browser;
    testsupport::SetUpBrowser(
        browser, folder.path(), "profile",
        QStringList{QStringLiteral("--window-size=%1,%2")
                        .arg(kWindowWidth)
                        .arg(page.windowHeight ? page.windowHeight : kWindowHeight),
                    "--window-position=40,40", page.inTabsOf ? url : "--app=" + url});
    browser.start();
    ASSERT_TRUE(browser.waitForStarted()) << "is chromium installed?";
    struct Closer
    {
        QProcess& p;
        ~Closer()
        {
            p.terminate();
            if (!p.waitForFinished(10000))
                p.kill();
            p.waitForFinished();
        }
    } closer{browser};

    const auto [shown, title] = testsupport::WaitForTitle(QString(page.name) + " ready", 60000);
    ASSERT_NE(shown, 0u) << "the browser showed no page";
    const auto view = QRegularExpression(" ready (\\d+)x(\\d+)").match(title);
    ASSERT_TRUE(view.hasMatch()) << title.toStdString();
    const int viewWidth = view.captured(1).toInt(), viewHeight = view.captured(2).toInt();
    ASSERT_GT(viewWidth, kWindowWidth / 2);

    // The browser's own picture of the whole page, as wide as its view without the scroll bar.
    const QString pictured = page.inTabsOf ? page.inTabsOf : page.name;
    QProcess headless;
    testsupport::SetUpBrowser(
        headless, folder.path(), "headless",
        {"--headless", "--hide-scrollbars", "--screenshot=" + folder.filePath(pictured + ".png"),
         QStringLiteral("--window-size=%1,%2").arg(viewWidth).arg(page.height),
         server.Url(pictured + ".html")});
    headless.start();
    ASSERT_TRUE(headless.waitForFinished(120000));

    // The page titled itself once it had drawn; whatever the window draws after that, the
    // capture waits for, as it does for a user.
    RECT client{0, 0, 0, 0};
    ASSERT_TRUE(x11::GetClientRect(shown, client));
    // The window's edge, and in an ordinary window the tabs and the address bar.
    const int around = (client.bottom - client.top) - viewHeight;

    QElapsedTimer took;
    took.start();
    const CapturedImage img = ScrollCapture(shown, RECT{0, 0, 0, 0}, true, true, false, false, 500,
                                            false, ScrollArrows{});
    const qint64 ms = took.elapsed();
    ASSERT_TRUE(img);
    const QImage stitched = img->ToQImage();
    stitched.save(testsupport::ArtifactPath(QString("scrolling-browser-%1.png").arg(page.name)));
    ASSERT_EQ(stitched.height(), page.height + around) << "taken in " << ms << " ms";

    // The page's columns, without the scroll bar's; where the page begins in an ordinary window,
    // below its bars, is found by its first rows.
    QImage reference(folder.filePath(pictured + ".png"));
    reference = reference.copy(0, 0, viewWidth, reference.height());
    const QPoint at = page.inTabsOf ? PageTopLeft(stitched, reference, around) : QPoint(0, 0);
    const QString ours = folder.filePath(QString(page.name) + "-stitched.png");
    const QImage content = stitched.copy(at.x(), at.y(), viewWidth, page.height);
    ASSERT_TRUE(content.save(ours));
    const QString theirs = folder.filePath(QString(page.name) + "-reference.png");
    ASSERT_TRUE(reference.save(theirs));
    ASSERT_EQ(reference.size(), content.size());
    const double rmse = Rmse(ours, theirs);
    EXPECT_GE(rmse, 0.0);
    EXPECT_LT(rmse, 0.01) << "taken in " << ms << " ms";
    qInfo("%s: taken in %lld ms, RMSE %.4f", page.name, ms, rmse);
    if (page.floatingButton) {
        const std::vector<int> runs = ButtonRuns(content);
        EXPECT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs, ButtonRuns(reference));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ScrollBrowser, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<BrowserPage>& info) {
                             return QString(info.param.name).replace('-', '_').toStdString();
                         });

} // namespace
