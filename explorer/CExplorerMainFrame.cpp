/*
 * Runs the explorer window: it builds the view, ribbon, status bar and the two panes, and passes
 * commands and messages between the tree, the list and the address box. A folder to open is sent
 * to the tree; the tree's selection change comes back as a message, and that fills the list,
 * extends the history and sets the title. Moves within the history take the same path with a flag
 * raised, so they are not recorded again. Focusing a list item starts a decode on the thread pool,
 * whose result returns to the interface thread with a ticket that shows whether it is still
 * wanted.
 */
#include "explorer/CExplorerMainFrame.h"

#include "controls/COutputBar.h"
#include "controls/CViewPreviewImage.h"
#include "explorer/CPathComboButton.h"
#include "explorer/ExplorerRibbon.h"
#include "explorer/Ids.h"
#include "shellitems/CHistroyOfExplorer.h"
#include "shellitems/ThumbnailBitmap.h"
#include "imaging/FCObjImage.h"
#include "platform/base/Ask.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPStatusBar.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPToolBar.h"
#include "platform/pack/CBCGPToolbarCustomize.h"
#include "platform/registry/AppProfile.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/PathText.h"
#include "resources/StringTable.h"
#include "settings/CurrentFileList.h"
#include "settings/ImageFileTypeTable.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

using namespace explorer_ids;
using explorerui::ID_VIEW_COLUMN_SIZING;
using explorerui::ID_VIEW_LARGEICONS;

IMPLEMENT_QV_DYNCREATE(CExplorerMainFrame, 0)

namespace {

constexpr const char* kAppSection = "Settings";
constexpr DWORD kFolderPaneStyle = 0x56001440;
constexpr DWORD kPreviewPaneStyle = 0x50008200;
// The status bar pane that counts the list's items.
constexpr UINT kItemCountPane = 216;
// The least a preview is decoded at, so that a small pane grown later still looks sharp.
constexpr int kMinimumPreviewSide = 512;
constexpr int kFirstWidth = 1100;
constexpr int kFirstHeight = 760;

// The list's commands the frame hands on unchanged.
bool isListCommand(UINT nID)
{
    return (nID >= 59408 && nID <= 59413) || (nID >= 42771 && nID <= 42781) || (nID >= 33101 && nID <= 33103) ||
           (nID >= 33093 && nID <= 33098) || (nID >= 33107 && nID <= 33111);
}

// A null list gives an empty path, which the callers take as nothing to open or preview.
QString pathOfIdList(LPCITEMIDLIST list)
{
    return list ? shell::PathText(shell::PathFromIdList(list)) : QString();
}

// Where a window with nothing to reopen starts: the user's pictures folder, else the home folder.
QString firstFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The pictures location may name a folder that does not exist, so it is checked before use.
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

} // namespace

// The range entries hand their handler the command id, which tells the filter, history entry or
// tool bar that is meant; the ids of such a group must therefore stay consecutive.
BEGIN_MESSAGE_MAP(CExplorerMainFrame, CBCGPFrameWnd)
    ON_COMMAND(ID_GO_BACK, OnBack)
    ON_UPDATE_COMMAND_UI(ID_GO_BACK, OnUpdateBack)
    ON_COMMAND(ID_GO_FORWARD, OnForward)
    ON_UPDATE_COMMAND_UI(ID_GO_FORWARD, OnUpdateForward)
    ON_COMMAND(ID_GO_UP, OnUp)
    ON_COMMAND(ID_PREVIOUS_FOLDER, OnPreviousFolder)
    ON_COMMAND(ID_NEXT_FOLDER, OnNextFolder)
    ON_COMMAND(ID_VIEW_SELECTED_ITEM, OnViewSelectedItem)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SELECTED_ITEM, OnUpdateViewSelectedItem)
    ON_COMMAND(ID_NEW_FOLDER, OnNewFolder)
    ON_COMMAND_EX_RANGE(ID_SHOW_IMAGE_FILES, ID_SHOW_ALL_AND_FOLDERS, OnFilter)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SHOW_IMAGE_FILES, ID_SHOW_ALL_AND_FOLDERS, OnUpdateFilter)
    ON_COMMAND_EX_RANGE(ID_HISTORY_FIRST, ID_HISTORY_LAST, OnHistoryItem)
    ON_COMMAND(ID_CLEAR_HISTORY, OnClearHistory)
    ON_COMMAND(ID_FOLDER_PANE, OnFolderPane)
    ON_UPDATE_COMMAND_UI(ID_FOLDER_PANE, OnUpdateFolderPane)
    ON_COMMAND(ID_PREVIEW_PANE, OnPreviewPane)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_PANE, OnUpdatePreviewPane)
    ON_COMMAND(ID_VIEW_STATUS, OnStatusBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS, OnUpdateStatusBar)
    ON_COMMAND(ID_VIEW_CUSTOMIZE, OnViewCustomize)
    ON_COMMAND_EX_RANGE(ID_USER_TOOLBAR_FIRST, ID_USER_TOOLBAR_LAST, OnUserToolbar)
    ON_UPDATE_COMMAND_UI_RANGE(ID_USER_TOOLBAR_FIRST, ID_USER_TOOLBAR_LAST, OnUpdateUserToolbar)
    ON_COMMAND(ID_OPEN_PATH, OnOpenPath)
    ON_REGISTERED_MESSAGE(BCGM_TOOLBARMENU, OnToolbarMenu)
    ON_REGISTERED_MESSAGE(BCGM_CUSTOMIZEHELP, OnCustomizeHelp)
