// The element tree over the accessibility bus: the windows on the screen, and below them the
// widgets their programs publish (a Qt program and a GTK one), read the first time a hit reaches a
// window. A point on a widget gives the widget's rectangle; the desktop gives nothing; a program
// that stopped answering gets its window framed whole, soon.

#include "grab/UIElementTree.h"

#include "platform/access/AccessibleLookup.h"
#include "platform/x11/X11Window.h"
#include "tests/common/AccessibilityBus.h"
#include "tests/common/XServer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

// Xlib last: its macros clash with the names above.
#include "tests/common/XTestWindows.h"
#include <X11/keysym.h>

namespace {

enum GtkWidget { Usable, Locked, Entry, Label, List };

QRect AtPoint(QPoint p)
{
    RECT rc{};
    if (!GetElementRectAtPoint(p.x(), p.y(), rc, TRUE))
        return {};
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

bool Near(const QRect& a, const QRect& b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1
           && std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

class ElementTree : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testsupport::StartWindowManager(), "");
        ASSERT_EQ(bus.Start(QStringLiteral(ACCESS_WIDGETS)), "");
        ASSERT_EQ(bus.StartAnother("/usr/bin/python3", {QStringLiteral(GTK_ELEMENTS), "700", "120"}, 5), "");
        RefreshElementTree();
    }
    void TearDown() override { ClearElementTree(); }

    testsupport::AccessibilityBus bus;
};

} // namespace

TEST_F(ElementTree, AWidgetsCentreGivesItsRectangle)
{
    using W = testsupport::AccessibilityBus;
    struct Case
    {
        const char* what;
        QRect widget;
    } cases[] = {
        {"Qt button", bus.rects[W::Button]},
        {"Qt field", bus.rects[W::Field]},
        {"Qt list", bus.rects[W::List]},
        {"GTK tool button", bus.otherRects[Usable]},
        {"GTK entry", bus.otherRects[Entry]},
        // Unavailable, and kept for its role.
        {"GTK tool button that cannot be used", bus.otherRects[Locked]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect found = AtPoint(c.widget.center());
        EXPECT_TRUE(Near(found, c.widget)) << found.x() << "," << found.y() << " " << found.width()
                                           << "x" << found.height();
    }
    // In a list, the row under the point.
    const QRect list = bus.otherRects[List];
    const QRect row = AtPoint(list.center());
    EXPECT_TRUE(list.contains(row) && row.height() < list.height() / 2);
    // An unavailable label is passed over: what holds it answers.
    const QRect label = bus.otherRects[Label];
    const QRect around = AtPoint(label.center());
    EXPECT_FALSE(Near(around, label));
    EXPECT_TRUE(around.contains(label));
}

TEST_F(ElementTree, WindowsDesktopAndCtrl)
{
    const QPoint entry = bus.otherRects[Entry].center();
    x11::WindowId window = 0;
    ASSERT_TRUE(GetElementWindowAtPoint(entry.x(), entry.y(), window));
    EXPECT_EQ(window, bus.otherWindow);
    EXPECT_EQ(GetElementWindowUnderCursor(), 0u) << "the pointer starts on the desktop";

    // The desktop: nothing.
    RECT rc{1, 1, 1, 1};
    EXPECT_FALSE(GetElementRectAtPoint(1500, 900, rc, TRUE));
    EXPECT_TRUE(IsRectEmpty(rc));
    EXPECT_FALSE(GetElementWindowAtPoint(1500, 900, window));
    EXPECT_EQ(window, 0u);

    // A second query in the window asks the bus nothing: its widgets were read once.
    AtPoint(entry);
    const quint64 calls = accessibility::AccessibleCallCount();
    EXPECT_FALSE(AtPoint(bus.otherRects[List].center()).isEmpty());
    EXPECT_EQ(accessibility::AccessibleCallCount(), calls);

    // Ctrl held: the window's client area.
    xtest::Connection x;
    RECT client{};
    ASSERT_TRUE(x11::GetClientRect(bus.otherWindow, client));
    x.Key(XK_Control_L, true);
    const QRect withCtrl = AtPoint(entry);
    x.Key(XK_Control_L, false);
    EXPECT_EQ(withCtrl, QRect(QPoint(client.left, client.top), QPoint(client.right - 1, client.bottom - 1)));
}

TEST_F(ElementTree, AProgramThatStoppedAnsweringIsFramedWholeWithinASecond)
{
    ASSERT_EQ(kill(pid_t(bus.OtherPid()), SIGSTOP), 0);
    RECT window{};
    ASSERT_TRUE(x11::GetWindowRect(bus.otherWindow, window));
    QElapsedTimer clock;
    clock.start();
    const QRect found = AtPoint(bus.otherRects[Entry].center());
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(found, QRect(QPoint(window.left, window.top), QPoint(window.right - 1, window.bottom - 1)));
    // And from then on without waiting.
    clock.restart();
    AtPoint(bus.otherRects[List].center());
    EXPECT_LT(clock.elapsed(), 100);
    kill(pid_t(bus.OtherPid()), SIGCONT);
}
