/*
 * Turns the contents of picture groups into images with a size on the page, and images into
 * picture groups. SetPictureWord collects the control words in a PictureInfo, whose kind then
 * selects the decoder in PictureImage and whose goal and scale drive PictureDisplaySize. The
 * decoders draw on a budget of pixel bytes owned by the caller, and a null image from them becomes
 * the shared grey box. PictureDisplaySize recognises that box by its cache key, so the box has to
 * be passed on unmodified.
 */
#include "platform/rtfcodec/RtfPictures.h"

#include "platform/rtfcodec/RtfFormats.h"

#include <QBuffer>
#include <QImageReader>
#include <QFontMetrics>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace rtf {
namespace {

// A box stands for a picture we cannot show; it is drawn small and laid out at its size.
// Largest picture side on the page, in Qt's pixels (about 2 m).
constexpr double MaxDisplaySide = 8000.0;

// One small box, shared by every picture that shows as a box; the layout scales it.
QImage Box()
{
    // Made once and returned as a shared copy. The copies keep the same cache key, which
    // PictureDisplaySize relies on.
    static const QImage box = [] {
        QImage b(32, 32, QImage::Format_RGB32);
        b.fill(QColor(230, 230, 230));
        QPainter p(&b);
        p.setPen(QColor(128, 128, 128));
        // A one-pixel pen draws a rectangle one pixel wider and higher than stated, so 31 reaches
        // the last pixel of 32.
        p.drawRect(0, 0, 31, 31);
        p.drawLine(0, 0, 31, 31);
        p.drawLine(0, 31, 31, 0);
        return b;
    }();
    return box;
}

// Decodes within the budget of pixel bytes; a picture that would exceed it is not decoded.
QImage Decode(const QByteArray& data, const char* format, qint64& budget)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The size comes from the header, before any pixels are decoded, so an oversized picture is
    // turned down without allocating its memory.
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    // Counts four bytes a pixel whatever the format: 1000 by 500 costs 2,000,000. The cast comes
    // first so that the product is computed in 64 bits.
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (bytes > budget)
        return {};
    QImage image = reader.read();
    // Only a picture that decoded is charged, so a broken one leaves the budget for those after
    // it.
    if (!image.isNull())
        budget -= bytes;
    return image;
}

// Copies the bytes because the position need not be aligned. The caller must make sure that four
// bytes exist there.
quint32 Le32(const QByteArray& d, int at)
{
    quint32 v = 0;
    std::memcpy(&v, d.constData() + at, 4);
    return qFromLittleEndian(v);
}

quint16 Le16(const QByteArray& d, int at)
{
    quint16 v = 0;
    std::memcpy(&v, d.constData() + at, 2);
    return qFromLittleEndian(v);
}

// A packed bitmap gets the 14-byte file header that the BMP reader wants.
QImage DecodeDib(const QByteArray& dib, qint64& budget)
{
    // Forty bytes is the smallest header accepted, and it covers the fixed positions read below.
    if (dib.size() < 40)
        return {};
    const quint32 headerSize = Le32(dib, 0);
    if (headerSize < 40 || headerSize > quint32(dib.size()))
        return {};
    const quint16 bits = Le16(dib, 14);
    const quint32 compression = Le32(dib, 16);
    quint64 colours = Le32(dib, 32);
    // A colour count of 0 means a full palette at 8 bits or fewer, so 8 bits gives 256 entries.
    if (colours == 0 && bits <= 8)
        colours = quint64(1) << bits;
    // Pixels start after the file header, the bitmap header and a palette of four bytes an entry:
    // 14 + 40 + 256 * 4 = 1078. The sum is 64-bit so that a huge colour count cannot wrap round
    // and pass the check below.
    quint64 offset = 14 + quint64(headerSize) + colours * 4;
    // With a 40-byte header the masks follow it as three 4-byte values; larger headers contain
    // them already.
    if (compression == 3 && headerSize == 40)
        offset += 12; // the three masks
    // The offset counts from the start of the file still to be built, hence the 14 on the other
    // side.
    if (offset > quint64(dib.size()) + 14)
        return {};
    // The file header is the two letters, the total size, four reserved zero bytes and the pixel
    // offset, the numbers in little-endian order.
    QByteArray file("BM");
    const quint32 total = quint32(dib.size() + 14);
    quint32 le = qToLittleEndian(total);
    file.append(reinterpret_cast<const char*>(&le), 4);
    file.append(4, '\0');
    le = qToLittleEndian(quint32(offset));
    file.append(reinterpret_cast<const char*>(&le), 4);
    file.append(dib);
    return Decode(file, "BMP", budget);
}

} // namespace

