#include "controls/CDrawView.h"

#include "canvas/FCCmdArtPrider.h"
#include "canvas/FCObjCanvas.h"
#include "canvas/FCObjSelect.h"
#include "canvas/ZoomScale.h"
#include "controls/CDrawViewStretch.h"
#include "controls/CTool.h"
#include "drawing/CObj.h"
#include "drawing/DrawStyles.h"
#include "platform/codecs/DibImage.h"
#include "platform/gdiplus/GdiplusImage.h"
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
#include <memory>
#include <vector>

namespace {

// The shapes the cursor ids show.
Qt::CursorShape CursorShapeFor(UINT id)
{
    switch (id) {
    case 0:
    case IDC_ARROW:
        return Qt::ArrowCursor;
    case IDC_CROSS:
        return Qt::CrossCursor;
    case IDC_SIZENWSE:
        return Qt::SizeFDiagCursor;
    case IDC_SIZENESW:
        return Qt::SizeBDiagCursor;
    case IDC_SIZEWE:
        return Qt::SizeHorCursor;
    case IDC_SIZENS:
        return Qt::SizeVerCursor;
    case IDC_SIZEALL:
        return Qt::SizeAllCursor;
    case CUR_PAN:
        return Qt::OpenHandCursor;
    case CUR_TEXT:
        return Qt::IBeamCursor;
    case CUR_GETCOLOR:
    case CUR_FILL:
    case CUR_TRANSPARENCY:
        return Qt::PointingHandCursor;
    case CUR_ROTATE:
        return Qt::SizeAllCursor;
    default:
        return Qt::CrossCursor;
    }
}

// The screen copy of a view image: without its alpha, 32 bits, made in one pass over the last
// copy when that has the size.
void MakeScreenImage(const FCObjImage& picture, QImage& screen)
{
    const int w = picture.Width(), h = picture.Height();
    if (picture.ColorBits() != 32) {
        screen = picture.ToQImage().convertToFormat(QImage::Format_RGB32);
        return;
    }
    if (screen.size() != QSize(w, h) || screen.format() != QImage::Format_RGB32) {
        screen = QImage(w, h, QImage::Format_RGB32);
        // Not written yet: a large copy is first written on large pages.
        if (!screen.isNull())
            codecs::AdviseLargePages(screen.bits(), size_t(screen.sizeInBytes()));
    }
    if (screen.isNull())
        return;
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(picture.GetBits(0, y));
        auto* to = reinterpret_cast<uint32_t*>(screen.scanLine(y));
        for (int x = 0; x < w; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
}

// Each view pixel of `target` (view coordinates, the image origin at 0, 0) takes the colour of
// the picture pixel it shows, as the mouse maps it, so what lies under the pointer is what a tool
// gets at any zoom.
void ReplicatePixels(const QImage& screen, const QRect& src, const QRect& target, int zoom,
                     QImage& out)
{
    if (out.size() != target.size() || out.format() != screen.format())
        out = QImage(target.size(), screen.format());
    if (out.isNull())
        return;
    std::vector<int> cols(size_t(target.width()));
    for (int x = 0; x < target.width(); ++x)
        cols[size_t(x)] = std::clamp(zoomscale::ToImage(zoom, target.left() + x), src.left(),
                                     src.right());
    int lastRow = -1;
    for (int y = 0; y < target.height(); ++y) {
        const int row = std::clamp(zoomscale::ToImage(zoom, target.top() + y), src.top(),
                                   src.bottom());
        auto* to = reinterpret_cast<uint32_t*>(out.scanLine(y));
        if (row == lastRow) {
            std::memcpy(to, out.constScanLine(y - 1), size_t(target.width()) * 4);
            continue;
        }
        lastRow = row;
        const auto* from = reinterpret_cast<const uint32_t*>(screen.constScanLine(row));
        for (int x = 0; x < target.width(); ++x)
            to[x] = from[cols[size_t(x)]];
    }
}

} // namespace

// --- free functions ----------------------------------------------------------------------------

POINT ToImagePoint(int zoom, POINT pt)
{
    return POINT{zoomscale::ToImage(zoom, pt.x), zoomscale::ToImage(zoom, pt.y)};
}

POINT ToViewPoint(int zoom, POINT pt)
{
    return POINT{zoomscale::ToView(zoom, pt.x), zoomscale::ToView(zoom, pt.y)};
}

void StretchDrawImage(const FCObjImage& img, CDC* pDC, const RECT& rcDest, const RECT& rcSrc)
{
    if (!img.IsValidImage() || !pDC || !pDC->GetTarget())
        return;
    const QImage src = img.ToQImage();
    QPainter p(&pDC->GetTarget()->Surface());
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(rcDest.left, rcDest.top, rcDest.right - rcDest.left,
                      rcDest.bottom - rcDest.top),
                src,
                QRect(rcSrc.left, rcSrc.top, rcSrc.right - rcSrc.left, rcSrc.bottom - rcSrc.top));
}

