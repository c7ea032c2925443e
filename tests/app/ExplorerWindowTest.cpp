// The image explorer in the application: the frame on a folder of pictures, its preview and
// output category, history, filters, keys and the editor's walk through the list.

#include "app/CQuorvexApp.h"
#include "controls/COutputBar.h"
#include "editor/CPainterDoc.h"
#include "editor/CPainterMainFrame.h"
#include "editor/Ids.h"
#include "explorer/CExplorerMainFrame.h"
#include "explorer/Ids.h"
#include "shellitems/CHistroyOfExplorer.h"
#include "imaging/FCObjImage.h"
#include "options/CNameTemplate.h"
#include "outputs/CMailOptions.h"
#include "outputs/COutputs.h"
#include "outputs/CWindowOptions.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPStatusBar.h"
#include "platform/pack/CBCGPToolBar.h"
#include "platform/pack/CBCGPToolbarCustomize.h"
#include "tests/app/AppFixture.h"
#include "platform/registry/AppProfile.h"
#include "tests/common/AnswerPrompts.h"
#include "tests/common/LoopbackWebServer.h"
#include "tests/common/ModalSteps.h"
#include "tests/common/NamedWidget.h"
#include "tests/common/TestSupport.h"
#include "tests/outputs/LoopbackServer.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QThreadPool>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using apptest::CommandEnabled;
using apptest::WaitUntil;
using namespace explorer_ids;

// Pictures of distinct sizes in bytes (noise does not compress), so that sorting by size gives an
// order of its own; a folder and a text file beside them.
struct Picture
{
    const char* name;
    int width;
    int height;
};
constexpr Picture kPictures[] = {{"a-wide.png", 640, 480}, {"b-small.png", 20, 20}, {"c-mid.png", 120, 90},
                                 {"d-tall.png", 60, 300}};

QString MakeFixture()
{
    const QString folder = testsupport::TempPath("fixture");
    QDir().mkpath(folder + "/inner");
    for (const Picture& p : kPictures) {
        QImage image(p.width, p.height, QImage::Format_RGB888);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                image.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 251, (x ^ y) % 253));
        image.save(folder + "/" + p.name);
    }
    QFile text(folder + "/notes.txt");
    text.open(QIODevice::WriteOnly);
    text.write("not a picture\n");
    return folder;
}

class ExplorerWindow : public apptest::AppFixture<>
{
protected:
    CExplorerMainFrame* Open(const QString& folder)
    {
        Start({});
        app->ExploreFolder(folder);
        auto* frame = dynamic_cast<CExplorerMainFrame*>(app->ExplorerFrame);
        EXPECT_NE(frame, nullptr) << CBCGPFrameImpl::GetLastCreationError().toStdString();
        if (frame)
            WaitUntil([&] { return frame->GetList()->GetItemCount() > 0; });
        return frame;
    }

    static int RowOf(CExplorerMainFrame& frame, const QString& name)
    {
        CIEShellListCtrl* list = frame.GetList();
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (QFileInfo(list->GetItemPath(row)).fileName() == name)
                return row;
        return -1;
    }

    static QString SizeText(CExplorerMainFrame& frame)
    {
        CBCGPStatusBar* bar = frame.GetStatusBar();
        return bar->GetPaneText(bar->CommandToIndex(ID_SIZE_PANE));
    }

    static bool ContextShown(CExplorerMainFrame& frame)
    {
        CBCGPRibbonBar* ribbon = frame.GetRibbonBar();
        for (int i = 0; i < ribbon->GetCategoryCount(); ++i)
            if (ribbon->GetCategory(i)->GetContextID() == CONTEXT_FILE_PROCESSING)
                return ribbon->GetCategory(i)->IsVisible();
        return false;
    }

    static void Command(CExplorerMainFrame& frame, UINT id) { frame.SendMessage(WM_COMMAND, id, 0); }

