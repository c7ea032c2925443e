/*
 * Lists the image encoders, saves images through Qt's writer and builds bitmaps over a QImage
 * surface. A caller asks for the encoder list, picks a class id from it and hands that id to Save,
 * which looks it up in the same table. Pixel access, copying, saving and turning share m_surface
 * and m_bottomUp: ToQImage rights the rows for whole pictures, while GetPixel and SetPixel map the
 * row themselves. Constructors cannot return a status, so they record one and leave the surface
 * null on failure.
 */
#include "platform/gdiplus/GdiplusImage.h"

#include "platform/gdiplus/GdiplusLog.h"

#include <QImageWriter>

#include <cstring>

namespace Gdiplus {

namespace {

// One row serves both sides: the listing reads the name, extensions and MIME type, while Save
// matches the id and passes qtFormat to the writer.
struct EncoderEntry
{
    uint32_t id;
    const char* name;
    const char* extensions;
    const char* mime;
    const char* qtFormat;
};

// Our own class ids; nothing outside the program reads them.
constexpr EncoderEntry kEncoders[] = {
    {0x51A70001, "BMP", "*.BMP;*.DIB;*.RLE", "image/bmp", "BMP"},
    {0x51A70002, "JPEG", "*.JPG;*.JPEG;*.JPE;*.JFIF", "image/jpeg", "JPEG"},
    {0x51A70003, "GIF", "*.GIF", "image/gif", "GIF"},
    {0x51A70004, "TIFF", "*.TIF;*.TIFF", "image/tiff", "TIFF"},
    {0x51A70005, "PNG", "*.PNG", "image/png", "PNG"},
};

// Encoder ids differ in Data1 alone; the rest is fixed, so listing and Save build equal values
// from the same table id.
CLSID MakeClsid(uint32_t id)
{
    CLSID c;
    c.Data1 = id;
    c.Data2 = 0x1D8C;
    c.Data3 = 0x4A5E;
    const uint8_t tail[8] = {0x9A, 0x51, 0x7C, 0x0E, 0x41, 0x2B, 0x66, 0x3F};
    std::memcpy(c.Data4, tail, 8);
    return c;
}

PixelFormat FormatOf(const QImage& img)
{
    switch (img.format()) {
    case QImage::Format_Mono:
        return PixelFormat1bppIndexed;
    case QImage::Format_Indexed8:
        return PixelFormat8bppIndexed;
    case QImage::Format_RGB555:
        return PixelFormat16bppRGB555;
    case QImage::Format_RGB16:
        return PixelFormat16bppRGB565;
    case QImage::Format_BGR888:
    case QImage::Format_RGB888:
        return PixelFormat24bppRGB;
    case QImage::Format_RGB32:
        return PixelFormat32bppRGB;
    case QImage::Format_ARGB32_Premultiplied:
        return PixelFormat32bppPARGB;
    default:
        return PixelFormat32bppARGB;
    }
}

} // namespace

bool CLSID::operator==(const CLSID& o) const
{
    return Data1 == o.Data1 && Data2 == o.Data2 && Data3 == o.Data3 &&
           std::memcmp(Data4, o.Data4, 8) == 0;
}

Status GetImageEncodersSize(UINT* numEncoders, UINT* size)
{
    if (!numEncoders || !size)
        return InvalidParameter;
    *numEncoders = UINT(std::size(kEncoders));
    *size = UINT(std::size(kEncoders) * sizeof(ImageCodecInfo));
    return Ok;
}

// Needs the exact count from GetImageEncodersSize, while a larger byte size is accepted. The
// entries hold QString members that are assigned to, so the buffer must contain constructed
// ImageCodecInfo objects, not raw memory.
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders)
{
    if (!encoders || numEncoders != std::size(kEncoders) ||
        size < std::size(kEncoders) * sizeof(ImageCodecInfo))
        return InvalidParameter;
    for (size_t i = 0; i < std::size(kEncoders); ++i) {
        ImageCodecInfo& info = encoders[i];
        info.Clsid = MakeClsid(kEncoders[i].id);
        info.CodecName = QString::fromLatin1(kEncoders[i].name);
        info.FormatDescription = info.CodecName;
        info.FilenameExtension = QString::fromLatin1(kEncoders[i].extensions);
        info.MimeType = QString::fromLatin1(kEncoders[i].mime);
    }
    return Ok;
}

QImage::Format QImageFormatFor(PixelFormat format)
{
    switch (format) {
    case PixelFormat1bppIndexed:
        return QImage::Format_Mono;
    case PixelFormat8bppIndexed:
        return QImage::Format_Indexed8;
    case PixelFormat16bppRGB555:
        return QImage::Format_RGB555;
    case PixelFormat16bppRGB565:
        return QImage::Format_RGB16;
    // GDI+ keeps 24-bit pixels as blue, green, red in memory, which is Qt's BGR888, not RGB888.
    case PixelFormat24bppRGB:
        return QImage::Format_BGR888;
    case PixelFormat32bppRGB:
        return QImage::Format_RGB32;
    case PixelFormat32bppARGB:
        return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB:
        return QImage::Format_ARGB32_Premultiplied;
    default:
        return QImage::Format_Invalid; // 4 bits per pixel has no painter surface
    }
}

