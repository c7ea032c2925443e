#pragma once
// Frames: a main window (CFrameWnd), a main window holding child frames (CMDIFrameWnd) and a
// child frame inside it (CMDIChildWnd). A frame routes commands to its active view (which asks
// its document), then to itself, then to the application, and keeps its actions' enabled,
// checked and text states up to date through the update handlers of the same route.

#include "platform/framework/CWnd.h"

#include <QList>
#include <QString>

class CDocument;
class CView;
struct CCreateContext;
class QAction;
class QMainWindow;
class QMdiArea;

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CFrameWnd : public CWnd
{
    DECLARE_QV_DYNCREATE(CFrameWnd)

public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    // Makes the frame's window: the title from the string of the resource id (its first line),
    // then OnCreate, which makes the view of the context. FALSE when creation fails.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* pViewNew);
    virtual CDocument* GetActiveDocument();
    const QList<CView*>& GetViews() const { return m_views; }

    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }
    UINT GetResourceId() const { return m_nIDResource; }

    // An action that sends the command when triggered and is updated through the route.
    void BindCommand(QAction* action, UINT nID);
    // Runs the update handlers of every bound action now (it also runs whenever the program
    // goes idle while the frame is visible).
    void UpdateCmdUI(BOOL bDisableIfNoHndler = TRUE);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

    QMainWindow* GetMainWindow() const;
    // Places a view's widget in the frame.
    virtual void PlaceViewWidget(QWidget* widget);

protected:
    virtual QWidget* CreateFrameWidget(CWnd* pParentWnd);
    // 0 to go on, -1 to fail the creation.
    virtual int OnCreate(CCreateContext* pContext);
    CView* CreateView(CCreateContext* pContext);
    void OnClose() override;
    void OnDestroy() override;
    void PostNcDestroy() override;

    QString m_strTitle;
    UINT m_nIDResource = 0;
    BOOL m_bAddToTitle = FALSE;

private:
    friend class CView;
    void removeView(CView* pView);

    QList<CView*> m_views;
    CView* m_pActiveView = nullptr;
    QList<QAction*> m_boundActions;
    QObject* m_pIdleHook = nullptr;
};

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd
{
public:
    CMDIChildWnd* MDIGetActive() const;
    // The active child, or while another window has the focus the child active last.
    CMDIChildWnd* GetLastActiveChild() const;
    QMdiArea* GetMdiArea() const;
    const QList<CMDIChildWnd*>& GetChildFrames() const { return m_children; }

    CDocument* GetActiveDocument() override;
    // The active child frame first, then the frame's own route.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

protected:
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    void OnDestroy() override;

private:
    friend class CMDIChildWnd;
    QList<CMDIChildWnd*> m_children;
};

class CMDIChildWnd : public CFrameWnd
{
public:
    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    void MDIActivate();
    void ActivateFrame(int nCmdShow = -1) override;
    void PlaceViewWidget(QWidget* widget) override;

protected:
    // The parent is the given MDI frame or else the application's main window.
    QWidget* CreateFrameWidget(CWnd* pParentWnd) override;
    void OnDestroy() override;

private:
    CMDIFrameWnd* m_pMDIFrame = nullptr;
};
