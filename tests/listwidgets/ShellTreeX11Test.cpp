// The explorer's folder tree and address box on real folders: folders are read when opened,
// a path opens three levels down, folders made from outside show sorted, a mounted volume joins
// Computer; the address box shows the way down indented and offers sub-folders as one types.

#include "listwidgets/CIEShellComboBox.h"
#include "listwidgets/CIEShellTreeCtrl.h"
#include "listwidgets/Ids.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/EventSync.h"
#include "tests/common/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStringListModel>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

using namespace explorerui;

bool WaitUntil(const std::function<bool()>& condition, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The window the tree and the combo report to: it keeps the folders it was told of.
class Receiver : public CWnd
{
public:
    Receiver() { Attach(new QWidget); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP_NOTIFY_PARENT && wParam == NOTIFY_SELECTION_CHANGED) {
            const auto* refresh = reinterpret_cast<const CRefresh*>(lParam);
            if (const auto* item = dynamic_cast<const ShellTreeItem*>(refresh->m_pExtData))
                selected << item->path;
            return 1;
        }
        if (message == WM_LIST_SHOW_PATH) {
            opened << *reinterpret_cast<const QString*>(lParam);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    QStringList selected;
    QStringList opened;
};

struct Tree
{
    Receiver receiver;
    CIEShellTreeCtrl tree;
    explicit Tree(const char* theme = "breeze")
    {
        // The program's icon theme, whatever the desktop runs.
        QIcon::setThemeName(theme);
        tree.Create(receiver.GetSafeHwnd(), &receiver);
        receiver.GetSafeHwnd()->setLayout(new QVBoxLayout);
        receiver.GetSafeHwnd()->layout()->addWidget(tree.GetView());
        receiver.GetSafeHwnd()->resize(400, 600);
        receiver.GetSafeHwnd()->show();
        tree.Fill();
    }
    QStringList Children(HTREEITEM item)
    {
        QStringList names;
        for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
            names << tree.GetItemText(child);
        return names;
    }
};

TEST(ShellTreeX11, FoldersAreReadWhenOpenedAndAPathOpensThreeLevelsDown)
{
    const QString root = testsupport::TempPath("root");
    ASSERT_TRUE(QDir().mkpath(root + "/a/b/c"));
    ASSERT_TRUE(QDir().mkpath(root + "/a/b2"));
    Tree t;
    EXPECT_EQ(t.Children(t.tree.GetRootItem()), QStringList({"Home", "Computer", "Web"}));
    // Nothing below the root is read before it is opened.
    EXPECT_EQ(t.tree.FindPath(root + "/a"), nullptr);

    ASSERT_TRUE(t.tree.SelectPath(root + "/a/b/c"));
    EXPECT_EQ(t.tree.GetSelectedPath(), root + "/a/b/c");
    EXPECT_EQ(t.receiver.selected, QStringList{root + "/a/b/c"});
    EXPECT_EQ(t.Children(t.tree.FindPath(root + "/a")), QStringList({"b", "b2"}));
    // c has no sub-folder: it is made without children to read.
    EXPECT_TRUE(t.Children(t.tree.FindPath(root + "/a/b/c")).isEmpty());

    // The folder already selected: no second notice. A missing folder: refused, nothing changes.
    ASSERT_TRUE(t.tree.SelectPath(root + "/a/b/c"));
    EXPECT_EQ(t.receiver.selected.size(), 1);
    QString missing = root + "/a/nothing";
    EXPECT_EQ(t.tree.SendMessage(WM_LIST_SHOW_PATH, 0, LPARAM(&missing)), 0);
    EXPECT_EQ(t.tree.GetSelectedPath(), root + "/a/b/c");
    EXPECT_EQ(t.receiver.selected.size(), 1);
}

TEST(ShellTreeX11, AFolderMadeFromOutsideShowsSortedWithinASecond)
{
    const QString root = testsupport::TempPath("root");
    ASSERT_TRUE(QDir().mkpath(root + "/a/bravo"));
    ASSERT_TRUE(QDir().mkpath(root + "/a/delta"));
    Tree t;
    ASSERT_TRUE(t.tree.SelectPath(root + "/a"));
    t.tree.Expand(t.tree.FindPath(root + "/a"), true);
    ASSERT_EQ(t.Children(t.tree.FindPath(root + "/a")), QStringList({"bravo", "delta"}));

    // Another open folder keeps changing all the while (as the temporary folder does): the
    // change still shows within the second.
    std::atomic<bool> churning{true};
    std::thread churn([&] {
        while (churning) {
            QDir().mkdir(root + "/churn");
            QDir().rmdir(root + "/churn");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    ASSERT_TRUE(QDir().mkdir(root + "/a/charlie"));
    EXPECT_TRUE(WaitUntil([&] { return t.Children(t.tree.FindPath(root + "/a")).size() == 3; }, 1000));
    churning = false;
    churn.join();
    EXPECT_EQ(t.Children(t.tree.FindPath(root + "/a")), QStringList({"bravo", "charlie", "delta"}));
    ASSERT_TRUE(QDir().rmdir(root + "/a/bravo"));
    EXPECT_TRUE(WaitUntil([&] { return t.Children(t.tree.FindPath(root + "/a")).size() == 2; }, 1000));
    EXPECT_EQ(t.Children(t.tree.FindPath(root + "/a")), QStringList({"charlie", "delta"}));
    t.receiver.GetSafeHwnd()->grab().save(testsupport::ArtifactPath("explorer-folder-tree.png"));
}

TEST(ShellTreeX11, AVolumeMountedWhileShownJoinsComputer)
{
    // A mount of our own needs a mount namespace of our own: as root only.
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of the test's own";
    // A folder of this run's own: another run removing its folder would take away our mount.
    const QString point = QString("/mnt/quorvex-tree-test-%1").arg(getpid());
    ASSERT_TRUE(QDir().mkpath(point));
    Tree t;
    t.tree.Expand(t.tree.GetComputerItem(), true);
    EXPECT_FALSE(t.Children(t.tree.GetComputerItem()).contains(point));
    ASSERT_EQ(mount("tmpfs", point.toLocal8Bit().constData(), "tmpfs", 0, "size=1m"), 0);
    EXPECT_TRUE(WaitUntil([&] { return t.Children(t.tree.GetComputerItem()).contains(point); }, 3000));
    ASSERT_EQ(umount(point.toLocal8Bit().constData()), 0);
    EXPECT_TRUE(WaitUntil([&] { return !t.Children(t.tree.GetComputerItem()).contains(point); }, 3000));
    QDir().rmdir(point);
}

// Renames through the tree's own editor: F2, the name typed, Enter.
void RenameSelected(Tree& t, const QString& name)
{
    t.tree.SendMessage(WM_APP_EDIT_LABEL);
    // The editor of an earlier rename may still wait for its deletion, hidden.
    QLineEdit* editor = nullptr;
    for (QLineEdit* edit : t.tree.GetView()->viewport()->findChildren<QLineEdit*>())
        if (edit->isVisible())
            editor = edit;
    ASSERT_NE(editor, nullptr);
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

TEST(ShellTreeX11, AFolderIsRenamedInPlaceAndAFailedRenameMissesNoLaterChange)
{
    const QString root = testsupport::TempPath("root");
    ASSERT_TRUE(QDir().mkpath(root + "/a/alpha/inner"));
    ASSERT_TRUE(QDir().mkpath(root + "/a/mike"));
    Tree t;
    testsupport::AnswerPrompts prompts;
    ASSERT_TRUE(t.tree.SelectPath(root + "/a/alpha"));
    HTREEITEM alpha = t.tree.GetSelectedItem();
    t.tree.Expand(alpha, true);
    ASSERT_EQ(t.Children(alpha), QStringList{"inner"});

    RenameSelected(t, "omega");
    EXPECT_TRUE(QFileInfo(root + "/a/omega/inner").isDir());
    EXPECT_FALSE(QFileInfo::exists(root + "/a/alpha"));
    // The same item, sorted in, still open with its child, now naming the new path; the list is
    // told the selected folder's new path.
    EXPECT_EQ(t.tree.GetItemPath(alpha), root + "/a/omega");
    EXPECT_EQ(t.tree.GetItemPath(t.tree.GetChildItem(alpha)), root + "/a/omega/inner");
    EXPECT_TRUE(WaitUntil([&] { return t.Children(t.tree.FindPath(root + "/a")) == QStringList({"mike", "omega"}); }));
    EXPECT_EQ(t.receiver.selected.last(), root + "/a/omega");
    // The folder's watch then finds nothing left to change: the item is not made again. A
    // folder made after the rename shows once the watch has read everything before it.
    ASSERT_TRUE(QDir().mkdir(root + "/a/later"));
    EXPECT_TRUE(WaitUntil([&] { return t.tree.FindPath(root + "/a/later") != nullptr; }));
    ASSERT_TRUE(QDir().rmdir(root + "/a/later"));
    EXPECT_TRUE(WaitUntil([&] { return t.tree.FindPath(root + "/a/later") == nullptr; }));
    EXPECT_EQ(t.tree.FindPath(root + "/a/omega"), alpha);
    EXPECT_TRUE(t.tree.IsExpanded(alpha));
    EXPECT_EQ(t.tree.GetSelectedItem(), alpha);
    EXPECT_EQ(t.Children(t.tree.FindPath(root + "/a")), QStringList({"mike", "omega"}));

    // A name in use, or no file name, is refused with a message and renames nothing; a folder
    // made from outside right after still shows.
    for (const char* bad : {"mike", "..", "x/y"}) {
        prompts.asked.clear();
        RenameSelected(t, bad);
        EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u) << bad;
        EXPECT_EQ(t.tree.GetItemText(alpha), "omega") << bad;
    }
    EXPECT_TRUE(QFileInfo(root + "/a/omega").isDir());
    ASSERT_TRUE(QDir().mkdir(root + "/a/november"));
    EXPECT_TRUE(WaitUntil([&] { return t.tree.FindPath(root + "/a/november") != nullptr; }, 1000));
    EXPECT_EQ(t.Children(t.tree.FindPath(root + "/a")), QStringList({"mike", "november", "omega"}));
    // Volumes and the places above them cannot be renamed.
    for (HTREEITEM item : {t.tree.GetHomeItem(), t.tree.GetComputerItem(), t.tree.GetChildItem(t.tree.GetComputerItem())})
        EXPECT_FALSE(t.tree.IsPlainFolder(item)) << t.tree.GetItemText(item).toStdString();
}

TEST(ShellTreeX11, DeleteTrashesShiftDeleteAsksAndTheItemMenuOffersWhatApplies)
{
    const QString root = testsupport::TempPath("root");
    for (const char* name : {"/a/old", "/a/keep", "/a/<i>bold & co"})
        ASSERT_TRUE(QDir().mkpath(root + name));
    const QString data = testsupport::TempPath("xdg-data");
    QDir().mkpath(data);
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    int answer = IDNO;
    testsupport::AnswerPrompts prompts([&](const PromptRequest&) {
        PromptAnswer a;
        a.result = answer;
        return a;
    });
    Tree t;
    const auto press = [&](const QString& name, Qt::KeyboardModifiers modifiers) {
        ASSERT_TRUE(t.tree.SelectPath(root + "/a/" + name));
        QTest::keyClick(t.tree.GetView(), Qt::Key_Delete, modifiers);
        QApplication::processEvents();
    };
    press("old", Qt::NoModifier);
    EXPECT_FALSE(QFileInfo::exists(root + "/a/old"));
    EXPECT_TRUE(QFileInfo(data + "/Trash/files/old").isDir());
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(t.tree.GetSelectedPath(), root + "/a");
    EXPECT_EQ(t.tree.FindPath(root + "/a/old"), nullptr);

    press("keep", Qt::ShiftModifier);
    ASSERT_EQ(prompts.Of(PromptRequest::YesNo).size(), 1u);
    EXPECT_TRUE(QFileInfo(root + "/a/keep").isDir());
    EXPECT_NE(t.tree.FindPath(root + "/a/keep"), nullptr);
    answer = IDYES;
    press("keep", Qt::ShiftModifier);
    EXPECT_FALSE(QFileInfo::exists(root + "/a/keep"));
    EXPECT_FALSE(QFileInfo::exists(data + "/Trash/files/keep"));
    EXPECT_EQ(t.tree.FindPath(root + "/a/keep"), nullptr);
    qunsetenv("XDG_DATA_HOME");

    // F5 reads the open folders at once, before the watch would; a folder never opened that
    // gained a sub-folder gets its expand button.
    ASSERT_TRUE(QDir().mkdir(root + "/a/fresh"));
    t.tree.SendMessage(WM_APP_REFRESH);
    HTREEITEM fresh = t.tree.FindPath(root + "/a/fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(t.tree.HasChildrenToMake(fresh));
    ASSERT_TRUE(QDir().mkdir(root + "/a/fresh/inner"));
    t.tree.SendMessage(WM_APP_REFRESH);
    EXPECT_TRUE(t.tree.HasChildrenToMake(fresh));
    t.tree.Expand(fresh, true);
    EXPECT_EQ(t.Children(fresh), QStringList{"inner"});

    // The item menu: a folder offers everything, Computer only opening and refreshing.
    const auto enabled = [&](HTREEITEM item) {
        QMenu menu;
        t.tree.BuildItemMenu(item, menu);
        QStringList on;
        for (QAction* action : menu.actions())
            if (!action->isSeparator() && action->isEnabled())
                on << action->text().section('\t', 0, 0);
        return on;
    };
    HTREEITEM bold = t.tree.FindPath(root + "/a/<i>bold & co");
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(enabled(bold), QStringList({"&Open", "&Rename", "&Delete", "Re&fresh", "P&roperties"}));
    EXPECT_EQ(enabled(t.tree.GetComputerItem()), QStringList({"&Open", "Re&fresh"}));
    EXPECT_EQ(enabled(t.tree.GetWebItem()), QStringList({"&Open", "Re&fresh"}));
    // Each kind of place has a picture of its own; a folder shows itself open while selected.
    const auto icon = [&](HTREEITEM item, bool selected = false) {
        const QIcon* found = t.tree.GetIcon(selected ? t.tree.GetItemSelectedImage(item) : t.tree.GetItemImage(item));
        return found ? found->name() : QString();
    };
    EXPECT_FALSE(icon(bold).isEmpty());
    EXPECT_NE(icon(bold, true), icon(bold));
    EXPECT_EQ(icon(t.tree.GetHomeItem()), "user-home");
    EXPECT_EQ(icon(t.tree.GetComputerItem()), "computer");
    EXPECT_EQ(icon(t.tree.GetChildItem(t.tree.GetComputerItem())), "drive-harddisk");

    // Properties: the folder's name as it is, never as markup.
    QMenu menu;
    t.tree.BuildItemMenu(bold, menu);
    menu.actions().last()->trigger();
    QWidget* dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle().endsWith(" Properties"))
                dialog = w;
        return dialog != nullptr;
    }));
    auto* name = dialog->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively);
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("<i>bold & co")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("0 items")) << texts.join('|').toStdString();
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text() == "<i>bold & co")
            name = label;
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    testsupport::SyncWithX();
    dialog->grab().save(testsupport::ArtifactPath("tree-folder-properties.png"));
    t.receiver.GetSafeHwnd()->grab().save(testsupport::ArtifactPath("tree-icons.png"));
}