BYTE SelectionEdgePattern(int phase, int row)
{
    static constexpr BYTE kStripes[8] = {0xF0, 0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78};
    return kStripes[(((phase + row) % 8) + 8) % 8];
}

void DrawSelectionEdge(CDC* pDC, FCObjSelect& selection, int zoom, const RECT& rcClip, int offsetX,
                       int offsetY, bool bAdvance)
{
    if (!pDC || !selection.HasSelection())
        return;
    selection.RecalculateEdge(zoom, false);
    const POINT clipTL = ToViewPoint(zoom, POINT{rcClip.left, rcClip.top});
    const POINT clipBR = ToViewPoint(zoom, POINT{rcClip.right, rcClip.bottom});
    const RECT clip{clipTL.x, clipTL.y, clipBR.x + 1, clipBR.y + 1};
    const POINT pos = ToViewPoint(zoom, selection.GetGraphObjPos());
    const int phase = selection.GetEdgePhase();
    if (bAdvance)
        selection.AdvanceEdgePhase();
    for (const POINT& e : selection.GetEdgeList()) {
        const int x = pos.x + e.x, y = pos.y + e.y;
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
            continue;
        const BYTE pattern = SelectionEdgePattern(phase, ((y % 8) + 8) % 8);
        const bool white = pattern & (0x80 >> (((x % 8) + 8) % 8));
        pDC->SetPixelV(x + offsetX, y + offsetY, white ? 0xFFFFFF : 0);
    }
}

// --- painting ------------------------------------------------------------------------------------------

void CDrawView::ViewImageChanged()
{
    m_bScreenImageStale = true;
    m_Stretch = QImage();
    if (QWidget* vp = GetViewport())
        vp->update();
    OnRepaintAsked(nullptr);
}

