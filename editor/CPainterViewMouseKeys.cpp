/*
 * Turns the view's key presses, right clicks and mouse moves into actions. Keys and right clicks
 * are first classified, by PainterKeyAction and by the tool kind's table row, and the handlers
 * then act on the result or pass the event to CDrawView. Whether a tool is tracking a drag decides
 * much of this: a drag keeps the context menu, the hover cursor and the colour readout out of the
 * way.
 */
#include "editor/CPainterView.h"

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "controls/COutputBar.h"
#include "controls/CTool.h"
#include "controls/ToolKinds.h"
#include "controls/ZToomToDlg.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CTextObj.h"
#include "drawing/DrawStyles.h"
#include "drawing/ObjectFiles.h"
#include "editor/CLayerListCtrl.h"
#include "editor/CPainterDoc.h"
#include "editor/EditorServices.h"
#include "capturewindows/CDlgOption.h"
#include "editor/Ids.h"
#include "editor/ImageUtilities.h"
#include "editor/bars/CColorListCtrl.h"
#include "editor/bars/CategoryFolders.h"
#include "editor/bars/CDlgBarSelection.h"
#include "editor/bars/CDlgSwapColor.h"
#include "editor/PainterViewInput.h"
#include "filters/CFilters.h"
#include "effects/ColourSubstitution.h"
#include "effects/Resize.h"
#include "imaging/AlphaComposite.h"
#include "imaging/FCPixelFill.h"
#include "pages/CSheetQuorvex.h"
#include "pages/Ids.h"
#include "platform/framework/CCmdTarget.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Prompts.h"
#include "platform/pack/CBCGPFrameImpl.h"
#include "platform/pack/CBCGPRibbonElements.h"
#include "platform/registry/AppProfile.h"
#include "resources/Ids.h"
#include "resources/StringTable.h"
#include "resources/UiResources.h"

#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "editor/PainterViewShared.h"

