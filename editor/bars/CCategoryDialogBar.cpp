/*
 * Runs the category browser, in which a tag menu, an address box and a thumbnail list follow one
 * folder. Create builds the controls, and SetKind or SetFolder then gives them a category; until
 * one with a name arrives, the menu and the list stay disabled. Tag choices, the folder prompt and
 * the list's folder messages end in ShowFolder, which moves the list and the address box together
 * and records the folder in the category's history. File messages reach WindowProc, which passes
 * them on to the frame.
 */
#include "editor/bars/CCategoryDialogBar.h"

#include "controls/CQuorvexMenuButton.h"
#include "controls/PropertyBarList.h"
#include "editor/bars/CategoryFolders.h"
#include "shellitems/CHistroyOfExplorer.h"
#include "listwidgets/CIEShellComboBox.h"
#include "listwidgets/CIEShellListCtrl.h"
#include "listwidgets/Ids.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/DialogKit.h"
#include "platform/framework/Prompts.h"
#include "platform/shell/ItemIdList.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace {

// Folders the history of a category keeps.
constexpr int kHistoryEntries = 25;
// Commands of the tag menu: "Browse...", then one per tag (its name is the action's data).
constexpr UINT kMenuBrowse = 1;
constexpr UINT kMenuFirstTag = 2;

// A null list gives an empty string, which ShowFolder ignores, so callers can pass the result on
// without a check.
QString PathOf(LPCITEMIDLIST list)
{
    return list ? QString::fromStdString(shell::PathFromIdList(list)) : QString();
}

// The category's file list: activating a file asks for it to be used, whatever its type (the
// shell list opens only pictures itself); folders open in the list.
class CCategoryListCtrl : public CIEShellListCtrl
{
public:
    BOOL OnItemActivate() override
    {
        const int row = GetFirstSelected();
        const ShellItemData* record = GetShellItem(row);
        // A row without a record takes the base class's way too, so the code below can count on a
        // real file.
        if (!record || (record->attributes & SFGAO_FOLDER))
            return CIEShellListCtrl::OnItemActivate();
        QString path = GetItemPath(row);
        // The message carries the address of a local string, so a receiver must read or copy it
        // before the call returns.
        SendToOwner(explorerui::WM_LIST_OPEN_IMAGE, WPARAM(&path), 0);
        return TRUE;
    }
};

QToolButton* ImageButton(QWidget* parent, const char* icon, UINT nTip)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    button->setToolTip(LoadStringText(nTip));
    button->setAutoRaise(true);
    return button;
}

} // namespace

CCategoryDialogBar::CCategoryDialogBar() = default;

CCategoryDialogBar::~CCategoryDialogBar()
{
    // The window goes while the members still exist: the menu button holds a raw pointer to
    // m_pMenu, and the button handlers use this object.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CCategoryDialogBar::Create(QWidget* parent, CWnd* pFrame, UINT nID)
{
    // A second call is refused, because it would replace the menu, address box and list that the
    // existing controls point to.
    if (GetSafeHwnd() || !parent)
        return FALSE;
    m_pFrame = pFrame;
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("CategoryBar"));
    panel->setProperty("qvCtrlId", nID);
    // The panel has to be attached before kit::Build, since the refresh button's setup adds its F5
    // action to GetSafeHwnd().
    Attach(panel);
    // The menu, address box and list are made before the build because the setup functions below
    // dereference them or take their pointers.
    m_pMenu = std::make_unique<QMenu>();
    m_pAddress = std::make_unique<CIEShellComboBox>();
    m_pList = std::make_unique<CCategoryListCtrl>();
    m_pList->m_thumbnailSize = QSize(80, 60);
    kit::Build(this, {
        kit::Custom<CQuorvexMenuButton>(IDC_CATEGORY_MENU, QStringLiteral("Category"))
            .Setup([this](CQuorvexMenuButton* button) {
                button->setIcon(QIcon::fromTheme(QStringLiteral("folder-bookmark")));
                button->m_hMenu = m_pMenu.get();
                button->m_bRightArrow = TRUE;
            }),
        kit::Custom(IDC_CATEGORY_REMOVE_FILE, [this](QWidget* p) -> QWidget* {
            QToolButton* button = ImageButton(p, "edit-delete", IDS_CATEGORY_REMOVE_FILE);
            // Trashes the selected files.
            QObject::connect(button, &QToolButton::clicked, button, [this] {
                m_pList->SendMessage(explorerui::WM_APP_DELETE_ITEMS, 0, 0);
            });
            return button;
        }, LoadStringText(IDS_CATEGORY_REMOVE_FILE)).Beside(),
        kit::Custom(IDC_CATEGORY_REFRESH, [this](QWidget* p) -> QWidget* {
            QToolButton* button = ImageButton(p, "view-refresh", IDS_CATEGORY_REFRESH);
            QObject::connect(button, &QToolButton::clicked, button, [this] { Refresh(); });
            auto* f5 = new QAction(button);
            f5->setShortcut(Qt::Key_F5);
            // F5 works only while the focus is in the bar's panel or one of its children, so it
            // leaves the rest of the editor alone.
            f5->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(f5, &QAction::triggered, button, [this] { Refresh(); });
            GetSafeHwnd()->addAction(f5);
            return button;
        }, LoadStringText(IDS_CATEGORY_REFRESH)).Beside(),
        kit::Custom(IDC_CATEGORY_ADDRESS, [this](QWidget* p) -> QWidget* {
            m_pAddress->SetTarget(this);
            m_pAddress->Create(p, nullptr, IDC_CATEGORY_ADDRESS);
            return m_pAddress->GetCombo();
        }, QStringLiteral("Address")).Span(-1),
        kit::Custom(IDC_CATEGORY_LIST, [this](QWidget* p) -> QWidget* {
            m_pList->Create(explorerui::LVS_ICON, p, this);
            return m_pList->GetWidget();
        }, QStringLiteral("Category Files")).Span(-1),
    });
    m_pList->Initialize();
    m_pList->OnViewThumbnail();
    m_pList->GetWidget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // No category yet: the menu and the list wait for one.
    GetDlgItem(IDC_CATEGORY_MENU)->setEnabled(false);
    m_pList->GetWidget()->setEnabled(false);
    return TRUE;
}

