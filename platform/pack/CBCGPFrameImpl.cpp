/*
 * Builds a frame's ribbon, menus, tool bars and accelerators, runs its full-screen mode, and moves
 * its state to and from the registry. Tool bars join m_toolBars through AdoptToolBar and leave it
 * when they are destroyed. A user bar carries its id in the property "qvToolbarId", which the
 * lookups, the show/hide commands and the saved state share. InitUserToolbars has to come before
 * LoadState, because without an id range saved user bars are not made again. StateFields pairs a
 * reader and a writer for each saved value, and LoadState and SaveState both run on that table.
 */
#include "platform/pack/CBCGPFrameImpl.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CMainFrameBase.h"
#include "platform/pack/CBCGPControlBar.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPToolBar.h"
#include "platform/pack/CBCGPToolbarCustomize.h"
#include "platform/pack/PackIds.h"
#include "platform/registry/CBCGPRegistry.h"
#include "platform/registry/OptionFields.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWindow>

// These names are the keys of the saved values: after a rename, state stored under the old name is
// no longer found.
const char* const CBCGPFrameImpl::kValueLayout = "Layout";
const char* const CBCGPFrameImpl::kValueQat = "QuickAccess";
const char* const CBCGPFrameImpl::kValueRibbonMinimized = "RibbonMinimized";
const char* const CBCGPFrameImpl::kValueUserToolbars = "UserToolbars";
const char* const CBCGPFrameImpl::kValueAutoHidePanes = "AutoHidePanes";

namespace {

// One text for the whole program, not one per frame; a later failure overwrites an earlier one.
QString& lastCreationError()
{
    static QString reason;
    return reason;
}

// Virtual-key codes of the keys accelerators use.
struct VkKey
{
    UINT vk;
    Qt::Key key;
};
// Only the codes that KeyFromVirtualKey cannot compute are listed. Two codes may share a key: 0x6D
// and 0xBD both give minus.
constexpr VkKey kVkKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},     {0x0D, Qt::Key_Return},   {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp},  {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},    {0x26, Qt::Key_Up},       {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},      {0x2C, Qt::Key_Print},   {0x2D, Qt::Key_Insert},   {0x2E, Qt::Key_Delete},
    {0x6B, Qt::Key_Plus},      {0x6D, Qt::Key_Minus},   {0xBB, Qt::Key_Equal},    {0xBD, Qt::Key_Minus},
};

} // namespace

// This class is no QObject, so the guard stands in as the context object that ends its
// connections.
CBCGPFrameImpl::CBCGPFrameImpl(CFrameWnd* pFrame) : m_pFrame(pFrame), m_pGuard(std::make_unique<QObject>()) {}

CBCGPFrameImpl::~CBCGPFrameImpl()
{
    // The guard goes first, which cuts the connections that use it as context; a bar or shortcut
    // signalling from now on no longer reaches a half-destroyed object.
    m_pGuard.reset();
    // The bars outlive the frame object until the loop deletes its window: they forget it now.
    if (CBCGPRibbonBar* ribbon = GetRibbonBar())
        ribbon->ReleaseFrame();
    for (CBCGPToolBar* bar : m_toolBars)
        bar->SetFrame(nullptr);
}

QString CBCGPFrameImpl::GetLastCreationError()
{
    return lastCreationError();
}

void CBCGPFrameImpl::SetLastCreationError(const QString& reason)
{
    // An empty reason clears the stored one and logs nothing.
    lastCreationError() = reason;
    if (!reason.isEmpty())
        qWarning("frame creation failed: %s", qPrintable(reason));
}

CBCGPRibbonBar* CBCGPFrameImpl::CreateRibbonBar(const RibbonTable& table)
{
    auto* bar = new CBCGPRibbonBar;
    bar->Create(m_pFrame);
    QString error;
    if (!bar->LoadFromTable(table, &error)) {
        SetLastCreationError(error);
        // The failed bar is freed in one of two ways, depending on whether the window already
        // holds it as its menu widget.
        if (QMainWindow* window = m_pFrame->GetMainWindow(); window && window->menuWidget() == bar)
            window->setMenuWidget(nullptr); // deletes the bar
        else
            delete bar;
        return nullptr;
    }
    // Set only after the table has loaded, so GetRibbonBar does not hand out a ribbon that failed
    // to load.
    m_pRibbon = bar;
    bar->SetCustomizeCallback([this] { Customize(); });
    return bar;
}

