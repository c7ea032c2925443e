#pragma once
// What the pack's frames share: their ribbon, menus, tool bars (user tool bars among them),
// accelerators, status bar and their state in the workspace section. Each pack frame owns one.
//
// The state: the dock and tool-bar layout (QMainWindow::saveState), the quick-access commands,
// the minimised ribbon and the user tool bars, each its own value, so a damaged value falls back
// to its default alone.

#include "platform/base/WinTypes.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "resources/UiResources.h"

#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>

template <class T> class OptionFields;

class CBCGPDockingControlBar;
class CBCGPRibbonColorButton;
class CBCGPStatusBar;
class CBCGPRibbonStatusBar;
class CBCGPToolBar;
class CBCGPToolbarButton;
class CCmdUI;
class CFrameWnd;
class CWnd;
class QMenu;
class QMenuBar;
class QShortcut;
class QWidget;
struct FrameLookChoices;
struct RibbonTable;

class CBCGPFrameImpl
{
public:
    explicit CBCGPFrameImpl(CFrameWnd* pFrame);
    ~CBCGPFrameImpl();

    CFrameWnd* GetFrame() const { return m_pFrame; }

    // Ribbon from a table; null when the table names something the program lacks (the reason is
    // the last creation error).
    CBCGPRibbonBar* CreateRibbonBar(const RibbonTable& table);
    CBCGPRibbonBar* GetRibbonBar() const { return static_cast<CBCGPRibbonBar*>(m_pRibbon.data()); }
    // The application's look choices on the ribbon: tooltips and key tips as chosen, and the
    // custom look entry of the style menu replaced at its place by a colour button of the look
    // colours. The button (the ribbon owns it); null without a ribbon or such an entry.
    CBCGPRibbonColorButton* ApplyLookChoices(UINT nStyleId, UINT nLookColorId, const FrameLookChoices& looks);

    // A menu bar from a menu resource; FALSE (with the reason) when there is no such menu.
    BOOL LoadMenuBar(UINT nMenuResId);
    // A menu of menu entries; commands go to the owner (bound to it when it is a frame). Each
    // entry shows the image its command has in the tool-bar images.
    static QMenu* BuildMenu(const QList<MenuItemResource>& items, CWnd* pOwner, QWidget* parent);

    // The accelerators of a table run their commands through the frame; FALSE when no table.
    BOOL LoadAccelTable(UINT nID);
    // The key of a virtual-key code with modifier bits (1 Alt, 2 Ctrl, 4 Shift); empty when the
    // code has no key here.
    static QKeySequence KeyFromVirtualKey(UINT modifiers, UINT vk);
    const QList<QShortcut*>& GetAccelerators() const { return m_accelerators; }

    // Tool bars.
    CBCGPToolBar* AddToolBar(UINT nResId, const QString& name);
    // A bar the frame made and placed itself joins the frame's bars (the customise dialog lists
    // it, commands can be added to it).
    void AdoptToolBar(CBCGPToolBar* bar);
    const QList<CBCGPToolBar*>& GetToolBars() const { return m_toolBars; }
    CBCGPToolBar* FindToolBar(UINT nID) const;
    void InitUserToolbars(UINT uiFirstID, UINT uiLastID);
    // A new empty user tool bar with the next free id; null when the range is used up.
    CBCGPToolBar* CreateUserToolbar(const QString& name);
    BOOL DeleteUserToolbar(CBCGPToolBar* pBar);
    QList<CBCGPToolBar*> GetUserToolbars() const;
    // The commands ID_USER_TOOLBAR_FIRST.. show and hide the user bars in the order of their ids
    // (the first command the bar with the first id of InitUserToolbars); a command is ticked
    // while its bar shows, and unavailable when there is no such bar. The frame's message map
    // sends the command range here; FALSE when the command has no bar.
    BOOL OnUserToolbar(UINT nCmd);
    void OnUpdateUserToolbar(CCmdUI* pCmdUI) const;
    // The command of a user bar; 0 for another bar.
    UINT GetUserToolbarCommand(const CBCGPToolBar* pBar) const;
    // A command shown as a button of its own kind (a combo...) wherever it is put on a tool bar:
    // the customise dialog offers it, and a user bar made again from the saved state gets it.
    void SetCommandButton(const CBCGPToolbarButton& button);
    const CBCGPToolbarButton* GetCommandButton(UINT nID) const;
    QList<UINT> GetCommandButtonIds() const;
    // The tool bars' right-click menu: BCGM_TOOLBARMENU to the frame first; when the frame shows
    // nothing, the list of tool bars with "Customize...".
    void OnToolbarContextMenu(const QPoint& globalPos);
    QMenu* CreateToolbarsMenu(QWidget* parent);
    // Runs the customise dialog (set by the frame; the pack's own by default).
    void SetCustomizeHandler(std::function<void()> handler) { m_customize = std::move(handler); }
    void Customize();

