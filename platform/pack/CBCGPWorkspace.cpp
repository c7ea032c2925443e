/*
 * Ties named context menus to the menu resources and gives frames the registry path their state is
 * kept under, through one workspace pointer for the process. A menu is entered by name and id
 * first; showing it checks the id against that list and the resource tables, builds a menu bound
 * to the owner window and pops it up. The workspace shows menus only after InitContextMenuManager
 * has run. Loading a frame runs a one-time hook first, and saving prefers the path the frame
 * itself reports.
 */
#include "platform/pack/CBCGPWorkspace.h"

#include "platform/framework/CWnd.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/registry/AppProfile.h"
#include "resources/UiResources.h"

#include <QMenu>
#include <QPointer>

namespace {
CBCGPWorkspace* g_pWorkspace = nullptr;
}

BOOL CBCGPContextMenuManager::AddMenu(const QString& name, UINT uiMenuResId)
{
    // A window's menu tables are registered when its code first runs, which may come after the
    // application names its menus: the table is looked up when the menu is shown.
    if (name.isEmpty() || uiMenuResId == 0)
        return FALSE;
    for (Entry& e : m_menus)
        if (e.name == name) {
            e.id = uiMenuResId;
            return TRUE;
        }
    m_menus.append({name, uiMenuResId});
    return TRUE;
}

UINT CBCGPContextMenuManager::GetMenuByName(const QString& name) const
{
    for (const Entry& e : m_menus)
        if (e.name == name)
            return e.id;
    return 0;
}

QList<QString> CBCGPContextMenuManager::GetMenuNames() const
{
    QList<QString> names;
    for (const Entry& e : m_menus)
        names.append(e.name);
    return names;
}

QMenu* CBCGPContextMenuManager::CreatePopupMenu(UINT uiMenuResId, CWnd* pWndOwner, QWidget* parent)
{
    // An id that has a table but was never added under a name is refused too. The test for an
    // empty item list must stay ahead of items.first().
    bool known = false;
    for (const Entry& e : m_menus)
        known |= e.id == uiMenuResId;
    const std::optional<MenuResource> menu = uires::FindMenu(uiMenuResId);
    if (!known || !menu || menu->items.isEmpty())
        return nullptr;
    return CBCGPFrameImpl::BuildMenu(menu->items.first().popup, pWndOwner, parent);
}

BOOL CBCGPContextMenuManager::ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner)
{
    QMenu* menu = CreatePopupMenu(uiMenuResId, pWndOwner, pWndOwner ? pWndOwner->GetSafeHwnd() : nullptr);
    if (!menu)
        return FALSE;
    // popup() returns while the menu is still open, so the menu cannot be deleted here and deletes
    // itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QPoint(x, y));
    return TRUE;
}

CBCGPWorkspace::CBCGPWorkspace()
{
    g_pWorkspace = this;
}

CBCGPWorkspace::~CBCGPWorkspace()
{
    // A later workspace takes over the pointer; the end of an earlier one must not clear it.
    if (g_pWorkspace == this)
        g_pWorkspace = nullptr;
}

CBCGPWorkspace* CBCGPWorkspace::GetInstance()
{
    return g_pWorkspace;
}

void CBCGPWorkspace::SetRegistryBase(const QString& section)
{
    m_strRegistryBase = section;
}

QString CBCGPWorkspace::GetRegSectionPath(const QString& subSection) const
{
    QString path = appprofile::SectionKey(m_strRegistryBase.isEmpty() ? QStringLiteral("Workspace") : m_strRegistryBase);
    if (!subSection.isEmpty())
        path += (subSection.startsWith('\\') ? QString() : QStringLiteral("\\")) + subSection;
    return path;
}

BOOL CBCGPWorkspace::InitContextMenuManager()
{
    if (!m_pContextMenuManager)
        m_pContextMenuManager = std::make_unique<CBCGPContextMenuManager>();
    return TRUE;
}

BOOL CBCGPWorkspace::ShowPopupMenu(UINT uiMenuResId, const QPoint& point, CWnd* pWnd)
{
    return m_pContextMenuManager && m_pContextMenuManager->ShowPopupMenu(uiMenuResId, point.x(), point.y(), pWnd);
}

BOOL CBCGPWorkspace::LoadState(CBCGPFrameImpl& frame)
{
    if (!m_bStateLoaded) {
        // Set before the hook runs, so that a LoadState made from inside the hook does not start
        // it again.
        m_bStateLoaded = TRUE;
        OnBeforeLoadState();
    }
    return frame.LoadState(GetRegSectionPath(QStringLiteral("Workspace")));
}

BOOL CBCGPWorkspace::SaveState(CBCGPFrameImpl& frame)
{
    // A frame saves where it loaded from, whatever section another frame selected since.
    const QString path = frame.GetStatePath();
    return frame.SaveState(path.isEmpty() ? GetRegSectionPath(QStringLiteral("Workspace")) : path);
}