    // Keys reach the frame's shortcuts only in the active window.
    static bool Activate(CExplorerMainFrame& frame)
    {
        QMainWindow* window = frame.GetMainWindow();
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
};

TEST_F(ExplorerWindow, AFolderOpensInTheTreeTheListAndTheAddressBox)
{
    const QString folder = MakeFixture();
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    frame->GetMainWindow()->show();
    EXPECT_EQ(frame->GetTree().GetSelectedPath(), folder);
    // The default filter shows the pictures and the folder, not the text file.
    EXPECT_EQ(frame->GetList()->GetItemCount(), 5);
    EXPECT_EQ(RowOf(*frame, "notes.txt"), -1);
    EXPECT_EQ(frame->GetView().GetCombo().GetCombo()->currentText(), folder);
    EXPECT_EQ(frame->GetHistory().GetCount(), 1);
    apptest::RunIdle();
    frame->GetMainWindow()->grab().save(testsupport::ArtifactPath("explorer-window.png"));
    // The status bar shows no empty pane: the count of items (the first row is selected after
    // a fill), and the size pane only with a picture's size.
    CBCGPStatusBar* status = frame->GetStatusBar();
    ASSERT_TRUE(WaitUntil([&] { return status->GetPaneText(1) == "5 items, 1 selected"; }))
        << status->GetPaneText(1).toStdString();
    EXPECT_TRUE(status->GetPane(1)->isVisible());
    for (int i = 2; i < status->GetCount(); ++i)
        EXPECT_FALSE(status->GetPane(i)->isVisible()) << i;
    // The count follows the selection and the filter.
    frame->GetList()->SelectAll();
    EXPECT_TRUE(WaitUntil([&] { return status->GetPaneText(1) == "5 items, 5 selected"; }))
        << status->GetPaneText(1).toStdString();
    frame->GetList()->DeselectAll();
    EXPECT_TRUE(WaitUntil([&] { return status->GetPaneText(1) == "5 items"; })) << status->GetPaneText(1).toStdString();
    Command(*frame, ID_SHOW_ALL_AND_FOLDERS);
    EXPECT_TRUE(WaitUntil([&] { return status->GetPaneText(1).startsWith("6 items"); }))
        << status->GetPaneText(1).toStdString();

    // The Show/Hide boxes are ticked while their panes show, and follow a click.
    const auto box = [&](const QString& text) {
        for (QCheckBox* b : frame->GetRibbonBar()->findChildren<QCheckBox*>())
            if (b->text() == text)
                return b;
        return static_cast<QCheckBox*>(nullptr);
    };
    for (const char* text : {"Folder Pane", "Preview Pane", "Status Bar"}) {
        QCheckBox* b = box(text);
        ASSERT_NE(b, nullptr) << text;
        EXPECT_TRUE(b->isChecked()) << text;
    }
    QTest::mouseClick(box("Folder Pane"), Qt::LeftButton);
    apptest::RunIdle();
    EXPECT_FALSE(frame->GetFolderPane().IsVisible());
    EXPECT_FALSE(box("Folder Pane")->isChecked());
    QTest::mouseClick(box("Folder Pane"), Qt::LeftButton);
    apptest::RunIdle();
    EXPECT_TRUE(frame->GetFolderPane().IsVisible());
    EXPECT_TRUE(box("Folder Pane")->isChecked());
}

TEST_F(ExplorerWindow, TheFocusedPictureShowsInThePreviewWithItsSizeAndTheOutputCategory)
{
    const QString folder = MakeFixture();
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    frame->GetMainWindow()->show();
    CIEShellListCtrl* list = frame->GetList();

    list->SetCurSel(RowOf(*frame, "a-wide.png"));
    ASSERT_TRUE(WaitUntil([&] { return SizeText(*frame) == "640X480X24"; })) << SizeText(*frame).toStdString();
    EXPECT_TRUE(frame->GetStatusBar()->GetPane(frame->GetStatusBar()->CommandToIndex(ID_SIZE_PANE))->isVisible());
    ASSERT_NE(frame->GetPreviewBar()->GetSourceImage(), nullptr);
    EXPECT_EQ(frame->GetPreviewBar()->GetSourceImage()->Width(), 640);
    EXPECT_TRUE(ContextShown(*frame));
    EXPECT_TRUE(frame->GetWindowText().endsWith(folder + "/a-wide.png"));
    apptest::RunIdle();
    frame->GetMainWindow()->grab().save(testsupport::ArtifactPath("explorer-preview.png"));

    // A second picture keeps the category as it is: no hiding and showing again.
    const int changes = frame->GetRibbonBar()->GetContextChangeCount();
    list->SetCurSel(RowOf(*frame, "c-mid.png"));
    ASSERT_TRUE(WaitUntil([&] { return SizeText(*frame) == "120X90X24"; }));
    EXPECT_EQ(frame->GetRibbonBar()->GetContextChangeCount(), changes);

    // Pictures decode off the user-interface thread; the newest focus wins over a slower one.
    list->SetCurSel(RowOf(*frame, "a-wide.png"));
    list->SetCurSel(RowOf(*frame, "b-small.png"));
    ASSERT_TRUE(WaitUntil([&] { return SizeText(*frame) == "20X20X24"; })) << SizeText(*frame).toStdString();
    QThreadPool::globalInstance()->waitForDone(); // the older decode has ended and posted its picture
    apptest::RunIdle();
    EXPECT_EQ(SizeText(*frame), "20X20X24");
    EXPECT_EQ(frame->GetPreviewBar()->GetSourceImage()->Width(), 20);

    // With every file listed, the text file empties the preview and hides the category.
    Command(*frame, ID_SHOW_ALL_AND_FOLDERS);
    ASSERT_TRUE(WaitUntil([&] { return RowOf(*frame, "notes.txt") >= 0; }));
    list->SetCurSel(RowOf(*frame, "notes.txt"));
    ASSERT_TRUE(WaitUntil([&] { return SizeText(*frame).isEmpty(); }));
    EXPECT_FALSE(frame->GetStatusBar()->GetPane(frame->GetStatusBar()->CommandToIndex(ID_SIZE_PANE))->isVisible());
    EXPECT_EQ(frame->GetPreviewBar()->GetSourceImage(), nullptr);
    EXPECT_FALSE(ContextShown(*frame));
}

TEST_F(ExplorerWindow, APhotoIsPreviewedAtThePanesSizeWithItsOwnSizeShown)
{
    const QString folder = MakeFixture();
    // A 6000 x 4000 photo: decoded whole it would be 72 MB of pixels.
    QImage photo(6000, 4000, QImage::Format_RGB888);
    photo.fill(QColor(30, 120, 200));
    {
        QPainter painter(&photo);
        painter.fillRect(0, 0, 3000, 4000, QColor(200, 60, 40));
    }
    ASSERT_TRUE(photo.save(folder + "/photo.jpg", "JPG", 85));
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    frame->GetMainWindow()->show();
    CIEShellListCtrl* list = frame->GetList();
    list->SetCurSel(RowOf(*frame, "photo.jpg"));
    ASSERT_TRUE(WaitUntil([&] { return SizeText(*frame) == "6000X4000X24"; })) << SizeText(*frame).toStdString();
    const FCObjImage* shown = frame->GetPreviewBar()->GetSourceImage();
    ASSERT_NE(shown, nullptr);
    // The decoder's nearest scale that still covers the pane (at least 512 pixels): 1/8.
    EXPECT_EQ(shown->Width(), 750);
    EXPECT_EQ(shown->Height(), 500);
    EXPECT_TRUE(ContextShown(*frame));
    // The picture itself: the left half red, the right half blue.
    const QImage pixels = shown->ToQImage();
    EXPECT_GT(QColor(pixels.pixel(100, 250)).red(), 150);
    EXPECT_GT(QColor(pixels.pixel(650, 250)).blue(), 150);
}

TEST_F(ExplorerWindow, FiltersAreCheckedAndChooseWhatIsListed)
{
    const QString folder = MakeFixture();
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    struct Case
    {
        UINT command;
        int rows;
    };
    // 4 pictures, 1 text file, 1 folder.
    for (const Case& c : {Case{ID_SHOW_IMAGE_FILES, 4}, Case{ID_SHOW_ALL_FILES, 5}, Case{ID_SHOW_ALL_AND_FOLDERS, 6},
                          Case{ID_SHOW_IMAGES_AND_FOLDERS, 5}}) {
        Command(*frame, c.command);
        EXPECT_EQ(frame->GetList()->GetItemCount(), c.rows) << c.command;
        for (UINT id = ID_SHOW_IMAGE_FILES; id <= ID_SHOW_ALL_AND_FOLDERS; ++id) {
            struct Probe : CCmdUI
            {
                int check = -1;
                void SetCheck(int n) override { check = n; }
            } probe;
            probe.m_nID = id;
            frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe);
            EXPECT_EQ(probe.check, id == c.command ? 1 : 0) << c.command << " " << id;
        }
    }
}