CBCGPRibbonColorButton* CBCGPFrameImpl::ApplyLookChoices(UINT nStyleId, UINT nLookColorId,
                                                         const FrameLookChoices& looks)
{
    CBCGPRibbonBar* ribbon = GetRibbonBar();
    if (!ribbon)
        return nullptr;
    ribbon->EnableToolTips(looks.showToolTips, looks.showToolTipDescr);
    ribbon->EnableKeyTips(looks.showKeyTips);
    // The tip settings above are already in force when this lookup fails; null then means only
    // that there is no look button.
    CBCGPRibbonBaseElement* style = ribbon->FindByID(nStyleId);
    if (!style)
        return nullptr;
    auto look = std::make_unique<CBCGPRibbonColorButton>(nLookColorId, "&Custom Color...", -1,
                                                         looks.customColor);
    look->EnableAutomaticButton("&Automatic", looks.defaultColor, TRUE, "Automatic", TRUE, TRUE);
    look->EnableOtherButton("&More Colors...", "More Colors");
    look->SetColumns(10);
    look->SetColorBoxSize(17);
    look->AddColorsGroup("Presets", looks.presets);
    // Taken before the move empties look. It is returned only when the replacement succeeded,
    // since otherwise the ribbon does not hold the button.
    CBCGPRibbonColorButton* button = look.get();
    return style->ReplaceSubItemByID(nLookColorId, std::move(look)) ? button : nullptr;
}

// Calls itself for each submenu, with the menu as parent, so deleting the top menu deletes the
// whole tree. Each level connects its own aboutToShow handler and so updates its entries just
// before it opens. With a null owner the menu is still built, but its commands go nowhere.
QMenu* CBCGPFrameImpl::BuildMenu(const QList<MenuItemResource>& items, CWnd* pOwner, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    auto* frame = dynamic_cast<CFrameWnd*>(pOwner);
    for (const MenuItemResource& item : items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
            continue;
        }
        if (!item.popup.isEmpty()) {
            QMenu* sub = BuildMenu(item.popup, pOwner, menu);
            sub->setTitle(item.text);
            menu->addMenu(sub);
            continue;
        }
        QAction* action = menu->addAction(CBCGPToolBar::GetCommandImage(item.id), item.text);
        action->setObjectName(QString::number(item.id));
        if (frame) {
            frame->BindCommand(action, item.id);
        } else {
            SetActionCommandId(action, item.id);
            const UINT id = item.id;
            // The window may be deleted while the menu lives; the QPointer then turns null and the
            // command is dropped.
            QPointer<QWidget> owner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
            QObject::connect(action, &QAction::triggered, menu, [owner, id] {
                if (owner)
                    SendMessage(owner, WM_COMMAND, id, 0);
            });
        }
    }
    // The owner's update handlers and its last word before the menu shows.
    QPointer<QWidget> ownerWidget = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, frame, pOwner, ownerWidget] {
        if (!frame) {
            // A window that is not a frame updates the entries it has handlers for.
            if (!ownerWidget)
                return;
            // Entries without a command id are passed over, and so are those that open a submenu,
            // whose own handler updates what is in it.
            for (QAction* action : menu->actions())
                if (const UINT id = GetActionCommandId(action); id && !action->menu()) {
                    CCmdUI ui;
                    ui.m_nID = id;
                    ui.m_pAction = action;
                    ui.DoUpdate(pOwner, FALSE);
                }
            return;
        }
        frame->UpdateCmdUI(TRUE);
        // aboutToShow is sent before the menu is on screen, so a direct close would come too
        // early; the queued one runs once control is back in the event loop.
        if (auto* pack = dynamic_cast<IBCGPFrame*>(frame); pack && !pack->OnShowPopupMenu(menu))
            QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
    });
    return menu;
}