// The dark looks use the dark icon theme, whose small glyphs are light; the tree stays white, so
// its pictures must come out dark there, as the light theme draws them.
TEST(ShellTreeX11, PicturesStayDarkOnTheWhiteTreeInADarkIconTheme)
{
    Tree t("breeze-dark");
    ASSERT_GE(t.tree.GetView()->palette().color(QPalette::Base).lightness(), 200);
    testsupport::SyncWithX();
    QTreeView* view = t.tree.GetView();
    const QImage shot = view->viewport()->grab().toImage();
    const QModelIndex desktop = view->model()->index(0, 0);
    const QModelIndex home = view->model()->index(0, 0, desktop);
    const QModelIndex computer = view->model()->index(1, 0, desktop);
    ASSERT_TRUE(home.isValid() && computer.isValid());
    const int iconWidth = std::max(16, view->iconSize().width());
    for (const QModelIndex& index : {desktop, home, computer}) {
        const QRect cell = view->visualRect(index);
        int dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.left() + iconWidth + 6; ++x)
                dark += QColor(shot.pixel(x, y)).lightness() < 150;
        EXPECT_GE(dark, 12) << index.data().toString().toStdString();
    }
    shot.save(testsupport::ArtifactPath("tree-icons-dark-theme.png"));
    QIcon::setThemeName("breeze");
}