END_MESSAGE_MAP()

CExplorerMainFrame::CExplorerMainFrame()
    : CMainFrameBase(frame_ids::SECTION_EXPLORER)
    , m_pHistory(std::make_unique<CHistroyOfExplorer>(kHistorySection, kHistoryMaximum))
    , m_nFilter(ID_SHOW_IMAGES_AND_FOLDERS)
{
    m_strTitle = "Quorvex Explorer";
}

CExplorerMainFrame::~CExplorerMainFrame()
{
    // The history first: it saves itself.
    m_pHistory.reset();
}

QWidget* CExplorerMainFrame::CreateFrameWidget(CWnd* pParentWnd)
{
    QWidget* widget = CBCGPFrameWnd::CreateFrameWidget(pParentWnd);
    if (widget)
        widget->resize(kFirstWidth, kFirstHeight);
    return widget;
}

// Returns -1 as soon as a part cannot be created. The parts are made first and wired to each other
// afterwards, and the tree is filled before a folder from the history is opened in it.
int CExplorerMainFrame::OnCreate(CCreateContext* pContext)
{
    if (CMainFrameBase::OnCreate(pContext) == -1)
        return -1;
    QMainWindow* window = GetMainWindow();
    RegisterExplorerResources();
    m_wndView.SetFrameImpl(&m_Impl);
    if (!m_wndView.Create(window, this))
        return -1;
    PlaceViewWidget(m_wndView.GetSafeHwnd());

    CBCGPRibbonBar* ribbon = m_Impl.CreateRibbonBar(ExplorerRibbonTable());
    if (!ribbon)
        return -1;
    ribbon->EnableToolTips(appprofile::GetProfileInt(kAppSection, "ShowToolTips", 1),
                           appprofile::GetProfileInt(kAppSection, "bShowToolTipDescr", 1));
    ribbon->EnableKeyTips(appprofile::GetProfileInt(kAppSection, "ShowKeyTips", 1));
    m_pStatusBar = new CBCGPStatusBar(window);
    if (!m_pStatusBar->Create(this))
        return -1;
    // These ids set the order of the panes. Their text is later set through CommandToIndex and not
    // by position, so reordering them here does not disturb it.
    m_pStatusBar->SetIndicators({0, 216, ID_SIZE_PANE, 59144, 222});
    // The count of the list's items and of the selected ones, brought up to date once the
    // changes of a moment (a fill, a selection by pattern) are over.
    if (CIEShellListCtrl* list = GetList()) {
        auto* view = list->GetIconView();
        // However many signals a burst sends, the first sets the flag and starts the timer and the
        // others return at once, until ShowItemCount clears the flag.
        const auto countSoon = [this] {
            if (m_bCountDue)
                return;
            m_bCountDue = true;
            // A zero timer fires once control is back in the event loop. Qt drops the call if the
            // context object is destroyed before that.
            QTimer::singleShot(0, m_pPreviewContext.get(), [this] { ShowItemCount(); });
        };
        // The connections hold for the models the view has now; a model set on it later would have
        // to be connected anew.
        QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, m_pPreviewContext.get(),
                         countSoon);
        QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, m_pPreviewContext.get(), countSoon);
        QObject::connect(view->model(), &QAbstractItemModel::rowsRemoved, m_pPreviewContext.get(), countSoon);
        QObject::connect(view->model(), &QAbstractItemModel::modelReset, m_pPreviewContext.get(), countSoon);
    }

    if (!m_wndFolderPane.Create(LoadStringText(IDS_FOLDER_PANE), this, QRect(0, 0, 200, 200), TRUE, ID_FOLDER_PANE,
                                kFolderPaneStyle))
        return -1;
    m_pPreviewPane = std::make_unique<COutputBar>(0);
    if (!m_pPreviewPane->Create(LoadStringText(IDS_PREVIEW), this, QRect(0, 0, 150, 150), TRUE, ID_PREVIEW_PANE,
                                kPreviewPaneStyle) ||
        !m_pPreviewPane->CreatePreviewPane())
        return -1;
    m_wndFolderPane.EnableDocking(CBRS_ALIGN_ANY);
    m_pPreviewPane->EnableDocking(CBRS_ALIGN_ANY);
    m_wndFolderPane.DockToFrame(window, CBRS_ALIGN_LEFT);
    m_pPreviewPane->DockToFrame(window, CBRS_ALIGN_LEFT);
    m_Impl.AddPane(&m_wndFolderPane);
    m_Impl.AddPane(m_pPreviewPane.get());
    // Both panes are docked on the left: each is given the width 260, and below they share the
    // height as 300 to 220.
    window->resizeDocks({m_wndFolderPane.GetDockWidget(), m_pPreviewPane->GetDockWidget()}, {260, 260},
                        Qt::Horizontal);
    window->resizeDocks({m_wndFolderPane.GetDockWidget(), m_pPreviewPane->GetDockWidget()}, {300, 220},
                        Qt::Vertical);
    m_Impl.LoadAccelTable(IDR_EXPLORER_ACCEL);
    // The user's own tool bars; the address box is one of the buttons they may hold.
    m_Impl.InitUserToolbars(ID_FIRST_USER_BAR, ID_LAST_USER_BAR);
    m_Impl.SetCommandButton(CPathComboButton());
    // Sent as a command instead of calling the handler, so it takes the same route as the menu
    // entry.
    m_Impl.SetCustomizeHandler([this] { SendMessage(WM_COMMAND, ID_VIEW_CUSTOMIZE, 0); });

    // Wiring: the tree tells the frame (which fills the list) and the combo; the combo asks the
    // frame to open what is typed.
    CIEShellTreeCtrl& tree = GetTree();
    tree.SetAddressWindow(&m_wndView.GetCombo());
    m_wndView.GetCombo().SetTarget(this);
    m_wndView.GetCombo().SetHistory(m_pHistory.get());
    tree.Fill();
    // Puts the starting filter into the list before the history reopens a folder, so that folder
    // is listed by it.
    OnFilter(m_nFilter);
    // The history button is recognised by its label, which must stay equal to string 956. Its menu
    // is rebuilt whenever it is about to open, since the entries change with each folder visited.
    if (CBCGPToolBar* bar = m_wndView.GetToolBar())
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            if (button->menu() && button->text() == LoadStringText(956))
                QObject::connect(button->menu(), &QMenu::aboutToShow, button,
                                 [this, button] { BuildHistoryMenu(button->menu()); });
    ribbon->RecalcLayout();

    // The last entry is reopened through GoToHistory, which keeps it from being added a second
    // time.
    if (m_pHistory->GetCount() > 0)
        GoToHistory(m_pHistory->GetCount() - 1);
    // Nothing reopened (no history, or its last folder is gone) and no folder asked for right
    // after creation (a folder on the command line, the editor's Browse): the window starts in the
    // user's pictures, so it never shows an empty list with nothing chosen.
    QTimer::singleShot(0, m_pPreviewContext.get(), [this] {
        if (GetList() && GetList()->GetFolderPath().isEmpty())
            OpenFolder(firstFolder());
    });
    return 0;
}

