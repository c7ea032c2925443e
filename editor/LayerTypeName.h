#pragma once
// The kind of a layer as the layer list and the layer properties show it: "Image Layer" for a
// pixel layer, else the name of its drawing object's kind; empty for a kind without a name.

#include <QString>

class FCObjLayer;

QString GetLayerTypeName(const FCObjLayer& layer);
