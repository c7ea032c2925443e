#pragma once
// The rich-text editor's window: the ribbon, the ruler above the text, the format bar, the
// outputs tool bar, the status bar with the caret's page and line, and the editor's one view. It keeps one layout of bars per
// kind of document (text kinds without the ruler by default), opens the first of the files
// dropped on it, and previews paper colours as the pointer rests on them. Users may make tool bars
// of their own in the customise dialog, and show the text on the whole screen.

#include "platform/framework/CMainFrameBase.h"
#include "platform/pack/CBCGPFrameWnd.h"
#include "richtext/CWordPadDoc.h"
#include "richtext/CWordPadView.h"
#include "richtext/WordPadViewHost.h"

#include <QTimer>

#include <memory>

class CBCGPRibbonColorButton;
class CBCGPRibbonStatusBar;
class CFormatBar;
class CRulerBar;
class CToolbarOutput;
class QWidget;

class CMainFrame : public CMainFrameBase<CBCGPFrameWnd>, public IWordPadViewHost
{
    DECLARE_QV_DYNCREATE(CMainFrame)
    DECLARE_MESSAGE_MAP()

public:
    CMainFrame();
    ~CMainFrame() override;

    CWordPadView* GetWordPadView() const;
    CRulerBar* GetRuler() const { return m_pRuler.get(); }
    CFormatBar* GetFormatBar() const { return m_pFormatBar; }
    CToolbarOutput* GetOutputBar() const { return m_pOutputBar; }
    CBCGPRibbonStatusBar* GetStatusBar() const { return m_pStatusBar; }
    CBCGPRibbonBar* GetRibbonBar() const { return m_Impl.GetRibbonBar(); }

    // Whether a bar (59392 or 32991 outputs, 59393 status, 59396 format, 59397 ruler) is shown;
    // FALSE for others.
    BOOL IsBarShown(UINT nID) const;
    void ShowBar(UINT nID, BOOL bShow);
    // The colour the text-colour command applies: the format bar's pick that sent it, else the
    // ribbon button's; -1 for the automatic colour.
    COLORREF TakeTextColor() override;
    // The format bar's font name or size box while it has the focus (the user chooses in it).
    QComboBox* FocusedFormatBox(UINT nID) const override;
    // Opens the first file as a document of the editor.
    void OpenDroppedFiles(const QStringList& paths);
    // The ruler, the format bar, the ribbon's font boxes and the status panes follow the text now.
    void UpdateFromView();
    // Shows the window; the bars and the ribbon's font boxes follow the text from then on.
    void ActivateFrame(int nCmdShow = -1) override;
    // After a change of look: the ruler takes the new colours, the bars are laid out again and
    // the whole window is drawn anew.
    void RefreshLook();

protected:
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    int OnCreate(CCreateContext* pContext) override;
    void OnDestroy() override;
    void OnActivate(BOOL bActive) override;

    LRESULT OnTypeLayout(WPARAM wParam, LPARAM lParam);
    LRESULT OnLookChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnToolbarMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnHighlightRibbonListItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDocumentColors(WPARAM wParam, LPARAM lParam);
    LRESULT OnCreateToolbar(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCustomizeHelp(WPARAM wParam, LPARAM lParam);
    LRESULT OnCustomizeToolbar(WPARAM wParam, LPARAM lParam);
    void OnViewCustomize();
    BOOL OnUserToolbar(UINT nID);
    void OnUpdateUserToolbar(CCmdUI* pCmdUI);
    void OnViewFullScreen();
    void OnUpdateViewFullScreen(CCmdUI* pCmdUI);
    void OnCustomLookColor();
    BOOL OnBarCheck(UINT nID);
    void OnUpdateBarMenu(CCmdUI* pCmdUI);
    void OnUpdatePagePane(CCmdUI* pCmdUI);
    void OnUpdateLinePane(CCmdUI* pCmdUI);
    void OnAddHandlerHere();

private:
    bool createStatusBar();
    bool createBars();
    void followView();
    void showFontOnRibbon(CWordPadView* view);
    // The editor's window-state fields follow the window as it is moved, sized and maximised.
    void keepWindowState();

    CBCGPRibbonStatusBar* m_pStatusBar = nullptr;
    CBCGPRibbonColorButton* m_pLookColorButton = nullptr; // owned by the ribbon
    std::unique_ptr<CRulerBar> m_pRuler;
    CFormatBar* m_pFormatBar = nullptr;
    CToolbarOutput* m_pOutputBar = nullptr;
    COLORREF m_crPicked = 0;
    bool m_bPicked = false;
    QTimer m_idle;
    std::unique_ptr<QObject> m_pDropFilter;
    std::unique_ptr<QObject> m_pStateFilter;
    QWidget* m_pFollowed = nullptr;
};