void CExplorerMainFrame::ApplyLook(CMainFrameHost& host)
{
    host.ApplyLookTo(nullptr);
}

void CExplorerMainFrame::OnActivate(BOOL bActive)
{
    // Only gaining the activation is passed on; losing it tells the host nothing.
    if (bActive)
        if (CMainFrameHost* host = MainFrameHost())
            host->SetActiveFrame(this);
}

void CExplorerMainFrame::OnClose()
{
    // The view lets its outputs go before the frame closes.
    m_wndView.DestroyWindow();
    CMainFrameBase::OnClose();
}

void CExplorerMainFrame::OnDestroy()
{
    // Saves when the window is destroyed, without waiting for the frame object itself to be
    // deleted.
    m_pHistory->Save();
    CMainFrameBase::OnDestroy();
}

// Offers a command to the view first, then to the list for the ids it owns, and last to the base
// class. TRUE ends the search, so a command the view takes goes no further.
BOOL CExplorerMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    if (m_wndView.GetSafeHwnd() && m_wndView.OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    // For this code pExtra is the CCmdUI to bring up to date, so it is tested before the cast. The
    // range check needs the view ids to stay consecutive from large icons to column sizing.
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra && nID >= ID_VIEW_LARGEICONS && nID <= ID_VIEW_COLUMN_SIZING &&
        GetList()) {
        GetList()->OnUpdateViewCommand(static_cast<CCmdUI*>(pExtra));
        return TRUE;
    }
    if (nCode == CN_COMMAND && isListCommand(nID) && GetList()) {
        // A question for a handler (pExtra set) is answered without running the command.
        if (!pExtra)
            GetList()->SendMessage(WM_COMMAND, nID, 0);
        // TRUE for the question as well: it says that there is a handler for the command.
        return TRUE;
    }
    return CMainFrameBase::OnCmdMsg(nID, nCode, pExtra);
}

