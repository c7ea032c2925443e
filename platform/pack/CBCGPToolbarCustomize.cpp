/*
 * Runs the dialog in which the user edits the frame's tool bars and the ribbon's quick access
 * commands. Create() builds the tabs once, adds the application's own pages, tells the frame that
 * customising has begun and shows the dialog; done() applies those pages and tells the frame it
 * has ended. Button handlers only collect the selection and call the public methods, which check
 * it, change the frame or ribbon and, where the lists are affected, refill them. List rows and
 * combo entries double as indexes into the frame's GetToolBars(), so all three must keep the same
 * order.
 */
#include "platform/pack/CBCGPToolbarCustomize.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CPropertyPage.h"
#include "platform/framework/DialogKit.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPToolBar.h"
#include "platform/pack/CBCGPVisualManager.h"
#include "platform/pack/PackIds.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Takes the first text that is not empty: the ribbon element's, the second line of the prompt, its
// first line, then the id. The prompt "Opens a file\nOpen" gives "Open", "Opens a file" alone
// gives itself, and an empty prompt for 1234 gives "1234".
QString commandName(UINT nID, CBCGPRibbonBar* ribbon)
{
    if (ribbon)
        if (CBCGPRibbonBaseElement* e = ribbon->FindByID(nID); e && !e->GetDisplayText().isEmpty())
            return e->GetDisplayText();
    const QString prompt = LoadStringText(nID);
    const QString tip = prompt.section('\n', 1, 1);
    return !tip.isEmpty() ? tip : !prompt.isEmpty() ? prompt.section('\n', 0, 0) : QString::number(nID);
}

QListWidgetItem* commandItem(UINT nID, CBCGPRibbonBar* ribbon)
{
    auto* item = new QListWidgetItem(commandName(nID, ribbon));
    // The id travels with the item, and the Add and Remove handlers read it back from this role;
    // the visible text is never parsed.
    item->setData(Qt::UserRole, nID);
    // The tool-bar image of the command; a command shown only on the ribbon takes its element's.
    QIcon icon = CBCGPToolBar::GetCommandImage(nID);
    if (icon.isNull() && ribbon)
        if (CBCGPRibbonBaseElement* e = ribbon->FindByID(nID))
            icon = !e->GetSmallImage().isNull() ? e->GetSmallImage() : e->GetLargeImage();
    if (icon.isNull()) {
        // A command without a picture keeps its name in line with the others.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        icon = QIcon(blank);
    }
    item->setIcon(icon);
    return item;
}

// A list of command pictures: on the menus' ground, so that a dark look's light pictures show.
QListWidget* commandList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setAccessibleName(name);
    list->setPalette(CBCGPVisualManager::GetInstance()->MenuPalette());
    return list;
}

} // namespace

CBCGPToolbarCustomize::CBCGPToolbarCustomize(CBCGPFrameImpl* pFrame, const QList<const CRuntimeClass*>& extraPages,
                                             QWidget* parent)
    : QDialog(parent ? parent : (pFrame ? pFrame->GetFrame()->GetSafeHwnd() : nullptr))
    , m_pFrame(pFrame)
    , m_extraClasses(extraPages)
{
    setWindowTitle(QStringLiteral("Customize"));
    setAccessibleName(QStringLiteral("Customize"));
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    layout->addWidget(m_pTabs);
    // IDCANCEL leads through reject() to the overridden done(), so closing this way also applies
    // the pages and notifies the frame. Help passes the current tab's index for the frame to
    // choose its topic.
    layout->addWidget(kit::StandardButtons(kit::Close | kit::Help, [this](int id) {
        if (id == IDCANCEL)
            reject();
        else if (id == IDHELP && m_pFrame)
            m_pFrame->GetFrame()->SendMessage(BCGM_CUSTOMIZEHELP, m_pTabs->currentIndex(), 0);
    }, this));
    resize(520, 420);
}

// The destructor body runs before the QWidget base deletes the child tabs, so each page still has
// its widgets when it detaches.
CBCGPToolbarCustomize::~CBCGPToolbarCustomize()
{
    // The pages' widgets belong to the tabs; the pages let go of them first.
    for (auto& page : m_pages)
        page->DestroyWindow();
}

int CBCGPToolbarCustomize::GetPageCount() const
{
    return m_pTabs->count();
}

