/*
 * Makes small 24-bit pictures from image files or from images already in memory. LoadThumbnail
 * picks a decoder by the file's suffix and notes the original's size and depth in ThumbnailFacts;
 * it then centres the picture itself or, for a caption, passes it to ScaleImageToDib. The facts
 * travel beside the pixels because a JPEG may arrive already reduced, and both fitting and caption
 * must still follow the original. Pixels live in FCObjImage and pass through QImage wherever
 * something is drawn. A failing step ends in a null result.
 */
#include "explorer/shell/ThumbnailBitmap.h"

#include "drawing/ObjectRenderer.h"
#include "imaging/FCImageHandleFactory.h"
#include "imaging/FCObjImage.h"
#include "platform/codecs/CxImage.h"
#include "platform/codecs/JpegReduced.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// RGB32 has no alpha, so drawing the result overwrites the canvas instead of blending with it.
QImage ToRgb32(const FCObjImage& image)
{
    return image.ToQImage().convertToFormat(QImage::Format_RGB32);
}

// Expects 24 bits or one grey byte per pixel; whatever is not 24 is read as grey. Rows are fetched
// one by one, so the two sides may pad their rows differently.
bool DibToImage(const codecs::DibImage& dib, FCObjImage& image)
{
    if (!image.Create(dib.Width(), dib.Height(), 24))
        return false;
    for (int y = 0; y < dib.Height(); ++y) {
        const BYTE* s = dib.Row(y);
        BYTE* d = image.GetBits(0, y);
        if (dib.Bpp() == 24) {
            std::memcpy(d, s, size_t(dib.Width()) * 3);
        } else {
            // A grey value of 200 becomes the three bytes 200, 200, 200.
            for (int x = 0; x < dib.Width(); ++x, d += 3)
                d[0] = d[1] = d[2] = s[x];
        }
    }
    return true;
}

} // namespace

// The type is the index, so the table must keep the order of the CXIMAGE_FORMAT_ numbers: type 3
// gives 0xC00000. Types from 9 up get dark grey. QColor ignores the alpha byte of a QRgb, so these
// values come out opaque.
QColor GetColorCodeOfImageType(DWORD imageType)
{
    static const QRgb kColors[] = {
        0x000000, // unknown
        0x0000C0, // BMP
        0x008000, // GIF
        0xC00000, // JPEG
        0x800080, // PNG
        0x808000, // ICO
        0x008080, // TIFF
        0x804000, // TGA
        0x404080, // PCX
    };
    return QColor(imageType < std::size(kColors) ? kColors[imageType] : 0x404040);
}

std::unique_ptr<FCObjImage> ScaleImageToDib(const FCObjImage& image, bool stretch, int width,
                                            int height, bool caption, const ThumbnailFacts& facts)
{
    if (!image.IsValidImage() || image.Width() <= 0 || image.Height() <= 0)
        return nullptr;
    // From here on a caption is certain; the 0 sizes are passed on unresolved.
    if (stretch || !caption)
        return CreateThumbnailBitmap(image, stretch, width, height);
    const int w = width ? width : image.Width();
    const int h = height ? height : image.Height();
    const QFont font = QGuiApplication::font();
    const int line = QFontMetrics(font).height();
    // At least one pixel row must remain above the text line.
    if (w <= 0 || h <= line)
        return nullptr;
    // The caption tells the original; a reduced picture is fitted as if it were the original.
    const int fullW = facts.width > 0 ? facts.width : image.Width();
    const int fullH = facts.height > 0 ? facts.height : image.Height();
    // For a 1024x512 original in a 128x144 box with a 16-pixel text line, the ratios are 0.125 and
    // 0.25; the smaller gives 128x64, drawn 32 pixels from the top. The 1.0 prevents enlarging.
    const double scale = std::min({double(w) / fullW, double(h - line) / fullH, 1.0});
    // A very long, thin image would otherwise round down to no pixels on its short side.
    const int pw = std::max(1, int(fullW * scale));
    const int ph = std::max(1, int(fullH * scale));
    std::unique_ptr<FCObjImage> picture = CreateThumbnailBitmap(image, true, pw, ph);
    if (!picture)
        return nullptr;
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(kThumbnailBackground);
    {
        // The inner block ends the painter before the canvas is read below.
        QPainter painter(&canvas);
        painter.drawImage(QPoint((w - pw) / 2, (h - line - ph) / 2), ToRgb32(*picture));
        painter.setFont(font);
        painter.setPen(GetColorCodeOfImageType(facts.imageType));
        const QString text = QStringLiteral("%1x%2x%3")
                                 .arg(fullW)
                                 .arg(fullH)
                                 .arg(facts.bpp ? facts.bpp : image.ColorBits());
        painter.drawText(QRect(0, h - line, w, line), Qt::AlignHCenter | Qt::AlignVCenter, text);
    }
    auto thumb = std::make_unique<FCObjImage>();
    if (!thumb->FromQImage(canvas, 24))
        return nullptr;
    return thumb;
}

