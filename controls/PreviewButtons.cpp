/*
 * Draws three kinds of button face: a picture scaled to fit, a drawing supplied by the owner, and
 * a magnified piece of the screen. Each paint handler first obtains a finished image and then
 * copies it to the button, falling back to the ordinary button face when there is none. Nothing is
 * cached, so conversion, drawing or screen capture runs again at every repaint.
 */
#include "controls/PreviewButtons.h"

#include "platform/codecs/CxImage.h"
#include "platform/gdiplus/GdiDC.h"
#include "platform/gdiplus/GdiplusImage.h"
#include "platform/x11/X11Screen.h"

#include <QCursor>
#include <QPainter>

#include <vector>

// Preview.

CPreviewButton::CPreviewButton(QWidget* parent) : QPushButton(parent) {}

QRect CPreviewButton::PreviewRect(QSize item, QSize image)
{
    if (image.isEmpty() || item.isEmpty())
        return {};
    // The smaller ratio makes both sides fit, and small pictures are enlarged too. A 200 x 100
    // picture in a 50 x 50 item gets scale 0.25, so it becomes 50 x 25 at (0, 12).
    const float scale = std::min(float(item.height()) / float(image.height()),
                                 float(item.width()) / float(image.width()));
    const int w = int(float(image.width()) * scale);
    const int h = int(float(image.height()) * scale);
    return QRect((item.width() - w) / 2, (item.height() - h) / 2, w, h);
}

QImage CPreviewButton::ToQImage(const CxImage& image)
{
    if (!image.IsValid())
        return {};
    const codecs::DibImage& dib = image.Dib();
    const int w = dib.Width(), h = dib.Height(), bpp = dib.Bpp();
    QImage out(w, h, QImage::Format_RGB32);
    const auto& pal = dib.Palette();
    for (int y = 0; y < h; ++y) {
        const BYTE* row = dib.Row(y);
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (bpp >= 24) {
                // Pixels are stored blue, green, red; at 32 bits the fourth byte is skipped.
                const BYTE* px = row + x * (bpp / 8);
                dst[x] = qRgb(px[2], px[1], px[0]);
            } else if (bpp <= 8) {
                // Several pixels share a byte, the leftmost in the highest bits. At 4 bits, x = 1
                // gives shift 0 and mask 15, the low half of byte 0.
                const int perByte = 8 / bpp;
                const int index =
                    (row[x / perByte] >> ((perByte - 1 - x % perByte) * bpp)) & ((1 << bpp) - 1);
                // An index past the end of the palette becomes black instead of reading outside
                // it.
                const RGBQUAD q = index < int(pal.size()) ? pal[size_t(index)] : RGBQUAD{};
                dst[x] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
            } else {
                // 16 bits, 5-5-5.
                const unsigned v = row[x * 2] | (row[x * 2 + 1] << 8);
                // Each 5-bit channel is stretched to the full range, so 31 becomes 255 and 16
                // becomes 131. The top bit is ignored.
                dst[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31,
                              (v & 31) * 255 / 31);
            }
        }
    }
    return out;
}

void CPreviewButton::paintEvent(QPaintEvent* e)
{
    // Without a valid picture the face is left as the button draws it.
    if (!m_pImage || !m_pImage->IsValid()) {
        QPushButton::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QImage picture = ToQImage(*m_pImage);
    const QRect target = PreviewRect(size(), picture.size());
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, picture);
}

// Drawn preview.

CDrawnPreviewButton::CDrawnPreviewButton(QWidget* parent) : QPushButton(parent) {}

QImage CDrawnPreviewButton::RenderFace() const
{
    if (!m_drawing || width() <= 0 || height() <= 0)
        return {};
    Gdiplus::Bitmap face(width(), height(), Gdiplus::PixelFormat32bppARGB);
    // The white base shows wherever the owner's drawing leaves pixels untouched.
    face.Surface().fill(Qt::white);
    CDC dc(&face);
    m_drawing(dc, width(), height());
    return face.Surface();
}

void CDrawnPreviewButton::paintEvent(QPaintEvent* e)
{
    const QImage face = RenderFace();
    if (face.isNull()) {
        QPushButton::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.drawImage(0, 0, face);
}

// Zoom.

CZoomButton::CZoomButton(QWidget* parent) : QPushButton(parent) {}

QRect CZoomButton::SourceRect(QPoint cursor, int side, QSize screen)
{
    const int s = side / kZoom;
    // For a 150-pixel button the square is 50 wide; on a 1920-pixel screen a cursor at x = 1915
    // would start it at 1890, which is pulled back to 1870. The inner qMax keeps the upper bound
    // from going below zero when the square is larger than the screen.
    const int left = qBound(0, cursor.x() - s / 2, qMax(0, screen.width() - s));
    const int top = qBound(0, cursor.y() - s / 2, qMax(0, screen.height() - s));
    return QRect(left, top, s, s);
}

QImage CZoomButton::RenderZoom(QPoint cursor) const
{
    // The view is square and follows the width alone; the button's height plays no part.
    const int side = width();
    const SIZE screen = x11::GetVirtualScreenSize();
    const QRect src = SourceRect(cursor, side, QSize(screen.cx, screen.cy));
    // A button narrower than three pixels has no whole source pixel to show.
    if (src.isEmpty())
        return {};
    QImage grabbed(src.width(), src.height(), QImage::Format_RGB32);
    // The right and bottom of a RECT lie outside it, while QRect::right() is the last column
    // inside, hence left plus width.
    const RECT rc{src.left(), src.top(), src.left() + src.width(), src.top() + src.height()};
    const bool ok = x11::GrabScreenRect(rc, [&](const x11::PixelView& view) {
        for (int y = 0; y < view.height && y < grabbed.height(); ++y) {
            auto* dst = reinterpret_cast<QRgb*>(grabbed.scanLine(y));
            for (int x = 0; x < view.width && x < grabbed.width(); ++x)
                dst[x] = 0xFF000000 | view.PixelRGB(x, y);
        }
    });
    if (!ok)
        return {};
    QImage view(side, side, QImage::Format_RGB32);
    // When the side is not a multiple of three, the strip left over stays black: a side of 100
    // shows 33 pixels in 99.
    view.fill(Qt::black);
    QPainter p(&view);
    // A plain copy, each pixel a 3 x 3 block.
    p.drawImage(QRect(0, 0, src.width() * kZoom, src.height() * kZoom), grabbed);
    // Measured from the clamped square, so the cross-hair leaves the centre near a screen edge:
    // cursor 1915 with left 1870 gives 135 in a 150-pixel view.
    const int cx = (cursor.x() - src.left()) * kZoom;
    const int cy = (cursor.y() - src.top()) * kZoom;
    // Bands through the cursor's cell in black, its outline in white.
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // (A stroked QRect covers one pixel more than its size, as the GDI rectangle's right and
    // bottom are outside it.)
    p.drawRect(QRect(cx - 1, 0, 3, side - 1));
    p.drawRect(QRect(0, cy - 1, side - 1, 3));
    p.setPen(Qt::white);
    // The stroke covers 5 x 5 pixels, framing the cursor's 3 x 3 block without hiding it. It comes
    // last so the black bands do not cover it.
    p.drawRect(QRect(cx - 1, cy - 1, 4, 4));
    return view;
}

void CZoomButton::paintEvent(QPaintEvent* e)
{
    const QImage view = RenderZoom(QCursor::pos());
    if (view.isNull()) {
        QPushButton::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.drawImage(0, 0, view);
}