QString CExplorerMainFrame::GetCurrentFolder() const
{
    // The casts are there to call GetList from a const method; the list is only read.
    return const_cast<CExplorerMainFrame*>(this)->GetList() ? const_cast<CExplorerMainFrame*>(this)->GetList()->GetFolderPath()
                                                           : QString();
}

void CExplorerMainFrame::OpenFolder(const QString& path)
{
    QString text = path;
    // The message carries the address of a local string, which works because SendMessage returns
    // after the tree has handled it; a posted message would read a dead string. The tree's answer
    // is not looked at, so a caller that wants a message about a missing folder checks first, as
    // GoToHistory does.
    GetTree().SendMessage(WM_LIST_SHOW_PATH, 0, LPARAM(&text));
}

// The pointers in wParam and lParam must have the type each case casts to. They are used during
// the call only: this frame neither keeps nor deletes them.
LRESULT CExplorerMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LIST_SHOW_PATH: {
        const auto* text = reinterpret_cast<const QString*>(lParam);
        if (!text)
            return 0;
        // A folder goes to the tree; anything else is an address while the web view shows.
        // wParam 1 (chosen among the typed addresses): for the web view only.
        if (wParam == 0 && GetTree().SendMessage(WM_LIST_SHOW_PATH, 0, lParam) != 0)
            return 1;
        // Only an address the view accepted joins the typed ones. A refusal is reported for wParam
        // 0 and stays silent for 1.
        if (m_wndView.OpenAddress(*text))
            CIEShellComboBox::AddTypedAddress(*text);
        else if (wParam == 0)
            AskMessage(QStringLiteral("%1 was not found").arg(*text), MB_OK | MB_ICONWARNING);
        return 1;
    }
    case WM_OPEN_ID_LIST: {
        const QString path = pathOfIdList(reinterpret_cast<LPCITEMIDLIST>(wParam));
        if (!path.isEmpty())
            OpenFolder(path);
        return 1;
    }
    case WM_LIST_OPEN_IMAGE:
        // The path comes in wParam here, while WM_LIST_SHOW_PATH carries it in lParam.
        if (const auto* path = reinterpret_cast<const QString*>(wParam))
            OpenImage(*path, true);
        return 0;
    case WM_LIST_ITEM_FOCUSED:
        Preview(reinterpret_cast<const ShellItemData*>(wParam));
        return 1;
    case WM_APP_NOTIFY_PARENT:
        // A selection without a ShellTreeItem behind it fails the cast and leaves view, list and
        // title as they are.
        if (wParam == explorerui::NOTIFY_SELECTION_CHANGED)
            if (const auto* refresh = reinterpret_cast<const CRefresh*>(lParam))
                if (const auto* item = dynamic_cast<const ShellTreeItem*>(refresh->m_pExtData)) {
                    // The view is switched first. A web item then has just its label put in the
                    // title; any other item goes on to FolderSelected with its path.
                    m_wndView.ShowInternet(item->kind == ShellTreeItem::Web);
                    if (item->kind == ShellTreeItem::Web)
                        showInTitle(GetTree().GetItemText(refresh->m_hItem));
                    else
                        FolderSelected(item->path);
                }
        return 1;
    // Answered here without any action, so these notices do not reach the base class.
    case WM_TREE_FOLDER_SELECTED:
    case WM_WEB_ADDRESS:
    case WM_LIST_FILLED:
        return 1;
    default:
        return CMainFrameBase::WindowProc(message, wParam, lParam);
    }
}

