// The scrolling capture against real programs on the test's own X server: a terminal whose
// output has a blank stretch taller than its window, with and without a scroll bar.

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "grab/ScrollCapture.h"

#include "platform/base/Ask.h"
#include "platform/x11/X11Window.h"
#include "tests/common/LogCapture.h"
#include "tests/common/ScrollingLines.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int kFirstLines = 60;
constexpr int kBlankLines = 300;
constexpr int kLastLines = 60;

// The managed window titled so, once it is shown.
x11::WindowId WaitForWindow(const QString& title)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        for (x11::WindowId w : x11::GetStackingOrder())
            if (x11::GetWindowText(w) == title && x11::IsWindowVisible(w))
                return w;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return 0;
}

// The first row of each run of rows that hold anything but white in columns [left, right).
std::vector<int> TextLines(const FCObjImage& img, int left, int right)
{
    std::vector<int> starts;
    bool inText = false;
    for (int y = 0; y < img.Height(); ++y) {
        bool ink = false;
        for (int x = left; x < right && !ink; ++x)
            ink = (img.GetPixelData(x, y) & 0xFFFFFF) != 0xFFFFFF;
        if (ink && !inText)
            starts.push_back(y);
        inText = ink;
    }
    return starts;
}

} // namespace

// `seq` with 300 blank lines in the middle: every line once, in order, one line's height apart,
// and the blank stretch exactly 300 lines tall, whether the terminal shows a scroll bar (whose
// thumb then says how far a blank view moved) or not (the wheel's step, learned from the lines).
TEST(ScrollCapture, ATerminalWithABlankStretchIsTakenLineForLine)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    std::vector<QString> messages;
    const PromptAnswerer previous = SetPromptAnswerer([&](const PromptRequest& r) {
        messages.push_back(r.text);
        return PromptAnswer{};
    });
    for (const bool bar : {true, false}) {
        SCOPED_TRACE(bar ? "with a scroll bar" : "without a scroll bar");
        const QString title = bar ? QStringLiteral("scroll-bar") : QStringLiteral("no-scroll-bar");
        // The terminal renames itself after the last line: it draws each line as it reads it
        // (no jump scroll), so by the time the server has its new name it has every line drawn.
        const QString written = title + "-written";
        const QString script = QStringLiteral("printf '\\033[?25l'; seq 1 %1; yes '' | head -n %2; "
                                              "seq %3 %4; printf '\\033]2;%5\\007'; exec sleep 600")
                                   .arg(kFirstLines)
                                   .arg(kBlankLines)
                                   .arg(kFirstLines + 1)
                                   .arg(kFirstLines + kLastLines)
                                   .arg(written);
        QProcess xterm;
        xterm.start("xterm", {"-geometry", "50x20+40+40", "-bg", "white", "-fg", "black",
                              "-sl", "1000", "+j", bar ? "-sb" : "+sb", "-T", title, "-e", "sh",
                              "-c", script});
        ASSERT_TRUE(xterm.waitForStarted()) << "is xterm installed?";
        const x11::WindowId window = WaitForWindow(written);
        ASSERT_NE(window, 0u) << "the terminal did not write its lines";

        QElapsedTimer took;
        took.start();
        const CapturedImage img = ScrollCapture(window, RECT{0, 0, 0, 0}, true, true, false,
                                                false, 500, false, ScrollArrows{});
        const qint64 ms = took.elapsed();
        xterm.kill();
        xterm.waitForFinished();
        ASSERT_TRUE(img);
        img->Save(QFile::encodeName(testsupport::ArtifactPath(
                                        QStringLiteral("scrolling-terminal-%1.png").arg(title)))
                      .constData());
        EXPECT_TRUE(messages.empty());

        // The scroll bar stands at the left edge, 14 columns and a border line; the text is
        // right of it.
        const int left = bar ? 15 : 0;
        const std::vector<int> lines = TextLines(*img, left, img->Width());
        ASSERT_EQ(lines.size(), size_t(kFirstLines + kLastLines))
            << "picture " << img->Width() << "x" << img->Height() << " taken in " << ms << " ms";
        const int height = lines[1] - lines[0];
        ASSERT_GT(height, 5);
        for (size_t i = 1; i < lines.size(); ++i) {
            const int apart = i == size_t(kFirstLines) ? (kBlankLines + 1) * height : height;
            EXPECT_EQ(lines[i] - lines[i - 1], apart) << "line " << i + 1;
        }
    }
    SetPromptAnswerer(previous);
}

namespace {

// A window of the test's own: a header row above the scrolling lines, with a colour that
// changes every 30 ms and a line edit whose caret blinks when `animated`.
class HeaderedLines : public QWidget
{
public:
    static constexpr int kHeader = 40, kContentWidth = 300, kContentHeight = 1500, kView = 200;

