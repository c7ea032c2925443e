// The scrolling capture of a 6,000 px web page (with a 1,500 px blank stretch) in chromium, at
// the default delay, beside chromium's own headless picture of the whole page, in one run:
// - ours: ScrollCapture of the browser's window from wherever the page stands (scrolling to the
//   top first, as the default options do) to the picture stitched; each run's wheel steps,
//   milliseconds waited for the window to draw and rows, as its log says;
// - the peer: the whole command `chromium --headless --screenshot` of the page at the width of
//   the browser's view and the page's height (start-up, loading, drawing, writing the PNG).
// The page is served from loopback (python3's web server). Medians of five after a warm-up,
// wall time. Needs an X server with a window manager on $DISPLAY (scripts/bench starts both).

#include "bench/BenchSupport.h"
#include "options/CAutoScrollOptions.h"
#include "grab/ScrollCapture.h"
#include "tests/common/BrowserPages.h"
#include "tests/common/LoopbackWebServer.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
    int run = 0;
    bool ok = true;
    const bench::Seconds ours = bench::Time(nullptr, [&] {
        g_start.clear();
        g_ended.clear();
        const CapturedImage img = ScrollCapture(window, RECT{0, 0, 0, 0}, true, true, false, false,
                                                delay, false, ScrollArrows{});
        ok = ok && img && img->Height() >= page.height;
        std::printf("  %s %d: %s; %s\n", run == 0 ? "warm-up" : "run", run, qPrintable(g_start),
                    qPrintable(g_ended));
        ++run;
    });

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

    browser.terminate();
    if (!browser.waitForFinished(10000))
        browser.kill();
    browser.waitForFinished();

    std::printf("\n");
    bench::PrintTargetHeader();
    bench::PrintTargetRow(ok ? "scrolling capture" : "scrolling capture FAILED", ours.wall,
                          "chromium --headless", theirs.wall,
                          theirs.wall > 0 && ours.wall <= 1.5 * theirs.wall ? "<= 1.5x: met"
                                                                            : "<= 1.5x: MISSED");
    return ok ? 0 : 1;
}