void CExplorerMainFrame::OnViewCustomize()
{
    QList<const CRuntimeClass*> pages;
    if (CMainFrameHost* host = MainFrameHost())
        host->AddOptionPageClasses(pages);
    // The dialog outlives this function and deletes itself when closed, so no pointer to it is
    // kept.
    auto* dialog = new CBCGPToolbarCustomize(&m_Impl, pages);
    dialog->EnableUserDefinedToolbars(TRUE);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Create();
}

BOOL CExplorerMainFrame::OnUserToolbar(UINT nID)
{
    return m_Impl.OnUserToolbar(nID);
}

void CExplorerMainFrame::OnUpdateUserToolbar(CCmdUI* pCmdUI)
{
    m_Impl.OnUpdateUserToolbar(pCmdUI);
}

void CExplorerMainFrame::OnOpenPath()
{
    // Takes the first tool bar that holds the address box as a combo. Its text goes to this frame
    // with wParam 0, so a path that is neither a folder nor an accepted address is reported to the
    // user.
    for (CBCGPToolBar* bar : m_Impl.GetToolBars())
        if (QAction* action = bar->GetButtonAction(ID_OPEN_PATH))
            if (auto* combo = qobject_cast<QComboBox*>(bar->widgetForAction(action))) {
                QString text = combo->currentText();
                SendMessage(WM_LIST_SHOW_PATH, 0, LPARAM(&text));
                return;
            }
}

LRESULT CExplorerMainFrame::OnToolbarMenu(WPARAM, LPARAM lParam)
{
    // The bars and panes, then the user's own bars.
    const std::optional<MenuResource> menu = uires::FindMenu(IDR_BARS_MENU);
    if (!menu || menu->items.isEmpty())
        return 0;
    // A copy, so the user's bars are added to this popup and not to the menu resource.
    QList<MenuItemResource> items = menu->items.first().popup;
    // Each bar goes in just before the last item: with 5 items the first bar lands at index 4 and
    // the next at 5, and the old last item stays last. A bar without a command is left out.
    for (CBCGPToolBar* bar : m_Impl.GetUserToolbars())
        if (const UINT command = m_Impl.GetUserToolbarCommand(bar))
            items.insert(items.size() - 1, MenuItemResource(command, bar->windowTitle()));
    QMenu* popup = CBCGPFrameImpl::BuildMenu(items, this, GetSafeHwnd());
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // Runs between building and showing, so that the popup opens with its items up to date.
    UpdateCmdUI();
    // The position is packed into lParam, x in the low 16 bits and y in the next 16: 0x01900320
    // gives x = 800 and y = 400.
    popup->popup(QPoint(int(lParam & 0xFFFF), int((lParam >> 16) & 0xFFFF)));
    return 1;
}

LRESULT CExplorerMainFrame::OnCustomizeHelp(WPARAM, LPARAM)
{
    // The dialog has no help here.
    return 0;
}

// Reached when the tree reports a new folder. An empty path changes nothing, so the list keeps
// what it shows.
void CExplorerMainFrame::FolderSelected(const QString& path)
{
    CIEShellListCtrl* list = GetList();
    if (!list || path.isEmpty())
        return;
    // Read before ShowFolder, which gives the list its new folder.
    const QString left = list->GetFolderPath();
    list->ShowFolder(path);
    // Back or up into a folder that holds the one just left: the way back in stays selected.
    const QString parent = path.endsWith('/') ? path : path + "/";
    // Going from /home/a/b/c to /home/a leaves the rest b/c, whose first part selects /home/a/b.
    // The slash at the end of parent keeps /home/ab from passing for a folder inside /home/a.
    if (left.startsWith(parent) && left.size() > parent.size())
        list->SelectItemByPath(parent + left.mid(parent.size()).section('/', 0, 0));
    // During a move within the history the folder is already an entry; adding it again would turn
    // Back into a new visit.
    if (!m_bHistoryMove) {
        // The bytes need a variable of their own because the string_view only points into them.
        const QByteArray bytes = shell::PathBytes(path);
        m_pHistory->AddFolder(shell::IdListFromPath(std::string_view(bytes.constData(), size_t(bytes.size()))), {});
    }
    showInTitle(path);
}

