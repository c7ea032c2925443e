// The scrolling capture of a 6,000 px web page (with a 1,500 px blank stretch) in chromium, at
// the default delay, beside chromium's own headless picture of the whole page, in one run:
// - ours: ScrollCapture of the browser's window from wherever the page stands (scrolling to the
//   top first, as the default options do) to the picture stitched; each run's wheel steps,
//   milliseconds waited for the window to draw and rows, as its log says;
// - the peer: the whole command `chromium --headless --screenshot` of the page at the width of
//   the browser's view and the page's height (start-up, loading, drawing, writing the PNG).
// Each stitched page is compared with the peer's picture of it: whole (as tall as the page) and
// exact (a root mean square difference below 1%, what the browser test allows). The page is served
// from loopback (python3's web server). Medians of five after a warm-up (or of the runs given as
// the first argument), wall time. Needs an X server with a window manager on $DISPLAY
// (scripts/bench starts both, and runs it once more pinned to two processors under stress-ng).

#include "bench/BenchSupport.h"
#include "options/CAutoScrollOptions.h"
#include "grab/ScrollCapture.h"
#include "tests/common/BrowserPages.h"
#include "tests/common/LoopbackWebServer.h"

#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

QtMessageHandler g_previous = nullptr;
// The scrolling capture's last lines: the steps to the top, and why it ended with the steps,
// the waits and the rows.
QString g_start, g_ended;

void KeepScrollLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && qstrcmp(context.category, "quorvex.engine.scroll") == 0) {
        if (text.startsWith("at the start"))
            g_start = text;
        else if (text.startsWith("ended:"))
            g_ended = text;
        return;
    }
    g_previous(type, context, text);
}

// The root mean square difference of the two pictures' first `width` columns, 0 to 1; 1 when
// their sizes differ.
double Rmse(const QImage& a, const QImage& b, int width)
{
    if (a.height() != b.height() || a.width() < width || b.width() < width)
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < width; ++col) {
            const double r = qRed(p[col]) - qRed(q[col]), g = qGreen(p[col]) - qGreen(q[col]),
                         bl = qBlue(p[col]) - qBlue(q[col]);
            sum += r * r + g * g + bl * bl;
        }
    }
    return std::sqrt(sum / (3.0 * x.height() * width)) / 255.0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : bench::kRepetitions;
    g_previous = qInstallMessageHandler(KeepScrollLog);

    QTemporaryDir folder;
    if (!folder.isValid() || !testsupport::WritePages(folder.path())) {
        std::fprintf(stderr, "cannot write the pages\n");
        return 1;
    }
    testsupport::LoopbackWebServer server(folder.path());
    if (server.m_port == 0) {
        std::fprintf(stderr, "python3's web server did not start\n");
        return 1;
    }
    const testsupport::BrowserPage& page = testsupport::kPages[0];
    const QString url = server.Url(QString(page.name) + ".html");

    QProcess browser;
    testsupport::SetUpBrowser(browser, folder.path(), "profile",
                              {"--window-size=800,600", "--window-position=40,40", "--app=" + url});
    browser.start();
    if (!browser.waitForStarted()) {
        std::fprintf(stderr, "chromium did not start\n");
        return 1;
    }
    const auto [window, title] = testsupport::WaitForTitle(QString(page.name) + " ready", 60000);
    const auto size = QRegularExpression(" (\\d+)x(\\d+)$").match(title);
    if (!window || !size.hasMatch()) {
        std::fprintf(stderr, "the browser showed no page\n");
        browser.kill();
        browser.waitForFinished();
        return 1;
    }
    const int viewWidth = size.captured(1).toInt();

    const int delay = CAutoScrollOptions().WindowScrollDelay;
    std::printf("A %d px page (a %d px blank stretch) in chromium, view %dx%s, delay %d ms (%s)\n",
                page.height, 1500, viewWidth, qPrintable(size.captured(2)), delay,
                bench::MachineLoad().c_str());
    int run = 0, whole = 0;
    std::vector<QImage> pictures;
    const bench::Seconds ours = bench::Time(
        nullptr,
        [&] {
            g_start.clear();
            g_ended.clear();
            const CapturedImage img = ScrollCapture(window, RECT{0, 0, 0, 0}, true, true, false,
                                                    false, delay, false, ScrollArrows{});
            const int rows = img ? img->Height() : 0;
            whole += rows == page.height;
            pictures.push_back(img ? img->ToQImage() : QImage());
            std::printf("  %s %d: %d rows; %s; %s\n", run == 0 ? "warm-up" : "run", run, rows,
                        qPrintable(g_start), qPrintable(g_ended));
            std::fflush(stdout);
            ++run;
        },
        repetitions);

    const std::string headlessProfile = folder.filePath("headless").toStdString();
    const std::string shot = folder.filePath("shot.png").toStdString();
    const std::string command =
        "env XDG_CONFIG_HOME='" + folder.filePath("config").toStdString() + "' XDG_CACHE_HOME='" +
        folder.filePath("cache").toStdString() +
        "' chromium --headless --no-sandbox --no-first-run --hide-scrollbars --user-data-dir='" +
        headlessProfile + "' --screenshot='" + shot +
        "' --window-size=" + std::to_string(viewWidth) + "," + std::to_string(page.height) + " '" +
        url.toStdString() + "'";
    const bench::Seconds theirs = bench::TimeCommand(command);
    // Exact: as the browser pictures the page, without the scroll bar's columns.
    const QImage reference(QString::fromStdString(shot));
    int exact = 0;
    for (const QImage& picture : pictures)
        exact += !picture.isNull() && Rmse(picture, reference, viewWidth) < 0.01;
    const bool ok = whole == run && exact == run;

    browser.terminate();
    if (!browser.waitForFinished(10000))
        browser.kill();
    browser.waitForFinished();

    std::printf("\n%d of %d runs whole, %d of %d exact (the warm-up counted)\n", whole, run, exact,
                run);
    bench::PrintTargetHeader();
    bench::PrintTargetRow(ok ? "scrolling capture" : "scrolling capture FAILED", ours.wall,
                          "chromium --headless", theirs.wall,
                          theirs.wall > 0 && ours.wall <= theirs.wall ? ">= 1x: met"
                                                                      : ">= 1x: MISSED");
    return ok ? 0 : 1;
}
