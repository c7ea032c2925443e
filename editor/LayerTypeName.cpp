/*
 * Names a layer by its vector object's kind; a failed cast or a missing object gives the fixed
 * text.
 */
#include "editor/LayerTypeName.h"

#include "canvas/FCObjVectorLayer.h"
#include "drawing/CObj.h"

QString GetLayerTypeName(const FCObjLayer& layer)
{
    const auto* vector = dynamic_cast<const FCObjVectorLayer*>(&layer);
    const CObj* obj = vector ? vector->GetObject() : nullptr;
    return obj ? obj->KindName() : QStringLiteral("Image Layer");
}
