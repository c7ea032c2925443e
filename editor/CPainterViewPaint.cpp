/*
 * Composes the canvas's layers into one picture and paints it in the view with paper, frame, grid
 * and selection edge. The picture shown is either a layer used directly, remembered in
 * m_pShownLayer, or a 32-bit composite held in the view image. RenderAgain chooses between the two
 * and rebuilds; CanvasAreaChanged then refreshes just a part, falling back to a full update when
 * it cannot. OnDraw and printing both read the result through ShownImage.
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

void RenderViewImage(const FCObjCanvas& canvas, FCObjImage& img)
{
    if (!img.Create(canvas.Width(), canvas.Height(), 32)) {
        // A failed allocation leaves the image destroyed and composes nothing.
        img.Destroy();
        return;
    }
    RenderViewImageArea(canvas, img, QRect(0, 0, img.Width(), img.Height()));
}

void RenderViewImageArea(const FCObjCanvas& canvas, FCObjImage& img, const QRect& area)
{
    const QRect part = area.intersected(QRect(0, 0, img.Width(), img.Height()));
    // The rows below are written as 4-byte QRgb values, so an image of another depth is left
    // alone.
    if (part.isEmpty() || img.ColorBits() != 32)
        return;
    // The checkerboard overwrites the old pixels before any blending. Without it a translucent
    // layer would be blended over its own earlier result and grow denser with each refresh.
    for (int y = part.top(); y <= part.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.GetBits(0, y));
        // The cell is found from image coordinates, not from the part's corner, so a refreshed
        // part lines up with the rest. Cell column 1, row 0 sums to 1, odd, and is pink; column 1,
        // row 1 sums to 2 and is white.
        for (int x = part.left(); x <= part.right(); ++x)
            row[x] = ((x / kCheckerCell + y / kCheckerCell) % 2) ? kCheckerPink : kCheckerWhite;
    }
    // QRect's right and bottom are the last pixels inside, RECT's lie one past them: a part 10
    // wide from 0 has right() 9 and clip.right 10.
    const RECT clip{part.left(), part.top(), part.right() + 1, part.bottom() + 1};
    // Layer 0 is blended first and so lies lowest.
    for (int i = 0; i < canvas.GetLayerCount(); ++i) {
        const FCObjLayer* layer = canvas.GetLayer(i);
        if (!layer->Visible)
            continue;
        const POINT p = layer->GetGraphObjPos();
        BlendImage(img, *layer, p.x, p.y, layer->Alpha, clip);
    }
}

// Collects, in client coordinates, the places of the current object's handles and of the
// selection's outline. Rectangles outside the client area are dropped, so the list may be empty.
std::vector<RECT> CPainterView::AnimatedRects()
{
    std::vector<RECT> rects;
    CPainterDoc* doc = GetPainterDoc();
    FCObjCanvas* canvas = GetCanvas();
    if (!doc || !canvas)
        return rects;
    const QPoint scroll = GetScrollPosition();
    const QRect client = GetClientRect();
    auto add = [&](QRect area) {
        area &= client;
        if (!area.isEmpty())
            rects.push_back(RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    };
    FCObjLayer* layer = canvas->GetCurrentLayer();
    CObj* obj = doc->GetCurrentObject();
    // Handles count when they are switched on and the current layer is not locked; the selection
    // further down does not depend on either.
    if (m_bHandles && layer && !layer->Locked && obj) {
        // Each handle as the view draws it: a square of 11 pixels about its point, with a
        // margin, on a copy of the object in view coordinates.
        if (const std::unique_ptr<CObj> shown(obj->Clone()); shown) {
            // Converts the clone in place; the document's own object keeps its image coordinates.
            ObjectImageToView(shown.get());
            const Gdiplus::Matrix m = shown->GetWorkingMatrix();
            for (int n = 0; n < shown->GetHandleCount(); ++n) {
                const POINT at = shown->GetHandlePos(n);
                Gdiplus::Point p(at.x, at.y);
                m.TransformPoints(&p);
                // 8 pixels to either side of the centre make 17. A handle at view x 100 with a
                // scroll of 20 covers 72 to 88, centred on 80.
                add(QRect(p.X - 8 - scroll.x(), p.Y - 8 - scroll.y(), 17, 17));
            }
        }
    }
    if (canvas->HasSelection()) {
        const int zoom = canvas->GetZoomScale();
        const RECT rc = canvas->GetSelection().GetCanvasRect();
        const POINT a = ToViewPoint(zoom, POINT{rc.left, rc.top});
        const POINT b = ToViewPoint(zoom, POINT{rc.right, rc.bottom});
        // The scaled corners still count from the picture's own corner; this adds its place in the
        // view and takes off the scroll.
        const int dx = m_rcImage.left() - scroll.x(), dy = m_rcImage.top() - scroll.y();
        // 2 pixels of margin on each side take in the outline drawn around the selection.
        add(QRect(QPoint(a.x + dx - 2, a.y + dy - 2), QPoint(b.x + dx + 2, b.y + dy + 2)));
    }
    return rects;
}

RECT CPainterView::AnimatedArea()
{
    QRect area;
    // Back to QRect's inclusive corners before uniting, hence the minus 1; the result adds it
    // again.
    for (const RECT& rc : AnimatedRects())
        area |= QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
    if (area.isEmpty())
        return RECT{0, 0, 0, 0};
    return RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
}

void CPainterView::RenderAgain()
{
    FCObjCanvas* canvas = GetCanvas();
    // The old composite is freed before a new one is made, so two are never held at once here.
    // Without a canvas the view image stays destroyed and m_pShownLayer becomes null.
    GetViewImage().Destroy();
    // An opened photo is its own rendering: shown from the layer, it is held once, not twice.
    m_pShownLayer = canvas ? LayerShownAsIs(*canvas) : nullptr;
    if (canvas && !m_pShownLayer)
        RenderViewImage(*canvas, GetViewImage());
    ViewImageChanged();
}

void CPainterView::CanvasAreaChanged(const QRect& area)
{
    FCObjCanvas* canvas = GetCanvas();
    if (!canvas || !GetPainterDoc())
        return;
    const QRect part = area.intersected(QRect(0, 0, canvas->Width(), canvas->Height()));
    if (part.isEmpty())
        return;
    FCObjImage& rendered = GetViewImage();
    bool shown = false;
    // ShownImage compares m_pShownLayer with the canvas's present layer by address, so a pointer
    // to a layer that has gone is not followed here.
    if (m_pShownLayer && &ShownImage() == m_pShownLayer) {
        // The layer stays its own rendering while the part is still opaque.
        shown = true;
        for (int y = part.top(); shown && y <= part.bottom(); ++y) {
            // Byte 3 of a 4-byte pixel is its alpha. One value below 255 ends both loops and sends
            // the change to the full update, since the checkerboard must then show through.
            const BYTE* p = m_pShownLayer->GetBits(part.left(), y) + 3;
            for (int x = 0; x < part.width(); ++x, p += 4)
                if (*p != 0xFF) {
                    shown = false;
                    break;
                }
        }
    } else if (!m_pShownLayer && rendered.IsValidImage() && rendered.ColorBits() == 32 &&
               rendered.Width() == canvas->Width() && rendered.Height() == canvas->Height()) {
        // Reached when the composite has the canvas's exact size, so the part has the same
        // coordinates in both.
        RenderViewImageArea(*canvas, rendered, part);
        shown = true;
    }
    if (shown)
        ViewImageAreaChanged(part);
    else
        OnUpdate(this, HINT_CANVAS_CHANGED, nullptr);
}

// The layer is returned while it is still the canvas's sole layer; once a second one is added or
// it is replaced, the view image is returned instead. Callers must check IsValidImage, as that
// image may be empty.
const FCObjImage& CPainterView::ShownImage()
{
    const FCObjCanvas* canvas = GetCanvas();
    if (m_pShownLayer && canvas && canvas->GetLayerCount() == 1 &&
        canvas->GetLayer(0) == m_pShownLayer)
        return *m_pShownLayer;
    return GetViewImage();
}

// --- painting ------------------------------------------------------------------------------------------

void CPainterView::DrawPaper(QPainter& p, const QRect& clip)
{
    // The paper is painted around the image rectangle, never under it.
    const QRegion outside = QRegion(clip).subtracted(QRegion(m_rcImage));
    for (const QRect& r : outside)
        p.fillRect(r, FromColorref(GetPaperColor()));
}

void CPainterView::DrawImageFrame(QPainter& p)
{
    if (m_rcImage.isEmpty())
        return;
    QPen pen(Qt::black, 2.0);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const int l = m_rcImage.left(), t = m_rcImage.top();
    // One past the last pixel, unlike QRect::right(), so the frame keeps the same distance on all
    // four sides.
    const int r = m_rcImage.left() + m_rcImage.width(), b = m_rcImage.top() + m_rcImage.height();
    const QPoint pts[5] = {{l - 2, t - 2}, {r + 2, t - 2}, {r + 2, b + 2}, {l - 2, b + 2},
                           {l - 2, t - 2}};
    p.drawPolyline(pts, 5);
}

void CPainterView::DrawGrid(QPainter& p)
{
    FCObjCanvas* canvas = GetCanvas();
    const double zoom = GetZoomFactor();
    // Below a factor of 2 the one-pixel lines would cover half the picture or more.
    if (!canvas || zoom < 2)
        return;
    // The grid counts the canvas's pixels; its 2-pixel pattern keeps its phase with the image.
    static const QImage pattern = [] {
        // Built once, on the first call, and shared by all views afterwards.
        QImage img(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                img.setPixel(x, y, ((x + y) % 2) ? kGridNavy : kGridWhite);
        return img;
    }();
    QBrush brush(pattern);
    // The pattern repeats every 2 pixels, so the parity of the corner is enough: left edges 7 and
    // 9 both shift it by 1.
    brush.setTransform(QTransform::fromTranslate(m_rcImage.left() % 2, m_rcImage.top() % 2));
    const QRect clip = p.clipBoundingRect().toAlignedRect();
    // The position is summed as a double and cut to an integer per line. At zoom 2.5 from 0 the
    // lines fall on 0, 2, 5, 7; summing the cut values would drift off the pixels.
    double x = m_rcImage.left();
    for (int i = 0; i < canvas->Width(); ++i) {
        const int xi = int(x);
        if (xi >= clip.left() - 1 && xi <= clip.right() + 1)
            p.fillRect(QRect(xi, m_rcImage.top(), 1, m_rcImage.height()), brush);
        // Advances for lines outside the clip too, or later ones would be misplaced.
        x += zoom;
    }
    double y = m_rcImage.top();
    for (int i = 0; i < canvas->Height(); ++i) {
        const int yi = int(y);
        if (yi >= clip.top() - 1 && yi <= clip.bottom() + 1)
            p.fillRect(QRect(m_rcImage.left(), yi, m_rcImage.width(), 1), brush);
        y += zoom;
    }
}

void CPainterView::OnDraw(QPainter* pDC)
{
    QPainter& p = *pDC;
    const QRect clip = p.clipBoundingRect().toAlignedRect();
    if (!GetPainterDoc() || !ShownImage().IsValidImage()) {
        FillWithWindowColour(p, clip);
        return;
    }
    DrawPaper(p, clip);
    // PaintViewImage returns the area it covered; whatever is left of the image rectangle gets the
    // window colour.
    const QRect painted = PaintViewImage(p, clip, GetZoom(), m_bViewMode);
    // Inside the image rectangle the picture lies everywhere but where a change is on its way.
    FillWithWindowColour(p, QRegion(clip.intersected(m_rcImage)).subtracted(QRegion(painted)));
    if (m_bShadow)
        DrawImageFrame(p);
    if (m_bGrid)
        DrawGrid(p);
    FCObjCanvas* canvas = GetCanvas();
    // This edge is drawn through the paint DC in client coordinates, so the scroll is subtracted
    // by hand, unlike in the painter calls above.
    if (canvas && canvas->HasSelection() && GetPaintDC()) {
        const QPoint s = GetScrollPosition();
        DrawSelectionEdge(GetPaintDC(), canvas->GetSelection(), GetZoom(),
                          RECT{0, 0, canvas->Width(), canvas->Height()}, m_rcImage.left() - s.x(),
                          m_rcImage.top() - s.y());
    }
}

void CPainterView::PrintViewImage(QPainter& painter, int printerDpiX, int printerDpiY)
{
    FCObjCanvas* canvas = GetCanvas();
    const FCObjImage& img = ShownImage();
    if (!canvas || !img.IsValidImage())
        return;
    // A canvas without a resolution counts as 90 dots an inch. 600 pixels at 90 on a 300 dpi
    // printer become 600 * 300 / 90 = 2000 dots; multiplying first keeps the integer division
    // exact enough.
    const int dpiX = canvas->GetResolutionX() ? canvas->GetResolutionX() : 90;
    const int dpiY = canvas->GetResolutionY() ? canvas->GetResolutionY() : 90;
    const int w = img.Width() * printerDpiX / dpiX, h = img.Height() * printerDpiY / dpiY;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(100, 100, w, h), img.ToQImage());
}

// --- mouse and keys -------------------------------------------------------------------------------------