void CExplorerMainFrame::ShowItemCount()
{
    // Left set, this flag would make countSoon return at once from then on, and the count would
    // stay as it is.
    m_bCountDue = false;
    if (CIEShellListCtrl* list = GetList(); list && m_pStatusBar)
        m_pStatusBar->SetPaneText(m_pStatusBar->CommandToIndex(kItemCountPane), list->GetCountText());
}

void CExplorerMainFrame::showInTitle(const QString& path)
{
    m_strShown = shell::ShownPath(path);
    OnUpdateFrameTitle(TRUE);
}

void CExplorerMainFrame::OnUpdateFrameTitle(BOOL)
{
    // With nothing shown the title stands alone, without the dash.
    SetWindowText(m_strShown.isEmpty() ? m_strTitle : m_strTitle + " - " + m_strShown);
}

// --- preview ---------------------------------------------------------------------------------------

void CExplorerMainFrame::ShowContextCategory(UINT nContextId)
{
    // Leaves at most the context category with the given id visible; 0 hides them all.
    CBCGPRibbonBar* ribbon = GetRibbonBar();
    if (!ribbon)
        return;
    // With the wanted category already active there is nothing to change, so stepping from picture
    // to picture does not lay out the ribbon again.
    CBCGPRibbonCategory* active = ribbon->GetActiveCategory();
    if (nContextId && active && active->GetContextID() == nContextId)
        return;
    bool changed = false;
    for (int i = 0; i < ribbon->GetCategoryCount(); ++i) {
        CBCGPRibbonCategory* category = ribbon->GetCategory(i);
        // The call must stand left of the ||: with changed first, it would be skipped once one
        // category was hidden, and a second one would stay visible.
        if (category->GetContextID() && category->GetContextID() != nContextId && category->IsVisible())
            changed = ribbon->ShowContextCategories(category->GetContextID(), FALSE) || changed;
    }
    if (nContextId)
        changed = ribbon->ShowContextCategories(nContextId, TRUE) || changed;
    if (changed)
        ribbon->RecalcLayout();
}

// Shows the focused item in the preview pane. A null record, or an item that is not a regular
// file, empties the pane.
void CExplorerMainFrame::Preview(const ShellItemData* record)
{
    const QString path = record ? pathOfIdList(record->absolute) : QString();
    // Pictures decode on the pool; only the newest focus is shown.
    const quint64 ticket = ++m_nPreviewTicket;
    showInTitle(path);
    // This case has taken a ticket too, so a decode still running for the previous item is out of
    // date and cannot fill the emptied pane.
    if (path.isEmpty() || !shell::IsRegularFile(path)) {
        ShowPreview(ticket, nullptr, {});
        return;
    }
    // A photo is decoded at the size the pane shows, not at its own.
    QSize box(kMinimumPreviewSide, kMinimumPreviewSide);
    // Each side is the larger of the minimum and the pane's size in device pixels: a pane of 400 x
    // 700 asks for 512 x 700 at ratio 1 and for 800 x 1400 at ratio 2.
    if (const QWidget* pane = m_pPreviewPane->GetPreviewPane() ? m_pPreviewPane->GetPreviewPane()->GetSafeHwnd() : nullptr)
        box = box.expandedTo(pane->size() * pane->devicePixelRatioF());
    // The decode may outlast the window. This pointer turns null when the context object is
    // destroyed, and it is tested back on the interface thread before the frame is used.
    QPointer<QObject> context = m_pPreviewContext.get();
    QThreadPool::globalInstance()->start([this, context, ticket, path, box] {
        ThumbnailFacts facts;
        // Shared, so that the lambda carrying the image to the interface thread can be copied.
        std::shared_ptr<FCObjImage> image(LoadJpegPreview(path, box, &facts));
        // Without a JPEG preview the general loader reads the file, and the facts come from the
        // loaded image. If that fails too, the null image goes on and empties the pane.
        if (!image) {
            image = std::make_shared<FCObjImage>();
            if (!image->Load(shell::PathString(path)) || !image->IsValidImage())
                image.reset();
            else
                facts = {image->Width(), image->Height(), image->ColorBits(), 0};
        }
        // Queued to the application object, so the pane, ribbon and status bar are touched on the
        // interface thread and not from the pool.
        QMetaObject::invokeMethod(
            qApp,
            [this, context, ticket, image, facts] {
                if (context)
                    ShowPreview(ticket, image, facts);
            },
            Qt::QueuedConnection);
    });
}

