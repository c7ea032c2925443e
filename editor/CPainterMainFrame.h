#pragma once
// The image editor's window: a main frame holding each open image in a child frame (sub-windows
// or tabs, as the tab options say), with the editor's ribbon, a status bar with the zoom pane and
// slider, and the "Editing Tools" and "Image Processing" panes. It forwards the insert and
// browse messages to the active view, renames the tool-options group after the current tool and
// answers the hand-over's bring-to-top message.

#include "editor/CPainterDoc.h"
#include "editor/CPainterView.h"
#include "editor/PainterViewHost.h"
#include "platform/framework/CMainFrameBase.h"
#include "platform/pack/CBCGPFrameWnd.h"

#include <QString>

#include <memory>

class CBCGPRibbonSlider;
class CLayerListCtrl;
class CCategoryManagerBar;
class CLayerPropertiesViewBar;
class CPainterCommands;
class CBCGPRibbonStatusBar;
class CTaskPanePainter;
class QMdiSubWindow;

class CPainterChildFrame : public CMDIChildWnd
{
    DECLARE_QV_DYNCREATE(CPainterChildFrame)
    DECLARE_MESSAGE_MAP()

public:
    CPainterChildFrame();
    ~CPainterChildFrame() override;

    // The view's commands that need only the document; asked before the view.
    CPainterCommands& GetCommands() { return *m_pCommands; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

    // Opens inside the editor's main frame, whichever frame is the main window.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    // Shows the child as the tab options say: a tab, maximised, or a window of a useful size.
    void ActivateFrame(int nCmdShow = -1) override;
    // The child shows its document's title; the main frame's caption follows.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

protected:
    // Makes the view and hands it the editor's main frame as its host.
    int OnCreate(CCreateContext* pContext) override;
    // Closes this child's document only (asking to save it first).
    void OnFileClose();
    // The status bar's zoom slider: its position becomes the view's zoom and the pane's text.
    void OnZoomSlider();
    // The ribbon's paper colour becomes the paper around every view's picture (automatic: grey).
    void OnPaperColor();

    // Grid, frame line, handles and smooth view: each command turns its switch of the view over
    // and is checked while it is on.
    BOOL OnViewSwitch(UINT nID);
    void OnUpdateViewSwitch(CCmdUI* pCmdUI);

    CPainterView* GetPainterView();

private:
    std::unique_ptr<CPainterCommands> m_pCommands;
};

// The tab options, stored in "Painter Settings".
struct MDITabOptions
{
    int tabMode = 1; // 0 sub-windows, 1 tabs, 2 tabbed groups
    int maximizeChild = 1;
    int tabsOnTop = 1;
    int activeTabCloseButton = 0;
    int tabsStyle = 4;
    int tabsAutoColor = 0;
    int tabIcons = 1;
    int docMenu = 0;
    int dragTabs = 1;
    int tabContextMenu = 1;
    int borderSize = 1;
    int disableChildRedraw = 1;
    int flatFrame = 1;
    int customTooltips = 0;

    void Read();
    void Write() const;
};

class CPainterMainFrame : public CMainFrameBase<CBCGPMDIFrameWnd>, public IPainterViewHost
{
    DECLARE_QV_DYNCREATE(CPainterMainFrame)
    DECLARE_MESSAGE_MAP()

public:
    CPainterMainFrame();
    ~CPainterMainFrame() override;

    // The child whose document commands go to: the current one, else the one active last (the
    // area forgets its current child while activation moves between windows).
    CMDIChildWnd* GetActiveChild() const;
    CDocument* GetActiveDocument() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;
    // The commands 33365 to 33382 show as pictures above their names.
    BOOL OnShowPopupMenu(QMenu* pMenuPopup) override;

    // The active child's view when it is a painter view; null otherwise.
    CPainterView* GetActivePainterView() const;
    CPainterDoc* GetActivePainterDoc() const;
    // The colour of the first ribbon colour button with the command (its automatic colour when
    // the automatic choice is made); (COLORREF)-1 when no element has the id.
    COLORREF GetRibbonColor(UINT nID) const;
    // What the views ask of their window (see IPainterViewHost).
    void ShowEffectCategories() override;
    void ShowCaptureFolder() override;
    void ShowCategoriesOfTool(int nToolKind) override;
    CWnd* GetPropertyBarHost() const override;
    // The zoom pane's text and the slider, while the view is the active one.
    void ShowZoom(const CPainterView& view, const QString& text, int nSliderStep) override;

