/*
 * Connects one document window of the image editor to its view and to the main frame around it. A
 * command is offered to the frame's CPainterCommands first and reaches the message map through the
 * base class only if that declines it. The handlers here act on the active view, taking the zoom
 * position and paper colour from the main frame's ribbon, and do nothing when the view or main
 * frame is absent. Activation also sizes and places a new window and keeps the main frame's title
 * in step.
 */
#include "editor/CPainterMainFrame.h"

#include "controls/CCaptureOwnerDrawMenuItem.h"
#include "editor/CLayerListCtrl.h"
#include "editor/CCategoryManagerBar.h"
#include "editor/CLayerPropertiesViewBar.h"
#include "editor/bars/CategoryFolders.h"
#include "editor/CPainterCommands.h"
#include "editor/CPainterView.h"
#include "editor/CTaskPanePainter.h"
#include "editor/Ids.h"
#include "editor/EditorServices.h"
#include "editor/PainterRibbon.h"
#include "platform/base/Ask.h"
#include "platform/framework/CRecentFileList.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FileDropFilter.h"
#include "platform/pack/CBCGPRibbonBar.h"
#include "platform/pack/CBCGPStatusBar.h"
#include "platform/pack/PackIds.h"
#include "platform/registry/AppProfile.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

using namespace editor_ids;

IMPLEMENT_QV_DYNCREATE(CPainterChildFrame, 0)

namespace {

// Used when the ribbon reports no explicit paper colour: a mid grey, 160 in each channel.
constexpr COLORREF kAutomaticPaper = 0xA0A0A0;

// Null for a null child, or when the child's MDI frame is of another class; callers test for it.
CPainterMainFrame* painterFrameOf(const CMDIChildWnd* child)
{
    return child ? dynamic_cast<CPainterMainFrame*>(child->GetMDIFrame()) : nullptr;
}

} // namespace

// --- child frame ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPainterChildFrame, CMDIChildWnd)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_ZOOM_SLIDER, OnZoomSlider)
    ON_COMMAND(ID_PAPER_COLOR, OnPaperColor)
    ON_COMMAND_EX(ID_VIEW_GRID, OnViewSwitch)
    ON_COMMAND_EX(ID_VIEW_FRAME_LINE, OnViewSwitch)
    ON_COMMAND_EX(ID_VIEW_HANDLES, OnViewSwitch)
    ON_COMMAND_EX(ID_VIEW_SMOOTH, OnViewSwitch)
    ON_UPDATE_COMMAND_UI(ID_VIEW_GRID, OnUpdateViewSwitch)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FRAME_LINE, OnUpdateViewSwitch)
    ON_UPDATE_COMMAND_UI(ID_VIEW_HANDLES, OnUpdateViewSwitch)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SMOOTH, OnUpdateViewSwitch)
END_MESSAGE_MAP()

CPainterChildFrame::CPainterChildFrame()
    : m_pCommands(std::make_unique<CPainterCommands>(
          [this] { return dynamic_cast<CPainterDoc*>(GetActiveDocument()); }))
{
    // Document and view are looked up on each call instead of being kept as pointers, so the
    // commands follow whichever is active at that moment.
    m_pCommands->SetView([this] { return GetPainterView(); });
}

CPainterView* CPainterChildFrame::GetPainterView()
{
    return dynamic_cast<CPainterView*>(GetActiveView());
}

CPainterChildFrame::~CPainterChildFrame() = default;

BOOL CPainterChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    if (m_pCommands->OnCmdMsg(nID, nCode, pExtra))
        return TRUE;
    return CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra);
}