TEST_F(ExplorerWindow, HistoryMovesAreGreyAtTheEndsAndTheMenuListsTheFolders)
{
    const QString folder = MakeFixture();
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Activate(*frame));
    EXPECT_FALSE(CommandEnabled(*frame, ID_GO_BACK));
    EXPECT_FALSE(CommandEnabled(*frame, ID_GO_FORWARD));

    frame->OpenFolder(folder + "/inner");
    ASSERT_EQ(frame->GetHistory().GetCount(), 2);
    EXPECT_TRUE(CommandEnabled(*frame, ID_GO_BACK));
    EXPECT_FALSE(CommandEnabled(*frame, ID_GO_FORWARD));

    // Alt+Left goes back, to the folder just left selected in the list; Alt+Up selects the
    // item above in the tree.
    QTest::keyClick(frame->GetMainWindow(), Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return frame->GetList()->GetFolderPath() == folder; }));
    const std::vector<int> selected = frame->GetList()->GetSelectedRows();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(frame->GetList()->GetItemPath(selected.front()), folder + "/inner");
    EXPECT_EQ(frame->GetHistory().GetCurrent(), 0);
    EXPECT_FALSE(CommandEnabled(*frame, ID_GO_BACK));
    EXPECT_TRUE(CommandEnabled(*frame, ID_GO_FORWARD));

    QMenu menu;
    menu.addAction("&Clear History")->setData(ID_CLEAR_HISTORY);
    menu.addSeparator();
    frame->BuildHistoryMenu(&menu);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[2]->data().toUInt(), ID_HISTORY_FIRST + 1);
    EXPECT_EQ(items[2]->text(), " <<< " + folder + "/inner");
    EXPECT_EQ(items[3]->data().toUInt(), ID_HISTORY_FIRST);
    EXPECT_EQ(items[3]->text(), "=== " + folder);
    items[2]->trigger();
    EXPECT_EQ(frame->GetList()->GetFolderPath(), folder + "/inner");

    const QString before = frame->GetTree().GetSelectedPath();
    QTest::keyClick(frame->GetMainWindow(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_NE(frame->GetTree().GetSelectedPath(), before);
    EXPECT_EQ(frame->GetList()->GetFolderPath(), frame->GetTree().GetSelectedPath());
}

TEST_F(ExplorerWindow, TheNextStartReopensTheLastFolder)
{
    const QString folder = MakeFixture();
    ASSERT_NE(Open(folder + "/inner"), nullptr);
    Shutdown();
    Start({});
    app->ShowExplorerFrame();
    auto* frame = dynamic_cast<CExplorerMainFrame*>(app->ExplorerFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetHistory().GetCount(), 1);
    EXPECT_EQ(frame->GetList()->GetFolderPath().toStdString(), (folder + "/inner").toStdString());
}

// Nothing to reopen: the window starts in the user's pictures folder, chosen in the tree and
// listed; when that folder is gone too (the history's last entry with it), at home.
TEST_F(ExplorerWindow, WithNothingToReopenTheWindowStartsInThePicturesFolderElseAtHome)
{
    const QString home = testsupport::TempPath("home");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().rename(MakeFixture(), home + "/Pictures"));
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    struct Restore
    {
        QByteArray home, config;
        ~Restore()
        {
            qputenv("HOME", home);
            if (config.isEmpty())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", config);
        }
    } restore{oldHome, oldConfig};

    const auto startExplorer = [&]() -> CExplorerMainFrame* {
        Start({});
        app->ShowExplorerFrame();
        return dynamic_cast<CExplorerMainFrame*>(app->ExplorerFrame);
    };
    CExplorerMainFrame* frame = startExplorer();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return frame->GetList()->GetItemCount() == 5; }));
    EXPECT_EQ(frame->GetList()->GetFolderPath(), home + "/Pictures");
    EXPECT_EQ(frame->GetTree().GetSelectedPath(), home + "/Pictures");
    EXPECT_EQ(frame->GetView().GetCombo().GetCombo()->currentText(), home + "/Pictures");
    EXPECT_EQ(frame->GetHistory().GetCount(), 1);
    apptest::RunIdle();
    frame->GetMainWindow()->grab().save(testsupport::ArtifactPath("explorer-first-start.png"));
    Shutdown();

    ASSERT_TRUE(QDir().rename(home + "/Pictures", home + "/album"));
    testsupport::AnswerPrompts prompts;
    frame = startExplorer();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return frame->GetList()->GetFolderPath() == home; }));
    EXPECT_EQ(frame->GetTree().GetSelectedPath(), home);
    EXPECT_EQ(frame->GetList()->GetItemCount(), 1); // the folder "album"
    ASSERT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).front().text, "Path was not found");
}

