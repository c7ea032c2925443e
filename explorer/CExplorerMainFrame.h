#pragma once
// The image explorer's window: a ribbon, a status bar, the "Folder Pane" with the folder tree,
// the "Preview" pane with the focused picture, and the explorer view (address combo, tool bar,
// file list) in the middle. The frame keeps the visited folders, moves through them, opens a
// picture of the list in the image editor (whose next and previous then walk the list), and
// shows the output commands ("File Processing") only while a picture is focused.

#include "explorer/CIEShellListView.h"
#include "explorer/CWorkSpaceBar.h"
#include "platform/framework/CMainFrameBase.h"
#include "platform/pack/CBCGPFrameWnd.h"

#include <QObject>
#include <QString>

#include <memory>

class CBCGPRibbonBar;
class CBCGPStatusBar;
class CHistroyOfExplorer;
class COutputBar;
class FCObjImage;
struct ThumbnailFacts;
class QMenu;

class CExplorerMainFrame : public CMainFrameBase<CBCGPFrameWnd>
{
    DECLARE_QV_DYNCREATE(CExplorerMainFrame)
    DECLARE_MESSAGE_MAP()

public:
    CExplorerMainFrame();
    ~CExplorerMainFrame() override;

    // Opens the folder in the tree, which shows it in the list.
    void OpenFolder(const QString& path);
    QString GetCurrentFolder() const;

    // The title names the focused item, else the folder shown.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // Every command and update is offered to the view first.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Shows the context categories of the id (0: hides them all); nothing when the active
    // category already is one of them.
    void ShowContextCategory(UINT nContextId);
    // The history menu: entries from the newest down, ids 3584 + n.
    void BuildHistoryMenu(QMenu* menu);
    // Goes to history entry n.
    void GoToHistory(int n);

    CIEShellListView& GetView() { return m_wndView; }
    CIEShellListCtrl* GetList() { return m_wndView.GetShellList(); }
    CIEShellTreeCtrl& GetTree() { return m_wndFolderPane.GetTree(); }
    CHistroyOfExplorer& GetHistory() { return *m_pHistory; }
    COutputBar* GetPreviewBar() const { return m_pPreviewPane.get(); }
    CBCGPRibbonBar* GetRibbonBar() const { return m_Impl.GetRibbonBar(); }
    CBCGPStatusBar* GetStatusBar() const { return m_pStatusBar; }
    CWorkSpaceBar& GetFolderPane() { return m_wndFolderPane; }
    UINT GetCurrentFilter() const { return m_nFilter; }

protected:
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    int OnCreate(CCreateContext* pContext) override;
    void ApplyLook(CMainFrameHost& host) override;
    void OnActivate(BOOL bActive) override;
    void OnClose() override;
    // The history is saved while the settings are still open.
    void OnDestroy() override;

    void OnBack();
    void OnUpdateBack(CCmdUI* pCmdUI);
    void OnForward();
    void OnUpdateForward(CCmdUI* pCmdUI);
    void OnUp();
    void OnPreviousFolder();
    void OnNextFolder();
    void OnViewSelectedItem();
    void OnUpdateViewSelectedItem(CCmdUI* pCmdUI);
    void OnNewFolder();
    BOOL OnFilter(UINT nID);
    void OnUpdateFilter(CCmdUI* pCmdUI);
    BOOL OnListCommand(UINT nID);
    BOOL OnHistoryItem(UINT nID);
    void OnClearHistory();
    void OnFolderPane();
    void OnUpdateFolderPane(CCmdUI* pCmdUI);
    void OnPreviewPane();
    void OnUpdatePreviewPane(CCmdUI* pCmdUI);
    void OnStatusBar();
    void OnUpdateStatusBar(CCmdUI* pCmdUI);
    void OnViewCustomize();
    BOOL OnUserToolbar(UINT nID);
    void OnUpdateUserToolbar(CCmdUI* pCmdUI);
    // The text of the first address box on a tool bar is opened.
    void OnOpenPath();
    LRESULT OnToolbarMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnCustomizeHelp(WPARAM wParam, LPARAM lParam);

    // A folder was selected in the tree: the list shows it and the history records it.
    void FolderSelected(const QString& path);
    // The focused row's picture in the preview, its size in the status bar: decoded on the
    // pool, shown when it is still the newest focus.
    void Preview(const class ShellItemData* record);
    void ShowPreview(quint64 ticket, const std::shared_ptr<FCObjImage>& decoded, const ThumbnailFacts& facts);
    // The status bar's count of items and selected items.
    void ShowItemCount();
    // Opens the picture in the image editor, its browse list the list's pictures.
    void OpenImage(const QString& path, bool bringToTop);

private:
    CBCGPStatusBar* m_pStatusBar = nullptr;
    CWorkSpaceBar m_wndFolderPane;
    std::unique_ptr<COutputBar> m_pPreviewPane;
    CIEShellListView m_wndView;
    std::unique_ptr<CHistroyOfExplorer> m_pHistory;
    UINT m_nFilter;
    void showInTitle(const QString& path);

    QString m_strShown;
    quint64 m_nPreviewTicket = 0;
    // Lives as long as the frame: a decoded picture arriving later finds it gone.
    std::unique_ptr<QObject> m_pPreviewContext = std::make_unique<QObject>();
    // Set while the frame itself moves through the history, so the move adds no entry.
    bool m_bHistoryMove = false;
    bool m_bCountDue = false;
};
