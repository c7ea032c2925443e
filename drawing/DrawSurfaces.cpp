/*
 * Lays GDI+ drawing surfaces over an image's own pixels or a device context. Each constructor
 * keeps its graphics only if GDI+ reports Ok, so callers must test GetGraphics() for null. The
 * image must outlive its surface, since the pixels are not copied.
 */
#include "drawing/DrawSurfaces.h"

using namespace Gdiplus;

PixelFormat KitImageGraphics::PixelFormatOf(const FCObjImage& image)
{
    switch (image.ColorBits()) {
    case 1:
        return PixelFormat1bppIndexed;
    case 4:
        return PixelFormat4bppIndexed;
    case 8:
        return PixelFormat8bppIndexed;
    case 16:
        // Green mask 0x3E0 is five bits wide, so 5-5-5; any other mask counts as 5-6-5.
        return image.GetColorMasks()[1] == 0x3E0 ? PixelFormat16bppRGB555
                                                 : PixelFormat16bppRGB565;
    case 24:
        return PixelFormat24bppRGB;
    case 32:
        return PixelFormat32bppARGB;
    default:
        return PixelFormatUndefined;
    }
}

KitImageGraphics::KitImageGraphics(FCObjImage& image, SmoothingMode smoothing)
{
    if (!image.IsValidImage())
        return;
    // Negated below, so GDI+ walks down the picture by stepping back in memory.
    const int stride = FCObjImage::CalcPitch(image.Width(), image.ColorBits());
    // The image keeps its rows bottom-up: the top row is the last in memory.
    m_bitmap = std::make_unique<Bitmap>(image.Width(), image.Height(), -stride,
                                        PixelFormatOf(image), image.GetBits(0, 0));
    // Fails for palette formats, which leaves m_bitmap set but m_graphics null.
    auto graphics = std::make_unique<Graphics>(m_bitmap.get());
    if (graphics->GetLastStatus() != Ok)
        return;
    graphics->SetSmoothingMode(smoothing);
    m_graphics = std::move(graphics);
}

HdcGraphics::HdcGraphics(CDC* dc, SmoothingMode smoothing)
{
    if (!dc || !dc->GetTarget())
        return;
    auto graphics = std::make_unique<Graphics>(dc->GetTarget());
    if (graphics->GetLastStatus() != Ok)
        return;
    graphics->SetSmoothingMode(smoothing);
    m_graphics = std::move(graphics);
}