// The Web item of the folder tree puts a web view at the home page in the list's place; a typed
// address opens there and is kept for the address box's drop-down; a folder brings the list back.
// The browser is loaded only then.
TEST_F(ExplorerWindow, TheWebItemShowsPagesInTheListsPlace)
{
    const QString site = testsupport::TempPath("site");
    QDir().mkpath(site);
    for (const auto& [name, text] : {std::pair{"a.html", "<p id=greet>Home page</p>"},
                                     std::pair{"b.html", "<p id=greet>Typed page</p>"}}) {
        QFile file(site + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    testsupport::LoopbackWebServer server(site);
    ASSERT_GT(server.m_port, 0);
    const auto browserMapped = [] {
        QFile maps("/proc/self/maps");
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
    };

    const QString folder = MakeFixture();
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    appprofile::WriteProfileString(kSettingsSection, "HomePage", server.Url("a.html"));
    frame->GetMainWindow()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->GetMainWindow()));
    EXPECT_FALSE(browserMapped());

    // A click on Web, the last item under the desktop.
    QTreeView* tree = frame->GetTree().GetView();
    const QModelIndex desktop = tree->model()->index(0, 0);
    const QModelIndex web = tree->model()->index(tree->model()->rowCount(desktop) - 1, 0, desktop);
    ASSERT_EQ(web.data().toString(), "Web");
    tree->scrollTo(web);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(web).center());
    CIEShellListView& view = frame->GetView();
    ASSERT_TRUE(WaitUntil([&] { return view.GetHtmlCtrl() && view.GetHtmlCtrl()->HasDocument(); }, 20000))
        << (view.GetHtmlCtrl() ? view.GetHtmlCtrl()->GetLocationURL().toStdString() : "no web view") << " "
        << frame->GetTree().GetItemText(frame->GetTree().GetSelectedItem()).toStdString();
    CHtmlCtrl& html = *view.GetHtmlCtrl();
    EXPECT_EQ(html.GetInnerText("greet"), "Home page");
    EXPECT_TRUE(html.GetSafeHwnd()->isVisible());
    EXPECT_FALSE(frame->GetList()->GetWidget()->isVisible());
    EXPECT_TRUE(browserMapped());

    // An address typed in the address box opens in the view.
    // As the screen shows it (the page is drawn by the browser, not by the widgets): once the
    // browser has drawn over the page before.
    const auto onScreen = [&] {
        return QGuiApplication::primaryScreen()->grabWindow(frame->GetMainWindow()->winId()).toImage();
    };
    const QRect pageArea(html.GetSafeHwnd()->mapTo(frame->GetMainWindow(), QPoint(0, 0)),
                         html.GetSafeHwnd()->size());
    const QImage homePage = onScreen().copy(pageArea);
    QLineEdit* edit = view.GetCombo().GetCombo()->lineEdit();
    edit->setFocus();
    edit->setText(server.Url("b.html"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return html.GetInnerText("greet") == "Typed page"; }, 20000));
    QImage typedPage;
    EXPECT_TRUE(WaitUntil([&] { return (typedPage = onScreen()).copy(pageArea) != homePage; }))
        << "the screen still shows the page before";
    typedPage.save(testsupport::ArtifactPath("explorer-web.png"));

    // Typed addresses are kept newest first, once each; an address of another kind is not kept.
    const auto typeAddress = [&](const QString& text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    typeAddress(server.Url("a.html"));
    ASSERT_TRUE(WaitUntil([&] { return html.GetInnerText("greet") == "Home page"; }, 20000));
    typeAddress("ftp://127.0.0.1/x");
    typeAddress(server.Url("b.html"));
    ASSERT_TRUE(WaitUntil([&] { return html.GetInnerText("greet") == "Typed page"; }, 20000));
    const QStringList typed{server.Url("b.html"), server.Url("a.html")};
    EXPECT_EQ(CIEShellComboBox::TypedAddresses(), typed);

    // The drop-down holds them while Web is chosen; a row chosen opens its page.
    CIEShellComboBox& address = view.GetCombo();
    QComboBox* combo = address.GetCombo();
    combo->showPopup();
    QStringList rows;
    for (int row = 0; row < combo->count(); ++row)
        rows << combo->itemText(row);
    EXPECT_EQ(rows, typed);
    EXPECT_FALSE(combo->itemIcon(0).isNull());
    EXPECT_TRUE(address.IsInternetShown());
    combo->view()->setCurrentIndex(combo->model()->index(1, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return html.GetInnerText("greet") == "Home page"; }, 20000));
    // Meanwhile Enter is for the web view alone: a folder path is not opened in the tree.
    typeAddress(folder + "/inner");
    apptest::RunIdle();
    EXPECT_TRUE(html.GetSafeHwnd()->isVisible());
    EXPECT_EQ(frame->GetTree().GetItemText(frame->GetTree().GetSelectedItem()), "Web");

    // A folder brings the list back, and a path typed then opens in the tree.
    frame->OpenFolder(folder);
    EXPECT_FALSE(html.GetSafeHwnd()->isVisible());
    EXPECT_TRUE(frame->GetList()->GetWidget()->isVisible());
    EXPECT_FALSE(address.IsInternetShown());
    typeAddress(folder + "/inner");
    EXPECT_EQ(frame->GetList()->GetFolderPath(), folder + "/inner");
    // The addresses stay for the next start.
    EXPECT_EQ(appprofile::GetProfileString("TypedURLs", "url1", {}), server.Url("a.html"));
}

