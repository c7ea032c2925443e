// The tree base on a real X server: one selection notice for a held arrow key, after its release;
// the default picture; items made when first opened; opening by Enter and double click; and
// which items may be dragged.

#include "listwidgets/CUITreeCtrl.h"
#include "resources/UiResources.h"
#include "tests/common/EventSync.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace explorerui;

namespace {

// The parent window: records every selection notice with the item it names.
class Parent : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP_NOTIFY_PARENT && wParam == NOTIFY_SELECTION_CHANGED)
            notices.push_back(reinterpret_cast<CRefresh*>(lParam)->m_hItem);
        return 0;
    }
    std::vector<HTREEITEM> notices;
};

class TestTree : public CUITreeCtrl
{
public:
    UINT GetItemIconId() const override { return uires::IDI_PROGRAM; }
    bool OnExpanding(HTREEITEM item) override
    {
        expanded.push_back(GetItemText(item));
        for (int i = 0; i < 3; ++i)
            InsertItem(item, QString("%1/%2").arg(GetItemText(item)).arg(i), nullptr);
        return false;
    }
    void OnItemOpen(HTREEITEM item) override { opened.push_back(GetItemText(item)); }
    QStringList expanded;
    QStringList opened;
};

struct Shown
{
    Shown()
    {
        tree.Create(nullptr, &parent);
        for (int i = 0; i < 200; ++i)
            items.push_back(tree.InsertItem(TVI_ROOT, QString("folder %1").arg(i, 3, 10, QChar('0')),
                                            nullptr, TVI_LAST, 0, 0, i < 5 ? 1 : 0));
        tree.GetView()->resize(300, 400);
        tree.GetView()->show();
        tree.GetView()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tree.GetView()));
        tree.GetView()->setFocus();
    }
    Parent parent;
    TestTree tree;
    std::vector<HTREEITEM> items;
};

void Key(QWidget* view, QEvent::Type type, bool autoRepeat)
{
    QKeyEvent event(type, Qt::Key_Down, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(view, &event);
}

} // namespace

TEST(TreeCtrlX11, AHeldArrowKeyGivesOneNoticeAfterItsRelease)
{
    Shown shown;
    QTreeView* view = shown.tree.GetView();
    // Focus alone makes the first item current, which is told like a click.
    shown.parent.notices.clear();
    shown.tree.SelectItem(shown.items[10]);
    ASSERT_EQ(shown.parent.notices, std::vector<HTREEITEM>{shown.items[10]});
    shown.parent.notices.clear();

    // As the X server sends a held key: one press, then release and press pairs marked as
    // repeats, the program handling everything between them, then the real release.
    Key(view, QEvent::KeyPress, false);
    for (int i = 0; i < 15; ++i) {
        testsupport::RunUntilIdle();
        Key(view, QEvent::KeyRelease, true);
        Key(view, QEvent::KeyPress, true);
    }
    QApplication::processEvents();
    EXPECT_TRUE(shown.parent.notices.empty());
    EXPECT_EQ(shown.tree.GetSelectedItem(), shown.items[26]);
    Key(view, QEvent::KeyRelease, false);
    QApplication::processEvents();
    EXPECT_EQ(shown.parent.notices, std::vector<HTREEITEM>{shown.items[26]});

    // A click tells the parent at once.
    shown.parent.notices.clear();
    view->scrollTo(view->model()->index(27, 0));
    const QRect rect = view->visualRect(view->model()->index(27, 0));
    QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {},
                      view->viewport()->mapTo(view->window(), rect.center()));
    EXPECT_EQ(shown.parent.notices, std::vector<HTREEITEM>{shown.items[27]});
}

TEST(TreeCtrlX11, ImageZeroIsTheDefaultAndAnnouncedChildrenAreMadeWhenOpened)
{
    Shown shown;
    TestTree& tree = shown.tree;
    EXPECT_EQ(tree.GetDefaultImage(), 0);
    EXPECT_EQ(tree.GetItemImage(shown.items[7]), tree.GetDefaultImage());
    EXPECT_FALSE(tree.GetView()->model()->index(7, 0).data(Qt::DecorationRole).isNull());

    // Without a picture for the default the items show none.
    CUITreeCtrl plain;
    plain.Create(nullptr);
    EXPECT_EQ(plain.GetDefaultImage(), -1);
    plain.InsertItem(TVI_ROOT, "bare", nullptr);
    EXPECT_TRUE(plain.GetView()->model()->index(0, 0).data(Qt::DecorationRole).isNull());

    EXPECT_EQ(tree.GetChildItem(shown.items[2]), nullptr);
    EXPECT_TRUE(tree.GetView()->model()->hasChildren(tree.GetView()->model()->index(2, 0)));
    tree.Expand(shown.items[2], true);
    QApplication::processEvents();
    EXPECT_EQ(tree.expanded, QStringList({"folder 002"}));
    ASSERT_NE(tree.GetChildItem(shown.items[2]), nullptr);
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(shown.items[2])), "folder 002/0");
    tree.GetView()->grab().save(testsupport::ArtifactPath("TreeCtrl.png"));
    tree.Expand(shown.items[2], false);
    tree.Expand(shown.items[2], true);
    EXPECT_EQ(tree.expanded.size(), 1);
    EXPECT_EQ(tree.GetCount(), 203);
}

TEST(TreeCtrlX11, EnterAndDoubleClickOpenTheCaretItem)
{
    Shown shown;
    QTreeView* view = shown.tree.GetView();
    shown.tree.SelectItem(shown.items[3]);
    QTest::keyClick(view, Qt::Key_Return);
    const QRect rect = view->visualRect(view->model()->index(8, 0));
    const QPoint at = view->viewport()->mapTo(view->window(), rect.center());
    QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->window()->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(shown.tree.opened, QStringList({"folder 003", "folder 008"}));
}

TEST(TreeCtrlX11, TheFirstRootIsNeverDraggedAndNothingIsWithDragAndDropOff)
{
    Shown shown;
    EXPECT_FALSE(shown.tree.OnBeginDrag(shown.items[0]));
    CUITreeCtrl off(FALSE);
    off.Create(nullptr);
    off.InsertItem(TVI_ROOT, "a", nullptr);
    HTREEITEM second = off.InsertItem(TVI_ROOT, "b", nullptr);
    EXPECT_FALSE(off.OnBeginDrag(second));
    EXPECT_FALSE(off.GetView()->dragEnabled());
    EXPECT_TRUE(shown.tree.GetView()->dragEnabled());
}