    // Full screen: the command toggles it. While it lasts the window covers the screen without
    // its ribbon or menu bar, and a small bar in its top right corner holds the command's button
    // to come back. The bar exists from the start (hidden), so the customise dialog offers the
    // command for tool bars.
    void EnableFullScreenMode(UINT nCmd);
    void ShowFullScreen();
    BOOL IsFullScreen() const { return m_bFullScreen; }
    CBCGPToolBar* GetFullScreenBar() const { return m_pFullScreenBar; }

    // Status bars (the frame creates one of them).
    void SetStatusBar(QWidget* pBar);
    QWidget* GetStatusBar() const { return m_pStatusBar; }

    // Docking panes whose pinned-away state goes with the frame's state (the frame owns them).
    void AddPane(CBCGPDockingControlBar* pPane) { m_panes.append(pPane); }
    const QList<CBCGPDockingControlBar*>& GetPanes() const { return m_panes; }

    // State in the workspace: loaded from and saved to one registry key.
    BOOL LoadState(const QString& key);
    BOOL SaveState(const QString& key);
    const QString& GetStatePath() const { return m_strStatePath; }
    // Whether LoadState found a saved dock layout and put it in place.
    BOOL IsLayoutRestored() const { return m_bLayoutRestored; }

    // Value names of the state.
    static const char* const kValueLayout;
    static const char* const kValueQat;
    static const char* const kValueRibbonMinimized;
    static const char* const kValueUserToolbars;
    static const char* const kValueAutoHidePanes;

    // Why the last frame creation failed (empty when nothing failed).
    static QString GetLastCreationError();
    static void SetLastCreationError(const QString& reason);

private:
    CBCGPToolBar* UserToolbarOfCommand(UINT nCmd) const;
    // The state's values: each taken from the live frame by a save and put back by a load.
    static const OptionFields<CBCGPFrameImpl>& StateFields();

    CFrameWnd* m_pFrame;
    QPointer<QWidget> m_pRibbon; // the ribbon bar
    QPointer<QWidget> m_pStatusBar;
    QList<CBCGPToolBar*> m_toolBars;
    QList<QShortcut*> m_accelerators;
    QList<CBCGPDockingControlBar*> m_panes;
    UINT m_nFirstUserToolbar = 0;
    UINT m_nLastUserToolbar = 0;
    QString m_strStatePath;
    BOOL m_bLayoutRestored = FALSE;
    UINT m_nFullScreenCmd = 0;
    BOOL m_bFullScreen = FALSE;
    BOOL m_bFullScreenWasMaximized = FALSE;
    CBCGPToolBar* m_pFullScreenBar = nullptr;
    QMetaObject::Connection m_fullScreenPlacing;
    std::function<void()> m_customize;
    std::map<UINT, std::unique_ptr<CBCGPToolbarButton>> m_commandButtons;
    // The context of connections that reach this object; they end with it.
    std::unique_ptr<QObject> m_pGuard;
};

// Implemented by the pack's frames, so pack widgets find a frame's shared part.
class IBCGPFrame
{
public:
    virtual ~IBCGPFrame() = default;
    virtual CBCGPFrameImpl& GetFrameImpl() = 0;
    // A pop-up menu of the frame is about to show; FALSE keeps it from showing.
    virtual BOOL OnShowPopupMenu(QMenu* pMenuPopup) = 0;
};