    explicit HeaderedLines(bool animated)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* header = new QWidget;
        header->setFixedHeight(kHeader);
        header->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(header);
        auto* edit = new QLineEdit;
        row->addWidget(edit);
        layout->addWidget(header);
        testsupport::SetUpScrollingLines(area, kContentWidth, kContentHeight, kView);
        layout->addWidget(&area);
        setFixedSize(area.width(), kHeader + kView);
        if (animated) {
            QObject::connect(&tick, &QTimer::timeout, header, [header, this] {
                QPalette p = header->palette();
                p.setColor(QPalette::Window, QColor::fromHsv(hue = (hue + 7) % 360, 200, 220));
                header->setPalette(p);
            });
            tick.start(30);
            edit->setFocus();
        } else {
            area.setFocus();
        }
    }

    QScrollArea area;
    QTimer tick;
    int hue = 0;
};

} // namespace

// What changes by itself (an animated header, a blinking caret) is no movement: scrolling to the
// top stops there as it does on a still window, and the picture holds the lines once, in order.
TEST(ScrollCapture, AnAnimatedHeaderAndABlinkingCaretDoNotKeepItScrollingToTheTop)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    int still = 0;
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "still");
        HeaderedLines window(animated);
        window.move(100, 100);
        window.show();
        window.activateWindow();
        const x11::WindowId id = x11::WindowId(window.winId());
        QElapsedTimer waited;
        waited.start();
        while (x11::GetForegroundWindow() != id && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        window.area.verticalScrollBar()->setValue(window.area.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();

        testsupport::LogCapture log("quorvex.engine.scroll");
        const CapturedImage img = ScrollCapture(id, RECT{0, 0, 0, 0}, true, true, false, false,
                                                500, false, ScrollArrows{});
        ASSERT_TRUE(img);
        img->Save(QFile::encodeName(testsupport::ArtifactPath(
                                        QStringLiteral("scrolling-%1-header.png")
                                            .arg(animated ? "animated" : "still")))
                      .constData());
        ASSERT_EQ(img->Height(), HeaderedLines::kHeader + HeaderedLines::kContentHeight);
        for (int y = 0; y < HeaderedLines::kContentHeight; ++y)
            for (int x = 0; x < HeaderedLines::kContentWidth; ++x)
                ASSERT_EQ(img->GetPixelData(x, HeaderedLines::kHeader + y) & 0xFFFFFF,
                          testsupport::LinePixel(x, y))
                    << "pixel (" << x << ", " << y << ")";
        // The steps it took to find the top, as the capture tells them (not the time: on a busy
        // machine one run may be given the processor far less than the other).
        const QRegularExpression atStart(QStringLiteral("at the start after (\\d+) steps"));
        int steps = -1;
        for (const QString& line : log.lines)
            if (const QRegularExpressionMatch m = atStart.match(line); m.hasMatch())
                steps = m.captured(1).toInt();
        ASSERT_GT(steps, 0) << log.lines.join('\n').toStdString();
        if (!animated)
            still = steps;
        else
            // A step the window drew late counts as one that found nothing, and the search goes
            // on a little; change taken for movement would step on to the most steps.
            EXPECT_LE(steps, still + 3) << "still " << still << " steps, animated " << steps;
    }
}

// A window that draws each step at once is never waited on for the delay: a step that shows no
// change is at the top or at the end, and the window says which when asked with a notch the other
// way. Given a delay far longer than the whole capture, it still ends, and exactly.
TEST(ScrollCapture, AResponsiveWindowIsNeverWaitedOnForTheDelay)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    HeaderedLines window(false);
    window.move(100, 100);
    window.show();
    window.activateWindow();
    const x11::WindowId id = x11::WindowId(window.winId());
    QElapsedTimer waited;
    waited.start();
    while (x11::GetForegroundWindow() != id && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    window.area.verticalScrollBar()->setValue(window.area.verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();

    constexpr int kDelayMs = 120000;
    testsupport::LogCapture log("quorvex.engine.scroll");
    QElapsedTimer took;
    took.start();
    const CapturedImage img = ScrollCapture(id, RECT{0, 0, 0, 0}, true, true, false, false,
                                            kDelayMs, false, ScrollArrows{});
    const qint64 ms = took.elapsed();
    ASSERT_TRUE(img);
    EXPECT_LT(ms, kDelayMs) << log.lines.join('\n').toStdString();
    ASSERT_EQ(img->Height(), HeaderedLines::kHeader + HeaderedLines::kContentHeight)
        << log.lines.join('\n').toStdString();
    for (int y = 0; y < HeaderedLines::kContentHeight; ++y)
        for (int x = 0; x < HeaderedLines::kContentWidth; ++x)
            ASSERT_EQ(img->GetPixelData(x, HeaderedLines::kHeader + y) & 0xFFFFFF,
                      testsupport::LinePixel(x, y))
                << "pixel (" << x << ", " << y << ")";
}
