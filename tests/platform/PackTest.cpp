// The pack's panes and controls as a user meets them: panes that pin away and float, outlook
// labels by message, the layer property grid of the image editor built as its dialog builds it,
// the list-look sheet, the fill-effect dialog, and the buttons, edits and lists.

#include "platform/framework/CWnd.h"
#include "platform/framework/Prompts.h"
#include "platform/gdiplus/GdiplusGraphics.h"
#include "platform/pack/CBCGPButton.h"
#include "platform/pack/CBCGPDateTimeCtrl.h"
#include "platform/pack/CBCGPEdit.h"
#include "platform/pack/CBCGPFontComboBox.h"
#include "platform/pack/CBCGPListCtrl.h"
#include "platform/pack/CBCGPOutlookBar.h"
#include "platform/pack/CBCGPPropList.h"
#include "platform/pack/CBCGPPropertySheet.h"
#include "platform/pack/CBCGPTasksPane.h"
#include "platform/pack/CButtonBrush.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/PackTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The events are processed between show() and grab() so that pending layout and paint work is done
// before the picture is taken. A failed save fails the test without stopping it, and the widget
// stays shown afterwards.
void Screenshot(QWidget* w, const QString& name)
{
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(ArtifactPath(name)));
}

// Returns the first match in findChildren's recursive search. The root itself is not looked at,
// hidden widgets are found like visible ones, and the result is null when no descendant of type T
// has the name. T may be a base class, as with QAbstractButton in the task pane test.
template <class T> T* Find(QWidget* root, const QString& accessibleName)
{
    for (T* w : root->findChildren<T*>())
        if (w->accessibleName() == accessibleName)
            return w;
    return nullptr;
}

// A window that keeps every message it gets.
class Recorder : public CWnd
{
public:
    Recorder()
    {
        m_widget = new QWidget; // the window deletes it
        m_widget->resize(400, 300);
        Attach(m_widget);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> commands() const
    {
        std::vector<std::tuple<UINT, WPARAM, LPARAM>> out;
        for (auto& m : messages)
            if (std::get<0>(m) == WM_COMMAND)
                out.push_back(m);
        return out;
    }
    QWidget* m_widget;
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> messages;
};

// A frame window holding a main window, for panes.
class Frame : public CWnd
{
public:
    // The central label's minimum size keeps a view of at least 300 by 200 beside the docked
    // panes, so a pane that slides in has something to lie over.
    Frame()
    {
        main = new QMainWindow;
        auto* centre = new QLabel(QStringLiteral("view"));
        centre->setMinimumSize(300, 200);
        main->setCentralWidget(centre);
        main->resize(700, 450);
        Attach(main); // the window deletes it
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A command's id is in the low word of wParam. It is noted before the message goes on to
        // the base class, so recording does not replace the normal handling.
        if (message == WM_COMMAND)
            commands.push_back(UINT(LOWORD(wParam)));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QMainWindow* main;
    // The ids in the order they arrived, so a test can check the sequence of clicks as well as the
    // ids.
    std::vector<UINT> commands;
};

} // namespace

// Panes.

TEST(DockingPane, PinFoldsThePaneToAnEdgeTabThatSlidesItInAndOut)
{
    // With no slide time the checks of IsSlidIn() and visibility can follow straight after each
    // click on the tab, without waiting for a movement to end.
    CBCGPDockingControlBar::SetSlideDuration(0);
    Frame frame;
    CBCGPDockingControlBar pane;
    ASSERT_TRUE(pane.Create(QStringLiteral("Profiles"), &frame, QRect(0, 0, 180, 300), TRUE, 3001,
                            WS_CHILD | WS_VISIBLE | CBRS_LEFT));
    pane.EnableDocking(CBRS_ALIGN_ANY);
    pane.DockToFrame(frame.main, CBRS_ALIGN_LEFT);
    // A child widget counts as visible in Qt only when its ancestors are shown too, so the frame
    // has to be shown before the visibility checks below mean anything.
    frame.main->show();
    QApplication::processEvents();
    ASSERT_EQ(frame.main->dockWidgetArea(pane.GetDockWidget()), Qt::LeftDockWidgetArea);

    // The width has to be read while the pane is still docked; the slider must come out equally
    // wide further down.
    const int dockedWidth = pane.GetDockWidget()->width();
    QToolButton* pin =
        Find<QToolButton>(pane.GetDockWidget(), QStringLiteral("Profiles Auto Hide"));
    ASSERT_NE(pin, nullptr);
    QTest::mouseClick(pin, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(pane.IsAutoHideMode());
    EXPECT_FALSE(pane.GetDockWidget()->isVisible());
    QToolButton* tab = Find<QToolButton>(frame.main, QStringLiteral("Profiles tab"));
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());

    // The tab slides the pane in over the view's left edge, and out again.
    QTest::mouseClick(tab, Qt::LeftButton);
    EXPECT_TRUE(pane.IsSlidIn());
    // While the pane is slid in, its client sits in a sliding widget instead of the dock widget,
    // so the slider is reached as the client's parent. That holds from the click on the tab until
    // the pane is pinned again, when the client must be the dock widget's own widget once more.
    QWidget* slider = pane.GetClientWidget()->parentWidget();
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->isVisible());
    EXPECT_EQ(slider->geometry().left(), frame.main->centralWidget()->geometry().left());
    EXPECT_EQ(slider->width(), dockedWidth);
    Screenshot(frame.main, QStringLiteral("pack-pane-slid-in.png"));
    QTest::mouseClick(tab, Qt::LeftButton);
    EXPECT_FALSE(pane.IsSlidIn());
    EXPECT_FALSE(slider->isVisible());