void CExplorerMainFrame::ShowPreview(quint64 ticket, const std::shared_ptr<FCObjImage>& decoded,
                                     const ThumbnailFacts& facts)
{
    // If the focus moves from ticket 7 to ticket 8 during a decode, the result carrying 7 is
    // dropped here, whichever of the two ends first.
    if (ticket != m_nPreviewTicket)
        return;
    // The pane takes a plain pointer, so the picture is moved out of the shared object into one
    // that can be handed over; nothing reads the shared one afterwards.
    std::unique_ptr<FCObjImage> image;
    if (decoded)
        image = std::make_unique<FCObjImage>(std::move(*decoded));
    ShowContextCategory(image ? CONTEXT_FILE_PROCESSING : 0);
    // The picture's own size, whatever size it was decoded at.
    const QString size = image ? QString::asprintf(qPrintable(LoadStringText(IDS_IMAGE_SIZE)), facts.width,
                                                   facts.height, facts.bpp)
                               : QString();
    // The pane is given the pointer and image is null from here on, which is why the category and
    // the size text are settled above.
    m_pPreviewPane->SetSourceImage(image.release());
    m_pStatusBar->SetPaneText(m_pStatusBar->CommandToIndex(ID_SIZE_PANE), size);
}

// The path must be in the shared file list; an unknown or emptied entry opens nothing. The host
// gets the whole list with the index, not just the one path.
void CExplorerMainFrame::OpenImage(const QString& path, bool bringToTop)
{
    CurrentFileList& files = CurrentFileList::Instance();
    const int index = files.Find(path);
    if (index < 0 || files.GetAt(index).isEmpty())
        return;
    if (CMainFrameHost* host = MainFrameHost())
        host->OpenImageFromList(path, files.GetFiles(), index, bringToTop);
}

// --- history and moves -----------------------------------------------------------------------------

void CExplorerMainFrame::GoToHistory(int n)
{
    // Stops positions outside the history, such as one from a menu id beyond the last entry.
    if (n < 0 || n >= m_pHistory->GetCount())
        return;
    const ExplorerHistoryEntry entry = m_pHistory->GetAt(n);
    // Set before the folder is checked, so an entry whose folder is gone still becomes the current
    // one. Going back from 5 to a missing 4 shows the message, and the next Back goes on to 3.
    m_pHistory->SetCurrent(n);
    const QString path = pathOfIdList(entry.pidl.get());
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isDir()) {
        AskMessage(QStringLiteral("Path was not found"), MB_OK | MB_ICONWARNING);
        return;
    }
    // The flag is up only during OpenFolder, so it relies on the tree reporting its selection
    // before that call returns; a later report would be recorded as a new visit.
    m_bHistoryMove = true;
    OpenFolder(path);
    m_bHistoryMove = false;
}

void CExplorerMainFrame::BuildHistoryMenu(QMenu* menu)
{
    // The clear command in first place marks the history menu; a menu that starts otherwise is
    // left alone.
    const QList<QAction*> actions = menu->actions();
    if (actions.isEmpty() || actions.front()->data().toUInt() != ID_CLEAR_HISTORY)
        return;
    // The first two actions stay and the rest are entries from the last opening. The loop walks a
    // copy of the action list, so removing from the menu does not shift its indices.
    for (int i = 2; i < actions.size(); ++i) {
        menu->removeAction(actions[i]);
        delete actions[i];
    }
    // The last entry comes first: 3 entries are listed as 2, 1, 0. Each id is ID_HISTORY_FIRST
    // plus the entry's index, from which OnHistoryItem gets the index back.
    for (int n = m_pHistory->GetCount() - 1; n >= 0; --n) {
        QString text;
        m_pHistory->FormatMenuItem(n, text, true);
        QAction* action = menu->addAction(text);
        action->setData(ID_HISTORY_FIRST + UINT(n));
        QObject::connect(action, &QAction::triggered, menu,
                         [this, n] { SendMessage(WM_COMMAND, ID_HISTORY_FIRST + UINT(n), 0); });
    }
}

void CExplorerMainFrame::OnBack()
{
    if (m_pHistory->GetCurrent() > 0)
        GoToHistory(m_pHistory->GetCurrent() - 1);
}

