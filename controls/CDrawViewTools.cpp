/*
 * Turns the draw view's commands, mouse messages and arrow keys into work for its tools. A command
 * ID becomes a tool kind, and SelectTool puts a new tool of that kind in place of the current one.
 * Button and move messages are offered to the transform tool first, unless the current tool is
 * tracking, then to the current tool, and go to DefaultMouse when neither takes them; a right
 * button press reaches DefaultMouse even after the current tool has had it. The arrow keys move
 * the mouse pointer itself.
 */
#include "controls/CDrawView.h"

#include "canvas/FCCmdArtPrider.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjSelect.h"
#include "controls/CDrawViewStretch.h"
#include "controls/CTool.h"
#include "controls/ToolKinds.h"
#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "platform/codecs/DibImage.h"
#include "platform/gdiplus/GdiplusImage.h"
#include "platform/x11/X11Cursor.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Window.h"
#include "resources/StringTable.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr UINT ID_SELECT_LASSO = 965;
constexpr UINT ID_TOOL_FIRST = 3031;
constexpr UINT ID_TOOL_LAST = 3094;

} // namespace

QString CDrawView::ToolHintText(UINT nStringId) const
{
    return nStringId ? LoadStringText(nStringId) : QString();
}

BEGIN_MESSAGE_MAP(CDrawView, CScrollView)
    ON_COMMAND(ID_SELECT_LASSO, OnLassoCommand)
    ON_COMMAND_RANGE(ID_TOOL_FIRST, ID_TOOL_LAST, OnToolCommandRange)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_FIRST, ID_TOOL_LAST, OnUpdateToolCommand)
END_MESSAGE_MAP()

// --- slots -----------------------------------------------------------------------------------------

CObj* CDrawView::HitTestObject(POINT point, int& bClient)
{
    // StartDrag serves as the hit test here. bClient is written on a hit alone, so the caller has
    // to give it a value beforehand.
    if (m_pCurrentObject && m_pCurrentObject->StartDrag(point.x, point.y)) {
        bClient = 1;
        return m_pCurrentObject.get();
    }
    return nullptr;
}

PropertyBarList& CDrawView::GetPropertyBarList()
{
    return m_PropertyBars;
}

FCObjCanvas* CDrawView::GetCanvas()
{
    return nullptr;
}

CToolDialogBar* CDrawView::ShowPropertyBar(UINT nID)
{
    return GetPropertyBarList().ShowBar(nID);
}

DrawToolSettings& CDrawView::GetToolSettings()
{
    return ::GetToolSettings();
}

void CDrawView::SelectTool(int nKind)
{
    // No kind is the hand that pans.
    if (nKind == 0)
        nKind = int(ToolKind::Pan);
    // The old tool ends its tracking while it still exists, and it is gone before CreateTool runs,
    // so m_pCurrentTool is null during the creation.
    if (m_pCurrentTool) {
        m_pCurrentTool->EndTracking();
        m_pCurrentTool.reset();
    }
    // CreateTool reports through this which memory the kind belongs to: 1 selection, 2 line, 3
    // shape. With 0 all three stay as they were.
    int remember = 0;
    m_pCurrentTool = CreateTool(nKind, remember);
    // Whichever tool the view makes for the kind, the kind's row says what its objects do.
    if (m_pCurrentTool)
        m_pCurrentTool->SetKindRow(FindToolKind(nKind));
    if (remember == 1)
        m_nLastSelectionKind = nKind;
    else if (remember == 2)
        m_nLastLineKind = nKind;
    else if (remember == 3)
        m_nLastShapeKind = nKind;
    // Stored even when no tool came back, so the checked command follows the kind asked for. A
    // request for 0 has become Pan by now.
    m_nToolKind = nKind;
    if (m_pCurrentTool) {
        m_pCurrentTool->ActivatePropertyBar();
        SetViewCursor(m_pCurrentTool->GetCursor());
    } else {
        SetViewCursor(IDC_ARROW);
    }
}

std::unique_ptr<CTool> CDrawView::CreateTool(int nKind, int& nRemember)
{
    return CreateToolForKind(this, nKind, nRemember);
}

void CDrawView::CommitToolObject(CObj* pObj)
{
    // The object belongs to this method from the call on: nothing is kept of it, and the caller
    // must not use pObj afterwards.
    ReleaseMouse();
    delete pObj;
}

void CDrawView::ReleaseMouse()
{
    if (QWidget* vp = GetViewport())
        vp->releaseMouse();
}