// Converts the library picture and takes the facts from it before conversion, so the caption shows
// its own depth.
std::unique_ptr<FCObjImage> ScaleImageToDib(const CxImage& image, void*, bool stretch, int width,
                                            int height, bool caption, DWORD imageType)
{
    FCObjImage converted;
    if (!CxImageToFCObjImage(&image, converted))
        return nullptr;
    const ThumbnailFacts facts{int(image.GetWidth()), int(image.GetHeight()), int(image.GetBpp()),
                               imageType};
    return ScaleImageToDib(converted, stretch, width, height, caption, facts);
}

std::unique_ptr<FCObjImage> LoadThumbnail(const QString& path, int width, int height, bool caption)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const BYTE*>(bytes.constData());
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The type rests on the file's name alone; the content is not examined to choose a decoder.
    const DWORD type = CxImage::GetTypeIdFromName(suffix.toLatin1().constData());
    ThumbnailFacts facts;
    facts.imageType = type;
    FCObjImage image;
    codecs::DibImage dib;
    // A JPEG that the reduced decoder refuses falls through to the full decode in the last branch,
    // which sets all the facts anew.
    if (type == CXIMAGE_FORMAT_JPG &&
        codecs::DecodeJpegReduced(data, size_t(bytes.size()), width, height, dib, &facts.width,
                                  &facts.height)) {
        facts.bpp = dib.Bpp();
        if (!DibToImage(dib, image))
            return nullptr;
    } else if (type == CXIMAGE_FORMAT_BMP || type == CXIMAGE_FORMAT_TGA) {
        // The image library leaves these two to the program's own readers.
        FCImageFrameList frames;
        std::unique_ptr<ImageFileProperty> property;
        const std::unique_ptr<FCImageHandleBase> reader = GetImageHandleFactory().CreateImageHandle(int(type));
        if (!reader || !reader->LoadImageMemory(data, size_t(bytes.size()), frames, property) || !frames.GetObj(0))
            return nullptr;
        // Copied, because the frame list ends with this block. Only the first frame is used.
        image = *frames.GetObj(0);
        facts = {image.Width(), image.Height(), image.ColorBits(), type};
    } else {
        CxImage cx;
        if (!cx.Decode(data, size_t(bytes.size()), type) || !CxImageToFCObjImage(&cx, image))
            return nullptr;
        facts = {int(cx.GetWidth()), int(cx.GetHeight()), int(cx.GetBpp()), type};
    }
    if (!caption) {
        // Fit as the original would be fitted, from the reduced picture.
        const double scale =
            std::min({double(width) / facts.width, double(height) / facts.height, 1.0});
        const int pw = std::max(1, int(facts.width * scale));
        const int ph = std::max(1, int(facts.height * scale));
        std::unique_ptr<FCObjImage> picture = CreateThumbnailBitmap(image, true, pw, ph);
        // Returns a failed picture as null, and one that already fills the box without a second
        // copy.
        if (!picture || (pw == width && ph == height))
            return picture;
        QImage canvas(width, height, QImage::Format_RGB32);
        canvas.fill(kThumbnailBackground);
        // The temporary painter ends with this statement, so the canvas is complete when it is
        // converted.
        QPainter(&canvas).drawImage(QPoint((width - pw) / 2, (height - ph) / 2), ToRgb32(*picture));
        auto thumb = std::make_unique<FCObjImage>();
        return thumb->FromQImage(canvas, 24) ? std::move(thumb) : nullptr;
    }
    return ScaleImageToDib(image, false, width, height, true, facts);
}
