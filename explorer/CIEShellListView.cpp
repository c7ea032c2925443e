/*
 * Puts the address combo, the tool bar and the file list in one column and connects them with
 * commands and the frame. File commands from the message map are passed to the list, while the
 * list's notices travel the other way, through this view to its parent. A web view made on demand
 * can take the list's place, with m_pContent recording which of the two is showing. The output
 * commands collect the selected paths into a CaptureResult and hand it to an output list that is
 * built on first use. SetFrameImpl has to come before Create, which passes that pointer to the
 * tool bar.
 */
#include "explorer/CIEShellListView.h"

#include "options/CaptureResult.h"
#include "explorer/Ids.h"
#include "outputs/COutput.h"
#include "outputs/COutputs.h"
#include "outputs/OneClickOutputs.h"
#include "pages/ProfileSheets.h"
#include "platform/base/Ask.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPToolBar.h"
#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QComboBox>
#include <QVBoxLayout>

using namespace explorer_ids;

namespace {

// The drop-down buttons of the tool bar: the button, its menu, its text and whose image it shows.
struct DropDown
{
    UINT button;
    UINT menu;
    // String id, loaded with LoadStringText when the button is built.
    UINT text;
};
// Create looks up each menu here and fails as a whole when one is missing or has no items, so a
// new row needs its menu resource too.
constexpr DropDown kDropDowns[] = {
    {ID_FILTER_BUTTON, IDR_FILTER_MENU, 32317}, {ID_SELECT_BUTTON, IDR_SELECT_MENU, 742},
    {ID_VIEW_MODE_BUTTON, IDR_VIEW_MODE_MENU, 953}, {ID_SORT_BUTTON, IDR_SORT_MENU, 952},
    {ID_HISTORY_BUTTON, IDR_HISTORY_MENU, 956},
};

// The strip is built in this order, so add or move a name only together with the tool bar resource
// that uses the images.
const QStringList kToolBarImages = {"view-refresh",   "view-list-icons", "view-sort",    "view-filter",
                                    "edit-select-all", "document-properties", "edit-copy", "edit-rename",
                                    "edit-delete",     "edit-copy-path", "transform-move", "view-history"};

} // namespace

// Commands bound to OnUpdateAlways stay enabled even with no row selected, so an empty selection
// has to be dealt with when the command runs, as selectedFiles does for the outputs.
BEGIN_MESSAGE_MAP(CIEShellListView, CUIListView)
    ON_COMMAND(ID_PROPERTIES, OnProperties)
    ON_COMMAND(ID_DELETE_FILES, OnDeleteFiles)
    ON_COMMAND(ID_CUT_FILES, OnCutFiles)
    ON_COMMAND(ID_COPY_FILES, OnCopyFiles)
    ON_COMMAND(ID_COPY_IMAGE, OnCopyImage)
    ON_COMMAND(ID_PASTE_FILES, OnPasteFiles)
    ON_COMMAND(ID_RENAME, OnRename)
    ON_COMMAND(ID_COPY_TO, OnCopyTo)
    ON_COMMAND(ID_MOVE_TO, OnMoveTo)
    ON_UPDATE_COMMAND_UI(ID_COPY_TO, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_MOVE_TO, OnUpdateAlways)
    ON_COMMAND(ID_REFRESH, OnRefresh)
    ON_COMMAND(ID_PREVIOUS_FILE, OnPreviousFile)
    ON_COMMAND(ID_NEXT_FILE, OnNextFile)
    ON_COMMAND(57642, OnSelectAll)
    ON_UPDATE_COMMAND_UI(ID_PROPERTIES, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_DELETE_FILES, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_CUT_FILES, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_COPY_FILES, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_COPY_IMAGE, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_PASTE_FILES, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_RENAME, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_REFRESH, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_PREVIOUS_FILE, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_NEXT_FILE, OnUpdateAlways)
    ON_COMMAND(ID_OUTPUT_RUN_ALL, OnOutputNow)
    ON_UPDATE_COMMAND_UI(ID_OUTPUT_RUN_ALL, OnUpdateAlways)
    ON_COMMAND_EX_RANGE(ID_ONE_CLICK_FIRST, ID_ONE_CLICK_LAST, OnOneClick)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ONE_CLICK_FIRST, ID_ONE_CLICK_LAST, OnUpdateOneClick)
    ON_COMMAND(ID_ONE_CLICK_OPTIONS, OnOutputOptions)
    ON_UPDATE_COMMAND_UI(ID_ONE_CLICK_OPTIONS, OnUpdateAlways)
    ON_MESSAGE(WM_LIST_ITEM_FOCUSED, OnToFrame)
    ON_MESSAGE(WM_LIST_FILLED, OnListFilled)
    ON_MESSAGE(WM_LIST_OPEN_FOLDER, OnOpenFolder)
    ON_MESSAGE(WM_LIST_OPEN_IMAGE, OnOpenImage)
END_MESSAGE_MAP()

CIEShellListView::CIEShellListView() : CUIListView(IDC_SHELL_LIST) {}

CIEShellListView::~CIEShellListView() = default;

