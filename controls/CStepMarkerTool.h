#pragma once
// The numbered step markers: each click puts a disc with the next number on the picture (a drag
// gives the disc the dragged size). The number is one more than the highest marker the picture
// holds, so that undoing a marker gives its number again.

#include "controls/CTool.h"

class FCObjCanvas;

class CStepMarkerTool : public CBoxTool
{
public:
    explicit CStepMarkerTool(CDrawView* pView);

    std::unique_ptr<CObj> CreateObject(const DrawToolSettings& settings) override;
    // A click without a drag becomes a disc of the default size centred on the point.
    void Commit(POINT point) override;

    // The number the next marker on the canvas gets.
    static int NextNumber(const FCObjCanvas* canvas);
    // The disc's side for a click, in picture pixels.
    static constexpr int kClickSide = 28;
};
