/*
 * Draws an object's path into a freshly sized image or onto a device context, and holds the pixel
 * helpers for resizing, colour matching and thumbnails. RenderObject picks pen and brush, builds
 * the path in box coordinates, transforms it about the box's middle, and only then moves it to the
 * chosen surface. That order matters, because the image's size and canvas position come from the
 * bounds of the transformed path. When both targets are given, the image wins.
 */
#include "drawing/ObjectRenderer.h"

#include "drawing/CObj.h"
#include "drawing/DrawSurfaces.h"
#include "drawing/ObjectPaths.h"
#include "effects/Resize.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

using namespace Gdiplus;

namespace {

// The pen and brush one drawing uses; a missing one is not drawn.
ObjDrawStyle ChooseStyle(const CObj& obj, bool imageTarget, bool deviceContext)
{
    // Wire mode counts only when a device context is given, so it does not alter objects rendered
    // into an image alone.
    const ObjDrawStyle own = obj.GetDrawStyle();
    if ((deviceContext && GetWireMode()) || !obj.HasStyle()) {
        // Selection shapes become white opaque masks in an image; on screen every object shows
        // the dotted preview outline. A region still fills its own area.
        ObjDrawStyle preview = imageTarget ? ObjDrawStyle{nullptr, GetPreviewBrush(), false, true}
                                           : ObjDrawStyle{GetPreviewPen(), nullptr, true, false};
        preview.fillsRegion = own.fillsRegion;
        preview.region = own.region;
        return preview;
    }
    return own;
}

// A copy of an image without its alpha, as a plain colour blit shows it.
QImage OpaqueCopy(const FCObjImage& img)
{
    return img.ToQImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

void RenderObject(const CObj* pObj, FCObjImage* pImg, CDC* pDC, int nAntialias)
{
    if (!pObj || (!pImg && !pDC))
        return;
    const SmoothingMode mode = nAntialias ? SmoothingModeAntiAlias : SmoothingModeNone;
    const ObjDrawStyle style = ChooseStyle(*pObj, pImg != nullptr, pDC != nullptr);

    RECT box{0, 0, 0, 0};
    pObj->GetBoundingRect(&box);
    const int w = box.right - box.left, h = box.bottom - box.top;

    GraphicsPath path(FillModeAlternate);
    BuildObjectPath(*pObj, path, pImg != nullptr);

    // The transform works about (0, 0), so the box's middle is moved there first and back
    // afterwards; otherwise a rotation would also swing the object away from its place.
    path.Translate(-REAL(w / 2), -REAL(h / 2));
    path.Transform(&pObj->Transform);
    path.Translate(REAL(w / 2), REAL(h / 2));

    // Both holders live to the end of the function because g points into the one that gets made.
    std::unique_ptr<KitImageGraphics> imageSurface;
    std::unique_ptr<HdcGraphics> dcSurface;
    Graphics* g = nullptr;
    POINT origin{0, 0}; // where the surface's (0, 0) lies on the canvas
    if (pImg) {
        // The image holds the shape with its pen's whole width (a screen is drawn in place).
        Rect bounds;
        path.GetBounds(&bounds, nullptr, style.usePen ? style.pen : nullptr);
        pImg->Destroy();
        if (!pImg->Create(bounds.Width, bounds.Height, 32))
            return;
        // The bounds may start off the box's corner. A 100 x 40 box at (200, 100) turned by 90
        // degrees about (50, 20) has, without a pen, bounds at (30, -30) sized 40 x 100. The image
        // then stands at (230, 70), and the path moves by (-30, 30) to begin at its first pixel.
        origin = POINT{box.left + bounds.X, box.top + bounds.Y};
        pImg->SetGraphObjPos(origin);
        imageSurface = std::make_unique<KitImageGraphics>(*pImg, mode);
        g = imageSurface->GetGraphics();
        path.Translate(-REAL(bounds.X), -REAL(bounds.Y));
    } else {
        dcSurface = std::make_unique<HdcGraphics>(pDC, mode);
        g = dcSurface->GetGraphics();
        path.Translate(REAL(box.left), REAL(box.top));
    }
    if (!g)
        return;

    // The fill comes before the pen so that the outline stays on top. A style that fills a region
    // but has none fills nothing.
    if (style.useBrush && style.brush) {
        if (style.fillsRegion && style.region) {
            // The region stands in canvas coordinates; an image starts at its own position.
            Region area(*style.region);
            area.Translate(-origin.x, -origin.y);
            g->FillRegion(style.brush, &area);
        } else if (!style.fillsRegion) {
            g->FillPath(style.brush, &path);
        }
    }
    if (style.usePen && style.pen)
        g->DrawPath(style.pen, &path);
}

int RenderAntialias(const CObj& obj, const int* pStyleSmoothing)
{
    // Shapes without a style are drawn as masks, and 0 keeps their edges hard.
    if (!obj.HasStyle())
        return 0;
    return pStyleSmoothing ? *pStyleSmoothing : 1;
}

bool IsColorWithinTolerance(const BYTE* pPixel, COLORREF color, int nTolerance)
{
    // Each byte is tested by itself and the limit is included: with a tolerance of 10, a
    // difference of 10 passes and 11 fails.
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(pPixel[i]) - int((color >> (8 * i)) & 0xFF)) > nTolerance)
            return false;
    return true;
}

void ResizeImageSmooth(FCObjImage& img, int nWidth, int nHeight)
{
    if (!img.IsValidImage() || nWidth <= 0 || nHeight <= 0)
        return;
    // The position is read before resampling and put back at the end, so it survives whatever the
    // resizing does to the image.
    const POINT pos = img.GetGraphObjPos();
    // The program's own high-quality bicubic resampling.
    ResizeImageGdiplus(img, nWidth, nHeight, kInterpolationHighQualityBicubic);
    if (img.IsValidImage() && img.ColorBits() != 32)
        img.ConvertToTrueColor(32);
    img.SetGraphObjPos(pos);
}

std::unique_ptr<FCObjImage> CreateThumbnailBitmap(const FCObjImage& img, bool bStretch, int nWidth,
                                                  int nHeight)
{
    if (!img.IsValidImage() || img.Width() <= 0 || img.Height() <= 0)
        return nullptr;
    const int width = nWidth ? nWidth : img.Width();
    const int height = nHeight ? nHeight : img.Height();
    if (width <= 0 || height <= 0)
        return nullptr;

    QRect target(0, 0, width, height);
    if (!bStretch) {
        // The 1.0 stops enlargement. A 400 x 100 image in a 100 x 100 thumbnail gets scale 0.25,
        // so it becomes 100 x 25 at (0, 37). Very thin images would round down to nothing, hence
        // the minimum of 1 pixel below.
        const double scale =
            std::min({double(width) / img.Width(), double(height) / img.Height(), 1.0});
        const int sw = std::max(1, int(img.Width() * scale));
        const int sh = std::max(1, int(img.Height() * scale));
        target = QRect((width - sw) / 2, (height - sh) / 2, sw, sh);
    }

    QImage canvas(width, height, QImage::Format_RGB32);
    if (canvas.isNull())
        return nullptr;
    canvas.fill(kThumbnailBackground);
    // Alpha is dropped before scaling, so the background shows around the picture but not through
    // it.
    const QImage picture =
        OpaqueCopy(img).scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    {
        // The painter's own block ends the painting before the canvas is converted.
        QPainter painter(&canvas);
        painter.drawImage(target.topLeft(), picture);
    }
    auto thumb = std::make_unique<FCObjImage>();
    if (!thumb->FromQImage(canvas, 24))
        return nullptr;
    return thumb;
}