    // Pinned again it docks where it was, with its controls.
    pane.SetAutoHideMode(FALSE);
    QApplication::processEvents();
    EXPECT_FALSE(pane.IsAutoHideMode());
    // Find also returns hidden buttons, so a null result means that the tab has left the frame's
    // widget tree, not that it is merely out of sight.
    EXPECT_EQ(Find<QToolButton>(frame.main, QStringLiteral("Profiles tab")), nullptr);
    EXPECT_EQ(frame.main->dockWidgetArea(pane.GetDockWidget()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(pane.GetDockWidget()->widget(), pane.GetClientWidget());
    EXPECT_TRUE(pane.GetDockWidget()->isVisible());
}

// The panes are declared after the frame and so are destroyed before it, while the main window
// they are docked in still exists. Both are docked on the same side before one is attached to the
// other as a tab.
TEST(DockingPane, FloatsClosesAndSharesASideAsTabs)
{
    Frame frame;
    CBCGPDockingControlBar a, b;
    ASSERT_TRUE(a.Create(QStringLiteral("Layer Manager"), &frame, QRect(0, 0, 200, 200), TRUE, 1,
                         CBRS_RIGHT));
    ASSERT_TRUE(b.Create(QStringLiteral("Category Manager"), &frame, QRect(0, 0, 200, 200), TRUE, 2,
                         CBRS_RIGHT));
    a.DockToFrame(frame.main, CBRS_ALIGN_RIGHT);
    b.DockToFrame(frame.main, CBRS_ALIGN_RIGHT);
    b.AttachToTabWnd(&a);
    frame.main->show();
    QApplication::processEvents();
    // Qt lists the dock widgets that share the tab group with the given one and leaves that one
    // out, so two tabbed panes give a list of one.
    EXPECT_EQ(frame.main->tabifiedDockWidgets(a.GetDockWidget()),
              QList<QDockWidget*>{b.GetDockWidget()});

    a.FloatControlBar(TRUE);
    EXPECT_TRUE(a.IsFloating());
    a.FloatControlBar(FALSE);
    EXPECT_FALSE(a.IsFloating());

    QTest::mouseClick(
        Find<QToolButton>(b.GetDockWidget(), QStringLiteral("Category Manager Close")),
        Qt::LeftButton);
    // Closing hides the dock widget but keeps it, which is why ShowControlBar can bring the same
    // one back.
    EXPECT_FALSE(b.GetDockWidget()->isVisible());
    b.ShowControlBar(TRUE);
    EXPECT_TRUE(b.GetDockWidget()->isVisible());
}

// Outlook bar.

namespace {

// A sheet page as the capture window's sheets are: it announces its label to its parent.
class LabelPage : public CWnd
{
public:
    explicit LabelPage(QWidget* parent)
    {
        auto* w = new QLabel(QStringLiteral("page"), parent);
        Attach(w);
    }
    // The parent is looked up at the time of the call, so the page must already have been added to
    // the outlook window; LabelPage is built here with a null parent. The message carries a
    // pointer to the label, which is enough because SendMessage returns after the message has been
    // handled.
    LRESULT Announce(int index, const QString& label)
    {
        return ::SendMessage(GetSafeHwnd()->parentWidget(), WM_SET_OUTLOOK_LABEL, WPARAM(index),
                             LPARAM(&label));
    }
};

} // namespace

TEST(OutlookBar, PagesTakeTheLabelsSentByMessage1580)
{
    Frame frame;
    CBCGPOutlookBar bar;
    bar.SetMode2003();
    ASSERT_TRUE(bar.Create(QStringLiteral("Shortcuts"), &frame, QRect(0, 0, 385, 600), TRUE, 6894,
                           WS_CHILD | WS_VISIBLE | CBRS_RIGHT));
    CBCGPOutlookWnd* outlook = bar.GetUnderlinedWindow();
    ASSERT_NE(outlook, nullptr);
    std::vector<std::unique_ptr<LabelPage>> pages;
    for (const char* label : {"", "Effect Properties", ""}) {
        pages.push_back(std::make_unique<LabelPage>(nullptr));
        // The size is taken after push_back, so the last argument runs 0, 1, 2 for the three
        // pages.
        outlook->AddTab(pages.back()->GetSafeHwnd(), QString::fromLatin1(label),
                        int(pages.size()) - 1);
    }
    bar.DockToFrame(frame.main, CBRS_ALIGN_RIGHT);
    frame.main->show();

    const QString input = QStringLiteral("Input > Region");
    const QString effect = QStringLiteral("Effect > None");
    const QString output = QStringLiteral("Output > File");
    // From a page inside the outlook window, to the bar itself, and to the inner window.
    EXPECT_EQ(pages[0]->Announce(0, input), TRUE);
    EXPECT_EQ(bar.SendMessage(WM_SET_OUTLOOK_LABEL, 1, LPARAM(&effect)), TRUE);
    EXPECT_EQ(outlook->SendMessage(WM_SET_OUTLOOK_LABEL, 2, LPARAM(&output)), TRUE);
    // A page that does not exist changes nothing.
    const QString stray = QStringLiteral("stray");
    // With three pages the valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(bar.SendMessage(WM_SET_OUTLOOK_LABEL, 3, LPARAM(&stray)), FALSE);
    // Index 0 is valid here, but the label pointer is null. The message is refused, and the loop
    // below shows that page 0 still has the label it announced.
    EXPECT_EQ(bar.SendMessage(WM_SET_OUTLOOK_LABEL, 0, 0), FALSE);

    const QStringList expected{input, effect, output};
    // The label is checked in two places: as the outlook window stores it, and as the accessible
    // name of the page's button, by which the click below finds it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(outlook->GetTabLabel(i), expected[i]);
        EXPECT_NE(Find<QToolButton>(bar.GetDockWidget(), expected[i]), nullptr) << i;
    }
    // The 2003 heading names the page shown; a click on a button shows another.
    EXPECT_EQ(Find<QLabel>(bar.GetDockWidget(), QStringLiteral("Outlook page heading"))->text(),
              input);
    QTest::mouseClick(Find<QToolButton>(bar.GetDockWidget(), output), Qt::LeftButton);
    EXPECT_EQ(outlook->GetActiveTab(), 2);
    EXPECT_EQ(Find<QLabel>(bar.GetDockWidget(), QStringLiteral("Outlook page heading"))->text(),
              output);
    Screenshot(frame.main, QStringLiteral("pack-outlook-bar.png"));
    outlook->RemoveAllTabs(FALSE);
}

// The strip is 32 pixels wide and cut into icons of 16, which gives two. The pixel set at x = 20
// therefore belongs to the second icon at x = 20 - 16 = 4. The strip's format has no alpha
// channel, so the transparency found at (0, 0) comes from the key colour alone.
TEST(OutlookBar, MagentaIsSeeThroughAndTheAnimationSwitchIsHonoured)
{
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    strip.setPixel(3, 4, qRgb(10, 20, 30));
    strip.setPixel(20, 5, qRgb(200, 0, 0));
    const QList<QIcon> icons = SplitImageStrip(strip, 16, QColor(255, 0, 255));
    ASSERT_EQ(icons.size(), 2);
    const QImage first = icons[0].pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);
    EXPECT_EQ(first.pixel(3, 4), qRgba(10, 20, 30, 255));
    const QImage second = icons[1].pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(second.pixel(4, 5), qRgba(200, 0, 0, 255));
    // An icon width of 40 is more than the whole strip of 32, so no icon fits and the list is
    // empty.
    EXPECT_TRUE(SplitImageStrip(strip, 40, QColor(255, 0, 255)).isEmpty());

