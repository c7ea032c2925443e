// The frozen screen as the overlay paints it: on its own output and the other outputs' windows,
// from the one layer or the flattened canvas, dimmed outside the area being chosen.

#include "capturewindows/CSnapShotChildView.h"

#include "controls/CTool.h"
#include "drawing/CObj.h"
#include "grab/ScreenBackEnd.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>

const std::vector<QPointer<OverlayOutputWindow>>& CSnapShotChildView::ShowOnOtherOutputs()
{
    CloseOtherOutputs();
    ScrollToOwnOutput();
    if (m_pHost)
        m_OtherOutputs = ::ShowOnOtherOutputs(this, m_pHost->OverlayWindow());
    return m_OtherOutputs;
}

void CSnapShotChildView::HideOtherOutputs()
{
    for (const QPointer<OverlayOutputWindow>& w : m_OtherOutputs)
        if (w)
            w->hide();
}

void CSnapShotChildView::CloseOtherOutputs()
{
    for (const QPointer<OverlayOutputWindow>& w : m_OtherOutputs)
        delete w.data();
    m_OtherOutputs.clear();
}

void CSnapShotChildView::ScrollToOwnOutput()
{
    QWidget* vp = GetViewport();
    if (!vp || screen::Current().PlacesWindows() || QGuiApplication::screens().size() < 2)
        return;
    const RECT all = screen::ScreenBounds();
    SetScrollSizes(0, QSize(all.right - all.left, all.bottom - all.top));
    ScrollToPosition(StillOffsetOf(vp->screen()));
}

void CSnapShotChildView::OnViewportResized()
{
    // The scroll range follows the viewport's size, which the desktop sets as the window shows.
    ScrollToOwnOutput();
}

void CSnapShotChildView::OnRepaintAsked(const RECT* pClientRect)
{
    for (const QPointer<OverlayOutputWindow>& w : m_OtherOutputs)
        if (w)
            w->ClientAreaChanged(pClientRect);
}

void CSnapShotChildView::RefreshDisplay()
{
    // The frozen screen alone (the usual case until something is drawn on it) is shown from its
    // layer: a flattened copy would be the same pixels, made again for every change.
    const FCObjCanvas& canvas = m_Overlay.GetCanvas();
    m_pShownLayer = LayerShownAsIs(canvas);
    if (m_pShownLayer)
        GetViewImage().Destroy();
    else
        FlattenCanvasLayers(canvas, GetViewImage());
    ViewImageChanged();
    if (QWidget* vp = GetViewport())
        vp->update();
}

void CSnapShotChildView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    if (lHint == overlayhint::Reload || lHint == overlayhint::Refresh)
        RefreshDisplay();
}

const FCObjImage& CSnapShotChildView::ShownImage()
{
    const FCObjCanvas& canvas = m_Overlay.GetCanvas();
    if (m_pShownLayer && canvas.GetLayerCount() == 1 && canvas.GetLayer(0) == m_pShownLayer)
        return *m_pShownLayer;
    return GetViewImage();
}

std::optional<QRect> CSnapShotChildView::BrightArea()
{
    if ((m_nMode != overlayview::ImageCapture && m_nMode != overlayview::Selection) ||
        MultipleAreas())
        return std::nullopt;
    CObj* obj = GetCurrentTool() ? GetCurrentTool()->GetObject() : nullptr;
    if (!obj)
        obj = GetCurrentObject();
    RECT r{0, 0, 0, 0};
    if (obj) {
        obj->GetBoundingRect(&r);
        // Client points; the frozen screen lies unscrolled at the view's corner.
        const POINT a = ClientToLogical(POINT{std::min(r.left, r.right), std::min(r.top, r.bottom)});
        const POINT b = ClientToLogical(POINT{std::max(r.left, r.right), std::max(r.top, r.bottom)});
        r = RECT{a.x, a.y, b.x, b.y};
    } else if (m_Overlay.GetCanvas().HasSelection()) {
        r = m_Overlay.GetCanvas().GetSelection().GetCanvasRect();
    } else {
        // Nothing chosen yet: the whole screen dimmed, from the first frame on.
        return QRect();
    }
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

void CSnapShotChildView::UpdateDimming()
{
    const bool dimmed = BrightArea().has_value();
    if (dimmed != m_bDimmed) {
        m_bDimmed = dimmed;
        Invalidate();
    }
}

void CSnapShotChildView::OnDraw(QPainter* pDC)
{
    if (!ShownImage().IsValidImage() || !pDC)
        return;
    const int zoom = GetZoom();
    // The viewport, or the part another output's window shows (logical points, as the painter
    // draws).
    const QRect painted = PaintedClientArea();
    PaintViewImage(*pDC,
                   (painted.isEmpty() ? GetClientRect() : painted).translated(GetScrollPosition()),
                   zoom, false);
    if (const std::optional<QRect> bright = BrightArea()) {
        constexpr int kDimAlpha = 128;
        QRegion dim(QRect(0, 0, m_Overlay.GetCanvas().Width(), m_Overlay.GetCanvas().Height()));
        dim -= *bright;
        for (const QRect& r : dim)
            pDC->fillRect(r, QColor(0, 0, 0, kDimAlpha));
    }
    FCObjSelect& selection = m_Overlay.GetCanvas().GetSelection();
    const QPoint scroll = GetScrollPosition();
    DrawSelectionEdge(GetPaintDC(), selection, zoom,
                      RECT{0, 0, m_Overlay.GetCanvas().Width(), m_Overlay.GetCanvas().Height()},
                      -scroll.x(), -scroll.y(), false);
}