BOOL CBCGPFrameImpl::LoadMenuBar(UINT nMenuResId)
{
    const std::optional<MenuResource> menu = uires::FindMenu(nMenuResId);
    QMainWindow* window = m_pFrame->GetMainWindow();
    if (!menu) {
        SetLastCreationError(QStringLiteral("The frame names menu %1, which does not exist.").arg(nMenuResId));
        return FALSE;
    }
    if (!window)
        return FALSE;
    auto* bar = new QMenuBar(window);
    // The top entries supply only a title and a popup list; a command id on a top entry is not
    // bound.
    for (const MenuItemResource& top : menu->items) {
        QMenu* sub = BuildMenu(top.popup, m_pFrame, bar);
        sub->setTitle(top.text);
        bar->addMenu(sub);
    }
    // The window takes ownership of the new bar and deletes a menu bar it had before.
    window->setMenuBar(bar);
    return TRUE;
}

// Digits and capital letters have the same value as virtual-key code, character and Qt key, so
// they pass unchanged. The function keys and the pad's digits are offsets: 0x74 is Key_F1 + 4,
// which is F5, and 0x63 is Key_0 + 3, the same key as the 3 of the main row. The remaining codes
// are looked up in kVkKeys.
QKeySequence CBCGPFrameImpl::KeyFromVirtualKey(UINT modifiers, UINT vk)
{
    int key = 0;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        key = int(vk);
    else if (vk >= 0x70 && vk <= 0x87) // F1..F24
        key = Qt::Key_F1 + int(vk - 0x70);
    else if (vk >= 0x60 && vk <= 0x69) // the numeric pad's digits
        key = Qt::Key_0 + int(vk - 0x60);
    else
        for (const VkKey& k : kVkKeys)
            if (k.vk == vk)
                key = k.key;
    // Zero means that no rule matched; LoadAccelTable skips an entry whose sequence is empty.
    if (!key)
        return {};
    int mods = 0;
    if (modifiers & uires::kAltModifier)
        mods |= Qt::ALT;
    if (modifiers & uires::kCtrlModifier)
        mods |= Qt::CTRL;
    if (modifiers & uires::kShiftModifier)
        mods |= Qt::SHIFT;
    // Qt's modifier bits lie above the key codes, so both fit in one number: modifiers 6 (Ctrl 2
    // and Shift 4) with 0x74 give Ctrl+Shift+F5.
    return QKeySequence(key | mods);
}

BOOL CBCGPFrameImpl::LoadAccelTable(UINT nID)
{
    const std::optional<AcceleratorResource> table = uires::FindAccelerator(nID);
    QMainWindow* window = m_pFrame->GetMainWindow();
    // Tested before the old shortcuts are deleted, so a failed load leaves the accelerators as
    // they were.
    if (!table || !window)
        return FALSE;
    // A table replaces the one before it; the two are not merged.
    qDeleteAll(m_accelerators);
    m_accelerators.clear();
    for (const AcceleratorResource::Entry& e : table->entries) {
        const QKeySequence key = KeyFromVirtualKey(e.modifiers, e.vk);
        if (key.isEmpty())
            continue;
        auto* shortcut = new QShortcut(key, window);
        const UINT command = e.command;
        CFrameWnd* frame = m_pFrame;
        // An accelerator is a command like any other: disabled commands do not run.
        QObject::connect(shortcut, &QShortcut::activated, m_pGuard.get(), [frame, command] {
            // The update handlers work on an action, and a shortcut has none, so a scratch one is
            // passed through them. It starts enabled, so the command runs unless the update
            // disables it.
            CCmdUI probe;
            QAction scratch;
            probe.m_nID = command;
            probe.m_pAction = &scratch;
            probe.DoUpdate(frame, TRUE);
            if (scratch.isEnabled())
                frame->SendMessage(WM_COMMAND, command, 0);
        });
        m_accelerators.append(shortcut);
    }
    return TRUE;
}

