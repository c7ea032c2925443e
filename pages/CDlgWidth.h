#pragma once
// A width from 1 to 32, typed or set with a spin box or a slider, under a caption its user
// gives as a string id ("Smooth Edge", the selection's border, expand, shrink and smooth). The
// caller sets m_nValue before DoModal and reads it after OK.

#include "controls/EditSpinSlider.h"
#include "platform/pack/CBCGPDialog.h"

class CDlgWidth : public CBCGPDialog
{
public:
    static constexpr UINT IDD = 32338;
    static constexpr int IDC_WIDTH_SLIDER = 1144;
    static constexpr int IDC_WIDTH_EDIT = 1145;
    static constexpr int IDC_WIDTH_SPIN = 1146;
    static constexpr long kMin = 1;
    static constexpr long kMax = 32;

    explicit CDlgWidth(UINT nCaptionId, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    long m_nValue = 5;

private:
    UINT m_nCaptionId;
    EditSpinSlider m_width;
};