    Frame frame;
    CBCGPOutlookBar bar;
    ASSERT_TRUE(bar.Create(QStringLiteral("Shortcuts"), &frame, QRect(0, 0, 300, 400), TRUE, 6894,
                           CBRS_RIGHT));
    CBCGPOutlookWnd* outlook = bar.GetUnderlinedWindow();
    QLabel a(QStringLiteral("a")), b(QStringLiteral("b"));
    outlook->AddTab(&a, QStringLiteral("A"));
    outlook->AddTab(&b, QStringLiteral("B"));
    bar.DockToFrame(frame.main, CBRS_ALIGN_RIGHT);
    frame.main->show();
    QApplication::processEvents();
    struct Case
    {
        BOOL animation;
        bool animating;
    } cases[] = {{FALSE, false}, {TRUE, true}};
    for (const Case& c : cases) {
        CBCGPOutlookWnd::EnableAnimation(c.animation);
        // Changes to the other of the two pages each time, so that every case makes a real switch.
        // IsAnimating() is asked at once, before events are processed. The case without animation
        // comes first, so no movement from the other case can still be running.
        outlook->SetActiveTab(outlook->GetActiveTab() == 0 ? 1 : 0);
        EXPECT_EQ(bool(outlook->IsAnimating()), c.animating) << c.animation;
    }
    // The switch belongs to the class and outlasts this bar, so it is left on whichever case ran
    // last.
    CBCGPOutlookWnd::EnableAnimation(TRUE);
    // The two labels are local variables that the bar must not delete, so their tabs are taken out
    // while both labels still exist.
    outlook->RemoveAllTabs(FALSE);
}

