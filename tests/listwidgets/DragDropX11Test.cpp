// Files dragged with the mouse on a real X server: XTest presses, moves and releases while the
// lists and the folder tree run their drags (XDND) and drops, and the files land on disk as the
// keys said; a second program drags files in the way another desktop program would.

#include "listwidgets/CIEShellListCtrl.h"
#include "listwidgets/CIEShellTreeCtrl.h"
#include "tests/common/EventSync.h"
#include "tests/common/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace explorerui;
using testsupport::ArtifactPath;
using testsupport::TempPath;

namespace {

void MakeFiles(const QString& folder, const QStringList& names)
{
    QDir().mkpath(folder);
    for (const QString& name : names) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
}

// A list in a window of its own at a fixed place (no window manager moves it).
struct ListWindow
{
    ListWindow(const QString& folder, const QRect& geometry)
    {
        window.setGeometry(geometry);
        list.Create(LVS_REPORT, nullptr);
        window.setCentralWidget(list.GetWidget());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(list.OpenFolderByPath(folder));
    }
    int RowOf(const QString& name) const
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemText(row, 0) == name)
                return row;
        return -1;
    }
    // The middle of the row's name (its picture in the icon views), on the screen.
    QPoint RowCentre(const QString& name) const
    {
        auto* view = static_cast<QAbstractItemView*>(list.GetActiveView());
        const QRect cell = view->visualRect(view->model()->index(RowOf(name), 0));
        return view->viewport()->mapToGlobal(cell.center());
    }
    QPoint EmptyPlace() const
    {
        QTreeView* view = list.GetDetailsView();
        return view->viewport()->mapToGlobal(QPoint(view->viewport()->width() / 2, view->viewport()->height() - 20));
    }
    QMainWindow window;
    CIEShellListCtrl list;
};

// Where the last drag over any of this program's widgets was, on the screen.
class DragSeen : public QObject
{
public:
    DragSeen() { qApp->installEventFilter(this); }
    ~DragSeen() override { qApp->removeEventFilter(this); }
    std::atomic<int> x{-1}, y{-1};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                const QPoint at = widget->mapToGlobal(static_cast<QDropEvent*>(event)->position().toPoint());
                x = at.x();
                y = at.y();
            }
        }
        return false;
    }
};