void CCategoryDialogBar::SetKind(int nToolKind)
{
    QString mask;
    // These starting values hold when the lookup fills in nothing; a folder id of 0 then makes
    // SetFolder disable the bar.
    UINT folder = 0;
    ::GetCategoryFolder(nToolKind, mask, folder);
    SetFolder(mask, folder);
}

void CCategoryDialogBar::SetFolder(const QString& mask, UINT nFolderId)
{
    const QString path = CategoryFolderPath(nFolderId);
    // The same category again keeps the folder now shown and its history. The flag lets the first
    // call through even when the path is empty, as it would otherwise equal the initial
    // m_strCategoryFolder.
    if (m_bHasFolder && path == m_strCategoryFolder)
        return;
    m_bHasFolder = true;
    m_strCategoryFolder = path;
    // An empty name means no category from here on. RebuildMenu reads both the name and the path,
    // so both are set before it runs.
    m_strName = nFolderId ? LoadStringText(nFolderId) : QString();
    RebuildMenu();
    // The address box was given a raw pointer to this history, so each way on must hand it null or
    // the new object before ShowFolder uses the box again.
    m_pHistory.reset();
    auto* button = static_cast<CQuorvexMenuButton*>(GetDlgItem(IDC_CATEGORY_MENU));
    if (m_strName.isEmpty()) {
        m_pAddress->SetHistory(nullptr);
        button->setText(QString());
        button->setEnabled(false);
        m_pList->GetWidget()->setEnabled(false);
        return;
    }
    m_pHistory = std::make_unique<CHistroyOfExplorer>(m_strName, kHistoryEntries);
    m_pAddress->SetHistory(m_pHistory.get());
    button->setText(m_strName);
    button->setEnabled(true);
    m_pList->m_strFilter = mask;
    m_pList->GetWidget()->setEnabled(true);
    // The last entry is the one to reopen, so with 3 entries index 2 is taken. An entry without a
    // path falls back to the default folder, and if that is empty too, nothing is shown.
    if (const int count = m_pHistory->GetCount(); count > 0) {
        const QString last = PathOf(m_pHistory->GetAt(count - 1).pidl.get());
        ShowFolder(last.isEmpty() ? m_strDefaultFolder : last);
        return;
    }
    // The first tag found, when there is one.
    const QList<QAction*> actions = m_pMenu->actions();
    // Action 0 is the browse command, so more than one action means at least one tag. With tags
    // "Cats" and "Dogs" there are 3 actions, and actions[1] is "Cats".
    if (actions.size() > 1)
        ShowFolder(m_strCategoryFolder + "/" + actions[1]->data().toString());
}

