/*
 * Runs frame windows on Qt main windows and MDI subwindows, from creation to deletion. LoadFrame
 * makes and attaches the widget, then OnCreate builds the view, and InitialUpdateFrame later
 * activates, fills and shows it. Bound actions send WM_COMMAND when triggered, and commands and
 * idle updates both travel through OnCmdMsg until a handler takes them. OnClose either closes the
 * document, which takes the frame with it, or destroys the frame alone. A frame must live on the
 * heap, because PostNcDestroy deletes it once its window is gone.
 */
#include "platform/framework/CFrameWnd.h"

#include "platform/framework/CDocument.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "resources/StringTable.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

IMPLEMENT_QV_DYNCREATE(CFrameWnd, 0)

CFrameWnd::~CFrameWnd()
{
    // OnDestroy has already deleted and nulled the hook when the window went first, and then this
    // does nothing.
    delete m_pIdleHook;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext)
{
    m_nIDResource = nIDResource;
    m_bAddToTitle = (dwDefaultStyle & FWS_ADDTOTITLE) != 0;
    // A title given through SetTitle before loading wins. Otherwise the text up to the first line
    // break is taken: "Editor\nText" gives "Editor".
    if (m_strTitle.isEmpty())
        m_strTitle = LoadStringText(nIDResource).section('\n', 0, 0);
    QWidget* widget = CreateFrameWidget(pParentWnd);
    // Nothing is attached yet, so the frame object survives this failure, unlike the one after
    // OnCreate below.
    if (!widget)
        return FALSE;
    Attach(widget);
    // The hook is the context of the frame's signal connections, so deleting it cuts them. It
    // exists before OnCreate so that actions bound there can already use it.
    m_pIdleHook = new QObject;
    if (OnCreate(pContext) == -1) {
        DestroyWindow(); // deletes this
        return FALSE;
    }
    OnUpdateFrameTitle(m_bAddToTitle);
    // Update handlers run when the program goes idle, as menus and tool bars expect.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_pIdleHook, [this] {
            // A hidden frame skips the work; its actions are updated at the next idle moment after
            // it shows.
            if (IsWindowVisible())
                UpdateCmdUI(TRUE);
        });
    return TRUE;
}

QWidget* CFrameWnd::CreateFrameWidget(CWnd*)
{
    auto* window = new QMainWindow;
    window->resize(800, 600);
    return window;
}

QMainWindow* CFrameWnd::GetMainWindow() const
{
    // Null for an MDI child, whose widget is a QMdiSubWindow; that is why the child has its own
    // PlaceViewWidget.
    return qobject_cast<QMainWindow*>(GetSafeHwnd());
}

void CFrameWnd::PlaceViewWidget(QWidget* widget)
{
    if (QMainWindow* window = GetMainWindow())
        window->setCentralWidget(widget);
}

int CFrameWnd::OnCreate(CCreateContext* pContext)
{
    // A context without a view class is no error: the frame then starts without a view. Only a
    // view that was asked for and could not be made fails the creation.
    if (pContext && pContext->m_pNewViewClass && !CreateView(pContext))
        return -1;
    return 0;
}

CView* CFrameWnd::CreateView(CCreateContext* pContext)
{
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    // The class may make an object that is no view; it is deleted through its CObject pointer, and
    // a null one does no harm.
    if (!view) {
        delete object;
        return nullptr;
    }
    if (!view->Create(this, pContext)) {
        delete view;
        return nullptr;
    }
    return view;
}

void CFrameWnd::SetActiveView(CView* pViewNew)
{
    CView* old = m_pActiveView;
    if (old == pViewNew)
        return;
    // Set before the calls, so that a handler asking the frame already gets the new view. The old
    // view is told first, then the new one, both with the same pair.
    m_pActiveView = pViewNew;
    if (old)
        old->OnActivateView(FALSE, pViewNew, old);
    if (pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

void CFrameWnd::removeView(CView* pView)
{
    m_views.removeOne(pView);
    // Clearing the pointer keeps OnCmdMsg and GetActiveDocument from reaching a view that has
    // left.
    if (m_pActiveView == pView)
        m_pActiveView = nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    if (!m_pActiveView && !m_views.isEmpty())
        SetActiveView(m_views.first());
    // Loops over a copy, so a view that adds or removes views during its first update does not
    // disturb the loop.
    for (CView* view : QList<CView*>(m_views))
        view->OnInitialUpdate();
    // The title first, so that the window never shows without its document's name.
    OnUpdateFrameTitle(TRUE);
    if (bMakeVisible)
        ActivateFrame();
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_HIDE)
        BringWindowToTop();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    // Needs the caller's wish, the frame's own FWS_ADDTOTITLE style and a titled document. A
    // modified "a.txt" in a frame titled "Editor" shows as "a.txt * - Editor".
    if (bAddToTitle && m_bAddToTitle && doc && !doc->GetTitle().isEmpty())
        SetWindowText(doc->GetCaption() + " - " + m_strTitle);
    else
        SetWindowText(m_strTitle);
}

void CFrameWnd::BindCommand(QAction* action, UINT nID)
{
    if (!action)
        return;
    SetActionCommandId(action, nID);
    m_boundActions.append(action);
    // With the hook as context the connections end with the frame's window. Before LoadFrame has
    // made it, the action itself is the context.
    QObject* context = m_pIdleHook ? m_pIdleHook : action;
    QObject::connect(action, &QAction::triggered, context,
                     [this, nID] { SendMessage(WM_COMMAND, nID, 0); });
    // A deleted action leaves the list, so that UpdateCmdUI does not touch a dead pointer.
    QObject::connect(action, &QObject::destroyed, context,
                     [this, action] { m_boundActions.removeOne(action); });
}

void CFrameWnd::UpdateCmdUI(BOOL bDisableIfNoHndler)
{
    for (QAction* action : QList<QAction*>(m_boundActions)) {
        CCmdUI ui;
        ui.m_nID = GetActionCommandId(action);
        ui.m_pAction = action;
        ui.DoUpdate(this, bDisableIfNoHndler);
    }
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    // The first handler that answers TRUE ends the route, so a view can override a command that
    // the frame or the application also handles.
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra);
}