void SetPictureWord(PictureInfo& info, const QByteArray& w, bool hasParam, int param)
{
    // Negative values become 0, which PictureDisplaySize takes as no size given, and the upper
    // limit keeps later arithmetic small.
    const int v = std::clamp(param, 0, 1 << 24);
    if (w == "pngblip")
        info.kind = PictureInfo::Png;
    else if (w == "jpegblip")
        info.kind = PictureInfo::Jpeg;
    else if (w == "dibitmap")
        info.kind = PictureInfo::Dib;
    else if (w == "wbitmap")
        info.kind = PictureInfo::Ddb;
    else if (w == "wmetafile")
        info.kind = PictureInfo::Wmf;
    else if (w == "emfblip")
        info.kind = PictureInfo::Emf;
    else if (w == "macpict")
        info.kind = PictureInfo::Mac;
    else if (w == "picw")
        info.picw = v;
    else if (w == "pich")
        info.pich = v;
    else if (w == "picwgoal")
        info.goalw = v;
    else if (w == "pichgoal")
        info.goalh = v;
    else if (w == "picscalex")
        info.scalex = std::clamp(param, 1, 1000);
    else if (w == "picscaley")
        info.scaley = std::clamp(param, 1, 1000);
}

QImage PictureImage(const PictureInfo& info, const QByteArray& data, qint64& budget)
{
    QImage image;
    switch (info.kind) {
    case PictureInfo::Png: image = Decode(data, "PNG", budget); break;
    case PictureInfo::Jpeg: image = Decode(data, "JPEG", budget); break;
    case PictureInfo::Dib: image = DecodeDib(data, budget); break;
    default: break;
    }
    // Kinds without a decoder, data that fails to decode and pictures over the budget arrive here
    // alike as a null image.
    return image.isNull() ? Box() : image;
}

QImage ObjectBoxImage(const QString& className, QSize size)
{
    constexpr int MaxSide = 2000;
    const QString label = className.isEmpty() ? QStringLiteral("Object") : className;
    QImage box(1, 1, QImage::Format_RGB32);
    // The one-pixel image exists only to give a painter whose font can be measured. That temporary
    // painter is gone by the end of the statement, before the box is replaced.
    const QFontMetrics metrics = QPainter(&box).fontMetrics();
    // Width and height are settled separately, so a size giving only one of them still gets the
    // other from the label.
    const int w = std::clamp(size.width() > 0 ? size.width() : metrics.horizontalAdvance(label) + 16,
                             16, MaxSide);
    const int h = std::clamp(size.height() > 0 ? size.height() : metrics.height() + 12, 16, MaxSide);
    box = QImage(w, h, QImage::Format_RGB32);
    box.fill(Qt::white);
    QPainter p(&box);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(Qt::black);
    // Leaves 4 pixels free on each side and shortens a label that does not fit with an ellipsis.
    p.drawText(QRect(4, 0, w - 8, h), Qt::AlignCenter,
               metrics.elidedText(label, Qt::ElideRight, w - 8));
    return box;
}

QSizeF PictureDisplaySize(const PictureInfo& info, const QImage& image)
{
    const bool box = image.cacheKey() == Box().cacheKey();
    // A goal of 1440 twips is 96 pixels, and a scale of 50 percent makes it 48. Without a goal the
    // box counts as 64 and a decoded picture as its own pixel width.
    double w = info.goalw > 0 ? TwipsToPixels(info.goalw) : box ? 64.0 : image.width();
    double h = info.goalh > 0 ? TwipsToPixels(info.goalh) : box ? 64.0 : image.height();
    w = w * info.scalex / 100.0;
    h = h * info.scaley / 100.0;
    return {std::clamp(w, 1.0, MaxDisplaySide), std::clamp(h, 1.0, MaxDisplaySide)};
}

QByteArray PngPictGroup(const QImage& image, QSizeF displaySize)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The display size goes into the goal words in twips, so 96 pixels is written as 1440; no
    // scale words are needed. The line break at the end separates the last number from the hex
    // digits, which would otherwise be read as part of it.
    QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
                     + QByteArray::number(image.height()) + "\\picwgoal"
                     + QByteArray::number(PixelsToTwips(displaySize.width())) + "\\pichgoal"
                     + QByteArray::number(PixelsToTwips(displaySize.height())) + "\n";
    const QByteArray hex = png.toHex();
    // Breaks the hex into lines of 128 digits, or 64 bytes; the last one may be shorter.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + '\n';
    out += '}';
    return out;
}

} // namespace rtf