BOOL CBCGPToolbarCustomize::Create()
{
    // The tabs are built on the first call; a later one finds them and only notifies, if needed,
    // and shows the dialog again.
    if (m_pTabs->count() == 0) {
        // The Commands page comes first because it creates the target combo, which building the
        // Toolbars page then fills through refreshToolbars().
        m_pTabs->addTab(buildCommandsPage(), QStringLiteral("Commands"));
        m_pTabs->addTab(buildToolbarsPage(), QStringLiteral("Toolbars"));
        if (m_pFrame && m_pFrame->GetRibbonBar())
            m_pTabs->addTab(buildQatPage(), QStringLiteral("Quick Access Toolbar"));
        for (const CRuntimeClass* cls : m_extraClasses) {
            // A null class, or one whose object is no CPropertyPage, is skipped without a tab, and
            // the object is deleted.
            CObject* object = cls ? cls->CreateObject() : nullptr;
            auto* page = dynamic_cast<CPropertyPage*>(object);
            if (!page) {
                delete object;
                continue;
            }
            m_pages.emplace_back(page);
            page->Create(0, nullptr);
            // The caption is read only after Create() and OnSetActive(), so a page may still set
            // it in either. An empty caption falls back to the class name.
            page->OnSetActive();
            const QString caption = page->GetCaption().isEmpty() ? QString(cls->m_lpszClassName) : page->GetCaption();
            m_pTabs->addTab(page->GetSafeHwnd(), caption);
        }
    }
    if (m_pFrame && !m_bNotified) {
        // Set before sending, so that a call to Create() from the frame's handler does not
        // announce the start twice. Two Create() calls followed by one done() give one TRUE and
        // one FALSE message.
        m_bNotified = TRUE;
        m_pFrame->GetFrame()->SendMessage(BCGM_CUSTOMIZETOOLBAR, TRUE, 0);
    }
    show();
    return TRUE;
}

// accept() and reject() both end here, so the pages are applied whatever the result. The frame
// hears FALSE after that and before the dialog hides.
void CBCGPToolbarCustomize::done(int result)
{
    for (auto& page : m_pages)
        page->OnApply();
    if (m_pFrame && m_bNotified) {
        m_bNotified = FALSE;
        m_pFrame->GetFrame()->SendMessage(BCGM_CUSTOMIZETOOLBAR, FALSE, 0);
    }
    QDialog::done(result);
}

QList<UINT> CBCGPToolbarCustomize::allCommands() const
{
    QList<UINT> ids;
    if (!m_pFrame)
        return ids;
    // Every command the frame shows somewhere: ribbon elements, then tool-bar buttons.
    QMainWindow* window = m_pFrame->GetFrame()->GetMainWindow();
    if (!window)
        return ids;
    // The first occurrence fixes a command's place and id 0 is dropped. Actions 10, 0, 20, then
    // panel elements 20, 30, then command buttons 10, 40 give 10, 20, 30, 40.
    for (QAction* a : window->findChildren<QAction*>()) {
        const UINT id = GetActionCommandId(a);
        if (id && !ids.contains(id))
            ids.append(id);
    }
    if (CBCGPRibbonBar* ribbon = m_pFrame->GetRibbonBar())
        for (int c = 0; c < ribbon->GetCategoryCount(); ++c)
            for (int p = 0; p < ribbon->GetCategory(c)->GetPanelCount(); ++p) {
                CBCGPRibbonPanel* panel = ribbon->GetCategory(c)->GetPanel(p);
                for (int i = 0; i < panel->GetCount(); ++i) {
                    const UINT id = panel->GetElement(i)->GetID();
                    if (id && !ids.contains(id))
                        ids.append(id);
                }
            }
    for (UINT id : m_pFrame->GetCommandButtonIds())
        if (!ids.contains(id))
            ids.append(id);
    return ids;
}

QWidget* CBCGPToolbarCustomize::buildCommandsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Commands:"), page));
    m_pCommandList = commandList(page, QStringLiteral("Commands"));
    CBCGPRibbonBar* ribbon = m_pFrame ? m_pFrame->GetRibbonBar() : nullptr;
    for (UINT id : allCommands())
        m_pCommandList->addItem(commandItem(id, ribbon));
    layout->addWidget(m_pCommandList);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Toolbar:"), page));
    // Stays empty here; refreshToolbars() fills it in step with the tool-bar list, which makes its
    // index a tool-bar index.
    m_pTargetToolbar = new QComboBox(page);
    m_pTargetToolbar->setAccessibleName("Toolbar");
    row->addWidget(m_pTargetToolbar, 1);
    auto* add = new QPushButton(QStringLiteral("&Add"), page);
    add->setAccessibleName("Add to Toolbar");
    connect(add, &QPushButton::clicked, this, [this] {
        // Without a selected command nothing happens; an empty combo yields index -1, which
        // AddCommandToToolbar() refuses.
        if (QListWidgetItem* item = m_pCommandList->currentItem())
            AddCommandToToolbar(item->data(Qt::UserRole).toUInt(), m_pTargetToolbar->currentIndex());
    });
    row->addWidget(add);
    layout->addLayout(row);
    return page;
}

