/*
 * Turns highlight settings into a ready image and stamps it on frames. Prepare has to run before
 * Draw: it drops the earlier state, builds a filled shape or loads a picture, works the opacity
 * into the image's alpha, and keeps the result with a Graphics on the given target. Draw then only
 * scales and places that image, and does nothing when Prepare left none.
 */
#include "options/CHighlightOptions.h"

#include "platform/gdiplus/GdiDC.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/registry/OptionFields.h"

#include <QImage>

#include <algorithm>
#include <vector>

const OptionFields<CHighlightOptions>& CHighlightOptions::Fields()
{
    using namespace optionfields;
    using C = CHighlightOptions;
    static const OptionFields<C> fields{
        Field("Alpha", &C::Alpha),
        Field("IdShape", &C::IdShape),
        Field("ShapeSize", &C::ShapeSize),
        Field("HighlightFile", &C::HighlightFile),
        Field("ShapeColor", &C::ShapeColor),
        Field("Highlight", &C::Highlight),
    };
    return fields;
}

BOOL CHighlightOptions::Save(const QString& key)
{
    return Fields().Save(key, *this);
}

BOOL CHighlightOptions::Load(const QString& key)
{
    return Fields().Load(key, *this);
}

void CHighlightOptions::CopyFrom(const CHighlightOptions& other)
{
    // Copies through the field table, so the click count and the prepared image of this object
    // stay as they were; a new look appears after the next Prepare.
    Fields().Copy(other, *this);
}

// Defined here, where the Gdiplus types are complete, because the unique_ptr members need the full
// types to destroy their objects.
CHighlightOptions::CHighlightOptions() = default;
CHighlightOptions::~CHighlightOptions() = default;

namespace {

using Gdiplus::PointF;
using Gdiplus::REAL;

// The shape of IdShape on an S x S square, filled with the brush (the circles drawn with a pen).
void DrawShape(Gdiplus::Graphics& g, int id, int S, const Gdiplus::Color& color)
{
    Gdiplus::SolidBrush brush(color);
    auto polygon = [&](std::initializer_list<std::pair<int, int>> pts) {
        std::vector<PointF> points;
        for (auto [x, y] : pts)
            points.emplace_back(REAL(x), REAL(y));
        g.FillPolygon(&brush, points.data(), int(points.size()), Gdiplus::FillModeAlternate);
    };
    // Whole-number fractions of the side, so shapes built from them can end short of S: at S = 50,
    // t is 16 and the octagon of case 7 reaches 48.
    const int t = S / 3, h = S / 2, q = S / 4, f = S / 5;
    switch (id) {
    case 0:
        g.FillRectangle(&brush, 0, 0, S, S);
        break;
    case 1:
        g.FillRectangle(&brush, 0, S / 3, S, S * 2 / 3);
        break;
    case 2: {
        // A rounded square, traced clockwise from the top left. The arcs take a bounding box of
        // side d, twice the corner radius: S = 48 gives r = 6 and d = 12, with straight edges
        // joining the arcs.
        const int r = S / 8, d = 2 * r;
        Gdiplus::GraphicsPath path;
        path.AddLine(r, 0, S - d, 0);
        path.AddArc(REAL(S - d), 0, REAL(d), REAL(d), 270, 90);
        path.AddLine(S, r, S, S - d);
        path.AddArc(REAL(S - d), REAL(S - d), REAL(d), REAL(d), 0, 90);
        path.AddLine(S - d, S, r, S);
        path.AddArc(0, REAL(S - d), REAL(d), REAL(d), 90, 90);
        path.AddLine(0, S - d, 0, r);
        path.AddArc(0, 0, REAL(d), REAL(d), 180, 90);
        path.CloseFigure();
        g.FillPath(&brush, &path);
        break;
    }
    case 3:
        polygon({{0, 0}, {S, S / 2}, {0, S}});
        break;
    case 4:
        polygon({{S, 0}, {0, S / 2}, {S, S}});
        break;
    case 5:
        polygon({{S / 2, 0}, {0, S}, {S, S}});
        break;
    case 6:
        polygon({{0, 0}, {S / 2, S}, {S, 0}});
        break;
    case 7:
        polygon({{t, 0}, {2 * t, 0}, {3 * t, t}, {3 * t, 2 * t}, {2 * t, 3 * t}, {t, 3 * t},
                 {0, 2 * t}, {0, t}});
        break;
    case 8:
        polygon({{h, 0}, {2 * h, h}, {h, 2 * h}, {0, h}});
        break;
    case 9:
        polygon({{h, 0}, {2 * h, S * 2 / 5}, {S * 3 / 4, 2 * h}, {S / 4, 2 * h}, {0, S * 2 / 5}});
        break;
    case 10:
        polygon({{t, 0}, {2 * t, 0}, {2 * t, h}, {2 * t, 2 * h}, {t, 2 * h}, {0, h}});
        break;
    case 11:
    case 13:
        g.FillEllipse(&brush, 0, 0, REAL(S), REAL(S));
        break;
    case 12: {
        // Three outlines around one centre: at S = 48 the boxes start at 8, 9.6 and 12 with sides
        // 32, 28.8 and 24, so each is centred on 24.
        Gdiplus::Pen pen(color, 1.0f);
        const REAL s = REAL(S);
        g.DrawEllipse(&pen, s / 6, s / 6, s * 2 / 3, s * 2 / 3);
        g.DrawEllipse(&pen, s / 5, s / 5, s * 3 / 5, s * 3 / 5);
        g.DrawEllipse(&pen, s / 4, s / 4, s / 2, s / 2);
        break;
    }
    case 14:
        polygon({{h, 0}, {3 * f, f}, {4 * f, f}, {4 * f, 2 * f}, {2 * h, h}, {4 * f, 3 * f},
                 {4 * f, 4 * f}, {h, 5 * f}, {4 * f, 2 * f}, {2 * h, 2 * h}, {h, 0}, {3 * f, f},
                 {4 * f, f}, {4 * f, 2 * f}, {2 * h, h}, {0, 0}});
        break;
    case 15:
        polygon({{q, 0}, {3 * q, 0}, {3 * q, q}, {4 * q, q}, {4 * q, 3 * q}, {3 * q, 3 * q},
                 {3 * q, 4 * q}, {q, 4 * q}, {q, 3 * q}, {0, 3 * q}, {0, q}, {q, q}});
        break;
    case 16:
    case 17:
    case 18:
    case 19:
        polygon({{0, S / 2}, {S / 6, 0}, {S / 6, S / 4}, {S, S / 4}, {S, S * 3 / 4},
                 {S / 6, S * 3 / 4}, {S / 6, S}});
        break;
    default:
        break; // transparent
    }
}

} // namespace

