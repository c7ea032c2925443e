#pragma once
// "Object Shadow": the offset, blur and opacity of one drawing shadow, each typed or set with a
// spin box or a slider. The caller fills m_shadow before DoModal and reads it after OK; Cancel
// leaves it as it was given.

#include "controls/EditSpinSlider.h"
#include "drawing/DrawStyles.h"
#include "platform/pack/CBCGPDialog.h"

class CDlgObjectShadow : public CBCGPDialog
{
public:
    static constexpr UINT IDD = 32278;
    static constexpr int IDC_OFFSET_X_SLIDER = 1144;
    static constexpr int IDC_OFFSET_X_EDIT = 1145;
    static constexpr int IDC_OFFSET_X_SPIN = 1146;
    static constexpr int IDC_OFFSET_Y_SLIDER = 1082;
    static constexpr int IDC_OFFSET_Y_EDIT = 1083;
    static constexpr int IDC_OFFSET_Y_SPIN = 1084;
    static constexpr int IDC_BLUR_SLIDER = 1101;
    static constexpr int IDC_BLUR_EDIT = 1102;
    static constexpr int IDC_BLUR_SPIN = 1105;
    static constexpr int IDC_OPACITY_SLIDER = 1109;
    static constexpr int IDC_OPACITY_EDIT = 1110;
    static constexpr int IDC_OPACITY_SPIN = 1111;

    explicit CDlgObjectShadow(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    ObjShadow m_shadow;

private:
    struct Trio
    {
        EditSpinSlider group;
        long value = 0;
    };
    Trio m_x, m_y, m_blur, m_opacity;
};
