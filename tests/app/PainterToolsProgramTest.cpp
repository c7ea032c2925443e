// The image editor's Layer Manager and a tool's bar as a user meets them in the running program,
// on a desktop with a window manager: the program opens a picture, its widgets are found by the
// names it publishes on the accessibility bus and clicked, typed into and dragged over with the
// X server's mouse and keyboard; what the editor then shows is read back from the screen.

#include "tests/common/AccessibilityBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XServer.h"

#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

// Xlib last: its macros clash with the names above.
#include "tests/app/ProgramDriving.h"
#include <X11/keysym.h>

namespace {

constexpr Window kNone = xtest::kNoWindow;
using testsupport::ArtifactPath;
using xtest::Poll;

constexpr QRgb kPicture = 0xFF14C814; // the opened picture: one green
constexpr int kPictureW = 480, kPictureH = 320;

using xtest::ScreenRect;

// The rows of the Layer Manager's list: each row's cells (the name with its picture, Visible,
// Limited, Locked), top row first.
std::vector<std::vector<accessibility::AccessibleObject>> LayerRows(qint64 pid, const QRect& list)
{
    std::vector<std::vector<accessibility::AccessibleObject>> rows;
    const std::optional<accessibility::AccessibleNode> tree =
        accessibility::AccessibleTreeAt(list.topLeft() + QPoint(list.width() / 2, 30), pid);
    if (!tree || tree->object.name != "Layers")
        return rows;
    for (const accessibility::AccessibleNode& item : tree->children) {
        if (!item.object.roleName.contains("item") || item.object.rect.isEmpty())
            continue;
        if (rows.empty() || rows.back().front().rect.top() != item.object.rect.top())
            rows.emplace_back();
        rows.back().push_back(item.object);
    }
    return rows;
}

// The colour in the middle of an object as the screen shows it.
QRgb ColourOf(xtest::Desktop& desk, const QRect& r)
{
    const QImage screen = desk.Grab(desk.x.Root());
    return screen.pixel(r.center()) & 0xFFFFFF;
}

// The picture's place on the screen: the box of its colour inside the area.
QRect PictureOnScreen(const QImage& screen, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y < area.bottom(); y += 2)
        for (int x = area.left(); x < area.right(); x += 2)
            if ((screen.pixel(x, y) & 0xFFFFFF) == (kPicture & 0xFFFFFF))
                box |= QRect(x, y, 2, 2);
    return box;
}

int RedOnRow(const QImage& screen, int y, int x0, int x1)
{
    int red = 0;
    for (int x = x0; x < x1; ++x) {
        const QRgb p = screen.pixel(x, y);
        red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
    }
    return red;
}

void Type(xtest::Desktop& desk, const char* digits)
{
    for (const char* c = digits; *c; ++c)
        desk.Press(XK_0 + (*c - '0'));
}

} // namespace