QWidget* CBCGPToolbarCustomize::buildToolbarsPage()
{
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    m_pToolbarList = new QListWidget(page);
    m_pToolbarList->setAccessibleName("Toolbars");
    layout->addWidget(m_pToolbarList, 0, 0, 6, 1);
    m_pToolbarName = new QLineEdit(page);
    m_pToolbarName->setAccessibleName("Toolbar name");
    layout->addWidget(new QLabel(QStringLiteral("Toolbar name:"), page), 0, 1);
    layout->addWidget(m_pToolbarName, 1, 1);
    // Captures by reference, which holds because it is called only within this function; connect()
    // stores its own copy of fn, and that captures just the dialog.
    auto button = [&](const QString& text, int row, auto fn) {
        auto* b = new QPushButton(text, page);
        b->setAccessibleName(kit::PlainCaption(text));
        connect(b, &QPushButton::clicked, this, fn);
        layout->addWidget(b, row, 1);
        return b;
    };
    // The name and the row are read at the click, not now. With no row selected currentRow() is
    // -1, and the methods taking an index return FALSE for it.
    QPushButton* add = button(QStringLiteral("&New..."), 2, [this] { NewToolbar(m_pToolbarName->text()); });
    QPushButton* rename = button(QStringLiteral("Rena&me..."), 3,
                                 [this] { RenameToolbar(m_pToolbarList->currentRow(), m_pToolbarName->text()); });
    QPushButton* remove = button(QStringLiteral("&Delete"), 4, [this] { DeleteToolbar(m_pToolbarList->currentRow()); });
    button(QStringLiteral("&Reset"), 5, [this] { ResetToolbar(m_pToolbarList->currentRow()); });
    layout->setRowStretch(6, 1);
    for (QPushButton* b : {add, rename, remove})
        b->setVisible(true);
    // Ticking a row shows or hides the bar at the same index. The bounds check covers a list that
    // no longer matches the frame's bars.
    connect(m_pToolbarList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = m_pToolbarList->row(item);
        if (m_pFrame && row >= 0 && row < m_pFrame->GetToolBars().size())
            m_pFrame->GetToolBars()[row]->setVisible(item->checkState() == Qt::Checked);
    });
    refreshToolbars();
    return page;
}

// Rebuilds the tool-bar list and the target combo together from the frame, so that row n means bar
// n in both. Does nothing until the Toolbars page has created its list.
void CBCGPToolbarCustomize::refreshToolbars()
{
    if (!m_pToolbarList || !m_pFrame)
        return;
    // Keeps the list's signals off during the rebuild, so no handler acts on a half-filled list.
    const QSignalBlocker quiet(m_pToolbarList);
    m_pToolbarList->clear();
    if (m_pTargetToolbar)
        m_pTargetToolbar->clear();
    for (CBCGPToolBar* bar : m_pFrame->GetToolBars()) {
        auto* item = new QListWidgetItem(bar->windowTitle());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // isHidden() tells whether the bar itself is hidden. isVisible() would also be false while
        // the frame's window is not showing, and every bar would then appear unticked.
        item->setCheckState(bar->isHidden() ? Qt::Unchecked : Qt::Checked);
        m_pToolbarList->addItem(item);
        if (m_pTargetToolbar)
            m_pTargetToolbar->addItem(bar->windowTitle());
    }
}

// Surrounding blanks are cut: "  Mine " becomes "Mine", and a name of blanks alone is refused, as
// is any name while m_bUserToolbars is off.
BOOL CBCGPToolbarCustomize::NewToolbar(const QString& name)
{
    if (!m_pFrame || !m_bUserToolbars || name.trimmed().isEmpty())
        return FALSE;
    CBCGPToolBar* bar = m_pFrame->CreateUserToolbar(name.trimmed());
    refreshToolbars();
    return bar != nullptr;
}

BOOL CBCGPToolbarCustomize::RenameToolbar(int nIndex, const QString& name)
{
    if (!m_pFrame || nIndex < 0 || nIndex >= m_pFrame->GetToolBars().size() || name.trimmed().isEmpty())
        return FALSE;
    CBCGPToolBar* bar = m_pFrame->GetToolBars()[nIndex];
    // Only bars the user made can be renamed; those of the application keep their titles.
    if (!bar->IsUserDefined())
        return FALSE;
    bar->setWindowTitle(name.trimmed());
    bar->setAccessibleName(name.trimmed());
    refreshToolbars();
    return TRUE;
}