void CExplorerMainFrame::OnUpdateBack(CCmdUI* pCmdUI)
{
    // The same test as in OnBack, so the button is off exactly when the command would do nothing.
    pCmdUI->Enable(m_pHistory->GetCurrent() > 0);
}

void CExplorerMainFrame::OnForward()
{
    // The last entry has nothing ahead of it: with 4 entries, position 3 fails 3 < 3.
    if (m_pHistory->GetCurrent() < m_pHistory->GetCount() - 1)
        GoToHistory(m_pHistory->GetCurrent() + 1);
}

void CExplorerMainFrame::OnUpdateForward(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pHistory->GetCurrent() < m_pHistory->GetCount() - 1);
}

BOOL CExplorerMainFrame::OnHistoryItem(UINT nID)
{
    GoToHistory(int(nID - ID_HISTORY_FIRST));
    return TRUE;
}

void CExplorerMainFrame::OnClearHistory()
{
    m_pHistory->Clear();
}

// This and the next two commands only ask the tree to move its selection; list, title and history
// follow when the tree reports the change.
void CExplorerMainFrame::OnUp()
{
    GetTree().SelectParent();
}

void CExplorerMainFrame::OnPreviousFolder()
{
    GetTree().SelectPreviousVisible();
}

void CExplorerMainFrame::OnNextFolder()
{
    GetTree().SelectNextVisible();
}

void CExplorerMainFrame::OnViewSelectedItem()
{
    if (GetList()->GetSelectedCount() > 0)
        GetList()->ShellExecuteItem(-1);
}

void CExplorerMainFrame::OnUpdateViewSelectedItem(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetList() && GetList()->GetSelectedCount() > 0);
}

void CExplorerMainFrame::OnNewFolder()
{
    // String 724 serves both as the prompt and as the name first offered. A false answer creates
    // nothing.
    QString name = LoadStringText(724);
    if (!AskText(LoadStringText(724), name))
        return;
    GetTree().NewFolder(name);
}

// --- filters ---------------------------------------------------------------------------------------

BOOL CExplorerMainFrame::OnFilter(UINT nID)
{
    CIEShellListCtrl* list = GetList();
    if (!list)
        return FALSE;
    // The id holds two choices, pictures or all files, and with or without folders:
    // ID_SHOW_ALL_AND_FOLDERS gives the filter *.* with folders shown.
    const bool images = nID == ID_SHOW_IMAGE_FILES || nID == ID_SHOW_IMAGES_AND_FOLDERS;
    QString filter = QStringLiteral("*.*");
    if (images) {
        QStringList patterns;
        GetImageTypeFilterParts(0, patterns);
        // Several patterns become one text: *.a and *.b are joined as *.a;*.b.
        filter = patterns.join(';');
    }
    // Filter and folder choice must both be in place before Refill lists the folder again by them.
    list->m_strFilter = filter;
    list->m_bShowFolders = nID == ID_SHOW_IMAGES_AND_FOLDERS || nID == ID_SHOW_ALL_AND_FOLDERS;
    m_nFilter = nID;
    list->Refill();
    return TRUE;
}

void CExplorerMainFrame::OnUpdateFilter(CCmdUI* pCmdUI)
{
    // Comparing with the one stored id marks a single filter as chosen.
    pCmdUI->SetCheck(pCmdUI->m_nID == m_nFilter);
}

// --- panes -----------------------------------------------------------------------------------------

void CExplorerMainFrame::OnFolderPane()
{
    // The state is read from the pane itself and not from a copy, so the command still toggles
    // correctly after the pane was shown or hidden some other way.
    m_wndFolderPane.ShowControlBar(!m_wndFolderPane.IsVisible());
}

void CExplorerMainFrame::OnUpdateFolderPane(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndFolderPane.IsVisible());
}

void CExplorerMainFrame::OnPreviewPane()
{
    m_pPreviewPane->ShowControlBar(!m_pPreviewPane->IsVisible());
}

void CExplorerMainFrame::OnUpdatePreviewPane(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pPreviewPane->IsVisible());
}

void CExplorerMainFrame::OnStatusBar()
{
    // Qt's isVisible is also false while the window around the bar is hidden, so this toggle is
    // meant for a window that is showing.
    m_pStatusBar->setVisible(!m_pStatusBar->isVisible());
}

void CExplorerMainFrame::OnUpdateStatusBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pStatusBar->isVisible());
}
