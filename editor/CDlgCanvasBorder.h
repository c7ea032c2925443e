#pragma once
// "Border": how far the canvas grows (or, negative, shrinks) at each side, each -500..500,
// typed or set with a spin box or a slider. The caller reads the four widths after OK.

#include "controls/EditSpinSlider.h"
#include "platform/framework/CDialog.h"

class CDlgCanvasBorder : public CDialog
{
public:
    explicit CDlgCanvasBorder(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    long m_nTop;
    long m_nBottom;
    long m_nLeft;
    long m_nRight;

private:
    EditSpinSlider m_top, m_bottom, m_left, m_right;
};