BOOL CDrawView::CaptureMouse(POINT)
{
    // The grab needs a visible viewport; the answer is TRUE with or without one.
    if (QWidget* vp = GetViewport()) {
        if (vp->isVisible())
            GrabMouseWhereAllowed(vp);
    }
    return TRUE;
}

CWnd* CDrawView::GetPropertyBarHost()
{
    return nullptr;
}

// --- tools ------------------------------------------------------------------------------------------

bool CDrawView::IsToolTracking() const
{
    return (m_pCurrentTool && m_pCurrentTool->IsTracking()) ||
           (m_pTransformTool && m_pTransformTool->IsTracking());
}

void CDrawView::CancelTracking()
{
    // Asked before the EndTracking calls, which can change the answer. The mouse is released in
    // either case, but a repaint is requested just when a track was really cut short.
    const bool tracking = IsToolTracking();
    if (m_pCurrentTool)
        m_pCurrentTool->EndTracking();
    if (m_pTransformTool)
        m_pTransformTool->EndTracking();
    if (QWidget* vp = GetViewport()) {
        vp->releaseMouse();
        if (tracking)
            vp->update();
    }
}

int CDrawView::ToolKindForCommand(UINT nID) const
{
    // 965 lies outside the range 3031 to 3094, so it has to be answered before the range test,
    // which would turn it into -1.
    if (nID == ID_SELECT_LASSO)
        return int(ToolKind::SelectFreehand);
    if (nID < ID_TOOL_FIRST || nID > ID_TOOL_LAST)
        return -1;
    // A command that stands for the last tool of a family gives the kind remembered for it: with
    // lastOf at Line the result is m_nLastLineKind, as left by SelectTool or SetLastKinds. With
    // None the choice carries its own fixed kind.
    const ToolCommandChoice choice = ChoiceOfToolCommand(nID);
    switch (choice.lastOf) {
    case ToolFamily::Shape: return m_nLastShapeKind;
    case ToolFamily::Line: return m_nLastLineKind;
    case ToolFamily::Selection: return m_nLastSelectionKind;
    case ToolFamily::None: break;
    }
    return choice.kind;
}

bool CDrawView::IsToolCommandChecked(UINT nID) const
{
    return IsToolCommandCheckedFor(nID, m_nToolKind);
}

void CDrawView::OnToolCommand(UINT nID)
{
    const int kind = ToolKindForCommand(nID);
    // A negative kind marks an ID that is no tool command and leaves the current tool alone. Zero
    // passes, and SelectTool reads it as the hand.
    if (kind >= 0)
        SelectTool(kind);
}

void CDrawView::OnToolCommandRange(UINT nID)
{
    OnToolCommand(nID);
}

void CDrawView::OnLassoCommand()
{
    SelectTool(int(ToolKind::SelectFreehand));
}

void CDrawView::OnUpdateToolCommand(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsToolCommandChecked(pCmdUI->m_nID) ? 1 : 0);
}

void CDrawView::SetLastKinds(int selection, int line, int shape)
{
    // Changes what the "last of" commands will bring back, without selecting a tool.
    m_nLastSelectionKind = selection;
    m_nLastLineKind = line;
    m_nLastShapeKind = shape;
}

void CDrawView::SetCurrentObject(CObj* pObj)
{
    // The view owns its current object. Without this test, reset with the pointer already held
    // would delete the object and keep a dangling pointer to it.
    if (pObj == m_pCurrentObject.get())
        return;
    m_pCurrentObject.reset(pObj);
    if (QWidget* vp = GetViewport())
        vp->update();
}

// --- mouse and keys ----------------------------------------------------------------------------------

void CDrawView::OnLButtonDown(UINT nFlags, POINT point)
{
    if (!m_pCurrentTool)
        return DefaultMouse(WM_LBUTTONDOWN, nFlags, point);
    // A current tool that is tracking keeps its messages, so the transform tool cannot take over a
    // stroke halfway. The other mouse handlers keep the same order.
    if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnLButtonDown(point))
        return;
    if (!m_pCurrentTool->OnLButtonDown(point))
        DefaultMouse(WM_LBUTTONDOWN, nFlags, point);
}

