#include "editor/LayerTypeName.h"

#include "canvas/FCObjVectorLayer.h"
#include "drawing/CBoxObj.h"
#include "drawing/CEllipseObj.h"
#include "drawing/CExtendedBoxObj.h"
#include "drawing/CImageBoxObj.h"
#include "drawing/CLineObj.h"
#include "drawing/CPenObj.h"
#include "drawing/CRegionObj.h"
#include "drawing/CTextObj.h"
#include "drawing/CalloutObjects.h"
#include "drawing/DrawStyles.h"

namespace {

QString PenObjectName(const CPenObj& pen)
{
    const auto* polygon = dynamic_cast<const CPolygonObj*>(&pen);
    if (!polygon)
        return QStringLiteral("Free Hand Object");
    static const char* const kinds[] = {"Polygon Object", "Polylines Object", "Bezier Object",
                                        "Closed Curve Object", "Curve Object"};
    const int kind = polygon->PolygonType;
    return kind >= 0 && kind < int(std::size(kinds)) ? QString::fromLatin1(kinds[kind]) : QString();
}

QString BoxObjectName(const CBoxObj& box)
{
    if (dynamic_cast<const CNotepadObj*>(&box))
        return QStringLiteral("Note Object");
    if (dynamic_cast<const CEllipseObj*>(&box)) {
        // Only the symmetric shapes have a name among the ellipses.
        if (!dynamic_cast<const CExtendedCircleObj*>(&box))
            return {};
        static const char* const lines[] = {"Symmetric Shape(line)", "Symmetric Shape(Curve)",
                                            "Symmetric Shape(Bezier)",
                                            "Symmetric Shape(Polylines)"};
        const ObjStyle* style = box.GetShapeStyle();
        const int kind = style ? style->ExtendType : -1;
        return kind >= 0 && kind < int(std::size(lines)) ? QString::fromLatin1(lines[kind])
                                                         : QString();
    }
    if (dynamic_cast<const CRoundRectObj*>(&box))
        return dynamic_cast<const CRoundRectCalloutObj*>(&box) ? QStringLiteral("Round Callout")
                                                               : QStringLiteral("Round Rectangle");
    if (dynamic_cast<const CTextObj*>(&box))
        return QStringLiteral("Text Object");
    if (dynamic_cast<const CBoxCalloutObj*>(&box))
        return QStringLiteral("Rectangular Callout");
    if (dynamic_cast<const CImageBoxObj*>(&box))
        return QStringLiteral("Stamp Object");
    if (dynamic_cast<const CExtendedBoxObj*>(&box))
        return QStringLiteral("Extended Box Object");
    return QStringLiteral("Rectangle Object");
}

} // namespace

QString GetLayerTypeName(const FCObjLayer& layer)
{
    const auto* vector = dynamic_cast<const FCObjVectorLayer*>(&layer);
    const CObj* obj = vector ? vector->GetObject() : nullptr;
    if (!obj)
        return QStringLiteral("Image Layer");
    QString name;
    if (const auto* pen = dynamic_cast<const CPenObj*>(obj))
        name = PenObjectName(*pen);
    else if (const auto* box = dynamic_cast<const CBoxObj*>(obj))
        name = BoxObjectName(*box);
    if (dynamic_cast<const CLineObj*>(obj))
        name = QStringLiteral("Line Object");
    if (dynamic_cast<const CRegionObj*>(obj))
        name = QStringLiteral("Region Object");
    return name;
}
