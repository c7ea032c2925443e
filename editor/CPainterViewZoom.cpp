/*
 * Changes the zoom of the canvas shown in the view and works out where the picture then lies in
 * the client area. The zoom is kept both in the canvas and in m_nZoom. The zoom commands write the
 * canvas first, because LayoutImage reads its scale from there, and then report the result through
 * ShowZoomInFrame. LayoutImage sets the scroll range, the scroll position and m_rcImage, which the
 * conversions between client and picture points depend on. Anything that needs the old layout must
 * therefore be read before the new scale is laid out.
 */
#include "editor/CPainterView.h"

#include "canvas/FCCmdImgEffect.h"
#include "canvas/FCCmdLayer.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjLayer.h"
#include "controls/COutputBar.h"
#include "controls/CTool.h"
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

double CPainterView::GetZoomFactor()
{
    return zoomscale::Factor(GetZoom());
}

// --- zoom and layout -----------------------------------------------------------------------------------

void CPainterView::SetZoom(int nZoom)
{
    m_nZoom = nZoom;
    const QPoint scroll = GetScrollPosition();
    const QSize total = GetTotalSize(), client = GetClientSize();
    // A negative fraction asks LayoutImage to centre. It stays on an axis where the picture had a
    // margin, since there was no scroll place to keep.
    float relX = -1.0f, relY = -1.0f;
    if (m_rcImage.left() <= 0 && total.width() > client.width())
        relX = float(scroll.x()) / float(total.width() - client.width());
    if (m_rcImage.top() <= 0 && total.height() > client.height())
        relY = float(scroll.y()) / float(total.height() - client.height());
    // A picture that exactly filled the client had no margin and no scroll range, so it grows from
    // its left or top edge instead of from the centre.
    if (m_rcImage.left() <= 0 && total.width() <= client.width())
        relX = 0.0f;
    if (m_rcImage.top() <= 0 && total.height() <= client.height())
        relY = 0.0f;
    LayoutImage(relX, relY);
}

// Lays the picture out at the canvas's present zoom. Each argument is a fraction of the scrollable
// distance, 0 for the start and 1 for the end; a negative one centres that axis.
void CPainterView::LayoutImage(float fRelX, float fRelY)
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    const POINT z = ToViewPoint(canvas->GetZoomScale(), POINT{canvas->Width(), canvas->Height()});
    const QSize client = GetClientSize();
    // With a client side of 600, a zoomed side of 400 gets an origin of 100 and no scrolling. A
    // zoomed side of 1000 gets origin 0, and a negative fraction puts the scroll position at 200.
    // Equal sides take the second branch and give 0 for both.
    auto axis = [](int zoomed, int clientSize, float rel, int& origin, int& total, int& pos) {
        if (zoomed < clientSize) {
            origin = (clientSize - zoomed) / 2;
            total = clientSize;
            pos = 0;
        } else {
            origin = 0;
            total = zoomed;
            pos = rel < 0 ? (zoomed - clientSize) / 2 : int(rel * float(zoomed - clientSize));
        }
    };
    int left = 0, top = 0, totalW = 0, totalH = 0, posX = 0, posY = 0;
    axis(z.x, client.width(), fRelX, left, totalW, posX);
    axis(z.y, client.height(), fRelY, top, totalH, posY);
    // The range is set before the position, which was computed for the new range. A page is a
    // tenth of the total and a line a hundredth.
    SetScrollSizes(MM_TEXT, QSize(totalW, totalH), QSize(totalW / 10, totalH / 10),
                   QSize(totalW / 100, totalH / 100));
    ScrollToPosition(QPoint(posX, posY));
    m_rcImage = QRect(left, top, z.x, z.y);
    SetImageOrigin(POINT{left, top});
    if (QWidget* vp = GetViewport())
        vp->update();
}

// NextZoomStep gives back the zoom it was passed when no step lies on that side, so an unchanged
// value means the end is reached.
bool CPainterView::CanZoomIn() const
{
    const FCObjCanvas* canvas = const_cast<CPainterView*>(this)->GetCanvas();
    return canvas && NextZoomStep(canvas->GetZoomScale(), 1) != canvas->GetZoomScale();
}