CBCGPToolBar* CBCGPFrameImpl::AddToolBar(UINT nResId, const QString& name)
{
    QMainWindow* window = m_pFrame->GetMainWindow();
    if (!window)
        return nullptr;
    auto* bar = new CBCGPToolBar(window);
    bar->SetFrame(this);
    bar->setWindowTitle(name);
    bar->setAccessibleName(name);
    // A bar that fails to load is deleted before it is adopted, so m_toolBars never sees it.
    if (!bar->LoadToolBar(nResId)) {
        SetLastCreationError(QStringLiteral("The frame names tool bar %1, which does not exist.").arg(nResId));
        delete bar;
        return nullptr;
    }
    window->addToolBar(bar);
    bar->show();
    AdoptToolBar(bar);
    return bar;
}

void CBCGPFrameImpl::AdoptToolBar(CBCGPToolBar* bar)
{
    // Adopting a bar twice would list it twice, while its destruction removes only one entry and
    // would leave a dangling pointer.
    if (!bar || m_toolBars.contains(bar))
        return;
    bar->SetFrame(this);
    m_toolBars.append(bar);
    // The bar is only compared by address here, not used: by the time destroyed is sent, its
    // CBCGPToolBar part is gone.
    QObject::connect(bar, &QObject::destroyed, m_pGuard.get(), [this, bar] { m_toolBars.removeOne(bar); });
}

CBCGPToolBar* CBCGPFrameImpl::FindToolBar(UINT nID) const
{
    // A user's bar has no resource: its id is the one it was given when made.
    for (CBCGPToolBar* bar : m_toolBars)
        if (bar->GetResourceID() == nID || (bar->IsUserDefined() && bar->property("qvToolbarId").toUInt() == nID))
            return bar;
    return nullptr;
}

void CBCGPFrameImpl::InitUserToolbars(UINT uiFirstID, UINT uiLastID)
{
    // Both ends belong to the range. A first id of 0 means that the frame has no user tool bars,
    // and the methods for them then do nothing.
    m_nFirstUserToolbar = uiFirstID;
    m_nLastUserToolbar = uiLastID;
}

QList<CBCGPToolBar*> CBCGPFrameImpl::GetUserToolbars() const
{
    QList<CBCGPToolBar*> bars;
    for (CBCGPToolBar* bar : m_toolBars)
        if (bar->IsUserDefined())
            bars.append(bar);
    return bars;
}

CBCGPToolBar* CBCGPFrameImpl::UserToolbarOfCommand(UINT nCmd) const
{
    // The bounds are checked before the subtraction below, which would wrap round for a smaller
    // unsigned command.
    if (!m_nFirstUserToolbar || nCmd < packids::ID_USER_TOOLBAR_FIRST || nCmd > packids::ID_USER_TOOLBAR_LAST)
        return nullptr;
    // With the range 500 to 509, the command ID_USER_TOOLBAR_FIRST + 2 gives bar 502, while + 10
    // gives 510, which is past the end and has no bar.
    const UINT id = m_nFirstUserToolbar + (nCmd - packids::ID_USER_TOOLBAR_FIRST);
    if (id > m_nLastUserToolbar)
        return nullptr;
    CBCGPToolBar* bar = FindToolBar(id);
    // FindToolBar also matches bars by resource id, so a resource bar whose number falls in the
    // range has to be turned away.
    return bar && bar->IsUserDefined() ? bar : nullptr;
}

// The inverse of UserToolbarOfCommand: with the range 500 to 509, bar 503 gives
// ID_USER_TOOLBAR_FIRST + 3. The id range may be longer than the command range; bars beyond the
// last command get 0.
UINT CBCGPFrameImpl::GetUserToolbarCommand(const CBCGPToolBar* pBar) const
{
    if (!pBar || !pBar->IsUserDefined() || !m_nFirstUserToolbar)
        return 0;
    const UINT id = pBar->property("qvToolbarId").toUInt();
    if (id < m_nFirstUserToolbar || id > m_nLastUserToolbar)
        return 0;
    const UINT cmd = packids::ID_USER_TOOLBAR_FIRST + (id - m_nFirstUserToolbar);
    return cmd <= packids::ID_USER_TOOLBAR_LAST ? cmd : 0;
}