// One drag made on the server by another thread with its own connection: press, a few small
// moves to start the drag, the keys pressed, moves to the target, a rest there, release. From a
// place to itself: a click. Each step waits until the program has handled the one before (the
// program runs the drag's loop meanwhile); the rest lasts until the target has seen the drag at
// its place and its answer has gone back to the drag's source, and, when a picture is asked
// for, until the picture is taken.
class XDrag
{
public:
    XDrag(QPoint from, QPoint to, std::vector<KeySym> keys = {}, unsigned button = 1,
          const QString& screenshot = {})
    {
        testsupport::SyncWithX();
        // The widget that takes the drop at the target place, on the screen.
        QWidget* over = QApplication::widgetAt(to);
        while (over && !over->acceptDrops())
            over = over->parentWidget();
        if (over)
            m_target = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
        if (!screenshot.isEmpty())
            ShootWhileHovering(screenshot);
        else
            shot = true;
        m_thread = std::thread([=, this] { Run(from, to, keys, button); });
    }
    ~XDrag() { m_thread.join(); }
    std::atomic<bool> done{false};

private:
    void Run(QPoint from, QPoint to, const std::vector<KeySym>& keys, unsigned button)
    {
        Display* d = XOpenDisplay(nullptr);
        // Through the server and the program: once for what this connection sent, and again
        // for what the program sent itself in turn (the drag's messages).
        const auto handled = [d](const char* step) {
            XSync(d, False);
            testsupport::SyncWithXFromThread(2, std::string("the program to handle the drag's ") + step);
        };
        // Over the target, the drag's source sends the next position only once the target has
        // answered the last one: each move there waits until the target has seen it and its
        // answer has gone back through the server, ahead of the next move.
        const auto move = [&](QPoint p) {
            XTestFakeMotionEvent(d, -1, p.x(), p.y(), 0);
            handled("move");
            if (from == to || !m_target.contains(p))
                return;
            QDeadlineTimer deadline(10000);
            while ((seen.x != p.x() || seen.y != p.y()) && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            EXPECT_EQ(QPoint(seen.x, seen.y), p) << "waited 10 s for the target to see the drag there";
            handled("answer");
        };
        move(from);
        XTestFakeButtonEvent(d, button, True, 0);
        handled("press");
        // The same place: a click.
        for (int step = 1; step <= 6 && from != to; ++step)
            move(from + QPoint(0, 4 * step));
        for (const KeySym key : keys)
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), True, 0);
        const QPoint start = from + QPoint(0, 24);
        for (int step = 1; step <= 12 && from != to; ++step)
            move(start + (to - start) * step / 12);
        // The target's answer to the drag at its place goes back to the source before the
        // release, which the source takes with the last answer it has.
        if (from != to) {
            move(to + QPoint(1, 0));
            move(to);
        }
        hovering = true;
        for (QDeadlineTimer deadline(10000); !shot && !deadline.hasExpired();)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(shot) << "waited 10 s for the picture of the drag over its target";
        XTestFakeButtonEvent(d, button, False, 0);
        handled("release");
        for (const KeySym key : keys)
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), False, 0);
        XSync(d, False);
        XCloseDisplay(d);
        done = true;
    }

    // Takes one picture of the screen while the drag rests over its target.
    void ShootWhileHovering(const QString& name)
    {
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [this, timer, name] {
            if (!hovering)
                return;
            timer->stop();
            testsupport::SyncWithX("the drag over its target painted");
            QGuiApplication::primaryScreen()->grabWindow(0).save(ArtifactPath(name));
            timer->deleteLater();
            shot = true;
        });
        timer->start();
    }

    DragSeen seen;
    QRect m_target;
    // Set while the pointer rests over the target, before the release.
    std::atomic<bool> hovering{false};
    std::atomic<bool> shot{false};
    std::thread m_thread;
};

// Answers the next pop-up menu with a key, from a timer (the menu runs a loop of its own), and
// keeps what it offered.
struct PopupAnswer
{
    explicit PopupAnswer(Qt::Key key, const QString& screenshot = {})
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, key, screenshot] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || answered)
                return;
            answered = true;
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries << action->text();
            if (menu->defaultAction())
                defaultEntry = menu->defaultAction()->text();
            if (!screenshot.isEmpty())
                menu->grab().save(ArtifactPath(screenshot));
            QTest::keyClick(menu, key);
        });
        timer.start();
    }
    bool Done() const { return answered && !QApplication::activePopupWidget(); }
    QTimer timer;
    QStringList entries;
    QString defaultEntry;
    bool answered = false;
};