void CDrawView::OnLButtonUp(UINT nFlags, POINT point)
{
    if (!m_pCurrentTool)
        return DefaultMouse(WM_LBUTTONUP, nFlags, point);
    // IsTracking is asked before the current tool sees the release, so the release that ends a
    // stroke still reaches the tool that was tracking it.
    if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnLButtonUp(point))
        return;
    if (!m_pCurrentTool->OnLButtonUp(point))
        DefaultMouse(WM_LBUTTONUP, nFlags, point);
}

void CDrawView::OnMouseMove(UINT nFlags, POINT point)
{
    if (!m_pCurrentTool)
        return DefaultMouse(WM_MOUSEMOVE, nFlags, point);
    if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnMouseMove(point))
        return;
    if (!m_pCurrentTool->OnMouseMove(point))
        DefaultMouse(WM_MOUSEMOVE, nFlags, point);
}

void CDrawView::OnLButtonDblClk(UINT nFlags, POINT point)
{
    if (!m_pCurrentTool)
        return DefaultMouse(WM_LBUTTONDBLCLK, nFlags, point);
    if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnLButtonDblClk(point))
        return;
    if (!m_pCurrentTool->OnLButtonDblClk(point))
        DefaultMouse(WM_LBUTTONDBLCLK, nFlags, point);
}

void CDrawView::OnRButtonUp(UINT nFlags, POINT point)
{
    if (!m_pCurrentTool)
        return DefaultMouse(WM_RBUTTONUP, nFlags, point);
    if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnRButtonUp(point))
        return;
    if (!m_pCurrentTool->OnRButtonUp(point))
        DefaultMouse(WM_RBUTTONUP, nFlags, point);
}

void CDrawView::OnRButtonDown(UINT nFlags, POINT point)
{
    if (m_pCurrentTool) {
        if (!m_pCurrentTool->IsTracking() && m_pTransformTool->OnRButtonDown(point))
            return;
        // The result is not looked at, so DefaultMouse follows whatever the tool answers; only the
        // transform tool can hold the press back.
        m_pCurrentTool->OnRButtonDown(point);
    }
    DefaultMouse(WM_RBUTTONDOWN, nFlags, point);
}

void CDrawView::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (!GetViewport())
        return;
    int dx = 0, dy = 0;
    switch (nChar) {
    case VK_LEFT:
    case VK_NUMPAD4:
        dx = -m_nKeyStep;
        break;
    case VK_UP:
    case VK_NUMPAD8:
        dy = -m_nKeyStep;
        break;
    case VK_RIGHT:
    case VK_NUMPAD6:
        dx = m_nKeyStep;
        break;
    case VK_DOWN:
    case VK_NUMPAD2:
        dy = m_nKeyStep;
        break;
    default:
        return;
    }
    // The step grows by one pixel with each key-down that moves the pointer. Starting from 1, four
    // repeats of a held key add up to 1 + 2 + 3 + 4 = 10 pixels.
    if (NudgePointer(dx, dy))
        ++m_nKeyStep;
}

bool CDrawView::NudgePointer(int dx, int dy)
{
    QWidget* vp = GetViewport();
    POINT root{0, 0};
    // When the pointer's position cannot be read, nothing moves and the false result keeps the
    // step from growing.
    if (!vp || (m_bDevicePixels && !x11::GetCursorPos(root)))
        return false;
    // The position is read in the view's own coordinates, through X11 for device pixels and
    // through Qt otherwise. The move below makes the same choice, so the two coordinate systems
    // never mix.
    const QPoint at = m_bDevicePixels ? [&] {
        const POINT c = ScreenToClient(root);
        return QPoint(c.x, c.y);
    }()
                                      : vp->mapFromGlobal(QCursor::pos());
    const QSize cs = GetClientSize();
    // Keeps the pointer inside the client area: at a width of 800, 797 + 5 ends at 799. The inner
    // max holds the upper bound at 0 for an empty area, because std::clamp needs a range that is
    // not reversed.
    const int x = std::clamp(at.x() + dx, 0, std::max(0, cs.width() - 1));
    const int y = std::clamp(at.y() + dy, 0, std::max(0, cs.height() - 1));
    if (m_bDevicePixels) {
        const POINT to = ClientToScreen(POINT{x, y});
        x11::MovePointerTo(to.x, to.y);
    } else {
        QCursor::setPos(vp->mapToGlobal(QPoint(x, y)));
    }
    return true;
}

void CDrawView::OnKeyUp(UINT, UINT, UINT)
{
    // The release of any key, not just an arrow, brings the step back to one pixel.
    m_nKeyStep = 1;
}