void CDrawView::ViewImageAreaChanged(const QRect& area)
{
    const FCObjImage& shown = ShownImage();
    const QRect picture(0, 0, shown.Width(), shown.Height());
    const QRect part = area.intersected(picture);
    QWidget* vp = GetViewport();
    if (part.isEmpty() || !vp)
        return;
    // The screen copy, when there is one up to date, is made again over the part alone.
    if (!m_bScreenImageStale && !m_ScreenImage.isNull()) {
        if (shown.ColorBits() != 32 || m_ScreenImage.size() != picture.size() ||
            m_ScreenImage.format() != QImage::Format_RGB32) {
            ViewImageChanged();
            return;
        }
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(shown.GetBits(part.left(), y));
            auto* to = reinterpret_cast<uint32_t*>(m_ScreenImage.scanLine(y)) + part.left();
            for (int x = 0; x < part.width(); ++x)
                to[x] = from[x] | 0xFF000000u;
        }
    }
    const int zoom = GetZoom();
    const QPoint origin(m_ptImageOrigin.x, m_ptImageOrigin.y);
    // The client area showing the part; a smooth stretch mixes each pixel with its neighbours,
    // so two picture pixels more on every side.
    const POINT a = ToViewPoint(zoom, POINT{part.left() - 2, part.top() - 2});
    const POINT b = ToViewPoint(zoom, POINT{part.right() + 3, part.bottom() + 3});
    QRect shows = QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).translated(origin);
    if (!m_Stretch.isNull() && (zoom != m_nStretchZoom || origin != m_ptStretchOrigin)) {
        // A stretch for another zoom or place is not shown; the next paint makes its own.
        m_Stretch = QImage();
    } else if (!m_Stretch.isNull()) {
        // The stretch's rows that read the part's rows (two more on each side) are made again
        // from its own source and sizes, so they get the pixels a whole stretch gives them.
        const QRect& src = m_rcStretchSource;
        // The stretch's rows (or columns) that read the source lines first to last, two more on
        // each side, at the stretch's own scale and rounded out.
        const auto reach = [](int first, int last, int source, int made) {
            return std::pair{std::max(0, int(std::floor(double(first - 2) * made / source)) - 1),
                             std::min(made, int(std::ceil(double(last + 3) * made / source)) + 2)};
        };
        const auto [from, to] = reach(part.top() - src.top(), part.bottom() - src.top(),
                                      src.height(), m_Stretch.height());
        // No row of a smooth stretch reads the part when the band is empty.
        bool made = m_bStretchBands && from >= to;
        if (m_bStretchBands && from < to) {
            const PictureRows rows = StretchSource(shown);
            made = zoomscale::Factor(zoom) > 1.0 ? SmoothEnlarge(rows, src, m_Stretch.size(), m_Stretch, from, to)
                             : SmoothReduce(rows, src, m_Stretch.size(), m_Stretch, from, to);
            // The band is made again across the whole stretch, but only the columns that read
            // the part change: the repaint asked for covers those alone, not the band's width.
            const auto [left, right] = reach(part.left() - src.left(), part.right() - src.left(),
                                             src.width(), m_Stretch.width());
            if (left < right)
                shows |= QRect(m_rcStretch.left() + left, m_rcStretch.top() + from, right - left,
                               to - from);
        }
        // Any other stretch is made again over the visible area at the next paint.
        if (!made)
            m_Stretch = QImage();
    }
    const QRect client =
        shows.translated(-GetScrollPosition()).intersected(QRect(QPoint(0, 0), GetClientSize()));
    if (!client.isEmpty())
        InvalidateClientRect(RECT{client.left(), client.top(), client.right() + 1,
                                  client.bottom() + 1});
}

void CDrawView::InvalidateClientRect(const RECT& rc)
{
    ++m_nRepaintRequests;
    m_rcLastRepaint = rc;
    if (QWidget* vp = GetViewport())
        vp->update(WidgetRectFromClient(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top)));
    OnRepaintAsked(&rc);
}

void CDrawView::Invalidate()
{
    ++m_nRepaintRequests;
    if (QWidget* vp = GetViewport())
        vp->update();
    OnRepaintAsked(nullptr);
}

void CDrawView::SetViewCursor(UINT nCursorId)
{
    m_nCursorId = nCursorId;
    if (QWidget* vp = GetViewport())
        vp->setCursor(CursorShapeFor(nCursorId));
}

bool CDrawView::ShowsPictureRows(const FCObjImage& shown) const
{
    return &shown != &m_ViewImage && shown.ColorBits() == 32;
}

const QImage& CDrawView::ScreenImage(const FCObjImage& shown)
{
    if (m_bScreenImageStale || m_ScreenImage.isNull()) {
        MakeScreenImage(shown, m_ScreenImage);
        m_bScreenImageStale = false;
    }
    return m_ScreenImage;
}

namespace {

// The rows of a 32-bit picture where they lie.
PictureRows RowsOf(const FCObjImage& picture)
{
    return PictureRows{picture.GetBits(0, 0),
                       picture.Height() > 1 ? picture.GetBits(0, 1) - picture.GetBits(0, 0) : 0,
                       QSize(picture.Width(), picture.Height())};
}

// The part of a width x height picture that `part` of a fullWidth x fullHeight one covers,
// rounded out.
QRect ScaledPart(const QRect& part, int fullWidth, int fullHeight, int width, int height)
{
    const auto from = [](int at, int full, int length) {
        return int(std::floor(double(at) * length / full));
    };
    const auto to = [](int at, int full, int length) {
        return std::min(length, int(std::ceil(double(at) * length / full)));
    };
    return QRect(QPoint(from(part.left(), fullWidth, width), from(part.top(), fullHeight, height)),
                 QPoint(to(part.right() + 1, fullWidth, width) - 1,
                        to(part.bottom() + 1, fullHeight, height) - 1));
}

} // namespace

