#pragma once
// Images and bitmaps of the drawing layer, and the list of image encoders. A bitmap either owns
// its pixels or lies over memory it is given; memory given with a negative stride (rows stored
// bottom-up, as device-independent bitmaps keep them) is drawn into through a flipped surface.

#include "platform/gdiplus/GdiplusTypes.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <vector>

namespace Gdiplus {

struct CLSID
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    bool operator==(const CLSID& o) const;
};

struct ImageCodecInfo
{
    CLSID Clsid;
    QString CodecName;
    QString FormatDescription;
    QString FilenameExtension;
    QString MimeType;
};

Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

class Image
{
public:
    virtual ~Image() = default;

    virtual Image* Clone() const;
    UINT GetWidth() const { return UINT(m_surface.width()); }
    UINT GetHeight() const { return UINT(m_surface.height()); }
    PixelFormat GetPixelFormat() const { return m_format; }
    Status Save(const QString& filename, const CLSID* encoder, const void* params = nullptr);
    Status RotateFlip(RotateFlipType type);
    Status GetLastStatus() const
    {
        Status s = m_lastStatus;
        m_lastStatus = Ok;
        return s;
    }

    // The memory the surface paints on: row 0 is the bottom row when BottomUp().
    QImage& Surface() { return m_surface; }
    const QImage& Surface() const { return m_surface; }
    bool BottomUp() const { return m_bottomUp; }
    // The drawing's point the surface's top-left pixel stands for: a bitmap holding one part of
    // a larger drawing is drawn on in the whole drawing's coordinates. (0, 0) unless set.
    void SetOrigin(QPoint origin) { m_origin = origin; }
    QPoint Origin() const { return m_origin; }
    // A top-down ARGB copy of the picture.
    QImage ToQImage() const;

protected:
    Image() = default;
    Status Record(Status s) const
    {
        if (s != Ok)
            m_lastStatus = s;
        return s;
    }

    QImage m_surface;
    PixelFormat m_format = PixelFormatUndefined;
    bool m_bottomUp = false;
    QPoint m_origin;
    mutable Status m_lastStatus = Ok;
};

class Bitmap : public Image
{
public:
    Bitmap(int width, int height, PixelFormat format = PixelFormat32bppARGB);
    // Lies over the caller's pixels; scan0 is the first (top) row, stride may be negative.
    Bitmap(int width, int height, int stride, PixelFormat format, BYTE* scan0);
    explicit Bitmap(const QImage& image);

    Image* Clone() const override;
    Status GetPixel(int x, int y, Color* color) const;
    Status SetPixel(int x, int y, const Color& color);
};

QImage::Format QImageFormatFor(PixelFormat format);

} // namespace Gdiplus