    // Applies the tab options to the MDI area; with recreate the children are shown anew.
    void ApplyMDITabs(BOOL bRecreate);
    const MDITabOptions& GetTabOptions() const { return m_tabs; }

    CBCGPRibbonBar* GetRibbonBar() { return m_Impl.GetRibbonBar(); }
    CBCGPRibbonStatusBar* GetStatusBar() const { return m_pStatusBar; }
    CBCGPRibbonSlider* GetZoomSlider() const;
    // The zoom pane's text.
    void SetZoomText(const QString& text);
    QString GetZoomText() const;
    CTaskPanePainter* GetEditingPane() const { return m_pEditingPane.get(); }
    CTaskPanePainter* GetProcessingPane() const { return m_pProcessingPane.get(); }
    CLayerPropertiesViewBar* GetLayerBar() const { return m_pLayerBar.get(); }
    CCategoryManagerBar* GetCategoryBar() const { return m_pCategoryBar.get(); }
    // The Layer Manager's list; null before the frame is made.
    CLayerListCtrl* GetLayerList() const override;
    // Binds the Layer Manager's list to the active image's document.
    void BindLayerList();

    // Opens each file as a document of the editor (dropped files come here).
    void OpenDroppedFiles(const QStringList& paths);

    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

protected:
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    int OnCreate(CCreateContext* pContext) override;
    void OnDestroy() override;
    void OnActivate(BOOL bActive) override;
    // Each modified image is offered for saving first, in the order they were opened; Cancel
    // keeps the window and every image open.
    BOOL CanCloseMainFrame() override;

    bool CreateTaskPanes();
    bool CreateLayerBar();
    bool CreateCategoryBar();
    bool CreateStatusBar();

    void OnViewEditingPane();
    void OnUpdateViewEditingPane(CCmdUI* pCmdUI);
    void OnViewImageProcessingPane();
    void OnUpdateViewImageProcessingPane(CCmdUI* pCmdUI);
    void OnViewLayerManager();
    void OnViewCategoryManager();
    void OnUpdateViewCategoryManager(CCmdUI* pCmdUI);
    void OnUpdateViewLayerManager(CCmdUI* pCmdUI);
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI* pCmdUI);
    void OnMDITabsGroup();
    void OnUpdateMDITabsGroup(CCmdUI* pCmdUI);
    void OnMDIMaximizeChild();
    void OnUpdateMDIMaximizeChild(CCmdUI* pCmdUI);
    void OnMDITabsAutoColor();
    void OnUpdateMDITabsAutoColor(CCmdUI* pCmdUI);
    // The painter options sheet on the active view's and document's values; OK gives every
    // view the background setting and the document the undo level.
    void OnPainterOptions();
    void OnUpdatePainterOptions(CCmdUI* pCmdUI);
    void OnWindowCascade();
    void OnWindowArrange();
    void OnFileOpenImage();
    void OnOpenMultiLayerFile();
    void OnFileClose();
    BOOL OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFile(CCmdUI* pCmdUI);

    LRESULT OnForwardToView(WPARAM wParam, LPARAM lParam);
    LRESULT OnForwardBrowseItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnPropertyBarShown(WPARAM wParam, LPARAM lParam);
    LRESULT OnBringToTop(WPARAM wParam, LPARAM lParam);
    LRESULT OnHighlightRibbonListItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnReturnZero(WPARAM wParam, LPARAM lParam);

private:
    void togglePane(CTaskPanePainter* pane);
    // The views of every child let go of this frame (it is going before them).
    void DetachViews();
    static void updatePaneCheck(CTaskPanePainter* pane, CCmdUI* pCmdUI);

    MDITabOptions m_tabs;
    std::unique_ptr<CTaskPanePainter> m_pEditingPane;
    std::unique_ptr<CTaskPanePainter> m_pProcessingPane;
    std::unique_ptr<CLayerPropertiesViewBar> m_pLayerBar;
    std::unique_ptr<CCategoryManagerBar> m_pCategoryBar;
    CBCGPRibbonStatusBar* m_pStatusBar = nullptr;
    std::unique_ptr<QObject> m_pDropFilter;
};

// The caption of the tool-options group for a tool kind (empty for kinds without one).
QString ToolOptionsCaption(int nToolKind);