PictureRows CDrawView::StretchSource(const FCObjImage& shown)
{
    // A picture shown as it is is stretched from its own rows, where they lie.
    if (ShowsPictureRows(shown))
        return RowsOf(shown);
    return PictureRows::Of(ScreenImage(shown));
}

void CDrawView::RebuildStretch(const FCObjImage& shown, const QRect& visible, int zoom, bool smooth)
{
    // The visible part of the zoomed image, in image pixels (whole pixels around it).
    const QPoint origin(m_ptImageOrigin.x, m_ptImageOrigin.y);
    const QRect viewArea = visible.translated(-origin);
    const POINT a = ToImagePoint(zoom, POINT{viewArea.left(), viewArea.top()});
    const POINT b = ToImagePoint(zoom, POINT{viewArea.right() + 1, viewArea.bottom() + 1});
    QRect src = QRect(QPoint(a.x - 1, a.y - 1), QPoint(b.x + 1, b.y + 1))
                    .intersected(QRect(0, 0, shown.Width(), shown.Height()));
    // The old stretch's pixels are written over when the new one has its size.
    QImage stretch;
    stretch.swap(m_Stretch);
    m_rcStretch = QRect();
    if (src.isEmpty())
        return;
    const POINT ta = ToViewPoint(zoom, POINT{src.left(), src.top()});
    const POINT tb = ToViewPoint(zoom, POINT{src.right() + 1, src.bottom() + 1});
    const QRect target(QPoint(ta.x, ta.y), QPoint(tb.x - 1, tb.y - 1));
    if (target.isEmpty())
        return;
    // A picture whose pixels are not decoded yet is reduced from its smaller copy, while that
    // still has more pixels than the view shows; nearer, its own pixels are decoded.
    bool fromReduced = false;
    if (smooth && ShowsPictureRows(shown))
        if (const std::shared_ptr<const FCObjImage> reduced = shown.DeferredReduced())
            fromReduced = SmoothReduce(RowsOf(*reduced),
                                       ScaledPart(src, shown.Width(), shown.Height(),
                                                  reduced->Width(), reduced->Height()),
                                       target.size(), stretch);
    const auto fromOwnRows = [&] {
        const PictureRows rows = StretchSource(shown);
        return SmoothEnlarge(rows, src, target.size(), stretch) ||
               SmoothReduce(rows, src, target.size(), stretch);
    };
    m_bStretchBands = fromReduced || (smooth && fromOwnRows());
    if (!m_bStretchBands && smooth) {
        // The part read where it lies, without a copy.
        const QImage& screen = ScreenImage(shown);
        const QImage part(screen.constScanLine(src.top()) + src.left() * 4, src.width(),
                          src.height(), screen.bytesPerLine(), screen.format());
        stretch = part.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (!m_bStretchBands) {
        ReplicatePixels(ScreenImage(shown), src, target, zoom, stretch);
    }
    m_Stretch = stretch;
    m_rcStretch = target.translated(origin);
    m_rcStretchSource = src;
    m_nStretchZoom = zoom;
    m_bStretchSmooth = smooth;
    m_ptStretchOrigin = origin;
}

QRect CDrawView::PaintViewImage(QPainter& painter, const QRect& area, int zoom, bool smooth)
{
    const FCObjImage& shown = ShownImage();
    if (!shown.IsValidImage())
        return {};
    const bool rows = ShowsPictureRows(shown);
    if (m_bScreenImageStale) {
        m_Stretch = QImage();
        // Shown from its own rows, the picture needs no screen copy, unless a stretch asks for
        // one later.
        if (rows) {
            m_ScreenImage = QImage();
            m_bScreenImageStale = false;
        }
    }
    if (!rows)
        ScreenImage(shown);
    const QPoint origin(m_ptImageOrigin.x, m_ptImageOrigin.y);
    const POINT zs = ToViewPoint(zoom, POINT{shown.Width(), shown.Height()});
    const QRect imageRect(origin, QSize(zs.x, zs.y));
    const QRect need = area.intersected(imageRect);
    if (need.isEmpty())
        return {};
    if (zoom >= -1 && zoom <= 1) {
        if (!rows) {
            painter.drawImage(need.topLeft(), m_ScreenImage, need.translated(-origin));
            return need;
        }
        // Row by row where the rows lie: as quick as one copy of a top-down picture.
        const QRect part = need.translated(-origin);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const QImage row(shown.GetBits(part.left(), y), part.width(), 1, part.width() * 4,
                             QImage::Format_RGB32);
            painter.drawImage(QPoint(need.left(), origin.y() + y), row);
        }
        return need;
    }
    // Stretch the whole visible part once; later paints of the same view only copy from it.
    const QRect visible = QRect(QPoint(GetScrollPosition()), GetClientSize()).intersected(imageRect);
    if (m_Stretch.isNull() || zoom != m_nStretchZoom || smooth != m_bStretchSmooth ||
        origin != m_ptStretchOrigin || !m_rcStretch.contains(need))
        RebuildStretch(shown, visible.united(need), zoom, smooth);
    if (m_Stretch.isNull())
        return {};
    painter.drawImage(need.topLeft(), m_Stretch, need.translated(-m_rcStretch.topLeft()));
    return need.intersected(m_rcStretch);
}