// An empty path changes nothing. Without a category there is no history, so the folder is shown
// but not recorded.
void CCategoryDialogBar::ShowFolder(const QString& path)
{
    if (path.isEmpty())
        return;
    m_pList->ShowFolder(path);
    m_pAddress->SetCurrentFolder(path);
    if (m_pHistory) {
        // The string view below points into this array, which must therefore stay alive as a named
        // variable during the conversion.
        const QByteArray bytes = path.toUtf8();
        if (LPITEMIDLIST list = shell::IdListFromPath(std::string_view(bytes.constData(), size_t(bytes.size()))))
            m_pHistory->AddFolder(list, QDir(path).dirName());
    }
}

void CCategoryDialogBar::Refresh()
{
    RebuildMenu();
    m_pList->Refresh();
}

void CCategoryDialogBar::RebuildMenu()
{
    // Clearing deletes the menu's old actions, so no QAction pointer may be kept across a rebuild.
    m_pMenu->clear();
    SetActionCommandId(m_pMenu->addAction(LoadStringText(IDS_CATEGORY_BROWSE)), kMenuBrowse);
    UINT id = kMenuFirstTag;
    if (!m_strName.isEmpty()) {
        const QStringList tags = QDir(m_strCategoryFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& tag : tags) {
            QAction* action = m_pMenu->addAction(tag);
            // OnMenuChoice builds the path from this data and not from the action's text, where an
            // ampersand marks a mnemonic.
            action->setData(tag);
            // Ids follow the sorted order, so three tags get 2, 3 and 4. They hold only until the
            // next rebuild.
            SetActionCommandId(action, id++);
        }
        if (!tags.isEmpty() && m_strDefaultFolder.isEmpty())
            m_strDefaultFolder = m_strCategoryFolder + "/" + tags.first();
    }
    // The result of an earlier choice is dropped, since its id may now belong to another tag; 0
    // matches no command.
    if (auto* button = static_cast<CQuorvexMenuButton*>(GetDlgItem(IDC_CATEGORY_MENU)))
        button->m_nMenuResult = 0;
}

void CCategoryDialogBar::OnMenuChoice()
{
    auto* button = static_cast<CQuorvexMenuButton*>(GetDlgItem(IDC_CATEGORY_MENU));
    const UINT chosen = button ? button->m_nMenuResult : 0;
    if (chosen == kMenuBrowse) {
        // The prompt starts from the list's present folder and puts the chosen one in the same
        // variable; a refused prompt leaves the bar as it was.
        QString folder = m_pList->GetFolderPath();
        if (AfxPromptFolder(folder, LoadStringText(IDS_CATEGORY_SELECT_FOLDER)))
            ShowFolder(folder);
        return;
    }
    // A result of 0, or an id that no action has, falls through the loop without effect.
    for (QAction* action : m_pMenu->actions())
        if (GetActionCommandId(action) == chosen && chosen >= kMenuFirstTag) {
            ShowFolder(m_strCategoryFolder + "/" + action->data().toString());
            return;
        }
}

BOOL CCategoryDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the control id in the low word is tested, so whatever notification the button sends
    // leads to OnMenuChoice, which does nothing while the menu result is 0.
    if (LOWORD(wParam) == IDC_CATEGORY_MENU) {
        OnMenuChoice();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CCategoryDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case explorerui::WM_LIST_ITEM_FOCUSED: {
        // A file chosen: for the shown property bar.
        const auto* record = reinterpret_cast<const ShellItemData*>(lParam);
        if (record && !(record->attributes & SFGAO_FOLDER) && m_pFrame) {
            QString path = PathOf(record->absolute);
            // SendMessage returns only after the frame has handled the message, so the address of
            // the local path is valid for that long.
            if (!path.isEmpty())
                m_pFrame->SendMessage(WM_CATEGORY_FILE_CHOSEN, WPARAM(&path), 0);
        }
        return 0;
    }
    // The parameters go on unchanged, so the frame gets the same path pointer that OnItemActivate
    // sent, and its answer goes back to the list.
    case explorerui::WM_LIST_OPEN_IMAGE:
        // A file activated: the frame's active view uses it.
        return m_pFrame ? m_pFrame->SendMessage(message, wParam, lParam) : 0;
    case explorerui::WM_LIST_OPEN_FOLDER:
        ShowFolder(PathOf(reinterpret_cast<LPCITEMIDLIST>(lParam)));
        return 1;
    case explorerui::WM_LIST_SHOW_PATH:
        if (const auto* path = reinterpret_cast<const QString*>(lParam))
            ShowFolder(*path);
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