BOOL CBCGPToolbarCustomize::DeleteToolbar(int nIndex)
{
    if (!m_pFrame || nIndex < 0 || nIndex >= m_pFrame->GetToolBars().size())
        return FALSE;
    // DeleteUserToolbar() decides whether the bar may go. The lists are refilled afterwards
    // because later bars move up: deleting row 1 of A, B, C puts C at row 1.
    const BOOL deleted = m_pFrame->DeleteUserToolbar(m_pFrame->GetToolBars()[nIndex]);
    refreshToolbars();
    return deleted;
}

// Works on any bar, user-made or not. Restoring also sends the frame BCGM_RESETTOOLBAR, its chance
// to put special buttons back. Titles and order do not change here, so the lists are not refilled.
BOOL CBCGPToolbarCustomize::ResetToolbar(int nIndex)
{
    if (!m_pFrame || nIndex < 0 || nIndex >= m_pFrame->GetToolBars().size())
        return FALSE;
    m_pFrame->GetToolBars()[nIndex]->RestoreOriginalState();
    return TRUE;
}

// Id 0 is refused because it stands for a separator among a bar's buttons, not for a command.
BOOL CBCGPToolbarCustomize::AddCommandToToolbar(UINT nID, int nToolbarIndex)
{
    if (!m_pFrame || !nID || nToolbarIndex < 0 || nToolbarIndex >= m_pFrame->GetToolBars().size())
        return FALSE;
    m_pFrame->GetToolBars()[nToolbarIndex]->InsertButton(nID);
    return TRUE;
}

QWidget* CBCGPToolbarCustomize::buildQatPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    m_pQatAvailable = commandList(page, QStringLiteral("Available commands"));
    m_pQatShown = commandList(page, QStringLiteral("Quick Access Toolbar commands"));
    auto* middle = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add >>"), page);
    add->setAccessibleName("Add");
    auto* remove = new QPushButton(QStringLiteral("<< &Remove"), page);
    remove->setAccessibleName("Remove");
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    layout->addWidget(m_pQatAvailable, 1);
    layout->addLayout(middle);
    layout->addWidget(m_pQatShown, 1);
    connect(add, &QPushButton::clicked, this, [this] {
        // The id is passed by value, which matters because AddToQuickAccess() refills the lists
        // and so deletes this item. The Remove handler relies on the same.
        if (QListWidgetItem* item = m_pQatAvailable->currentItem())
            AddToQuickAccess(item->data(Qt::UserRole).toUInt());
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = m_pQatShown->currentItem())
            RemoveFromQuickAccess(item->data(Qt::UserRole).toUInt());
    });
    // Comes after both lists are created: refreshQat() tests only m_pQatAvailable and then uses
    // m_pQatShown as well.
    refreshQat();
    return page;
}

void CBCGPToolbarCustomize::refreshQat()
{
    CBCGPRibbonBar* ribbon = m_pFrame ? m_pFrame->GetRibbonBar() : nullptr;
    if (!ribbon || !m_pQatAvailable)
        return;
    m_pQatAvailable->clear();
    m_pQatShown->clear();
    const QList<UINT> shown = ribbon->GetQuickAccessCommands();
    // The ribbon's own candidates lead and the other commands follow. With candidates 10, 20,
    // commands 20, 30, 40, and 20 already shown, the available list is 10, 30 if the ribbon has no
    // element 40.
    QList<UINT> offered = ribbon->GetQuickAccessCandidates();
    for (UINT id : allCommands())
        if (!offered.contains(id))
            offered.append(id);
    for (UINT id : offered)
        if (!shown.contains(id) && ribbon->FindByID(id))
            m_pQatAvailable->addItem(commandItem(id, ribbon));
    for (UINT id : shown)
        m_pQatShown->addItem(commandItem(id, ribbon));
}

BOOL CBCGPToolbarCustomize::AddToQuickAccess(UINT nID)
{
    CBCGPRibbonBar* ribbon = m_pFrame ? m_pFrame->GetRibbonBar() : nullptr;
    // Without a ribbon this is FALSE and the ribbon call is not reached. The refill runs even
    // after a refusal, so the lists always reflect the ribbon's own state.
    const BOOL added = ribbon && ribbon->AddToQuickAccess(nID);
    refreshQat();
    return added;
}

BOOL CBCGPToolbarCustomize::RemoveFromQuickAccess(UINT nID)
{
    CBCGPRibbonBar* ribbon = m_pFrame ? m_pFrame->GetRibbonBar() : nullptr;
    const BOOL removed = ribbon && ribbon->RemoveFromQuickAccess(nID);
    refreshQat();
    return removed;
}