// Called from the base class's Create. GetShellList casts m_pList to CIEShellListCtrl without a
// check, so this must keep returning that type or one derived from it.
std::unique_ptr<CUIODListCtrl> CIEShellListView::CreateListCtrl()
{
    auto list = std::make_unique<CIEShellListCtrl>();
    // The mode is set before the base class creates the list's window.
    list->SetListMode(1);
    return list;
}

BOOL CIEShellListView::Create(QWidget* parent, CWnd* parentWnd)
{
    // The base call attaches the view's widget, makes the layout and puts the list at index 0;
    // everything below depends on all three.
    if (!CUIListView::Create(parent, parentWnd))
        return FALSE;
    QWidget* widget = GetSafeHwnd();
    if (!m_combo.Create(widget, this, IDC_ADDRESS_COMBO))
        return FALSE;
    m_combo.SetDropDownMode(1);
    // Inserting at 0 moves the list to 1; the tool bar later goes in at 1 and moves it to 2,
    // giving combo, tool bar, list.
    GetLayout()->insertWidget(0, m_combo.GetCombo());

    // A static initialiser runs once per process, so a second view does not register the same
    // images again. It comes before LoadToolBar and GetCommandImage.
    static const bool images = [] {
        uires::AddImageStrip(IDR_EXPLORER_TOOLBAR, kToolBarImages);
        return CBCGPToolBar::AddToolBarForImageCollection(IDR_EXPLORER_TOOLBAR);
    }();
    (void)images;
    m_pToolBar = new CBCGPToolBar(widget);
    m_pToolBar->setObjectName(QStringLiteral("ExplorerToolBar"));
    m_pToolBar->SetFrame(m_pFrameImpl);
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (!m_pToolBar->LoadToolBar(IDR_EXPLORER_TOOLBAR))
        return FALSE;
    for (const DropDown& d : kDropDowns) {
        const auto menu = uires::FindMenu(d.menu);
        if (!menu || menu->items.isEmpty())
            return FALSE;
        // Swaps the plain button for one that drops down the popup of the menu's first item,
        // keeping the image registered for the button's command.
        m_pToolBar->ReplaceButton(d.button, CBCGPToolbarMenuButton(0, menu->items.front().popup,
                                                                   CBCGPToolBar::GetCommandImage(d.button),
                                                                   LoadStringText(d.text)));
    }
    GetLayout()->insertWidget(1, m_pToolBar);
    // The list is the first content; ShowInternet needs this set before it can hide one window and
    // show the other.
    m_pContent = GetShellList();
    return TRUE;
}

// First show: the web view is made hidden, starts loading the home page, then replaces the list,
// and no address is sent. Hiding it brings the list back but keeps the web view and its page. The
// next show sends the frame the address still loaded, then swaps again. Repeating the current
// state changes nothing.
void CIEShellListView::ShowInternet(bool show)
{
    if (show && !m_pHtml) {
        m_pHtml = std::make_unique<CHtmlCtrl>();
        m_pHtml->Create(GetSafeHwnd(), this, explorerui::IDC_HTML_CTRL);
        m_pHtml->SetOwner(GetParent());
        // Read only when the web view is made; without a stored value the page is about:blank.
        const QString home = appprofile::GetProfileString(kSettingsSection, "HomePage", QStringLiteral("about:blank"));
        m_pHtml->SetHomePage(home);
        GetLayout()->addWidget(m_pHtml->GetSafeHwnd(), 1);
        m_pHtml->GetSafeHwnd()->hide();
        m_pHtml->Navigate(home);
    } else if (show && m_pContent != m_pHtml.get() && GetParent()) {
        // The frame gets a pointer to this local string, which is valid only during the
        // SendMessage call, so the receiver must copy what it wants to keep.
        QString address = m_pHtml->GetLocationURL();
        GetParent()->SendMessage(WM_WEB_ADDRESS, WPARAM(&address), 0);
    }
    CWnd* content = show ? static_cast<CWnd*>(m_pHtml.get()) : GetShellList();
    if (!content || content == m_pContent)
        return;
    m_pContent->GetSafeHwnd()->hide();
    m_pContent = content;
    content->GetSafeHwnd()->show();
}

bool CIEShellListView::OpenAddress(const QString& address)
{
    // IsInternetShown also implies that m_pHtml exists, so the call below needs no null test.
    if (!IsInternetShown() || address.isEmpty())
        return false;
    m_pHtml->Navigate(address);
    return true;
}

BOOL CIEShellListView::DestroyWindow()
{
    // The outputs are released while the window still exists. A later GetOutputs would build a new
    // list with the defaults.
    m_pOutputs.reset();
    return CUIListView::DestroyWindow();
}

// --- the list's notices ----------------------------------------------------------------------------

LRESULT CIEShellListView::OnToFrame(WPARAM wParam, LPARAM lParam)
{
    // The focused row's record goes to the frame as the message's wParam.
    return GetParent() ? GetParent()->SendMessage(WM_LIST_ITEM_FOCUSED, lParam ? WPARAM(lParam) : wParam, 0) : 0;
}

