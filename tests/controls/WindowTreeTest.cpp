// The window tree over real X windows: nested children are listed with their titles and
// classes, an unmapped window's subtree is left out unless hidden windows are asked for, and a
// window three levels down is found and selected.

#include "controls/CWindowTreeCtrl.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) collide with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A small window under the parent, with a name and a class; mapped when asked.
Window MakeWindow(Display* d, Window parent, const char* name, bool mapped)
{
    const Window w = XCreateSimpleWindow(d, parent, 0, 0, 40, 30, 0, 0, 0xFFFFFF);
    XStoreName(d, w, name);
    // The casts are needed because XClassHint has non-const fields, though XSetClassHint only
    // reads them. The window's name doubles as the instance name, and the shared class name
    // becomes the second half of the tree's item text.
    XClassHint hint{const_cast<char*>(name), const_cast<char*>("QvTreeTest")};
    XSetClassHint(d, w, &hint);
    if (mapped)
        XMapWindow(d, w);
    // Xlib may still be holding these requests in its buffer, so the caller has to XSync before
    // the tree looks for the window.
    return w;
}

// Searches depth first, starting with the item itself, and returns the first exact match of column
// 0 or null. The item must not be null.
QTreeWidgetItem* FindText(QTreeWidgetItem* item, const QString& text)
{
    if (item->text(0) == text)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindText(item->child(i), text))
            return found;
    return nullptr;
}

class WindowTree : public testing::Test
{
protected:
    void SetUp() override
    {
        m_display = XOpenDisplay(nullptr);
        // A failure here skips the test body but not TearDown, which is why TearDown checks the
        // display again.
        ASSERT_TRUE(m_display);
        const Window root = DefaultRootWindow(m_display);
        m_top = MakeWindow(m_display, root, "top", true);
        m_level1 = MakeWindow(m_display, m_top, "level1", true);
        m_level2 = MakeWindow(m_display, m_level1, "level2", true);
        m_level3 = MakeWindow(m_display, m_level2, "level3", true);
        m_hidden = MakeWindow(m_display, m_top, "hidden", false);
        // Mapped itself but under an unmapped parent, so it can only be left out because of its
        // ancestor.
        m_underHidden = MakeWindow(m_display, m_hidden, "under hidden", true);
        // Waits until the server has handled the requests; otherwise the tree could be filled
        // before the windows exist.
        XSync(m_display, False);
    }
    void TearDown() override
    {
        if (m_display) {
            // Destroying the top window takes its whole subtree with it, so the other five need no
            // call of their own.
            XDestroyWindow(m_display, m_top);
            XCloseDisplay(m_display);
        }
    }

    Display* m_display = nullptr;
    Window m_top = 0, m_level1 = 0, m_level2 = 0, m_level3 = 0, m_hidden = 0, m_underHidden = 0;
};

} // namespace

TEST_F(WindowTree, ListsNestedWindowsAndLeavesOutAHiddenSubtree)
{
    CWindowTreeCtrl tree;
    tree.LoadTreeImages();
    tree.FillFromDesktop(FALSE);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* desktop = tree.topLevelItem(0);
    EXPECT_EQ(desktop->text(0), "Desktop");
    EXPECT_TRUE(desktop->isExpanded());
    // An item's text is the title and the class, each in quotes, with two spaces between them.
    QTreeWidgetItem* top = FindText(desktop, "\"top\"  \"QvTreeTest\"");
    ASSERT_TRUE(top);
    EXPECT_EQ(CWindowTreeCtrl::GetItemData(top), m_top);
    ASSERT_TRUE(FindText(top, "\"level3\"  \"QvTreeTest\""));
    EXPECT_FALSE(FindText(desktop, "\"hidden\"  \"QvTreeTest\""));
    EXPECT_FALSE(FindText(desktop, "\"under hidden\"  \"QvTreeTest\""));

    ASSERT_TRUE(tree.SelectItemByData(desktop, m_level3));
    EXPECT_EQ(CWindowTreeCtrl::GetItemData(tree.currentItem()), m_level3);
    // The three steps up from level3 pass level2 and level1 and end at top.
    EXPECT_EQ(tree.currentItem()->parent()->parent()->parent(), top);
    EXPECT_FALSE(tree.SelectItemByData(desktop, m_underHidden));
    // The search covers what lies below the given item and not the item itself, so starting at
    // level3 does not find level3.
    EXPECT_FALSE(tree.SelectItemByData(FindText(top, "\"level3\"  \"QvTreeTest\""), m_level3));
}

TEST_F(WindowTree, HiddenWindowsAreListedWhenAskedFor)
{
    CWindowTreeCtrl tree;
    tree.LoadTreeImages();
    tree.FillFromDesktop(TRUE);
    ASSERT_TRUE(tree.SelectItemByData(tree.topLevelItem(0), m_underHidden));
    EXPECT_EQ(tree.currentItem()->parent()->text(0), "\"hidden\"  \"QvTreeTest\"");
}

TEST_F(WindowTree, ATopLevelFrameStandsForItsClient)
{
    // A frame as a window manager makes it: the client inside carries WM_STATE.
    const Window frame = MakeWindow(m_display, DefaultRootWindow(m_display), "frame", true);
    const Window client = MakeWindow(m_display, frame, "client", true);
    const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
    // The property holds the state, 1 for a normal window, and the icon window, here none. Xlib
    // takes format 32 data as an array of long even where long has 64 bits.
    const long state[2] = {1, 0};
    XChangeProperty(m_display, client, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XSync(m_display, False);
    EXPECT_EQ(CWindowTreeCtrl::ClientWindow(frame), client);
    // Nothing under m_top carries WM_STATE, so the window stands for itself.
    EXPECT_EQ(CWindowTreeCtrl::ClientWindow(m_top), m_top);
    CWindowTreeCtrl tree;
    tree.FillFromDesktop(FALSE);
    EXPECT_TRUE(FindText(tree.topLevelItem(0), "\"client\"  \"QvTreeTest\""));
    EXPECT_FALSE(FindText(tree.topLevelItem(0), "\"frame\"  \"QvTreeTest\""));
    // The frame is a child of the root and not of m_top, so the destroy call in TearDown does not
    // reach it.
    XDestroyWindow(m_display, frame);
}