// A tool bar of the user's own, made in the customise dialog, may hold an address box: a path
// typed there, or a folder chosen in its drop-down, opens in the explorer. The bars menu lists
// the user's bar; the bar and its box come back at the next start.
TEST_F(ExplorerWindow, AUserToolBarHoldsAnAddressBoxThatOpensFolders)
{
    const QString folder = MakeFixture();
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    frame->GetMainWindow()->show();
    Command(*frame, ID_VIEW_CUSTOMIZE);
    CBCGPToolbarCustomize* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!dialog && w->isVisible())
            dialog = dynamic_cast<CBCGPToolbarCustomize*>(w);
    ASSERT_NE(dialog, nullptr);
    // The program's own pages follow the dialog's.
    EXPECT_EQ(dialog->GetExtraPages().size(), 2u);

    auto* tabs = dialog->GetTabs();
    tabs->setCurrentIndex(1);
    testsupport::ShownNamed<QLineEdit>(dialog, "Toolbar name")->setText("Places");
    QTest::mouseClick(testsupport::ShownNamed<QPushButton>(dialog, "New..."), Qt::LeftButton);
    tabs->setCurrentIndex(0);
    auto* commands = testsupport::ShownNamed<QListWidget>(dialog, "Commands");
    auto* target = testsupport::ShownNamed<QComboBox>(dialog, "Toolbar");
    ASSERT_TRUE(commands && target);
    const QList<QListWidgetItem*> path = commands->findItems("Address", Qt::MatchExactly);
    ASSERT_EQ(path.size(), 1) << "the address box is not offered";
    commands->setCurrentItem(path.first());
    target->setCurrentIndex(target->findText("Places"));
    QTest::mouseClick(testsupport::ShownNamed<QPushButton>(dialog, "Add to Toolbar"), Qt::LeftButton);
    apptest::RunIdle();
    dialog->grab().save(testsupport::ArtifactPath("explorer-customize.png"));
    dialog->close();

    const auto addressOnBar = [](CExplorerMainFrame& f) -> QComboBox* {
        const QList<CBCGPToolBar*> bars = f.GetFrameImpl().GetUserToolbars();
        if (bars.size() != 1 || bars[0]->windowTitle() != "Places")
            return nullptr;
        QAction* action = bars[0]->GetButtonAction(ID_OPEN_PATH);
        return action ? qobject_cast<QComboBox*>(bars[0]->widgetForAction(action)) : nullptr;
    };
    QComboBox* box = addressOnBar(*frame);
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->minimumWidth(), 400);

    // A path typed with Enter opens; so does a folder chosen in the drop-down.
    box->lineEdit()->setText(folder + "/inner");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(frame->GetList()->GetFolderPath(), folder + "/inner");
    box->showPopup();
    const int home = box->findText("Home");
    ASSERT_GE(home, 0);
    box->view()->setCurrentIndex(box->model()->index(home, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_EQ(frame->GetList()->GetFolderPath(), QDir::homePath());
    apptest::RunIdle();
    frame->GetMainWindow()->grab().save(testsupport::ArtifactPath("explorer-user-toolbar.png"));

    // The bars menu (a right click on a tool bar) lists the bar, ticked while it shows.
    const auto barsMenu = [&] {
        frame->GetFrameImpl().OnToolbarContextMenu(frame->GetMainWindow()->mapToGlobal(QPoint(300, 300)));
        QMenu* menu = nullptr;
        WaitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                    menu = m;
            return menu != nullptr;
        });
        return menu;
    };
    QMenu* menu = barsMenu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << a->text() + (a->isChecked() ? "*" : "");
    EXPECT_EQ(entries, (QStringList{"Main Toolbar", "&Output Toolbar*", "Navigation Toolbar", "&Folder Pane*",
                                    "&Output*", "Places*", "&Customize..."}));
    menu->actions()[5]->trigger();
    menu->close();
    EXPECT_TRUE(frame->GetFrameImpl().GetUserToolbars()[0]->isHidden());
    Command(*frame, ID_USER_TOOLBAR_FIRST);
    EXPECT_FALSE(frame->GetFrameImpl().GetUserToolbars()[0]->isHidden());
    EXPECT_FALSE(CommandEnabled(*frame, ID_USER_TOOLBAR_FIRST + 1));

    // The next start brings the bar back with its address box.
    Shutdown();
    Start({});
    app->ShowExplorerFrame();
    auto* again = dynamic_cast<CExplorerMainFrame*>(app->ExplorerFrame);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(addressOnBar(*again), nullptr);
}