TEST(ShellComboX11, TheWayDownIsIndentedAndTheDeepestFolderChosen)
{
    const QString root = testsupport::TempPath("combo");
    ASSERT_TRUE(QDir().mkpath(root + "/one/two"));
    Receiver receiver;
    CIEShellComboBox combo;
    combo.Create(receiver.GetSafeHwnd(), &receiver, 230);
    QString path = root + "/one/two";
    combo.SendMessage(WM_TREE_FOLDER_SELECTED, 0, LPARAM(&path));
    EXPECT_EQ(combo.GetCombo()->currentText(), path);
    combo.FillDropDown();
    QComboBox* box = combo.GetCombo();
    const int deepest = box->currentIndex();
    ASSERT_GE(deepest, 2);
    EXPECT_EQ(box->itemText(deepest), "two");
    EXPECT_EQ(box->itemText(deepest - 1), "one");
    EXPECT_EQ(box->itemData(deepest, CIEShellComboBox::kIndentRole).toInt(),
              box->itemData(deepest - 1, CIEShellComboBox::kIndentRole).toInt() + 1);
    EXPECT_EQ(box->itemData(0, CIEShellComboBox::kIndentRole).toInt(), 0);
    EXPECT_EQ(combo.GetCombo()->currentText(), path);

    // Choosing a row sends its folder.
    box->activated(deepest - 1);
    EXPECT_EQ(receiver.opened, QStringList{root + "/one"});
}