bool CPainterView::CanZoomOut() const
{
    const FCObjCanvas* canvas = const_cast<CPainterView*>(this)->GetCanvas();
    return canvas && NextZoomStep(canvas->GetZoomScale(), -1) != canvas->GetZoomScale();
}

int CPainterView::ZoomStepCount()
{
    return kZoomStepCount;
}

// An index outside the table gives the first or last step.
int CPainterView::ZoomStep(int index)
{
    return kZoomSteps[std::clamp(index, 0, kZoomStepCount - 1)];
}

// Compares logarithms of ratios, so distance is a matter of proportion. Between steps of 2 and 4,
// a zoom of 3 would be nearer to 4 (4/3 against 3/2), where plain differences would tie. On a tie
// the lower index stays.
int CPainterView::NearestZoomStepIndex(int zoom)
{
    int best = 0;
    for (int i = 1; i < kZoomStepCount; ++i)
        if (std::abs(std::log(ZoomRatio(kZoomSteps[i]) / ZoomRatio(zoom)))
            < std::abs(std::log(ZoomRatio(kZoomSteps[best]) / ZoomRatio(zoom))))
            best = i;
    return best;
}

int CPainterView::NextZoomStep(int zoom, int direction)
{
    // A zoom between steps (a fit, a zoom box) goes to the next step on its side.
    const double now = ZoomRatio(zoom);
    // Both loops rely on kZoomSteps rising in ratio, so the first hit is the nearest step. The
    // small margins keep a rounding difference from making the current step count as the next one.
    if (direction > 0) {
        for (int step : kZoomSteps)
            if (ZoomRatio(step) > now * 1.0001)
                return step;
    } else {
        for (int i = kZoomStepCount - 1; i >= 0; --i)
            if (ZoomRatio(kZoomSteps[i]) < now * 0.9999)
                return kZoomSteps[i];
    }
    return zoom;
}

QString CPainterView::ZoomPercentText(int zoom)
{
    // 12.5 % keeps its half; a third shows as 33 %.
    const double percent = 100.0 * ZoomRatio(zoom);
    // An odd whole number of halves marks a percentage ending in .5: 12.5 gives 25 and keeps its
    // decimal, 50 gives 100 and does not. 33.33 gives 66.67, which is not whole, so it is rounded.
    const double halves = percent * 2.0;
    const bool half = std::abs(halves - std::round(halves)) < 1e-9 && std::llround(halves) % 2 != 0;
    return (half ? QString::number(percent, 'f', 1) : QString::number(std::llround(percent)))
           + QLatin1Char('%');
}

namespace {

// The largest zoom step at most `ratio`; below the least step the reduction 1 : ceil(1 / ratio).
int StepAtMost(double ratio)
{
    // Zero stands for no step found. Later hits overwrite earlier ones, which yields the largest
    // step because the table rises.
    int best = 0;
    for (int step : kZoomSteps)
        if (ZoomRatio(step) <= ratio * 1.0000001)
            best = step;
    // Rounding up keeps the reduction within the ratio: 0.03 gives ceil(33.3) = 34, so 1 : 34. The
    // limit kZoomMin takes precedence, and at that limit the result may exceed the ratio.
    if (best == 0)
        best = -std::min(-kZoomMin, int(std::ceil(1.0 / ratio)));
    return best;
}

// The zoom that shows a canvas larger than the client area whole and as large as it fits: the
// ratio of the client's side to the canvas's (the smaller one), or the largest step that fits
// when that ratio is too fine to hold.
int FittingZoom(const FCObjCanvas& canvas, const QSize& client)
{
    // Cross-multiplying finds the tighter side without dividing, and long long keeps the products
    // from overflowing int. A client of 800 x 600 and a canvas of 1600 x 900 compare 720000 with
    // 960000, so the width decides and the ratio is 800 / 1600.
    const bool byWidth =
        (long long)client.width() * canvas.Height() <= (long long)client.height() * canvas.Width();
    const int num = byWidth ? client.width() : client.height();
    const int den = byWidth ? canvas.Width() : canvas.Height();
    const int z = zoomscale::FromRatio(num, den);
    // The zoomed sides are measured again, so a value that would overrun the client on either axis
    // gives way to a step.
    if (z != 1 && zoomscale::ToView(z, canvas.Width()) <= client.width() &&
        zoomscale::ToView(z, canvas.Height()) <= client.height())
        return z;
    return StepAtMost(std::min(double(client.width()) / canvas.Width(),
                               double(client.height()) / canvas.Height()));
}

} // namespace

