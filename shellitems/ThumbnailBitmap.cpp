/*
 * Makes thumbnails by decoding a file, fitting the picture and adding background or a caption.
 * DecodeThumbnailSource fills ThumbnailFacts with the original's size, depth and type next to the
 * pixels, because a JPEG may arrive already reduced. FitPicture and the captioned path of
 * ScaleImageToDib compute the target size from those facts, then have CreateThumbnailBitmap
 * stretch the pixels to that size. LoadThumbnail pads a smaller result through PadThumbnail, while
 * LoadFittedThumbnail returns it as it is.
 */
#include "shellitems/ThumbnailBitmap.h"
#include "platform/shell/PathText.h"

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

#include <fcntl.h>
#include <unistd.h>

namespace {

QImage ToRgb32(const FCObjImage& image)
{
    return image.ToQImage().convertToFormat(QImage::Format_RGB32);
}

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
            // Any depth other than 24 is read as one grey byte per pixel and repeated in the three
            // channels.
            for (int x = 0; x < dib.Width(); ++x, d += 3)
                d[0] = d[1] = d[2] = s[x];
        }
    }
    return true;
}

} // namespace

// The type is the index into the table, so the entries must stay in the order of the type numbers;
// a type of 9 or more gets dark grey.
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
    // Zero sizes are passed on unchanged here; the captioned path below resolves them itself.
    if (stretch || !caption)
        return CreateThumbnailBitmap(image, stretch, width, height);
    const int w = width ? width : image.Width();
    const int h = height ? height : image.Height();
    const QFont font = QGuiApplication::font();
    const int line = QFontMetrics(font).height();
    // A box no taller than the text line leaves no room for the picture.
    if (w <= 0 || h <= line)
        return nullptr;
    // The caption tells the original; a reduced picture is fitted as if it were the original.
    const int fullW = facts.width > 0 ? facts.width : image.Width();
    const int fullH = facts.height > 0 ? facts.height : image.Height();
    // A 4096x2048 original in a 128x148 box with a 20-pixel line: min(128/4096, 128/2048, 1) is
    // 1/32, so the picture becomes 128x64 and is drawn at y = (148 - 20 - 64) / 2 = 32. The 1.0
    // prevents enlarging.
    const double scale = std::min({double(w) / fullW, double(h - line) / fullH, 1.0});
    // The short side of a long, thin picture can truncate to 0; 1 keeps it drawable.
    const int pw = std::max(1, int(fullW * scale));
    const int ph = std::max(1, int(fullH * scale));
    std::unique_ptr<FCObjImage> picture = CreateThumbnailBitmap(image, true, pw, ph);
    if (!picture)
        return nullptr;
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(kThumbnailBackground);
    {
        // The enclosing block ends the painter before the canvas is read below.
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

// The second argument is ignored. The caption's size and depth come from the library picture, not
// from the converted copy.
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

namespace {

// The file's picture at the size its decoder offers cheaply (a JPEG reduced towards the box), and
// what the caption tells of the original.
bool DecodeThumbnailSource(const QString& path, int width, int height, FCObjImage& image,
                           ThumbnailFacts& facts)
{
    // Opened by the name's own bytes, which may not be UTF-8.
    const int fd = ::open(shell::PathBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    QFile file;
    // Once QFile has taken the descriptor over it closes it; after a failed open that is left to
    // this function.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const BYTE*>(bytes.constData());
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The name's suffix alone picks the decoder; the content is not examined for it.
    const DWORD type = CxImage::GetTypeIdFromName(suffix.toLatin1().constData());
    facts = {};
    facts.imageType = type;
    codecs::DibImage dib;
    // When the reduced decode fails, control falls through to the full decode below, which sets
    // the facts anew.
    if (type == CXIMAGE_FORMAT_JPG &&
        codecs::DecodeJpegReduced(data, size_t(bytes.size()), width, height, dib, &facts.width,
                                  &facts.height)) {
        // This is the depth of the decoded rows; DibToImage always makes a 24-bit picture of them.
        facts.bpp = dib.Bpp();
        return DibToImage(dib, image);
    }
    if (type == CXIMAGE_FORMAT_BMP || type == CXIMAGE_FORMAT_TGA) {
        // The image library leaves these two to the program's own readers.
        FCImageFrameList frames;
        std::unique_ptr<ImageFileProperty> property;
        const std::unique_ptr<FCImageHandleBase> reader = GetImageHandleFactory().CreateImageHandle(int(type));
        if (!reader || !reader->LoadImageMemory(data, size_t(bytes.size()), frames, property) || !frames.GetObj(0))
            return false;
        // The first frame serves as the source; it is copied because the frame list is local.
        image = *frames.GetObj(0);
        facts = {image.Width(), image.Height(), image.ColorBits(), type};
        return true;
    }
    CxImage cx;
    if (!cx.Decode(data, size_t(bytes.size()), type) || !CxImageToFCObjImage(&cx, image))
        return false;
    facts = {int(cx.GetWidth()), int(cx.GetHeight()), int(cx.GetBpp()), type};
    return true;
}

// The picture fitted as the original would be fitted (the source may be a reduced decode).
std::unique_ptr<FCObjImage> FitPicture(const FCObjImage& image, const ThumbnailFacts& facts, int width,
                                       int height)
{
    // Guards the divisions below. A box side of 0 does not mean the image's own size here: the
    // scale becomes 0 and the result 1x1.
    if (facts.width <= 0 || facts.height <= 0)
        return nullptr;
    const double scale = std::min({double(width) / facts.width, double(height) / facts.height, 1.0});
    const int pw = std::max(1, int(facts.width * scale));
    const int ph = std::max(1, int(facts.height * scale));
    return CreateThumbnailBitmap(image, true, pw, ph);
}

} // namespace

std::unique_ptr<FCObjImage> LoadFittedThumbnail(const QString& path, int width, int height)
{
    FCObjImage image;
    ThumbnailFacts facts;
    if (!DecodeThumbnailSource(path, width, height, image, facts))
        return nullptr;
    return FitPicture(image, facts, width, height);
}

// The suffix is tested first, so other files are refused without being read. If the reduced decode
// fails, the full decode can still supply the picture, then at its original size. The caller's
// facts are written only on success.
std::unique_ptr<FCObjImage> LoadJpegPreview(const QString& path, QSize box, ThumbnailFacts* facts)
{
    if (CxImage::GetTypeIdFromName(QFileInfo(path).suffix().toLower().toLatin1().constData()) != CXIMAGE_FORMAT_JPG ||
        box.isEmpty())
        return nullptr;
    auto image = std::make_unique<FCObjImage>();
    ThumbnailFacts read;
    if (!DecodeThumbnailSource(path, box.width(), box.height(), *image, read) || read.imageType != CXIMAGE_FORMAT_JPG)
        return nullptr;
    if (facts)
        *facts = read;
    return image;
}

QImage PadThumbnail(const QImage& picture, QSize box)
{
    if (picture.isNull() || box.isEmpty())
        return {};
    QImage fitted = picture;
    if (picture.width() > box.width() || picture.height() > box.height()) {
        // A 256x128 picture in a 64x64 box: min(0.25, 0.5) gives 64x32, drawn at (0, 16).
        const double scale = std::min(double(box.width()) / picture.width(), double(box.height()) / picture.height());
        fitted = picture.scaled(std::max(1, int(picture.width() * scale)), std::max(1, int(picture.height() * scale)),
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // A picture with an alpha channel goes through the canvas even at the exact size, so that the
    // background shows through.
    if (fitted.size() == box && !fitted.hasAlphaChannel())
        return fitted.convertToFormat(QImage::Format_RGB32);
    QImage canvas(box, QImage::Format_RGB32);
    canvas.fill(kThumbnailBackground);
    QPainter(&canvas).drawImage(QPoint((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2),
                                fitted);
    return canvas;
}

std::unique_ptr<FCObjImage> LoadThumbnail(const QString& path, int width, int height, bool caption)
{
    FCObjImage image;
    ThumbnailFacts facts;
    if (!DecodeThumbnailSource(path, width, height, image, facts))
        return nullptr;
    if (!caption) {
        std::unique_ptr<FCObjImage> picture = FitPicture(image, facts, width, height);
        // An exact fit, or the null of a failed one, needs no padding.
        if (!picture || (picture->Width() == width && picture->Height() == height))
            return picture;
        auto thumb = std::make_unique<FCObjImage>();
        return thumb->FromQImage(PadThumbnail(ToRgb32(*picture), QSize(width, height)), 24) ? std::move(thumb)
                                                                                            : nullptr;
    }
    // The facts let the caption show the original's size even after a reduced decode.
    return ScaleImageToDib(image, false, width, height, true, facts);
}