TEST_F(ExplorerWindow, CtrlFMakesANewFolderInTheTree)
{
    const QString folder = MakeFixture();
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Activate(*frame));
    testsupport::AnswerPrompts prompts([](const PromptRequest& r) {
        PromptAnswer a = SafeAnswer(r);
        if (r.kind == PromptRequest::Text) {
            a.result = IDOK;
            a.text = "NewAlbum";
        }
        return a;
    });
    QTest::keyClick(frame->GetMainWindow(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo(folder + "/newalbum").isDir());
    EXPECT_EQ(frame->GetTree().GetSelectedPath().toStdString(), (folder + "/newalbum").toStdString());
    ASSERT_EQ(prompts.Of(PromptRequest::Text).size(), 1u);
    EXPECT_EQ(prompts.Of(PromptRequest::Text)[0].caption, "New Folder");

    // Names that are no folder names are refused, with the reason.
    for (const char* bad : {"..", ".", "/"}) {
        prompts.asked.clear();
        frame->GetTree().SelectPath(folder);
        EXPECT_FALSE(frame->GetTree().NewFolder(bad)) << bad;
        EXPECT_EQ(prompts.Of(PromptRequest::MessageBox).size(), 1u) << bad;
    }
}

TEST_F(ExplorerWindow, APictureOpensInTheEditorWhoseNextImageFollowsTheListsOrder)
{
    const QString folder = MakeFixture();
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    frame->GetMainWindow()->show();
    CIEShellListCtrl* list = frame->GetList();
    Command(*frame, explorerui::ID_SORT_BY_SIZE);
    QStringList order;
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemPath(row).endsWith(".png"))
            order << list->GetItemPath(row);
    ASSERT_EQ(order.size(), 4);
    // Sizes in bytes, not names, set the order: the smallest picture first, the widest last.
    ASSERT_TRUE(order.first().endsWith("b-small.png") && order.last().endsWith("a-wide.png")) << order.join(' ').toStdString();

    const int row = RowOf(*frame, QFileInfo(order[1]).fileName());
    auto* view = qobject_cast<QAbstractItemView*>(list->GetActiveView());
    ASSERT_NE(view, nullptr);
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    auto* painter = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_TRUE(WaitUntil([&] { return painter && painter->GetActivePainterDoc(); }));
    CPainterDoc* doc = painter->GetActivePainterDoc();
    EXPECT_EQ(doc->GetPathName(), order[1]);
    painter->SendMessage(WM_COMMAND, editor_ids::ID_NEXT_IMAGE, 0);
    EXPECT_EQ(painter->GetActivePainterDoc()->GetPathName(), order[2]);

    // Browse opens the explorer on the picture's folder.
    frame->OpenFolder(folder + "/inner");
    painter->SendMessage(WM_COMMAND, editor_ids::ID_BROWSE, 0);
    EXPECT_EQ(frame->GetList()->GetFolderPath(), folder);
}