// Shows a canvas that fits at actual size, never enlarged, and reduces a larger one. m_bShowWhole
// is left as it is, so OnViewportResized can call this again for each new window size.
void CPainterView::ShowWholeImage()
{
    FCObjCanvas* canvas = GetCanvas();
    const QSize client = GetClientSize();
    if (!canvas || canvas->Width() <= 0 || canvas->Height() <= 0 || client.isEmpty())
        return;
    const bool fits = canvas->Width() <= client.width() && canvas->Height() <= client.height();
    const int z = fits ? 1 : FittingZoom(*canvas, client);
    canvas->SetZoomScale(z);
    m_nZoom = z;
    LayoutImage(0, 0);
    ShowZoomInFrame();
}

void CPainterView::ZoomIn()
{
    StepZoom(1, nullptr);
}

// Without a point the relative scroll place is kept through SetZoom. With one, given in client
// coordinates, the scroll position is computed from that point. At the last step it returns early
// and leaves m_bShowWhole alone.
void CPainterView::StepZoom(int direction, const POINT* pClient)
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    const int z = NextZoomStep(canvas->GetZoomScale(), direction);
    if (z == canvas->GetZoomScale())
        return;
    m_bShowWhole = false;
    if (!pClient) {
        canvas->SetZoomScale(z);
        SetZoom(z);
        ShowZoomInFrame();
        return;
    }
    // The picture's point under the pointer stays under it.
    const QPoint scroll = GetScrollPosition();
    // Read before the scale changes, while scroll and m_rcImage still describe the old layout.
    // With pointer 300, scroll 100, no margin and zoom 1, ix is 400; at zoom 2 the scroll becomes
    // 800 - 300 = 500.
    const double before = ZoomRatio(canvas->GetZoomScale());
    const double ix = (pClient->x + scroll.x() - m_rcImage.left()) / before;
    const double iy = (pClient->y + scroll.y() - m_rcImage.top()) / before;
    canvas->SetZoomScale(z);
    m_nZoom = z;
    // This call is for the new range and margins; the position it sets is replaced just below.
    LayoutImage(0, 0);
    const double after = ZoomRatio(z);
    ScrollToPosition(QPoint(int(std::lround(ix * after)) + m_rcImage.left() - pClient->x,
                            int(std::lround(iy * after)) + m_rcImage.top() - pClient->y));
    if (QWidget* vp = GetViewport())
        vp->update();
    ShowZoomInFrame();
}

void CPainterView::OnZoomTo()
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    const int percent = ZToomToDlg::AskPercent(this);
    // A result of zero or less leaves the zoom and m_bShowWhole untouched.
    if (percent <= 0)
        return;
    m_bShowWhole = false;
    const int z = ZToomToDlg::ZoomFactor(percent);
    canvas->SetZoomScale(z);
    SetZoom(z);
    ShowZoomInFrame();
}

void CPainterView::ZoomOut()
{
    StepZoom(-1, nullptr);
}

void CPainterView::ZoomActualSize()
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    // Cleared so that a later resize keeps this zoom instead of fitting the picture again.
    m_bShowWhole = false;
    canvas->SetZoomScale(1);
    m_nZoom = 1;
    LayoutImage(-1, -1);
    ShowZoomInFrame();
}

// Differs from ShowWholeImage in that it also enlarges, centres the picture, and ends the
// refitting on resize.
void CPainterView::ZoomFit()
{
    FCObjCanvas* canvas = GetCanvas();
    const QSize client = GetClientSize();
    if (!canvas || canvas->Width() <= 0 || canvas->Height() <= 0 || client.isEmpty())
        return;
    m_bShowWhole = false;
    int z = 1;
    if (canvas->Width() <= client.width() && canvas->Height() <= client.height()) {
        // Enlarge while the whole canvas still fits.
        z = std::min(client.width() / canvas->Width(), client.height() / canvas->Height());
        z = std::clamp(z, 1, kZoomMax);
    } else {
        z = FittingZoom(*canvas, client);
    }
    canvas->SetZoomScale(z);
    m_nZoom = z;
    LayoutImage(-1, -1);
    ShowZoomInFrame();
}

