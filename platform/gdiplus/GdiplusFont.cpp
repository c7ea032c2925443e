/*
 * Checks and converts font data and turns text into glyph outlines. Nothing is painted here:
 * LayoutStringPath returns a path for the caller to fill. It takes the em size in pixels, so a
 * caller holding a Font converts with GetPixelSize first. The lines are broken and aligned in the
 * units of a font of whole pixel size, and only the finished outlines are scaled and moved into
 * the layout rectangle.
 */
#include "platform/gdiplus/GdiplusFont.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace Gdiplus {

QString DesktopFontFamily()
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The family it resolves to, so that font lists find it among theirs; fonts are matched only
    // once the program has its windowing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return font.family();
    return QFontInfo(font).family();
}

Font::Font(const FontFamily* family, REAL emSize, int style, Unit unit)
    : m_family(family ? *family : FontFamily()), m_size(emSize), m_style(style), m_unit(unit)
{
    // A bad argument does not stop construction: the object exists and only its status tells. The
    // test is written as !(emSize > 0) so that a NaN size is refused too.
    if (!family || !family->IsAvailable() || !(emSize > 0))
        m_status = InvalidParameter;
}

Font::Font(const QString& familyName, REAL emSize, int style, Unit unit)
    : m_family(familyName), m_size(emSize), m_style(style), m_unit(unit)
{
    if (familyName.isEmpty() || !(emSize > 0))
        m_status = InvalidParameter;
}

Status Font::GetFamily(FontFamily* family) const
{
    if (!family)
        return InvalidParameter;
    *family = m_family;
    return Ok;
}

// Physical units are taken to pixels at 96 dots per inch: 12 points give 12 * 96 / 72 = 16. A size
// in any other unit is returned unchanged.
REAL Font::GetPixelSize() const
{
    switch (m_unit) {
    case UnitPoint:
        return m_size * 96.0f / 72.0f;
    case UnitInch:
        return m_size * 96.0f;
    case UnitMillimeter:
        return m_size * 96.0f / 25.4f;
    case UnitDocument:
        return m_size * 96.0f / 300.0f;
    default:
        return m_size;
    }
}

QPainterPath LayoutStringPath(const QString& text, const FontFamily& family, int style,
                              REAL emSize, const RectF& layoutRect, const StringFormat* format)
{
    QPainterPath out;
    if (text.isEmpty() || !(emSize > 0))
        return out;
    // Lay out at a whole pixel size and scale the outlines to the fractional size.
    const int pixel = std::max(1, int(std::lround(emSize)));
    // QFont takes only whole pixel sizes, so the rest goes into the scale: 10.4 gives pixel 10 and
    // scale 1.04, while 0.3 gives pixel 1 and scale 0.3.
    const double scale = double(emSize) / pixel;
    QFont font(family.Name());
    font.setPixelSize(pixel);
    font.setBold(style & FontStyleBold);
    font.setItalic(style & FontStyleItalic);
    font.setUnderline(style & FontStyleUnderline);
    font.setStrikeOut(style & FontStyleStrikeout);
    // Hinting would fit the outlines to the grid of the whole pixel size, which no longer matches
    // once they are scaled.
    font.setHintingPreference(QFont::PreferNoHinting);

    const int flags = format ? format->GetFormatFlags() : 0;
    const StringAlignment align = format ? format->GetAlignment() : StringAlignmentNear;
    const StringAlignment lineAlign = format ? format->GetLineAlignment() : StringAlignmentNear;
    QString shown = text;
    // A doubled "&" is parked as a private-use character while the single ones are removed, then
    // comes back as one: "a&&b &c" becomes "a&b c".
    if (format && format->GetHotkeyPrefix() != HotkeyPrefixNone)
        shown.replace(QLatin1String("&&"), QChar(0xE000)).remove('&').replace(QChar(0xE000), '&');
    // QTextLayout breaks a line at the separator character, not at '\n'.
    shown.replace('\n', QChar::LineSeparator);

    // The rectangle is taken into layout units, since the outlines are scaled up again at the end:
    // a width of 104 at scale 1.04 is laid out as 100.
    const double width = layoutRect.Width / scale;
    const double height = layoutRect.Height / scale;
    const bool wrap = width > 0 && !(flags & StringFormatFlagsNoWrap);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    struct LineInfo
    {
        int start, length;
        double x, y;
    };
    std::vector<LineInfo> lines;
    const QFontMetricsF metrics(font);
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (wrap)
            line.setLineWidth(width);
        double x = 0;
        if (width > 0) {
            if (align == StringAlignmentCenter)
                x = (width - line.naturalTextWidth()) / 2;
            else if (align == StringAlignmentFar)
                x = width - line.naturalTextWidth();
        }
        // The stored y is the baseline, one ascent below the top of the line, because addText
        // places text by its baseline.
        lines.push_back({line.textStart(), line.textLength(), x, y + metrics.ascent()});
        y += metrics.lineSpacing();
    }
    layout.endLayout();
    double top = 0;
    // By now y is the height of the whole block. With a height of 100 and a block of 40, top is 30
    // when centred and 60 when far; a block taller than the box gets a negative top. Without a
    // height the text starts at the top.
    if (height > 0) {
        if (lineAlign == StringAlignmentCenter)
            top = (height - y) / 2;
        else if (lineAlign == StringAlignmentFar)
            top = height - y;
    }
    for (const LineInfo& l : lines) {
        // A line wholly above or below the layout rectangle shows nothing: it is left out, so
        // that a long text in a small box costs only the lines it shows.
        const double lineTop = top + l.y - metrics.ascent();
        if (height > 0 && (lineTop >= height || lineTop + metrics.lineSpacing() <= 0))
            continue;
        // Separators are dropped so that they are not handed to addText as characters to draw.
        const QString part = shown.mid(l.start, l.length).remove(QChar::LineSeparator);
        out.addText(QPointF(l.x, top + l.y), font, part);
    }
    // Qt applies the last call first: the outlines are scaled about the layout's origin and then
    // moved. In the other order the rectangle's position would be scaled as well.
    QTransform t;
    t.translate(layoutRect.X, layoutRect.Y);
    t.scale(scale, scale);
    return t.map(out);
}

} // namespace Gdiplus