void CFrameWnd::OnClose()
{
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    CWinApp* app = AfxGetApp();
    // Closing the main window ends the documents too. Without an active document to ask,
    // SaveAllModified gets the say, and a refusal leaves everything open.
    if (app && app->m_pMainWnd == this) {
        // The main window takes every document with it.
        if (!doc && !app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        if (!app->m_pMainWnd)
            return; // closing the documents destroyed this frame
        // A frame that outlives its documents (the MDI frame around its children) asks again
        // which document is still there: the one it had is gone.
        doc = GetActiveDocument();
    }
    // An auto-delete document goes with its last frame. With views in two frames, closing one only
    // calls PreCloseFrame and destroys that frame; closing the second finds no other frame and
    // closes the document.
    if (doc && doc->m_bAutoDelete) {
        bool otherFrame = false;
        for (CView* view : doc->GetViews())
            if (view->GetParentFrame() != this)
                otherFrame = true;
        if (!otherFrame) {
            doc->OnCloseDocument(); // destroys this frame
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // Goes first, so that no idle update or triggered action reaches the frame while its views are
    // being destroyed.
    delete m_pIdleHook;
    m_pIdleHook = nullptr;
    // A copy, because a view that goes may take itself out of m_views through removeView.
    for (CView* view : QList<CView*>(m_views))
        view->DestroyWindow();
    m_views.clear();
    m_pActiveView = nullptr;
}

void CFrameWnd::PostNcDestroy()
{
    // The last step of destruction: no member may be touched after it, nor by a caller once
    // DestroyWindow returns.
    delete this;
}

QWidget* CMDIFrameWnd::CreateFrameWidget(CWnd*)
{
    auto* window = new QMainWindow;
    window->resize(800, 600);
    // GetMdiArea looks for the area as the central widget, so it must stay there for child frames
    // to open.
    window->setCentralWidget(new QMdiArea);
    return window;
}

QMdiArea* CMDIFrameWnd::GetMdiArea() const
{
    QMainWindow* window = GetMainWindow();
    return window ? qobject_cast<QMdiArea*>(window->centralWidget()) : nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    QMdiArea* area = GetMdiArea();
    if (!area)
        return nullptr;
    // The current subwindow, not the active one: Qt reports no active subwindow while another
    // top-level window is active.
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(area->currentSubWindow()));
}

CMDIChildWnd* CMDIFrameWnd::GetLastActiveChild() const
{
    if (CMDIChildWnd* child = MDIGetActive())
        return child;
    QMdiArea* area = GetMdiArea();
    const QList<QMdiSubWindow*> order =
        area ? area->subWindowList(QMdiArea::ActivationHistoryOrder) : QList<QMdiSubWindow*>();
    // This order puts the most recently activated subwindow last: after opening A and B and
    // returning to A it is B, A, and A is taken.
    return order.isEmpty() ? nullptr : dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(order.last()));
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* child = MDIGetActive();
    // The inherited title and closing code thus work on the active child's document, not on a view
    // of this frame.
    return child ? child->GetActiveDocument() : nullptr;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    // The child's route already ends at the application, so with an active child an application
    // handler comes before one in this frame.
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra);
}

void CMDIFrameWnd::OnDestroy()
{
    // A copy, because each child removes itself from m_children in its own OnDestroy.
    for (CMDIChildWnd* child : QList<CMDIChildWnd*>(m_children))
        child->DestroyWindow();
    m_children.clear();
    CFrameWnd::OnDestroy();
}

QWidget* CMDIChildWnd::CreateFrameWidget(CWnd* pParentWnd)
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
    // Without an MDI frame to live in there is no widget, and LoadFrame returns FALSE.
    if (!frame || !frame->GetMdiArea())
        return nullptr;
    auto* sub = new QMdiSubWindow;
    // The frame decides when its window goes; Qt must not delete it on closing.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->GetMdiArea()->addSubWindow(sub);
    m_pMDIFrame = frame;
    m_pParentWnd = frame;
    frame->m_children.append(this);
    return sub;
}

void CMDIChildWnd::PlaceViewWidget(QWidget* widget)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(GetSafeHwnd()))
        sub->setWidget(widget);
}

void CMDIChildWnd::MDIActivate()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(GetSafeHwnd());
    if (sub && m_pMDIFrame && m_pMDIFrame->GetMdiArea())
        m_pMDIFrame->GetMdiArea()->setActiveSubWindow(sub);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CFrameWnd::ActivateFrame(nCmdShow);
    MDIActivate();
}

void CMDIChildWnd::OnDestroy()
{
    // The views go first, while the child is still in its parent's list.
    CFrameWnd::OnDestroy();
    if (m_pMDIFrame)
        m_pMDIFrame->m_children.removeOne(this);
}