Image* Image::Clone() const
{
    return new Bitmap(ToQImage());
}

QImage Image::ToQImage() const
{
    if (m_surface.isNull())
        return QImage();
    // The copy gives the result its own pixels; converting a surface that is already ARGB32 would
    // otherwise just share it, and with it the caller's memory.
    QImage top = m_bottomUp ? m_surface.mirrored(false, true) : m_surface.copy();
    return top.convertToFormat(QImage::Format_ARGB32);
}

Status Image::Save(const QString& filename, const CLSID* encoder, const void*)
{
    if (!encoder || m_surface.isNull())
        return Record(InvalidParameter);
    for (const auto& e : kEncoders) {
        if (MakeClsid(e.id) == *encoder) {
            QImage out = ToQImage();
            // JPEG has no alpha channel, so for these two formats alpha is dropped before writing.
            if (QByteArray(e.qtFormat) == "JPEG" || QByteArray(e.qtFormat) == "BMP")
                out = out.convertToFormat(QImage::Format_RGB888);
            QImageWriter writer(filename, e.qtFormat);
            if (writer.write(out))
                return Ok;
            qCWarning(lcGdiplus).noquote() << filename << writer.errorString();
            return Record(Win32Error);
        }
    }
    return Record(InvalidParameter);
}

// The low two bits of the type count clockwise quarter turns and bit 4 asks for a left-right
// mirror, so 6 is a mirror and 180 degrees. The result replaces the surface with top-down ARGB
// pixels of its own, even for type 0, so a bitmap laid over a caller's memory is detached from it.
Status Image::RotateFlip(RotateFlipType type)
{
    if (m_surface.isNull())
        return Record(InvalidParameter);
    QImage img = ToQImage();
    const int turns = type & 3;
    if (type & 4)
        img = img.mirrored(true, false);
    if (turns) {
        QTransform t;
        t.rotate(90.0 * turns);
        img = img.transformed(t);
    }
    m_surface = img;
    m_bottomUp = false;
    m_format = PixelFormat32bppARGB;
    return Ok;
}

Bitmap::Bitmap(int width, int height, PixelFormat format)
{
    m_format = format;
    const QImage::Format f = QImageFormatFor(format);
    if (width <= 0 || height <= 0 || f == QImage::Format_Invalid) {
        Record(InvalidParameter);
        return;
    }
    m_surface = QImage(width, height, f);
    if (m_surface.isNull()) {
        Record(OutOfMemory);
        return;
    }
    // QImage leaves new pixels uninitialised; zero is transparent black where the format has
    // alpha.
    m_surface.fill(0);
}

// The pixels are not copied, so the caller must keep the memory alive as long as the surface uses
// it.
Bitmap::Bitmap(int width, int height, int stride, PixelFormat format, BYTE* scan0)
{
    m_format = format;
    const QImage::Format f = QImageFormatFor(format);
    if (!scan0 || width <= 0 || height <= 0 || stride == 0) {
        Record(InvalidParameter);
        return;
    }
    if (f == QImage::Format_Invalid) {
        Record(InvalidParameter);
        return;
    }
    m_bottomUp = stride < 0;
    // QImage wants the lowest address and a positive stride. With height 3 and stride -16 the base
    // is scan0 - 32, so surface row 0 is the picture's bottom row.
    BYTE* base = m_bottomUp ? scan0 + qsizetype(height - 1) * stride : scan0;
    m_surface = QImage(base, width, height, std::abs(stride), f);
}

Bitmap::Bitmap(const QImage& image)
{
    if (image.isNull()) {
        Record(InvalidParameter);
        return;
    }
    m_surface = image.convertToFormat(QImage::Format_ARGB32);
    m_format = FormatOf(m_surface);
}

Image* Bitmap::Clone() const
{
    return new Bitmap(ToQImage());
}

Status Bitmap::GetPixel(int x, int y, Color* color) const
{
    if (!color || x < 0 || y < 0 || x >= m_surface.width() || y >= m_surface.height())
        return Record(InvalidParameter);
    // In a bottom-up surface of height 10, y 0 is row 9. A null surface has width 0 and was
    // refused above.
    const int row = m_bottomUp ? m_surface.height() - 1 - y : y;
    color->SetValue(ARGB(m_surface.pixel(x, row)));
    return Ok;
}

Status Bitmap::SetPixel(int x, int y, const Color& color)
{
    if (x < 0 || y < 0 || x >= m_surface.width() || y >= m_surface.height())
        return Record(InvalidParameter);
    const int row = m_bottomUp ? m_surface.height() - 1 - y : y;
    m_surface.setPixel(x, row, color.GetValue());
    return Ok;
}

} // namespace Gdiplus
