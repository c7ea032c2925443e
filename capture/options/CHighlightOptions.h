#pragma once
// One highlight set of a video profile: a coloured shape or a picture drawn around the cursor
// or after a click. The settings live here; preparing and drawing them belongs to the recorder.

#include "platform/base/WinTypes.h"

#include <QString>

class CHighlightOptions
{
public:
    // "Alpha", "IdShape", "ShapeSize", "HighlightFile", "ShapeColor", "Highlight", in that
    // order; the first failure ends with false.
    BOOL Save(const QString& key);
    BOOL Load(const QString& key);
    // The six settings.
    void CopyFrom(const CHighlightOptions& other);

    int Alpha = 100; // percent
    QString HighlightFile;
    int IdShape = 0;
    int ShapeSize = 48;
    COLORREF ShapeColor = 0xFF0000FF;
    int Highlight = 0; // 0 off, 1 shape, 2 picture file
};
