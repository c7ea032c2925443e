/*
 * Draws a numbered disc by letting the ellipse render itself and then painting the number over the
 * result. Saving and loading follow the same pattern: the ellipse's values go first and the number
 * joins them under the same key, but only if the ellipse's step succeeded. The number is the one
 * piece of state added here, so each path that copies or stores the object has to carry it.
 */
#include "drawing/CStepMarkerObj.h"

#include "platform/registry/OptionFields.h"
#include "imaging/FCObjImage.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace {

// The marker's number, after the ellipse's values.
const OptionFields<CStepMarkerObj>& NumberFields()
{
    using S = CStepMarkerObj;
    static const OptionFields<S> fields{optionfields::Field<S>(
        nullptr, "StepNumber", FieldType::Number, [](const S& o) { return QVariant(o.GetNumber()); },
        [](S& o, const QVariant& v) { o.SetNumber(v.toInt()); })};
    return fields;
}

} // namespace

CStepMarkerObj::CStepMarkerObj(const ObjStyle& style, int nNumber)
    : CEllipseObj(style), m_nNumber(nNumber)
{
    ObjectType = OBJ_STEP_MARKER;
}

CStepMarkerObj::CStepMarkerObj()
{
    ObjectType = OBJ_STEP_MARKER;
}

void CStepMarkerObj::RenderToImage(FCObjImage& img)
{
    CEllipseObj::RenderToImage(img);
    // The number is painted only on a valid 32-bit image; otherwise the ellipse's result stands as
    // it is.
    if (!img.IsValidImage() || img.ColorBits() != 32)
        return;
    const POINT at = img.GetGraphObjPos();
    // The two corners may lie in either order, so they are sorted first. Subtracting the image's
    // position turns drawing coordinates into image pixels: a left edge at 100 in an image placed
    // at 90 starts at column 10.
    const QRect disc = QRect(QPoint(std::min(UpLeft.x, DownRight.x), std::min(UpLeft.y, DownRight.y)),
                             QPoint(std::max(UpLeft.x, DownRight.x), std::max(UpLeft.y, DownRight.y)))
                           .translated(-at.x, -at.y);
    QImage picture = img.ToQImage();
    {
        // The inner scope ends the painter before the picture is converted back.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = QGuiApplication::font();
        // Bold digits take 55 percent of the shorter side, so a disc of 40 pixels gets 22-pixel
        // digits; below 6 pixels the size stops shrinking.
        font.setBold(true);
        // Two digits still fit across the disc.
        font.setPixelSize(std::max(6, int(std::min(disc.width(), disc.height()) * 0.55)));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(disc, Qt::AlignCenter, QString::number(m_nNumber));
    }
    img.FromQImage(picture, 32);
    // Set the position read at the start again, so that it holds whatever the conversion does to
    // it.
    img.SetGraphObjPos(at);
}

CObj* CStepMarkerObj::Clone() const
{
    auto* copy = new CStepMarkerObj();
    CopyTo(*copy);
    // The inherited CopyTo takes a plain ellipse and does not know the number.
    copy->m_nNumber = m_nNumber;
    return copy;
}

bool CStepMarkerObj::Save(const QString& keyPath) const
{
    if (!CEllipseObj::Save(keyPath))
        return false;
    return NumberFields().Save(keyPath, *this);
}

bool CStepMarkerObj::Load(const QString& keyPath)
{
    if (!CEllipseObj::Load(keyPath))
        return false;
    return NumberFields().Load(keyPath, *this);
}
