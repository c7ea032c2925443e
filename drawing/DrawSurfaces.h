#pragma once
// The drawing surface laid over an image's own pixels: drawing through it changes the image in
// place, its bottom-up rows included.

#include "imaging/FCObjImage.h"
#include "platform/gdiplus/GdiDC.h"
#include "platform/gdiplus/Gdiplus.h"

#include <memory>

class KitImageGraphics
{
public:
    KitImageGraphics(FCObjImage& image, Gdiplus::SmoothingMode smoothing);

    // Null when the image has no drawing surface (no pixels, or a palette).
    Gdiplus::Graphics* GetGraphics() const { return m_graphics.get(); }
    Gdiplus::Bitmap* GetBitmap() const { return m_bitmap.get(); }

    // The pixel format of an image of that depth (and 16-bit green mask).
    static Gdiplus::PixelFormat PixelFormatOf(const FCObjImage& image);

private:
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
};

// A drawing surface on a device context's output.
class HdcGraphics
{
public:
    HdcGraphics(CDC* dc, Gdiplus::SmoothingMode smoothing);

    // Null without a context or when its output cannot be drawn on.
    Gdiplus::Graphics* GetGraphics() const { return m_graphics.get(); }

private:
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    WORD m_reserved[2] = {0, 0};
};