TEST_F(ExplorerWindow, OutputsRunOnTheSelectedFiles)
{
    const QString folder = MakeFixture();
    const QString out = testsupport::TempPath("out");
    QDir().mkpath(out);
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    CIEShellListCtrl* list = frame->GetList();
    testsupport::AnswerPrompts prompts;
    // The image-file output names its files automatically in the folder.
    CImageOutputs& outputs = frame->GetView().GetOutputs();
    CNameTemplate* names = outputs.m_Default[4]->GetNameTemplate();
    ASSERT_NE(names, nullptr);
    names->SetFileNamingMethod(2);
    names->SetDirectory(out + "/");

    // Nothing selected: the message, and nothing runs.
    list->DeselectAll();
    Command(*frame, 40002);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "It must contain at least one file to select.");

    // Two pictures and a folder: the image-file output converts the pictures; the folder is no
    // picture and is passed over.
    prompts.asked.clear();
    auto* view = qobject_cast<QAbstractItemView*>(list->GetActiveView());
    ASSERT_NE(view, nullptr);
    for (const char* name : {"b-small.png", "c-mid.png", "inner"})
        view->selectionModel()->select(view->model()->index(RowOf(*frame, name), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList selected;
    list->GetSelectedPaths(selected);
    ASSERT_EQ(selected.size(), 3);
    Command(*frame, 40002);
    const QStringList written = QDir(out).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 2) << written.join(' ').toStdString();
    EXPECT_EQ(QImage(out + "/" + written[0]).size(), QSize(20, 20));
    EXPECT_EQ(QImage(out + "/" + written[1]).size(), QSize(120, 90));

    // The spreadsheet's paste sets the window output's method 4 and program 1, and they stay; the
    // output sheet's Cancel changes nothing.
    auto* window = dynamic_cast<CWindowOptions*>(outputs.m_Default[6].get());
    ASSERT_NE(window, nullptr);
    Command(*frame, 40015);
    EXPECT_EQ(window->SelectionMethod, 4);
    EXPECT_EQ(window->MSOfficeWindow, 1);
    window->SelectionMethod = 2;
    bool shown = false;
    testsupport::OnNextModal(
        [&](QDialog* sheet) {
            sheet->grab().save(testsupport::ArtifactPath("explorer-output-sheet.png"));
            for (auto* box : sheet->findChildren<QCheckBox*>())
                box->setChecked(!box->isChecked());
            sheet->reject();
        },
        5000, &shown);
    Command(*frame, ID_ONE_CLICK_OPTIONS);
    EXPECT_TRUE(shown);
    EXPECT_EQ(window->SelectionMethod, 2);
    EXPECT_EQ(&frame->GetView().GetOutputs(), &outputs);
}