TEST(PainterToolsProgram, ANewLayerRowThenARectangleOfTheBarsSizeWhichVisibleHides)
{
    ASSERT_EQ(testsupport::StartWindowManager(), "");
    testsupport::AccessibilityBus bus;
    ASSERT_EQ(bus.Start({}), "");
    ASSERT_TRUE(Poll([] { return accessibility::AccessibilityBusAvailable(); }, 10000))
        << "no accessibility bus answered";
    const QString file = testsupport::TempPath("green.png");
    QImage picture(kPictureW, kPictureH, QImage::Format_RGB32);
    picture.fill(kPicture);
    ASSERT_TRUE(picture.save(file, "PNG"));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUORVEX_PROGRAM, {file});
    ASSERT_TRUE(program.waitForStarted(10000));
    const qint64 pid = program.processId();

    xtest::Connection x;
    xtest::Desktop desk(x);
    Window editor = kNone;
    ASSERT_TRUE(Poll([&] { return (editor = desk.FindClient("Quorvex Painter")) != kNone; }, 30000))
        << "no editor window";
    ASSERT_TRUE(desk.MakeActive(editor));
    programtest::Handled(desk, pid);
    const QRect frame = ScreenRect(desk, editor);
    // The docks: the editing tools at the left, the Layer Manager at the right (a little past
    // the frame: the docks reach its edges).
    const QRect left(frame.left() - 2, frame.top() + 160, 320, frame.height() - 158);
    const QRect right(frame.right() - 318, frame.top() + 160, 320, frame.height() - 158);

    // New Layer: a second row, the new one selected (the selected row's colour moves to it).
    std::optional<QRect> list;
    ASSERT_TRUE(
        Poll([&] { return (list = xtest::NamedPlaceIn(pid, right, "Layers", "tree")).has_value(); },
             10000))
        << "no layer list";
    auto rows = LayerRows(pid, *list);
    ASSERT_EQ(rows.size(), 1u);
    const QRgb selected = ColourOf(desk, rows[0][1].rect);
    const std::optional<QRect> newLayer = xtest::NamedPlaceIn(pid, right, "New Layer", "button");
    ASSERT_TRUE(newLayer) << "no New Layer button";
    desk.Click(x.Root(), newLayer->center().x(), newLayer->center().y());
    ASSERT_TRUE(Poll([&] { return (rows = LayerRows(pid, *list)).size() == 2; }, 10000))
        << rows.size() << " rows";
    programtest::Handled(desk, pid); // the rows are painted as they are published
    EXPECT_NE(ColourOf(desk, rows[0][1].rect), selected);
    EXPECT_EQ(ColourOf(desk, rows[1][1].rect), selected);

    // The rectangle tool shows the shape bar; its Size typed as 9.
    const std::optional<QRect> rectangle = xtest::NamedPlaceIn(pid, left, "Rectangle", "button");
    ASSERT_TRUE(rectangle) << "no Rectangle tool";
    // Its left part: the right edge opens the button's drop-down.
    desk.Click(x.Root(), rectangle->left() + rectangle->width() / 3, rectangle->center().y());
    ASSERT_TRUE(Poll(
        [&] { return xtest::NamedPlaceIn(pid, left, "Shape : Rectangle").has_value(); }, 10000))
        << "no shape bar caption";
    const std::optional<QRect> size = xtest::NamedPlaceIn(pid, left, "Size", "text", 12);
    ASSERT_TRUE(size) << "no Size field";
    desk.Click(x.Root(), size->center().x(), size->center().y());
    programtest::Handled(desk, pid);
    desk.Press(XK_a, XK_Control_L);
    Type(desk, "9");
    programtest::Shot(desk, editor, "painter-program-shape-bar.png");

    // A drag on the picture (shown at 1:1): a rectangle with a border of 9 pixels.
    const QRect shown =
        PictureOnScreen(desk.Grab(x.Root()), QRect(QPoint(left.right(), left.top()),
                                                   QPoint(right.left(), right.bottom())));
    ASSERT_EQ(shown.size(), QSize(kPictureW, kPictureH));
    const QPoint from = shown.topLeft() + QPoint(60, 60), to = shown.topLeft() + QPoint(260, 200);
    XTestFakeMotionEvent(desk.d, -1, from.x(), from.y(), CurrentTime);
    XTestFakeButtonEvent(desk.d, 1, True, CurrentTime);
    XSync(desk.d, False);
    for (int i = 1; i <= 10; ++i) {
        programtest::Handled(desk, pid); // each step of the drag is a move of its own
        XTestFakeMotionEvent(desk.d, -1, from.x() + (to.x() - from.x()) * i / 10,
                             from.y() + (to.y() - from.y()) * i / 10, CurrentTime);
        XSync(desk.d, False);
    }
    XTestFakeButtonEvent(desk.d, 1, False, CurrentTime);
    XSync(desk.d, False);
    ASSERT_TRUE(Poll([&] { return (rows = LayerRows(pid, *list)).size() == 3; }, 10000))
        << rows.size() << " rows";
    programtest::Handled(desk, pid);
    const QImage drawn = desk.Grab(x.Root());
    desk.Grab(editor).save(ArtifactPath("painter-program-rectangle.png"));
    const int across = shown.top() + 130; // the left edge at mid height
    const int red = RedOnRow(drawn, across, from.x() - 20, from.x() + 40);
    EXPECT_GE(red, 8);
    EXPECT_LE(red, 10);

    // Visible double-clicked on the rectangle's row: the rectangle leaves the screen.
    const QRect visible = rows[2][1].rect;
    XTestFakeMotionEvent(desk.d, -1, visible.center().x(), visible.center().y(), CurrentTime);
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(desk.d, 1, True, CurrentTime);
        XTestFakeButtonEvent(desk.d, 1, False, CurrentTime);
    }
    XSync(desk.d, False);
    EXPECT_TRUE(Poll(
        [&] { return RedOnRow(desk.Grab(x.Root()), across, from.x() - 20, from.x() + 40) == 0; },
        5000))
        << "the rectangle still shows";
    desk.Grab(editor).save(ArtifactPath("painter-program-hidden.png"));

    program.terminate();
    program.waitForFinished(20000);
}
