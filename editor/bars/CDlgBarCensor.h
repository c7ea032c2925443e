#pragma once
// The pixelate and blur bar: the side of a pixelate block or the blur's radius, in picture
// pixels, whichever the tool uses. The tools read them when a box is drawn.

#include "editor/bars/CDlgBarSkin.h"

class CDlgBarCensor : public CDlgBarSkin
{
public:
    explicit CDlgBarCensor(CDrawView* pView);
    void UpdateControls() override;

protected:
    kit::Table Controls() override;
    BOOL InitControls() override;

private:
    BarTrio m_block;
    BarTrio m_radius;
};
