#pragma once
// The pixelate and blur tools: a rectangle dragged over the picture, which the view then
// pixelates or blurs. The box is tracked like a selection's; the bar shows the block size or the
// blur's radius.

#include "controls/CTool.h"

class CCensorTool : public CBoxTool
{
public:
    CCensorTool(CDrawView* pView, bool bBlur);

    CToolDialogBar* ShowPropertyBar() override;
    UINT GetCursor() const override { return m_nCursorId; }
    bool IsBlur() const { return m_bBlur; }

private:
    bool m_bBlur;
};