BOOL CHighlightOptions::Prepare(CDC* dc, int width, int height)
{
    // Reset before the early returns below, so a Prepare that builds nothing cannot leave the
    // previous image or a running click count behind.
    m_nClickCount = 0;
    Release();
    if (!dc || !dc->GetTarget())
        return TRUE;
    if (Highlight == 1) {
        // The side comes from stored settings and decides the bitmap's size; at the limit of 1024
        // the bitmap takes 4 MB.
        if (ShapeSize < 1 || ShapeSize > kMaxShapeSize)
            return TRUE;
        auto graphics = std::make_unique<Gdiplus::Graphics>(dc->GetTarget());
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(ShapeSize, ShapeSize,
                                                        Gdiplus::PixelFormat32bppARGB);
        if (graphics->GetLastStatus() != Gdiplus::Ok || bitmap->Surface().isNull())
            return TRUE;
        // The shape covers only part of the square, and the rest has to stay transparent or Draw
        // would paint a box on the frame.
        bitmap->Surface().fill(Qt::transparent);
        // Percent to a byte, rounded down: 50 gives 127, and values outside 0 to 100 are held to
        // the ends.
        const int alpha = std::clamp(Alpha, 0, 100) * 255 / 100;
        {
            // The inner block ends this Graphics before the bitmap moves into the member, so
            // drawing on it is finished by the time Draw uses it.
            Gdiplus::Graphics shape(bitmap.get());
            DrawShape(shape, IdShape, ShapeSize,
                      Gdiplus::Color(BYTE(alpha), GetRValue(ShapeColor), GetGValue(ShapeColor),
                                     GetBValue(ShapeColor)));
        }
        // The members are set only after everything has succeeded, so they are filled as a pair or
        // stay empty as a pair.
        m_pGraphics = std::move(graphics);
        m_pImage = std::move(bitmap);
    } else if (Highlight == 2 && !HighlightFile.isEmpty()) {
        // Works on a copy, so the stored HighlightFile keeps its own separators when it is saved
        // again.
        QString path = HighlightFile;
        path.replace('\\', '/'); // profiles written on Windows
        QImage picture(path);
        auto graphics = std::make_unique<Gdiplus::Graphics>(dc->GetTarget());
        if (picture.isNull() || graphics->GetLastStatus() != Gdiplus::Ok ||
            picture.width() > 4 * kMaxShapeSize || picture.height() > 4 * kMaxShapeSize)
            return TRUE;
        // The opacity scales the picture's alpha, as the colour matrix's alpha factor would.
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        // ARGB32 is not premultiplied, so changing alpha alone is enough: at 50 percent a pixel of
        // alpha 200 gets 100 and keeps its colour.
        const double factor = std::clamp(Alpha, 0, 100) / 100.0;
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]),
                                int(qAlpha(line[x]) * factor));
        }
        m_pGraphics = std::move(graphics);
        m_pImage = std::make_unique<Gdiplus::Bitmap>(picture);
    }
    return TRUE;
}

BOOL CHighlightOptions::Draw(CDC* dc, int x, int y, float xScale, float yScale)
{
    if (Highlight == 0 || !m_pGraphics || !m_pImage)
        return TRUE;
    const int w = int(m_pImage->GetWidth()), h = int(m_pImage->GetHeight());
    // Half the size is taken off before scaling, which keeps the centre on the scaled point: x
    // 100, width 48 and scale 0.5 give left 38 and width 24, centred on 50.
    const int left = int(float(x - w / 2) * xScale), top = int(float(y - h / 2) * yScale);
    const int dw = int(xScale * float(w)), dh = int(yScale * float(h));
    // Paints on the target that Prepare was given; the dc passed to this call is not used.
    m_pGraphics->DrawImage(m_pImage.get(), Gdiplus::REAL(left), Gdiplus::REAL(top),
                           Gdiplus::REAL(dw), Gdiplus::REAL(dh));
    return TRUE;
}

void CHighlightOptions::Release()
{
    // Draw does nothing from here until the next successful Prepare; a second Release changes
    // nothing.
    m_pGraphics.reset();
    m_pImage.reset();
}
