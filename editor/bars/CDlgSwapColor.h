#pragma once
// "Color Substitution/Swap": how near a pixel must be to a listed colour to be replaced (0 to
// 100), and whether the two colours of each pair trade places. The caller sets both before
// DoModal and reads them after OK.

#include "controls/EditSpinSlider.h"
#include "platform/framework/CDialog.h"

class CDlgSwapColor : public CDialog
{
public:
    static constexpr UINT IDD = 32366;
    static constexpr int IDC_ACCURACY_EDIT = 963;
    static constexpr int IDC_ACCURACY_SPIN = 1037;
    static constexpr int IDC_ACCURACY_SLIDER = 415;
    static constexpr int IDC_SWAP = 1305;
    static constexpr long kMaxAccuracy = 100;

    explicit CDlgSwapColor(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    long m_nAccuracy = 0;
    int m_bSwap = 0;

private:
    EditSpinSlider m_accuracy;
};