BOOL CBCGPFrameImpl::OnUserToolbar(UINT nCmd)
{
    CBCGPToolBar* bar = UserToolbarOfCommand(nCmd);
    if (!bar)
        return FALSE;
    // isHidden asks whether the bar itself was hidden. isVisible would also be false while the
    // window is not showing, and the toggle would then go the wrong way. OnUpdateUserToolbar sets
    // its tick by the same test.
    bar->setVisible(bar->isHidden());
    return TRUE;
}

void CBCGPFrameImpl::OnUpdateUserToolbar(CCmdUI* pCmdUI) const
{
    const CBCGPToolBar* bar = UserToolbarOfCommand(pCmdUI->m_nID);
    pCmdUI->Enable(bar != nullptr);
    pCmdUI->SetCheck(bar && !bar->isHidden());
}

void CBCGPFrameImpl::SetCommandButton(const CBCGPToolbarButton& button)
{
    // The map owns a copy, so the caller's button may go away. Setting the same id again destroys
    // the earlier copy, and with it pointers GetCommandButton gave out for it.
    m_commandButtons[button.m_nID] = button.Clone();
}

const CBCGPToolbarButton* CBCGPFrameImpl::GetCommandButton(UINT nID) const
{
    const auto found = m_commandButtons.find(nID);
    return found == m_commandButtons.end() ? nullptr : found->second.get();
}

QList<UINT> CBCGPFrameImpl::GetCommandButtonIds() const
{
    QList<UINT> ids;
    // The map is ordered, so the ids come out ascending.
    for (const auto& [id, button] : m_commandButtons)
        ids.append(id);
    return ids;
}

CBCGPToolBar* CBCGPFrameImpl::CreateUserToolbar(const QString& name)
{
    QMainWindow* window = m_pFrame->GetMainWindow();
    if (!window || !m_nFirstUserToolbar)
        return nullptr;
    UINT id = 0;
    // Takes the lowest free id and stops there: with the range 500 to 502 and bars 500 and 502
    // present, the new bar is 501. An id freed by a deletion is used again.
    for (UINT candidate = m_nFirstUserToolbar; candidate <= m_nLastUserToolbar && !id; ++candidate)
        if (!FindToolBar(candidate))
            id = candidate;
    if (!id)
        return nullptr;
    auto* bar = new CBCGPToolBar(window);
    bar->SetFrame(this);
    bar->SetUserDefined(TRUE);
    bar->setWindowTitle(name);
    bar->setAccessibleName(name);
    // QMainWindow recognises tool bars by object name when it saves and restores the layout, so
    // the name has to be unique and follow the id.
    bar->setObjectName(QStringLiteral("ToolBar-%1").arg(id));
    bar->setProperty("qvToolbarId", id);
    window->addToolBar(bar);
    bar->show();
    AdoptToolBar(bar);
    // The frame can refuse the bar by answering -1. The bar is adopted before the question because
    // DeleteUserToolbar accepts only bars in m_toolBars.
    if (m_pFrame->SendMessage(BCGM_CREATETOOLBAR, 0, LPARAM(reinterpret_cast<intptr_t>(bar))) == LRESULT(-1)) {
        DeleteUserToolbar(bar);
        return nullptr;
    }
    return bar;
}

BOOL CBCGPFrameImpl::DeleteUserToolbar(CBCGPToolBar* pBar)
{
    // removeOne is also the test that the bar belongs to this frame. It comes last, so a resource
    // bar is refused without being taken off the list.
    if (!pBar || !pBar->IsUserDefined() || !m_toolBars.removeOne(pBar))
        return FALSE;
    delete pBar;
    return TRUE;
}