void CPainterView::ShowZoomInFrame()
{
    const FCObjCanvas* canvas = GetCanvas();
    if (!m_pHost || !canvas)
        return;
    // The text gives the zoom itself, while the index is just the nearest step, as a fitted zoom
    // can lie between steps.
    m_pHost->ShowZoom(*this, ZoomPercentText(canvas->GetZoomScale()),
                      NearestZoomStepIndex(canvas->GetZoomScale()));
}

void CPainterView::SetZoomFromSlider(int nPos)
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas)
        return;
    m_bShowWhole = false;
    const int z = ZoomStep(nPos);
    canvas->SetZoomScale(z);
    SetZoom(z);
    ShowZoomInFrame();
}

void CPainterView::ZoomToRect(const RECT& rcClient)
{
    FCObjCanvas* canvas = GetCanvas();
    const QSize client = GetClientSize();
    if (!canvas || client.isEmpty())
        return;
    m_bShowWhole = false;
    // Sorting the corners lets the box be dragged in any direction. The conversion uses the
    // current zoom, scroll and m_rcImage, so it has to come before the new scale is set.
    POINT a{std::min(rcClient.left, rcClient.right), std::min(rcClient.top, rcClient.bottom)};
    POINT b{std::max(rcClient.left, rcClient.right), std::max(rcClient.top, rcClient.bottom)};
    ClientToImagePoint(a);
    ClientToImagePoint(b);
    // At least one pixel each way, so a click without a drag does not divide by zero.
    const int bw = std::max<LONG>(1, b.x - a.x), bh = std::max<LONG>(1, b.y - a.y);
    // The largest step (or whole factor beyond the steps) that shows the whole box.
    const double s = std::min(double(client.width()) / bw, double(client.height()) / bh);
    const int z = s >= ZoomRatio(kZoomSteps[kZoomStepCount - 1])
                      ? std::min(kZoomMax, int(std::floor(s)))
                      : StepAtMost(s);
    canvas->SetZoomScale(z);
    m_nZoom = z;
    LayoutImage(0, 0);
    // Scroll so the box's centre lies in the middle of the client area.
    const POINT centre = ToViewPoint(z, POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
    // In an 800 wide client at zoom 8, a box from 100 to 200 has its centre at 150 * 8 = 1200 and
    // scrolls to 800. Boxes near the left or top edge stop at 0.
    ScrollToPosition(QPoint(std::max(0, int(centre.x + m_rcImage.left() - client.width() / 2)),
                            std::max(0, int(centre.y + m_rcImage.top() - client.height() / 2))));
    if (QWidget* vp = GetViewport())
        vp->update();
    ShowZoomInFrame();
}

void CPainterView::ClientToImagePoint(POINT& point)
{
    const QPoint s = GetScrollPosition();
    point = ToImagePoint(GetZoom(), POINT{point.x + s.x() - m_rcImage.left(),
                                          point.y + s.y() - m_rcImage.top()});
}

void CPainterView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanZoomIn());
}

void CPainterView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanZoomOut());
}

void CPainterView::OnUpdateZoomActualSize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(ShownImage().IsValidImage());
}

// Does nothing until m_bInitialised is set. Passing the unchanged m_nZoom to SetZoom renews just
// the layout.
void CPainterView::OnViewportResized()
{
    // A new image stays whole while its window takes its size; otherwise scroll bars coming or
    // going keep the relative place (or the centring).
    if (m_bInitialised && m_bShowWhole)
        ShowWholeImage();
    else if (m_bInitialised)
        SetZoom(m_nZoom);
}

void CPainterView::OnMouseWheel(UINT nFlags, int zDelta, POINT point)
{
    // A zero delta would otherwise count as a zoom out when Ctrl is held.
    if (zDelta == 0)
        return;
    if (nFlags & MK_CONTROL) {
        StepZoom(zDelta > 0 ? 1 : -1, &point);
        return;
    }
    // A notch is 120; Shift turns the wheel sideways.
    const int by = -zDelta * kWheelScroll / 120;
    const QPoint at = GetScrollPosition();
    ScrollToPosition(nFlags & MK_SHIFT ? QPoint(at.x() + by, at.y()) : QPoint(at.x(), at.y() + by));
    if (QWidget* vp = GetViewport())
        vp->update();
}