LRESULT CIEShellListView::OnListFilled(WPARAM wParam, LPARAM lParam)
{
    return GetParent() ? GetParent()->SendMessage(WM_LIST_FILLED, wParam, lParam) : 0;
}

LRESULT CIEShellListView::OnOpenFolder(WPARAM wParam, LPARAM lParam)
{
    // A non-zero lParam wins over wParam; whichever is chosen reaches the frame as wParam.
    return GetParent() ? GetParent()->SendMessage(WM_OPEN_ID_LIST, WPARAM(lParam ? lParam : LPARAM(wParam)), 0) : 0;
}

LRESULT CIEShellListView::OnOpenImage(WPARAM wParam, LPARAM)
{
    // The frame opens it; the view's own opening leaves the editor where it is in the stacking.
    return GetParent() ? GetParent()->SendMessage(WM_LIST_OPEN_IMAGE, wParam, 0) : 0;
}

// --- file commands ---------------------------------------------------------------------------------

void CIEShellListView::OnCopyTo()
{
    GetShellList()->CopyTo();
}

void CIEShellListView::OnMoveTo()
{
    GetShellList()->MoveTo();
}

void CIEShellListView::OnProperties()
{
    // Sent as a message, so the list's own handler does the work and has finished when this
    // returns.
    GetShellList()->SendMessage(explorerui::WM_APP_PROPERTIES);
}

void CIEShellListView::OnDeleteFiles()
{
    GetShellList()->SendMessage(explorerui::WM_APP_DELETE_ITEMS);
}

void CIEShellListView::OnCutFiles()
{
    GetShellList()->CutToClipboard();
}

void CIEShellListView::OnCopyFiles()
{
    GetShellList()->CopyToClipboard();
}

void CIEShellListView::OnCopyImage()
{
    GetShellList()->CopyImage();
}

void CIEShellListView::OnPasteFiles()
{
    GetShellList()->PasteFromClipboard();
}

void CIEShellListView::OnRename()
{
    GetShellList()->SendMessage(explorerui::WM_APP_EDIT_LABEL);
}

void CIEShellListView::OnRefresh()
{
    GetShellList()->SendMessage(explorerui::WM_APP_REFRESH);
}

void CIEShellListView::OnPreviousFile()
{
    GetShellList()->SelectPrevious();
}

void CIEShellListView::OnNextFile()
{
    GetShellList()->SelectNext();
}

void CIEShellListView::OnSelectAll()
{
    GetShellList()->SelectAll();
}

void CIEShellListView::OnUpdateAlways(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

// --- outputs ---------------------------------------------------------------------------------------

CImageOutputs& CIEShellListView::GetOutputs()
{
    // Built on demand, so HasOutputs stays false until an output command first needs the list.
    if (!m_pOutputs)
        m_pOutputs = std::make_unique<CImageOutputs>();
    return *m_pOutputs;
}

// Fills files and returns true, or tells the user and returns false, in which case the caller must
// stop without a further message.
bool CIEShellListView::selectedFiles(QStringList& files)
{
    GetShellList()->GetSelectedPaths(files);
    if (files.isEmpty()) {
        AskMessage(LoadStringText(IDS_NOTHING_SELECTED), MB_OK);
        return false;
    }
    return true;
}

void CIEShellListView::OnOutputNow()
{
    CaptureResult result;
    if (!selectedFiles(result.Files))
        return;
    GetOutputs().Run(result);
}

void CIEShellListView::OnUpdateOneClick(CCmdUI* pCmdUI)
{
    const OneClick* entry = FindOneClick(ImageOneClicks(), pCmdUI->m_nID);
    // ID_ONE_CLICK_LAST is enabled without a lookup. Other ids need an entry with a non-negative
    // element and a kind that sends; the upper bound of element is tested in OnOneClick.
    pCmdUI->Enable(pCmdUI->m_nID == ID_ONE_CLICK_LAST || (entry && entry->element >= 0 && OneClickKindSends(entry->kind)));
}

BOOL CIEShellListView::OnOneClick(UINT nID)
{
    CaptureResult result;
    // The selection is checked first, so an empty one brings up the message whatever the id. Every
    // path returns TRUE, which marks the command as handled.
    if (!selectedFiles(result.Files))
        return TRUE;
    const OneClick* entry = FindOneClick(ImageOneClicks(), nID);
    CImageOutputs& outputs = GetOutputs();
    // The element is an index into m_Default: with three outputs, 0 to 2 pass, while -1 and 3 end
    // the command quietly.
    if (!entry || entry->element < 0 || entry->element >= int(outputs.m_Default.size()))
        return TRUE;
    COutput* output = outputs.m_Default[size_t(entry->element)].get();
    if (!output || !OneClickKindSends(entry->kind))
        return TRUE;
    // The entry's settings must be applied to the output before it runs.
    PrepareOneClick(*entry, output);
    output->Output(result);
    return TRUE;
}

void CIEShellListView::OnOutputOptions()
{
    // The editor works on the very list that OnOutputNow and OnOneClick use, not on a copy.
    EditCaptureOutputs(&GetOutputs());
}