// Email sends the selected pictures through the explorer's mail output, here straight to a mail
// server on 127.0.0.1: one message with the files attached in the list's order.
TEST_F(ExplorerWindow, EmailSendsTheSelectedPicturesThroughTheMailOutput)
{
    const QString folder = MakeFixture();
    const QString received = testsupport::TempPath("received");
    const auto server = testsupport::StartMailServer(received);
    ASSERT_GT(server->port(), 0) << server->error().toStdString();
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    auto* mail = dynamic_cast<CMailOptions*>(frame->GetView().GetOutputs().m_Default[2].get());
    ASSERT_NE(mail, nullptr);
    mail->m_bDontPrompt = 1;
    mail->m_strTO = "friend@quorvex.test";
    auto* view = qobject_cast<QAbstractItemView*>(frame->GetList()->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->clearSelection();
    for (const char* name : {"b-small.png", "c-mid.png"})
        view->selectionModel()->select(view->model()->index(RowOf(*frame, name), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(CommandEnabled(*frame, 40004));
    testsupport::AnswerPrompts prompts;
    Command(*frame, 40004);
    EXPECT_EQ(QDir(received).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"1"});
    QFile envelope(received + "/1/envelope");
    ASSERT_TRUE(envelope.open(QIODevice::ReadOnly));
    EXPECT_EQ(envelope.readAll(), "me@quorvex.test\nfriend@quorvex.test\n");
    for (const char* attached : {"1-b-small.png", "2-c-mid.png"}) {
        const QImage picture(received + "/1/" + attached);
        EXPECT_EQ(picture, QImage(folder + "/" + QString(attached).mid(2))) << attached;
    }
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front().text.toStdString();
}

// The bytes of a file, read by its path's bytes; empty when there is no such file.
QByteArray ReadBytes(const QByteArray& path)
{
    QByteArray bytes;
    if (std::FILE* f = std::fopen(path.constData(), "rb")) {
        char block[4096];
        for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
            bytes.append(block, qsizetype(n));
        std::fclose(f);
    }
    return bytes;
}

bool Exists(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// A picture named with the bytes 0xff 0xfe, which are no UTF-8 (an old locale or another system
// writes such names): the list shows them as replacement characters, and the row is still that
// file: its preview and the editor show its picture, Copy and Paste copy it, Rename and Delete
// act on it.
TEST_F(ExplorerWindow, AFileWhoseNameIsNotUtf8IsShownAndOpenedCopiedRenamedAndDeletedByItsOwnBytes)
{
    const QString folder = testsupport::TempPath("bytes");
    const QString copies = testsupport::TempPath("bytes-copies");
    QDir(folder).removeRecursively();
    QDir(copies).removeRecursively();
    QDir().mkpath(folder);
    QDir().mkpath(copies);
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    const QByteArray name = "pic-\xff\xfe.png";
    const QByteArray bytes = QFile::encodeName(folder) + "/" + name;
    {
        std::FILE* f = std::fopen(bytes.constData(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(png.constData(), 1, size_t(png.size()), f), size_t(png.size()));
        std::fclose(f);
    }
    const QString shownName = QString::fromUtf16(u"pic-\uFFFD\uFFFD.png");

    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    frame->GetMainWindow()->show();
    CIEShellListCtrl* list = frame->GetList();
    const auto rowOfName = [&](const QString& text) {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row, 0) == text)
                return row;
        return -1;
    };
    int row = rowOfName(shownName);
    ASSERT_GE(row, 0) << list->GetItemText(0, 0).toStdString();

    // The preview decodes the file itself.
    list->SetCurSel(row);
    ASSERT_TRUE(WaitUntil([&] { return SizeText(*frame).startsWith("40X30"); })) << SizeText(*frame).toStdString();
    const FCObjImage* preview = frame->GetPreviewBar()->GetSourceImage();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->ToQImage().convertToFormat(QImage::Format_RGB32), picture);
    apptest::RunIdle();
    frame->GetMainWindow()->grab().save(testsupport::ArtifactPath("explorer-bytes-name.png"));

    // A double click opens the picture in the editor.
    auto* view = qobject_cast<QAbstractItemView*>(list->GetActiveView());
    ASSERT_NE(view, nullptr);
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    testsupport::AnswerPrompts told;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    auto* painter = dynamic_cast<CPainterMainFrame*>(app->PainterFrame);
    ASSERT_TRUE(WaitUntil([&] { return painter && painter->GetActivePainterDoc(); }))
        << (told.asked.empty() ? std::string("nothing said") : told.asked.front().text.toStdString());
    EXPECT_TRUE(told.asked.empty());
    CPainterDoc* doc = painter->GetActivePainterDoc();
    ASSERT_EQ(doc->GetCanvas().GetLayerCount(), 1);
    EXPECT_EQ(doc->GetCanvas().GetLayer(0)->ToQImage().convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(doc->GetTitle(), shownName) << doc->GetTitle().toStdString();

    // Copy names the file's own bytes on the clipboard, and Paste in another folder copies it.
    list->DeselectAll();
    list->SetCurSel(row);
    list->CopyToClipboard();
    const QByteArray uris = QGuiApplication::clipboard()->mimeData()->data("text/uri-list");
    EXPECT_TRUE(uris.contains("/pic-%FF%FE.png")) << uris.toStdString();
    frame->OpenFolder(copies);
    ASSERT_EQ(list->GetFolderPath(), copies);
    list->PasteFromClipboard();
    const QByteArray copy = QFile::encodeName(copies) + "/" + name;
    ASSERT_TRUE(WaitUntil([&] { return ReadBytes(copy) == png; }));

    // Delete removes the copy; Rename gives the original a name of its own.
    ASSERT_TRUE(WaitUntil([&] { return rowOfName(shownName) >= 0; }));
    list->DeselectAll();
    list->SetCurSel(rowOfName(shownName));
    {
        testsupport::AnswerPrompts prompts([](const PromptRequest&) {
            PromptAnswer yes;
            yes.result = IDYES;
            return yes;
        });
        ASSERT_TRUE(list->DeleteSelected(true));
        EXPECT_EQ(prompts.asked.size(), 1u);
    }
    EXPECT_FALSE(Exists(copy));
    frame->OpenFolder(folder);
    row = rowOfName(shownName);
    ASSERT_GE(row, 0);
    list->RenameItem(row, 0, "renamed.png");
    EXPECT_FALSE(Exists(bytes));
    EXPECT_EQ(ReadBytes(QFile::encodeName(folder) + "/renamed.png"), png);
}

// A folder the user may not read leaves the list empty saying so, with the system's reason.
// Tests run as root, who reads every folder: the folder is opened as "nobody" then.
TEST_F(ExplorerWindow, AFolderThatCannotBeReadSaysWhyInTheList)
{
    const QString folder = MakeFixture();
    const QString locked = testsupport::TempPath("locked");
    QDir(locked).removeRecursively();
    QDir().mkpath(locked);
    QFile::copy(folder + "/a-wide.png", locked + "/a-wide.png");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // The test's own folders above it open to everyone, so that only the folder itself is shut.
    for (QDir up = QFileInfo(locked).dir(); up.path() != QDir::tempPath() && !up.isRoot(); up.cdUp())
        ::chmod(QFile::encodeName(up.path()).constData(), 0755);
    CExplorerMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    frame->GetMainWindow()->show();
    CIEShellListCtrl* list = frame->GetList();
    const uid_t self = ::geteuid();
    if (self == 0)
        ASSERT_EQ(::seteuid(65534), 0);
    static QStringList logged;
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    frame->OpenFolder(locked);
    qInstallMessageHandler(before);
    if (self == 0)
        ASSERT_EQ(::seteuid(0), 0);
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetEmptyListText(), QString("Cannot open %1: Permission denied").arg(locked));
    // The log says why the list does not follow the folder either.
    EXPECT_EQ(logged.filter("cannot be watched").join('|'),
              "The folder shown cannot be watched (Permission denied): its list changes only when filled again (F5).");
    apptest::RunIdle();
    frame->GetMainWindow()->grab().save(testsupport::ArtifactPath("explorer-unreadable-folder.png"));
}

} // namespace