bool WaitFor(const std::function<bool()>& condition, int ms = 8000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

TEST(DragDropX11, DraggingOntoAnotherListsFolderMovesWithShiftAndCopiesWithCtrl)
{
    const QString from = TempPath("from");
    const QString to = TempPath("to");
    MakeFiles(from, {"moved.txt", "copied.txt", "plain.txt", "pictured.txt"});
    MakeFiles(to + "/inbox", {});
    ListWindow source(from, QRect(20, 20, 420, 300));
    ListWindow target(to, QRect(480, 20, 420, 300));
    ASSERT_GE(target.RowOf("inbox"), 0);

    {
        XDrag drag(source.RowCentre("moved.txt"), target.RowCentre("inbox"), {XK_Shift_L}, 1,
                   "DragDrop-shift-over-folder.png");
        ASSERT_TRUE(WaitFor([&] { return drag.done && QFileInfo::exists(to + "/inbox/moved.txt"); }));
    }
    EXPECT_FALSE(QFileInfo::exists(from + "/moved.txt")) << "Shift moves";
    // The source list follows the disk.
    EXPECT_TRUE(WaitFor([&] { return source.RowOf("moved.txt") < 0; }));

    {
        XDrag drag(source.RowCentre("copied.txt"), target.RowCentre("inbox"), {XK_Control_L});
        ASSERT_TRUE(WaitFor([&] { return drag.done && QFileInfo::exists(to + "/inbox/copied.txt"); }));
    }
    EXPECT_TRUE(QFileInfo::exists(from + "/copied.txt")) << "Ctrl copies";

    // Dropped on the list's empty part, the file goes into the folder it shows; no key and one
    // file system: a move.
    {
        XDrag drag(source.RowCentre("plain.txt"), target.EmptyPlace());
        ASSERT_TRUE(WaitFor([&] { return drag.done && QFileInfo::exists(to + "/plain.txt"); }));
    }
    EXPECT_FALSE(QFileInfo::exists(from + "/plain.txt"));
    EXPECT_TRUE(WaitFor([&] { return target.RowOf("plain.txt") >= 0; }));

    // The same between the thumbnail views, onto the folder's picture.
    source.list.OnViewThumbnail();
    target.list.OnViewThumbnail();
    testsupport::SyncWithX();
    {
        XDrag drag(source.RowCentre("pictured.txt"), target.RowCentre("inbox"), {XK_Shift_L});
        ASSERT_TRUE(WaitFor([&] { return drag.done && QFileInfo::exists(to + "/inbox/pictured.txt"); }));
    }
    EXPECT_FALSE(QFileInfo::exists(from + "/pictured.txt"));
    source.window.grab().save(ArtifactPath("DragDrop-source-after.png"));
}

TEST(DragDropX11, ARightButtonDropAsksMoveOrCopy)
{
    const QString from = TempPath("from");
    const QString to = TempPath("to");
    MakeFiles(from, {"asked.txt", "cancelled.txt"});
    MakeFiles(to, {});
    ListWindow source(from, QRect(20, 20, 420, 300));
    ListWindow target(to, QRect(480, 20, 420, 300));

    // The menu's answers, by their keys: C copies; Escape cancels.
    for (const auto& [name, key, copied] : {std::tuple{"asked.txt", Qt::Key_C, true},
                                            std::tuple{"cancelled.txt", Qt::Key_Escape, false}}) {
        PopupAnswer answer(key, key == Qt::Key_C ? "DragDrop-right-button-menu.png" : "");
        {
            XDrag drag(source.RowCentre(name), target.EmptyPlace(), {}, 3);
            ASSERT_TRUE(WaitFor([&] { return drag.done && answer.Done(); })) << "the drop menu";
        }
        EXPECT_EQ(answer.entries, (QStringList{"&Move to here", "&Copy to here", "Cancel"}));
        EXPECT_EQ(answer.defaultEntry, "&Move to here");
        testsupport::SyncWithX();
        EXPECT_EQ(QFileInfo::exists(to + "/" + name), copied) << name;
        EXPECT_TRUE(QFileInfo::exists(from + "/" + name)) << name;
    }

    // A right click that does not move still brings the row's menu, at the release.
    PopupAnswer answer(Qt::Key_Escape);
    {
        XDrag click(source.RowCentre("asked.txt"), source.RowCentre("asked.txt"), {}, 3);
        ASSERT_TRUE(WaitFor([&] { return click.done && answer.Done(); })) << "the row's menu";
    }
    EXPECT_TRUE(answer.entries.contains("&Details")) << answer.entries.join(", ").toStdString();
}

TEST(DragDropX11, AnotherProgramsDragOfferingOnlyACopyIsCopied)
{
    const QString from = TempPath("elsewhere");
    const QString to = TempPath("to");
    MakeFiles(from, {"given.txt", "odd name 100%.txt"});
    MakeFiles(to, {});
    ListWindow target(to, QRect(480, 20, 420, 300));

    QProcess source;
    source.start(DRAG_SOURCE_PROGRAM,
                 {"40", "40", from + "/given.txt", from + "/odd name 100%.txt"});
    ASSERT_TRUE(source.waitForStarted());
    ASSERT_TRUE(WaitFor([&] { return source.canReadLine(); })) << "the other program's window";
    EXPECT_EQ(source.readLine().trimmed(), "ready");
    {
        XDrag drag(QPoint(120, 100), target.EmptyPlace());
        ASSERT_TRUE(WaitFor([&] { return drag.done && QFileInfo::exists(to + "/odd name 100%.txt"); }))
            << source.readAll().toStdString() << source.readAllStandardError().toStdString();
    }
    ASSERT_TRUE(WaitFor([&] { return source.canReadLine(); }));
    EXPECT_EQ(source.readLine().trimmed(), "copy") << "the drop told the source what it did";
    source.closeWriteChannel();
    EXPECT_TRUE(source.waitForFinished(5000));
    // One file system and no key would move; the source allows only a copy.
    EXPECT_TRUE(QFileInfo::exists(to + "/given.txt"));
    EXPECT_TRUE(QFileInfo::exists(from + "/given.txt"));
    EXPECT_TRUE(QFileInfo::exists(from + "/odd name 100%.txt"));
    EXPECT_TRUE(WaitFor([&] { return target.RowOf("given.txt") >= 0 && target.RowOf("odd name 100%.txt") >= 0; }));
}

TEST(DragDropX11, FilesDraggedOntoAFolderOfTheTreeGoThere)
{
    const QString from = TempPath("from");
    // Under a home of the test's own: the rows above it stay put while other tests fill /tmp.
    const QString root = TempPath("home");
    struct Home
    {
        explicit Home(const QString& path) { qputenv("HOME", path.toUtf8()); }
        ~Home() { qputenv("HOME", saved); }
        QByteArray saved = qgetenv("HOME");
    } homeForTheTest(root);
    MakeFiles(from, {"to-tree.txt"});
    MakeFiles(root + "/target", {});
    ListWindow source(from, QRect(20, 20, 420, 300));

    CWnd pane;
    pane.Attach(new QWidget);
    pane.GetSafeHwnd()->setGeometry(480, 20, 360, 560);
    CIEShellTreeCtrl tree;
    tree.Create(pane.GetSafeHwnd(), &pane);
    tree.GetView()->setGeometry(0, 0, 360, 560);
    pane.GetSafeHwnd()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.GetSafeHwnd()));
    tree.Fill();
    ASSERT_TRUE(tree.SelectPath(root));
    tree.Expand(tree.FindPath(root), true);
    HTREEITEM folder = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (folder = tree.FindPath(root + "/target")) != nullptr; }));
    QTreeView* view = tree.GetView();
    QModelIndex index = view->currentIndex();
    while (index.isValid() && index.data().toString() != "target")
        index = view->indexBelow(index);
    ASSERT_TRUE(index.isValid());
    // Away from the edges, where a resting drag scrolls the tree.
    view->scrollTo(index, QAbstractItemView::PositionAtCenter);
    testsupport::SyncWithX();
    const QPoint over = view->viewport()->mapToGlobal(view->visualRect(index).center());

    {
        XDrag drag(source.RowCentre("to-tree.txt"), over, {XK_Control_L}, 1, "DragDrop-over-tree-folder.png");
        ASSERT_TRUE(WaitFor([&] { return drag.done && QFileInfo::exists(root + "/target/to-tree.txt"); }));
    }
    EXPECT_TRUE(QFileInfo::exists(from + "/to-tree.txt")) << "Ctrl copies";
    // The folder that took the file is chosen.
    EXPECT_TRUE(WaitFor([&] { return tree.GetSelectedPath() == root + "/target"; }));
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
}