// Task pane.

TEST(TasksPane, TasksSendTheirCommandsAndGroupsFold)
{
    Frame frame;
    CBCGPTasksPane pane;
    ASSERT_TRUE(pane.Create(QStringLiteral("Image Processing"), &frame, QRect(0, 0, 250, 400), TRUE,
                            32761, WS_CHILD | WS_VISIBLE));
    const int artistic = pane.AddGroup(QStringLiteral("Artistic"));
    const int blur = pane.AddGroup(QStringLiteral("Blur"));
    // AddTask returns the task's place within its own group: 0 and 1 in the first group, then 0
    // again in the second. Group 7 does not exist, and adding to it gives -1.
    EXPECT_EQ(pane.AddTask(artistic, QStringLiteral("Add Text"), 0, 19006), 0);
    EXPECT_EQ(pane.AddTask(artistic, QStringLiteral("Watermark"), 1, 19007), 1);
    EXPECT_EQ(pane.AddTask(blur, QStringLiteral("Despeckle"), 0, 19015), 0);
    EXPECT_EQ(pane.AddTask(7, QStringLiteral("nowhere"), 0, 1), -1);
    QLabel palette(QStringLiteral("palette"));
    EXPECT_GE(pane.AddWindow(blur, &palette, 60), 0);
    pane.DockToFrame(frame.main, CBRS_ALIGN_LEFT);
    frame.main->show();
    QApplication::processEvents();

    QTest::mouseClick(Find<QAbstractButton>(pane.GetDockWidget(), QStringLiteral("Watermark")),
                      Qt::LeftButton);
    QTest::mouseClick(Find<QAbstractButton>(pane.GetDockWidget(), QStringLiteral("Despeckle")),
                      Qt::LeftButton);
    // Both clicks reach the pane's parent frame as WM_COMMAND, in click order. The task with id
    // 19006 is not clicked and so must not appear.
    EXPECT_EQ(frame.commands, (std::vector<UINT>{19007, 19015}));

    // The group's heading is a tool button with the group's name. Clicking it folds the group and
    // hides the window placed in it, and CollapseGroup with FALSE shows that window again.
    QTest::mouseClick(Find<QToolButton>(pane.GetDockWidget(), QStringLiteral("Blur")),
                      Qt::LeftButton);
    EXPECT_TRUE(pane.IsGroupCollapsed(blur));
    EXPECT_FALSE(palette.isVisible());
    pane.CollapseGroup(blur, FALSE);
    EXPECT_TRUE(palette.isVisible());
    EXPECT_TRUE(pane.SetGroupName(artistic, QStringLiteral("Pen")));
    EXPECT_EQ(pane.GetGroupName(artistic), QStringLiteral("Pen"));
    Screenshot(frame.main, QStringLiteral("pack-task-pane.png"));
    palette.setParent(nullptr);
}
