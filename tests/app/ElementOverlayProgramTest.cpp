// The capture overlay's element tool as a user meets it: 1-Click Image Capture > Object in the
// running program over a GTK window; the pointer on the window's entry frames the entry, Ctrl held
// frames the window's client area, and a click opens the editor with a picture of the entry's
// size.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QColor>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <utility>
#include <vector>

// Xlib last: its macros clash with the names above.
#include "tests/app/TipsAtStart.h"
#include "tests/app/ProgramDriving.h"
#include <X11/keysym.h>

namespace {

constexpr Window kNone = xtest::kNoWindow;
using testsupport::ArtifactPath;
using xtest::Poll;

enum GtkWidget { Usable, Locked, Entry, Label, List };

QStringList PicturesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, {"*.png", "*.jpg", "*.bmp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

void MoveTo(xtest::Desktop& desk, QPoint p)
{
    XTestFakeMotionEvent(desk.d, -1, p.x(), p.y(), CurrentTime);
    XSync(desk.d, False);
}

// The overlay's dotted box, red on the frozen screen, drawn with a thick pen centred on the
// rectangle's edges (right and bottom past the last pixel): the rows and columns that carry a
// red line, and the rectangle between their centres; empty when there is no such box. Only the
// part of the screen around the window is read: the zoom window elsewhere magnifies the box too.
QRect DottedBoxIn(const QImage& screen)
{
    std::vector<int> rows(size_t(screen.height())), columns(size_t(screen.width()));
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 80 && c.blue() < 80) {
                ++rows[size_t(y)];
                ++columns[size_t(x)];
            }
        }
    // The first and the last line: the middle of each run of rows (columns) that are mostly red.
    const auto lines = [](const std::vector<int>& counts) -> std::pair<int, int> {
        const int least = std::max(8, *std::max_element(counts.begin(), counts.end()) / 2);
        const auto isLine = [&](size_t i) { return counts[i] >= least; };
        size_t first = 0;
        while (first < counts.size() && !isLine(first))
            ++first;
        size_t firstEnd = first;
        while (firstEnd < counts.size() && isLine(firstEnd))
            ++firstEnd;
        size_t last = counts.size();
        while (last > firstEnd && !isLine(last - 1))
            --last;
        size_t lastBegin = last;
        while (lastBegin > firstEnd && isLine(lastBegin - 1))
            --lastBegin;
        if (first == counts.size() || lastBegin == last)
            return {-1, -1};
        return {int(first + firstEnd - 1) / 2, int(lastBegin + last - 1) / 2};
    };
    const auto [top, bottom] = lines(rows);
    const auto [left, right] = lines(columns);
    if (top < 0 || left < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect DottedBox(const QImage& screen, const QRect& around)
{
    const QRect area = around.intersected(screen.rect());
    const QRect box = DottedBoxIn(screen.copy(area));
    return box.isEmpty() ? box : box.translated(area.topLeft());
}

QString Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool Near(const QRect& a, const QRect& b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1
           && std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

// A window's client area on the screen.
QRect ClientRect(xtest::Desktop& desk, Window w)
{
    XWindowAttributes a;
    int x = 0, y = 0;
    Window child = kNone;
    if (!XGetWindowAttributes(desk.d, w, &a) || !XTranslateCoordinates(desk.d, w, desk.x.Root(), 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, a.width, a.height);
}

void ClickHere(xtest::Desktop& desk)
{
    XTestFakeButtonEvent(desk.d, 1, True, CurrentTime);
    XTestFakeButtonEvent(desk.d, 1, False, CurrentTime);
    XSync(desk.d, False);
}

} // namespace

TEST(ElementOverlayProgram, TheElementToolFramesTheEntry)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start(QStringLiteral(ACCESS_WIDGETS)), "");
    ASSERT_EQ(bus.StartAnother("/usr/bin/python3", {QStringLiteral(GTK_ELEMENTS), "1000", "300"}, 5), "");
    const QRect entry = bus.otherRects[Entry];
    // The bus's own Qt window would stand over the capture window's ribbon.
    kill(pid_t(bus.WidgetsPid()), SIGKILL);

    xtest::Connection x;
    xtest::Desktop desk(x);
    QProcess program;
    program.setProcessEnvironment(programtest::AccessibleEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    programtest::UntickTipsAtStart(); // not about the tip
    program.start(QUORVEX_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const programtest::EndsWithTheTest ending(program);
    const qint64 pid = program.processId();
    Window capture = kNone;
    ASSERT_TRUE(Poll([&] { return (capture = desk.FindClient("Quorvex")) != kNone; }, 20000))
        << "no window titled \"Quorvex\" showed";
    const QString home = qEnvironmentVariable("QUORVEX_HOME");

    // 1-Click Image Capture > Object.
    const QString title = QString::fromStdString(desk.Title(capture));
    ASSERT_TRUE(programtest::ClickNamed(desk, pid, title, "1-Click Image Capture", "")) << "no tab";
    ASSERT_TRUE(programtest::ClickInPanel(desk, pid, title, "Windows", "Object"));
    // The overlay freezes the screen over everything, then reads the windows: the box it draws
    // around what the pointer is on is waited for.
    ASSERT_TRUE(Poll([&] { return desk.ProgramPopup() != kNone; }, 30000)) << "no overlay showed";
    programtest::Handled(desk, pid);
    const QRect client = ClientRect(desk, bus.otherWindow);
    ASSERT_FALSE(client.isEmpty());
    const QRect around = client.adjusted(-40, -40, 40, 40);
    QImage screen;
    const auto framed = [&](const QRect& wanted) {
        return Poll([&] {
            screen = desk.Grab(x.Root());
            return Near(DottedBox(screen, around), wanted);
        }, 30000);
    };
    MoveTo(desk, entry.center() + QPoint(-20, 0));
    programtest::Handled(desk, pid);
    MoveTo(desk, entry.center());
    EXPECT_TRUE(framed(entry)) << Text(DottedBox(screen, around)).toStdString() << " for the entry "
                               << Text(entry).toStdString();
    screen.save(ArtifactPath("element-overlay-entry.png"));

    // Ctrl held: the box frames the window's client area; let go, the entry again.
    x.Key(XK_Control_L, true);
    MoveTo(desk, entry.center() + QPoint(1, 0));
    EXPECT_TRUE(framed(client)) << Text(DottedBox(screen, around)).toStdString() << " for the client area "
                                << Text(client).toStdString();
    x.Key(XK_Control_L, false);
    screen.save(ArtifactPath("element-overlay-ctrl.png"));
    MoveTo(desk, entry.center());
    EXPECT_TRUE(framed(entry)) << "Ctrl let go: " << Text(DottedBox(screen, around)).toStdString();

    ClickHere(desk);
    ASSERT_TRUE(Poll([&] { return PicturesUnder(home).size() == 1; }, 20000)) << "no picture";
    EXPECT_EQ(QImage(PicturesUnder(home).first()).size(), entry.size());
    Window editor = kNone;
    ASSERT_TRUE(Poll([&] { return (editor = desk.FindClient("Quorvex Painter")) != kNone; }, 20000))
        << "no window titled \"Quorvex Painter\" showed";
    programtest::Shot(desk, editor, "element-overlay-editor.png");
    program.terminate();
    program.waitForFinished(10000);
}