void CDrawView::DrawToolObjects(CDC* pDC)
{
    if (m_pCurrentObject) {
        m_pCurrentObject->Draw(pDC);
        if (!m_pCurrentObject->HasStyle())
            m_pCurrentObject->DrawTracker(pDC);
        if (m_bDrawHandles)
            m_pCurrentObject->DrawHandles(pDC);
    }
    if (m_pTransformTool && m_pTransformTool->GetObject()) {
        m_pTransformTool->GetObject()->Draw(pDC);
        m_pTransformTool->GetObject()->DrawHandles(pDC);
    }
    if (m_pCurrentTool && m_pCurrentTool->GetObject())
        m_pCurrentTool->GetObject()->Draw(pDC);
}

bool CDrawView::RenderBackBuffer(const QRect& exposed)
{
    QWidget* vp = GetViewport();
    const QSize cs = GetClientSize();
    if (!vp || cs.isEmpty())
        return false;
    if (!m_pBackBuffer || int(m_pBackBuffer->GetWidth()) != cs.width() ||
        int(m_pBackBuffer->GetHeight()) != cs.height())
        m_pBackBuffer = std::make_unique<Gdiplus::Bitmap>(cs.width(), cs.height(),
                                                          Gdiplus::PixelFormat32bppRGB);
    if (m_pBackBuffer->Surface().isNull())
        return false;
    RenderInto(*m_pBackBuffer, exposed);
    return true;
}

void CDrawView::RenderInto(Gdiplus::Bitmap& target, const QRect& exposed)
{
    CDC dc(&target);
    m_pPaintDC = &dc;
    m_rcPainted = QRect(target.Origin(), target.Surface().size());
    {
        QPainter p(&target.Surface());
        // Client coordinates: the target holds the client area from its origin.
        p.translate(-target.Origin());
        p.setClipRect(exposed);
        if (!DrawsWholeArea())
            p.fillRect(exposed, GetViewport()->palette().color(QPalette::Window));
        // The subclass draws in logical coordinates, as the scrolled drawing lies.
        p.translate(-GetScrollPosition());
        OnDraw(&p);
    }
    DrawToolObjects(&dc);
    m_pPaintDC = nullptr;
    m_rcPainted = QRect();
}

void CDrawView::RenderPart(Gdiplus::Bitmap& target)
{
    if (IsPainting() || !GetViewport() || target.Surface().isNull())
        return;
    RenderInto(target, QRect(target.Origin(), target.Surface().size()));
}

bool CDrawView::WindowBufferUnderViewport(QImage*& image, QPoint& at, QRegion& clip)
{
    QWidget* vp = GetViewport();
    if (!vp)
        return false;
    QPainter probe(vp);
    QPaintEngine* engine = probe.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return false;
    image = static_cast<QImage*>(device);
    // Points are the buffer's pixels (or, in device pixels, the ratio's scale and no more).
    const QTransform& t = probe.deviceTransform();
    const qreal r = ClientPixelRatio();
    at = QPoint(int(t.dx()), int(t.dy()));
    // Opaque 32-bit pixels (the premultiplied form is what Qt keeps for an opaque window on
    // most X servers) take the same drawing to the same colours as the view's buffer.
    const QImage::Format f = image->format();
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != r || t.type() > QTransform::TxScale || t.m11() != r ||
        t.m22() != r || t.dx() != at.x() || t.dy() != at.y() ||
        !image->rect().contains(QRect(at, GetClientSize())))
        return false;
    clip = engine->systemClip();
    return true;
}