void CPainterView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CPainterDoc* doc = GetPainterDoc();
    if (!doc) {
        CDrawView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Climbs to the outermost frame and posts the command there, so it runs from the message queue
    // after this handler has returned. With no parent frame nothing is posted.
    auto postToTop = [&](UINT command) {
        CFrameWnd* frame = GetParentFrame();
        while (frame && frame->GetParentFrame())
            frame = frame->GetParentFrame();
        if (frame)
            frame->PostMessage(WM_COMMAND, command, 0);
    };
    // Cases that return keep the key from CDrawView; cases that break go on to the base call at
    // the end as well.
    switch (PainterKeyAction(nChar, IsControlDownForKey(), IsToolTracking(),
                             doc->GetCurrentObject() != nullptr)) {
    case PainterKey::Swallow:
        return;
    case PainterKey::EndTracking:
        // A drag of the current tool is ended first; the transform tool's turn comes when the
        // current tool is not tracking.
        if (GetCurrentTool() && GetCurrentTool()->IsTracking())
            GetCurrentTool()->EndTracking();
        else if (GetTransformTool())
            GetTransformTool()->EndTracking();
        OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
        Invalidate();
        return;
    case PainterKey::CancelCapture:
        postToTop(ID_CANCEL_CAPTURE);
        break;
    case PainterKey::PreviousImage:
        postToTop(ID_PREVIOUS_IMAGE);
        break;
    case PainterKey::NextImage:
        postToTop(ID_NEXT_IMAGE);
        break;
    case PainterKey::ConvertObject:
        doc->ReplaceCurrentObject(nullptr, 1);
        OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
        return;
    case PainterKey::ZoomFit:
        ZoomFit();
        break;
    case PainterKey::ZoomIn:
        ZoomIn();
        break;
    case PainterKey::ZoomOut:
        ZoomOut();
        break;
    case PainterKey::ZoomActualSize:
        ZoomActualSize();
        break;
    case PainterKey::PassOn:
        break;
    }
    CDrawView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPainterView::OnRButtonDown(UINT nFlags, POINT point)
{
    const ToolKindRow* row = FindToolKind(GetToolKind());
    // A tool kind without a table row gets Cancels, so a right click during its drag drops the
    // drag.
    const RightButton right = row ? row->rightButton : RightButton::Cancels;
    // Tested before tracking, so such a tool receives the button with or without a drag and no
    // context menu opens for it.
    if (right == RightButton::ToTool) {
        CDrawView::OnRButtonDown(nFlags, point);
        return;
    }
    if (GetCurrentTool() && GetCurrentTool()->IsTracking()) {
        // The polygon tools finish on the right button; any other drag is dropped.
        if (right == RightButton::Finishes) {
            CDrawView::OnRButtonDown(nFlags, point);
        } else {
            GetCurrentTool()->EndTracking();
            Invalidate();
        }
        return;
    }
    ShowContextMenu(point);
}

void CPainterView::ShowContextMenu(POINT point)
{
    CPainterDoc* doc = GetPainterDoc();
    QWidget* vp = GetViewport();
    if (!doc || !vp)
        return;
    // The menu depends on the document's current object and the Ctrl key; an id of 0 means no
    // menu.
    const UINT id = PainterContextMenu(doc->GetCurrentObject(), IsControlDown());
    if (!id)
        return;
    // Registration has to come before the lookup that follows it.
    RegisterPainterContextMenus();
    const std::optional<MenuResource> menu = uires::FindMenu(id);
    if (!menu || menu->items.isEmpty())
        return;
    CFrameWnd* frame = GetParentFrame();
    while (frame && frame->GetParentFrame())
        frame = frame->GetParentFrame();
    // Commands go to the outermost frame, or to this view when it has no frame.
    CWnd* target = frame ? static_cast<CWnd*>(frame) : static_cast<CWnd*>(this);
    // The first top-level entry's popup becomes the menu. The unique_ptr deletes it on return,
    // which works because exec blocks until the menu closes.
    std::unique_ptr<QMenu> popup(CBCGPFrameImpl::BuildMenu(menu->items.first().popup, target, vp));
    if (!popup)
        return;
    popup->setObjectName(QStringLiteral("PainterContextMenu"));
    popup->exec(vp->mapToGlobal(QPoint(point.x, point.y)));
}

void CPainterView::OnMouseMove(UINT nFlags, POINT point)
{
    if (!GetPainterDoc())
        return;
    // During a drag the move goes to the base class alone: no hit test, no cursor change, no
    // colour readout.
    if (IsToolTracking()) {
        CDrawView::OnMouseMove(nFlags, point);
        return;
    }
    int bClient = 0;
    // An object under the pointer sets the cursor ahead of the tool. The second output of the hit
    // test is not used here.
    if (CObj* hit = HitTestObject(point, bClient))
        SetViewCursor(hit->GetHandleCursor());
    else if (GetCurrentTool())
        SetViewCursor(GetCurrentTool()->GetCursor());
    CDrawView::OnMouseMove(nFlags, point);
    ShowCursorInfo(point);
}

void CPainterView::ShowCursorInfo(POINT point)
{
    CToolDialogBar* bar = GetPropertyBarList().GetCurrentBar();
    CPainterDoc* doc = GetPainterDoc();
    // The property bar list serves one owner view at a time; a view that does not own it sends
    // nothing.
    if (!bar || !doc || GetPropertyBarList().GetOwnerView() != this)
        return;
    POINT pt = point;
    ClientToImagePoint(pt);
    // Stays 0, which is black, when there is no layer, the point lies outside it or it has fewer
    // than 24 bits.
    COLORREF colour = 0;
    if (const FCObjLayer* layer = doc->GetCanvas().GetCurrentLayer()) {
        const POINT lp = layer->GetGraphObjPos();
        // Layer coordinates: with the layer at (10, 5), image point (12, 9) reads its pixel (2,
        // 4).
        const int x = pt.x - lp.x, y = pt.y - lp.y;
        if (layer->IsInside(x, y) && layer->ColorBits() >= 24) {
            const BYTE* px = layer->GetBits(x, y);
            // Pixels are stored blue, green, red, hence the reversed indexes.
            colour = RGB(px[2], px[1], px[0]);
        }
    }
    bar->SendMessage(WM_CURSOR_INFO, WPARAM(colour), LPARAM(CTool::PackPoint(pt)));
}