TEST(ShellComboX11, TypingOffersTheSubFoldersOfTheTypedFolder)
{
    const QString root = testsupport::TempPath("typed");
    ASSERT_TRUE(QDir().mkpath(root + "/fixture"));
    ASSERT_TRUE(QDir().mkpath(root + "/figures"));
    ASSERT_TRUE(QDir().mkpath(root + "/other"));
    // Under three characters nothing; else the folder part must exist.
    EXPECT_TRUE(CIEShellComboBox::CompletionsFor("/t").isEmpty());
    EXPECT_TRUE(CIEShellComboBox::CompletionsFor(root + "/nothing/fi").isEmpty());
    EXPECT_EQ(CIEShellComboBox::CompletionsFor(root + "/fi"),
              QStringList({root + "/figures/", root + "/fixture/", root + "/other/"}));

    Receiver receiver;
    receiver.GetSafeHwnd()->setLayout(new QVBoxLayout);
    CIEShellComboBox combo;
    combo.Create(receiver.GetSafeHwnd(), &receiver, 230);
    receiver.GetSafeHwnd()->layout()->addWidget(combo.GetCombo());
    receiver.GetSafeHwnd()->show();
    QLineEdit* edit = combo.GetCombo()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, root + "/fix");
    QAbstractItemView* popup = combo.GetCombo()->completer()->popup();
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible(); }));
    EXPECT_EQ(combo.GetCombo()->completer()->completionModel()->rowCount(), 1);
    EXPECT_EQ(combo.GetCombo()->completer()->currentCompletion(), root + "/fixture/");

    // One Enter, one request.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(receiver.opened, QStringList{root + "/fix"});
}

} // namespace