bool CDrawView::PaintIntoWindowBuffer(const QRegion& exposed)
{
    // Only a repaint of the whole viewport: drawing lies over the window's buffer unclipped (the
    // inverting pen would change pixels Qt does not copy to the screen otherwise).
    QWidget* vp = GetViewport();
    if (!vp || exposed != QRegion(vp->rect()))
        return false;
    QImage* image = nullptr;
    QPoint at;
    QRegion clip;
    if (!WindowBufferUnderViewport(image, at, clip))
        return false;
    const QRect area(at, GetClientSize());
    if (clip != QRegion(area))
        return false;
    uchar* first = image->bits() + qsizetype(area.top()) * image->bytesPerLine() +
                   qsizetype(area.left()) * 4;
    Gdiplus::Bitmap over(area.width(), area.height(), int(image->bytesPerLine()),
                         image->format() == QImage::Format_RGB32 ? Gdiplus::PixelFormat32bppRGB
                                                                 : Gdiplus::PixelFormat32bppPARGB,
                         first);
    if (over.Surface().isNull())
        return false;
    RenderInto(over, QRect(QPoint(0, 0), area.size()));
    ++m_nDirectPaints;
    return true;
}

void CDrawView::FillWithWindowColour(QPainter& painter, const QRegion& area) const
{
    QWidget* vp = GetViewport();
    if (!vp)
        return;
    const QColor colour = vp->palette().color(QPalette::Window);
    for (const QRect& r : area)
        painter.fillRect(r, colour);
}

void CDrawView::PaintViewport(const QRegion& exposed)
{
    // A whole repaint draws straight into the buffer Qt copies to the screen; a part goes
    // through the view's own buffer and is copied from there.
    if (PaintIntoWindowBuffer(exposed))
        return;
    if (!m_bDevicePixels) {
        const QRect area = exposed.boundingRect();
        if (!RenderBackBuffer(area))
            return;
        QPainter screen(GetViewport());
        screen.drawImage(area.topLeft(), m_pBackBuffer->Surface(), area);
        return;
    }
    // The screen pixels under the exposed points, copied one to one.
    const qreal r = ClientPixelRatio();
    const QRect points = exposed.boundingRect();
    const QRect area =
        QRect(QPoint(int(std::floor(points.left() * r)), int(std::floor(points.top() * r))),
              QPoint(int(std::ceil((points.right() + 1) * r)) - 1,
                     int(std::ceil((points.bottom() + 1) * r)) - 1))
            .intersected(QRect(QPoint(0, 0), GetClientSize()));
    if (area.isEmpty() || !RenderBackBuffer(area))
        return;
    const QImage& from = m_pBackBuffer->Surface();
    QImage* image = nullptr;
    QPoint at;
    QRegion clip;
    if (WindowBufferUnderViewport(image, at, clip)) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(image->scanLine(at.y() + y) + qsizetype(at.x() + area.left()) * 4,
                        from.constScanLine(y) + qsizetype(area.left()) * 4,
                        size_t(area.width()) * 4);
        return;
    }
    // Another kind of window buffer: the part drawn at the ratio, which lands on the same pixels.
    const QImage part = from.copy(area);
    QImage scaled(part.constBits(), part.width(), part.height(), part.bytesPerLine(), part.format());
    scaled.setDevicePixelRatio(r);
    QPainter screen(GetViewport());
    screen.drawImage(QPointF(area.left() / r, area.top() / r), scaled);
}

QImage CDrawView::GrabViewImage()
{
    QWidget* vp = GetViewport();
    if (!vp || !RenderBackBuffer(QRect(QPoint(0, 0), GetClientSize())))
        return {};
    return m_pBackBuffer->Surface().copy();
}
