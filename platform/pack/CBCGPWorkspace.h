#pragma once
// The workspace: where frames keep their state (a settings section below the application's key),
// the named context menus, and the start of the pack's managers. The application object derives
// from it; one per process, on the user-interface thread.

#include "platform/base/WinTypes.h"

#include <QList>
#include <QPoint>
#include <QString>

class CWnd;
class CBCGPFrameImpl;
class QMenu;
class QWidget;

// Named pop-up menus from the menu resources, shown for a window that receives their commands.
class CBCGPContextMenuManager
{
public:
    // Names a menu resource (its table may be registered later); a name added again takes the
    // new id. FALSE for an empty name or id 0.
    BOOL AddMenu(const QString& name, UINT uiMenuResId);
    UINT GetMenuByName(const QString& name) const;
    QList<QString> GetMenuNames() const;
    // Shows the menu's first pop-up at the screen point; its commands go to the owner window.
    // FALSE when the menu was never added or its table is not registered.
    BOOL ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner);
    // The menu that ShowPopupMenu would show (its commands bound to the owner); null when unknown.
    QMenu* CreatePopupMenu(UINT uiMenuResId, CWnd* pWndOwner, QWidget* parent = nullptr);

private:
    struct Entry
    {
        QString name;
        UINT id;
    };
    QList<Entry> m_menus;
};

class CBCGPWorkspace
{
public:
    CBCGPWorkspace();
    virtual ~CBCGPWorkspace();

    // The process's workspace (null when none was made).
    static CBCGPWorkspace* GetInstance();

    // The section of the application's key that frames' state goes to.
    void SetRegistryBase(const QString& section);
    const QString& GetRegistryBase() const { return m_strRegistryBase; }
    // The registry key of the current section (with a sub-key when given).
    QString GetRegSectionPath(const QString& subSection = {}) const;

    BOOL InitShellManager() { return TRUE; }
    BOOL InitContextMenuManager();
    BOOL InitKeyboardManager() { return TRUE; }
    BOOL InitTooltipManager() { return TRUE; }
    CBCGPContextMenuManager* GetContextMenuManager() { return m_pContextMenuManager.get(); }
    // Shows a named context menu as the context-menu manager does.
    BOOL ShowPopupMenu(UINT uiMenuResId, const QPoint& point, CWnd* pWnd);

    // Runs before the first frame loads its state (once per process).
    virtual void OnBeforeLoadState() {}

    // A frame's state, in the section current when it is called.
    BOOL LoadState(CBCGPFrameImpl& frame);
    BOOL SaveState(CBCGPFrameImpl& frame);

private:
    QString m_strRegistryBase;
    std::unique_ptr<CBCGPContextMenuManager> m_pContextMenuManager;
    BOOL m_bStateLoaded = FALSE;
};