BOOL CPainterChildFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                                   CCreateContext* pContext)
{
    // A caller that names no parent gets the editor's main frame from the host. Without a host the
    // parent stays null and is passed on as it is.
    if (!pParentWnd)
        if (CMainFrameHost* host = MainFrameHost())
            pParentWnd = host->GetPainterMainFrame();
    return CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

int CPainterChildFrame::OnCreate(CCreateContext* pContext)
{
    // The base class runs first so that GetViews has the created views to return; each painter
    // view is then given the main frame as its host.
    if (CMDIChildWnd::OnCreate(pContext) == -1)
        return -1;
    if (CPainterMainFrame* main = painterFrameOf(this))
        for (CView* view : GetViews())
            if (auto* painter = dynamic_cast<CPainterView*>(view))
                painter->SetHost(main);
    return 0;
}

void CPainterChildFrame::ActivateFrame(int nCmdShow)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(GetSafeHwnd());
    CPainterMainFrame* main = painterFrameOf(this);
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // Hiding, or a window that isn't inside an MDI area of the painter's main frame, is left to
    // the base class; the placement below needs all three pointers.
    if (!sub || !main || !area || nCmdShow == SW_HIDE) {
        CMDIChildWnd::ActivateFrame(nCmdShow);
        return;
    }
    // A new child in the sub-window mode takes most of the area, never its widget's small hint.
    if (area->viewMode() == QMdiArea::SubWindowView && !sub->isVisible()) {
        // Three quarters of the area, but at least 480 x 360 where that fits. An area of 1200 x
        // 800 gives 900 x 600; one of 500 x 400 gives 480 x 360, as 375 x 300 would be too small;
        // one 300 wide gives the full 300. A window already visible keeps its size and place.
        const QSize room = area->viewport()->size();
        const QSize size(std::max(room.width() * 3 / 4, std::min(room.width(), 480)),
                         std::max(room.height() * 3 / 4, std::min(room.height(), 360)));
        sub->resize(size);
        // Windows cascade by 24 pixels and start over after eight: index 3 goes to 72, 72 and
        // index 8 is back at 0, 0.
        const int offset = 24 * int(area->subWindowList().indexOf(sub) % 8);
        sub->move(offset, offset);
    }
    sub->show();
    if (area->viewMode() == QMdiArea::TabbedView || nCmdShow == SW_SHOWMAXIMIZED)
        sub->showMaximized();
    // The child becomes the active one before the main frame's title is refreshed.
    MDIActivate();
    main->OnUpdateFrameTitle(TRUE);
    // A document opened in a hidden editor window shows the window, as its placement says.
    if (!main->IsWindowVisible())
        main->ActivateFrame(-1);
}

// Shows the active document's caption, or the frame's own title when there is no document, then
// has the main frame refresh its title too. The argument is ignored.
void CPainterChildFrame::OnUpdateFrameTitle(BOOL)
{
    CDocument* doc = GetActiveDocument();
    SetWindowText(doc ? doc->GetCaption() : m_strTitle);
    if (CPainterMainFrame* main = painterFrameOf(this))
        main->OnUpdateFrameTitle(TRUE);
}

void CPainterChildFrame::OnFileClose()
{
    // Nothing may follow this that uses the frame, as handling the message can destroy it.
    SendMessage(WM_CLOSE);
}

void CPainterChildFrame::OnZoomSlider()
{
    CPainterMainFrame* main = painterFrameOf(this);
    CBCGPRibbonSlider* slider = main ? main->GetZoomSlider() : nullptr;
    CPainterView* view = GetPainterView();
    if (!slider || !view)
        return;
    // The command carries no position, so it is read from the slider itself.
    view->SetZoomFromSlider(slider->GetPos());
}

namespace {

// A view switch: its state, and how it is set.
struct ViewSwitch
{
    UINT id;
    bool (CPainterView::*get)() const;
    void (CPainterView::*set)(bool);
};
// One row per switch lets a single pair of handlers serve them all. A new switch needs a row here
// as well as its ON_COMMAND_EX and ON_UPDATE_COMMAND_UI entries in the message map.
constexpr ViewSwitch kViewSwitches[] = {
    {ID_VIEW_GRID, &CPainterView::GetGrid, &CPainterView::SetGrid},
    {ID_VIEW_FRAME_LINE, &CPainterView::GetFrameLine, &CPainterView::SetFrameLine},
    {ID_VIEW_HANDLES, &CPainterView::GetHandles, &CPainterView::SetHandles},
    {ID_VIEW_SMOOTH, &CPainterView::GetSmoothView, &CPainterView::SetSmoothView},
};

const ViewSwitch* findViewSwitch(UINT nID)
{
    for (const ViewSwitch& s : kViewSwitches)
        if (s.id == nID)
            return &s;
    return nullptr;
}

} // namespace

BOOL CPainterChildFrame::OnViewSwitch(UINT nID)
{
    CPainterView* view = GetPainterView();
    const ViewSwitch* s = findViewSwitch(nID);
    // FALSE tells the ON_COMMAND_EX routing that the command was not handled here.
    if (!view || !s)
        return FALSE;
    (view->*s->set)(!(view->*s->get)());
    return TRUE;
}

void CPainterChildFrame::OnUpdateViewSwitch(CCmdUI* pCmdUI)
{
    CPainterView* view = GetPainterView();
    const ViewSwitch* s = findViewSwitch(pCmdUI->m_nID);
    pCmdUI->Enable(view != nullptr);
    // The order of the tests matters: the getter is called only once the view, the table row and
    // the view's document are known to exist. A view without a document leaves the switch enabled
    // but unchecked.
    pCmdUI->SetCheck(view && s && view->GetDocument() && (view->*s->get)());
}

void CPainterChildFrame::OnPaperColor()
{
    CPainterMainFrame* main = painterFrameOf(this);
    CPainterView* view = GetPainterView();
    if (!main || !view)
        return;
    COLORREF colour = main->GetRibbonColor(ID_PAPER_COLOR);
    // The ribbon answers -1 for the automatic choice, which is not a colour and must be replaced
    // before it reaches the view.
    if (colour == COLORREF(-1))
        colour = kAutomaticPaper;
    view->SetPaperColor(colour);
}