QMenu* CBCGPFrameImpl::CreateToolbarsMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setAccessibleName("Toolbars");
    for (CBCGPToolBar* bar : m_toolBars) {
        QAction* a = menu->addAction(bar->windowTitle());
        a->setCheckable(true);
        // Checked before toggled is connected, so building the menu does not show or hide bars.
        a->setChecked(bar->isVisible());
        QObject::connect(a, &QAction::toggled, bar, &QWidget::setVisible);
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Customize..."), menu, [this] { Customize(); });
    return menu;
}

void CBCGPFrameImpl::OnToolbarContextMenu(const QPoint& globalPos)
{
    // The point travels as in Windows messages, x in the low 16 bits and y in the high 16: (100,
    // 200) becomes 200 * 65536 + 100 = 13107300.
    const LPARAM point = LPARAM((globalPos.x() & 0xFFFF) | ((globalPos.y() & 0xFFFF) << 16));
    if (m_pFrame->SendMessage(BCGM_TOOLBARMENU, 0, point))
        return;
    QMenu* menu = CreateToolbarsMenu(m_pFrame->GetSafeHwnd());
    // popup returns at once and nothing here keeps the pointer, so the menu has to delete itself
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void CBCGPFrameImpl::Customize()
{
    // A handler set by the frame replaces the pack's dialog altogether.
    if (m_customize) {
        m_customize();
        return;
    }
    auto* dialog = new CBCGPToolbarCustomize(this);
    dialog->EnableUserDefinedToolbars(m_nFirstUserToolbar != 0);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Create();
}

void CBCGPFrameImpl::EnableFullScreenMode(UINT nCmd)
{
    QMainWindow* window = m_pFrame->GetMainWindow();
    // A second call changes nothing: the first command and its bar stay.
    if (!window || m_pFullScreenBar)
        return;
    m_nFullScreenCmd = nCmd;
    // A child of the window outside its layout, so it floats over the text in the corner.
    m_pFullScreenBar = new CBCGPToolBar(window);
    // The bar is tied to the frame but not adopted, so it is missing from the tool bar list and
    // from FindToolBar.
    m_pFullScreenBar->SetFrame(this);
    m_pFullScreenBar->setObjectName(QStringLiteral("FullScreenBar"));
    m_pFullScreenBar->setWindowTitle(QStringLiteral("Full Screen"));
    m_pFullScreenBar->setAccessibleName(QStringLiteral("Full Screen"));
    m_pFullScreenBar->setMovable(false);
    m_pFullScreenBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pFullScreenBar->setAutoFillBackground(true);
    m_pFullScreenBar->InsertButton(nCmd);
    m_pFullScreenBar->hide();
    // The window owns the bar and may delete it before this object goes; ShowFullScreen relies on
    // the pointer being null then.
    QObject::connect(m_pFullScreenBar, &QObject::destroyed, m_pGuard.get(), [this] { m_pFullScreenBar = nullptr; });
}

void CBCGPFrameImpl::ShowFullScreen()
{
    QMainWindow* window = m_pFrame->GetMainWindow();
    if (!window || !m_pFullScreenBar)
        return;
    m_bFullScreen = !m_bFullScreen;
    // menuWidget returns the ribbon or the plain menu bar, whichever the window has.
    if (QWidget* menu = window->menuWidget())
        menu->setVisible(!m_bFullScreen);
    if (m_bFullScreen) {
        // Has to be read before showFullScreen, which clears the maximised state; leaving full
        // screen uses it to choose the window's state.
        m_bFullScreenWasMaximized = window->isMaximized();
        window->showFullScreen();
        m_pFullScreenBar->adjustSize();
        // Keeps the bar 8 pixels from the top and right edges: in a window 1920 wide a bar of 120
        // starts at 1920 - 120 - 8 = 1792. adjustSize comes first so that the width is the final
        // one.
        const auto place = [this, window] {
            if (m_pFullScreenBar)
                m_pFullScreenBar->move(window->width() - m_pFullScreenBar->width() - 8, 8);
        };
        place();
        // The window reaches the screen's size a moment later, when the window manager agrees.
        QObject::disconnect(m_fullScreenPlacing);
        // The connection is kept so that it can be cut again; without that, each entry into full
        // screen would add another one.
        if (QWindow* handle = window->windowHandle())
            m_fullScreenPlacing = QObject::connect(handle, &QWindow::widthChanged, m_pFullScreenBar, place);
        m_pFullScreenBar->show();
        m_pFullScreenBar->raise();
    } else {
        m_pFullScreenBar->hide();
        QObject::disconnect(m_fullScreenPlacing);
        if (m_bFullScreenWasMaximized)
            window->showMaximized();
        else
            window->showNormal();
    }
}

void CBCGPFrameImpl::SetStatusBar(QWidget* pBar)
{
    // The frame impl does not own the status bar; the QPointer turns null when the bar is deleted.
    m_pStatusBar = pBar;
}

// ---------------------------------------------------------------------------------------------
// State

namespace {

// "id,id,..." of unsigned numbers; nullopt when any part is not one.
std::optional<QList<UINT>> parseIds(const QString& text)
{
    QList<UINT> ids;
    // Empty text is a valid empty list, not damage, because joinIds writes exactly that for no
    // ids. "12, 7" gives 12 and 7, while "12,,7" fails on its empty middle part.
    if (text.trimmed().isEmpty())
        return ids;
    for (const QString& part : text.split(',')) {
        bool ok = false;
        const uint id = part.trimmed().toUInt(&ok);
        if (!ok)
            return std::nullopt;
        ids.append(id);
    }
    return ids;
}

QString joinIds(const QList<UINT>& ids)
{
    QStringList parts;
    for (UINT id : ids)
        parts.append(QString::number(id));
    return parts.join(',');
}

} // namespace

// Each value is put back only where the frame has its part (user tool bars, a main window, a
// ribbon) and left out of a save where it has not; a value missing from the key changes nothing.
const OptionFields<CBCGPFrameImpl>& CBCGPFrameImpl::StateFields()
{
    using optionfields::Entry;
    using F = CBCGPFrameImpl;
    static const OptionFields<F> fields{
        // User tool bars first, so the layout finds them: "id:name:button,button;..."
        Entry<F>(kValueUserToolbars, FieldType::Text,
                 [](const F& f) {
                     if (!f.m_nFirstUserToolbar)
                         return QVariant();
                     QStringList entries;
                     for (CBCGPToolBar* bar : f.GetUserToolbars())
                         entries.append(QStringLiteral("%1:%2:%3")
                                            .arg(bar->property("qvToolbarId").toUInt())
                                            .arg(bar->windowTitle().replace(":", "%3A").replace(";", "%3B"))
                                            .arg(joinIds(bar->GetButtonIds())));
                     return QVariant(entries.join(';'));
                 },
                 [](F& f, const QVariant& v) {
                     if (!f.m_nFirstUserToolbar)
                         return;
                     for (const QString& entry : v.toString().split(';', Qt::SkipEmptyParts)) {
                         // value() returns an empty string for a missing part, so a short entry
                         // does no harm here. An empty button list is valid, so the size test
                         // below is what rejects an entry without one.
                         const QStringList parts = entry.split(':');
                         bool ok = false;
                         const UINT id = parts.value(0).toUInt(&ok);
                         const std::optional<QList<UINT>> buttons = parseIds(parts.value(2));
                         // The id has to lie in the range and be unused, so loading into a frame
                         // that already has the bar does not make it twice.
                         if (parts.size() != 3 || !ok || id < f.m_nFirstUserToolbar || id > f.m_nLastUserToolbar ||
                             !buttons || f.FindToolBar(id))
                             continue; // a damaged entry is skipped, the others load
                         CBCGPToolBar* bar =
                             f.CreateUserToolbar(QString(parts[1]).replace("%3A", ":").replace("%3B", ";"));
                         if (!bar)
                             continue;
                         // CreateUserToolbar gave the bar the lowest free id, which may not be the
                         // saved one: if only 501 was saved, the bar is made as 500 and becomes
                         // 501 here, leaving 500 free. The layout and the show/hide commands find
                         // the bar by the saved id.
                         bar->setObjectName(QStringLiteral("ToolBar-%1").arg(id));
                         bar->setProperty("qvToolbarId", id);
                         bar->SetButtons(*buttons);
                     }
                 })
            .Optional(),
        Entry<F>(kValueLayout, FieldType::Bytes,
                 [](const F& f) {
                     QMainWindow* window = f.m_pFrame->GetMainWindow();
                     return window ? QVariant(window->saveState()) : QVariant();
                 },
                 [](F& f, const QVariant& v) {
                     QMainWindow* window = f.m_pFrame->GetMainWindow();
                     if (!window)
                         return;
                     // The result is kept for IsLayoutRestored, through which the frame can tell a
                     // restored layout from its default one.
                     f.m_bLayoutRestored = window->restoreState(v.toByteArray());
                     if (!f.m_bLayoutRestored)
                         qWarning("the saved layout of %s is damaged; the frame keeps its default",
                                  qPrintable(f.m_strStatePath));
                 })
            .Optional(),
        Entry<F>(kValueAutoHidePanes, FieldType::Text,
                 [](const F& f) {
                     QList<UINT> pinned;
                     for (CBCGPDockingControlBar* pane : f.m_panes)
                         if (pane->IsAutoHideMode())
                             pinned.append(pane->GetDlgCtrlID());
                     return QVariant(joinIds(pinned));
                 },
                 [](F& f, const QVariant& v) {
                     // Loading only pins panes away: one that is not listed keeps the mode it has,
                     // and a damaged list changes none.
                     if (const std::optional<QList<UINT>> ids = parseIds(v.toString()))
                         for (CBCGPDockingControlBar* pane : f.m_panes)
                             if (ids->contains(pane->GetDlgCtrlID()))
                                 pane->SetAutoHideMode(TRUE);
                 })
            .Optional(),
        Entry<F>(kValueQat, FieldType::Text,
                 [](const F& f) {
                     CBCGPRibbonBar* ribbon = f.GetRibbonBar();
                     return ribbon ? QVariant(joinIds(ribbon->GetQuickAccessCommands())) : QVariant();
                 },
                 [](F& f, const QVariant& v) {
                     CBCGPRibbonBar* ribbon = f.GetRibbonBar();
                     if (!ribbon)
                         return;
                     // An empty saved text parses as an empty list and is passed on to the ribbon;
                     // only a part that is not a number leaves the defaults.
                     if (const std::optional<QList<UINT>> ids = parseIds(v.toString()))
                         ribbon->SetQuickAccessCommands(*ids);
                     else
                         qWarning("the saved quick-access commands of %s are damaged; the defaults stay",
                                  qPrintable(f.m_strStatePath));
                 })
            .Optional(),
        Entry<F>(kValueRibbonMinimized, FieldType::Number,
                 [](const F& f) {
                     CBCGPRibbonBar* ribbon = f.GetRibbonBar();
                     return ribbon ? QVariant(int(ribbon->IsMinimized())) : QVariant();
                 },
                 [](F& f, const QVariant& v) {
                     CBCGPRibbonBar* ribbon = f.GetRibbonBar();
                     const int minimized = v.toInt();
                     // A number other than 0 or 1, such as 2, is ignored and the ribbon stays as
                     // it is.
                     if (ribbon && (minimized == 0 || minimized == 1))
                         ribbon->SetMinimized(minimized);
                 })
            .Optional(),
    };
    return fields;
}

BOOL CBCGPFrameImpl::LoadState(const QString& key)
{
    // Stored before the load because the warnings in StateFields name this path. SaveState does
    // not change it, even when it writes to another key.
    m_strStatePath = key;
    return StateFields().Load(key, *this);
}

BOOL CBCGPFrameImpl::SaveState(const QString& key)
{
    return StateFields().Save(key, *this);
}
